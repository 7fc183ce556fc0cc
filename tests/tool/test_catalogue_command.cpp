// kvtool catalogue: a line per course as the catalogue reads them, then totals; unreadable
// files named on stderr.
#include "CourseCommands.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CatalogueCommand, ListsEveryCourseInOrderAndNamesTheFilesItCannotRead)
{
    QTemporaryDir home;
    kvtest::CopyTree(kvtest::DataPath(), home.path());
    const QString lessons = home.filePath(QStringLiteral("lessons/"));
    // Sorted without regard to case: "A_copy" comes first, the non-course "picture" last.
    QFile::copy(lessons + QStringLiteral("en_qwerty.cnt"), lessons + QStringLiteral("A_copy.cnt"));
    kvtest::WriteBytes(lessons + QStringLiteral("picture.cnt"), QByteArray("\x89PNG\r\n\x1a\n", 8));

    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = RunCatalogueCommand({QStringLiteral("--home"), home.path()}, o, e);
    o.flush();
    e.flush();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, QStringLiteral("kvtool: cannot read picture.cnt (-2)\n"));
    QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << out.toStdString();
    const QStringList first = lines[0].split(u'\t'), copy = lines[2].split(u'\t');
    EXPECT_EQ(first[0], "A_copy.cnt");
    EXPECT_EQ(first[1], "A_COPY");
    EXPECT_EQ(lines[1].section(u'\t', 0, 0), "de_qwertz.cnt");
    EXPECT_EQ(copy[0], "en_qwerty.cnt");
    EXPECT_EQ(first.mid(2), copy.mid(2));
    EXPECT_EQ(lines[3].section(u'\t', 0, 0), "numpad.cnt");
    // The totals add up the lines above them.
    const QStringList total = lines[4].split(u'\t');
    ASSERT_EQ(total.size(), 5);
    EXPECT_EQ(total[0], "total");
    EXPECT_EQ(total[1], "4");
    for (int col = 2; col <= 4; ++col) {
        qint64 sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += lines[i].section(u'\t', col, col).toLongLong();
        EXPECT_EQ(total[col].toLongLong(), sum) << col;
    }
}

}  // namespace
