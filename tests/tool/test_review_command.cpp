// kvtool review: build, dump and make on a copy of the shipped installation.
#include "ReviewCommand.h"
#include "ReviewDb.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exit code with the full stdout and stderr text.
struct Outcome {
    int code;
    QString out, err;
};

// Runs the review command in process; streams are flushed before their strings are returned.
Outcome Review(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = RunReviewCommand(args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

class ReviewCommand : public ::testing::Test {
protected:
    // Each test gets a fresh copy of the installation, removed with the QTemporaryDir at teardown.
    void SetUp() override { kvtest::CopyTree(kvtest::DataPath(), home.path()); }
    // An empty name gives the lessons folder with a trailing slash.
    QString Lessons(const QString &name = QString()) const { return home.filePath(QStringLiteral("lessons/") + name); }
    QTemporaryDir home;
};

TEST_F(ReviewCommand, BuildWritesOnlyWhereItIsToldAndSaysWhatFailed)
{
    const QByteArray course = kvtest::ReadBytes(Lessons(QStringLiteral("en_qwerty.cnt")));
    // An incomplete course: the text up to an "end exercise" marker searched for from offset 3000.
    kvtest::WriteBytes(Lessons(QStringLiteral("cut.cnt")), course.left(course.indexOf("end exercise", 3000)));
    const QString out = home.filePath(QStringLiteral("out"));
    const Outcome r = Review({"build", "--home", home.path(), "--out", out, "--all"});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("en_qwerty.cnt\ten_qwerty\t")));
    // The incomplete course is listed with an empty identifier, zero counts and "failed".
    EXPECT_TRUE(r.out.contains(QStringLiteral("cut.cnt\t\t0\t0\tfailed\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("cut.cnt")));
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/en_qwerty.wzd")));
    // With --out, nothing is written into the lessons folder, and the course file itself is
    // unchanged.
    EXPECT_TRUE(QDir(Lessons()).entryList({"*.hdr", "*.wzd"}).isEmpty());
    EXPECT_EQ(kvtest::ReadBytes(Lessons(QStringLiteral("en_qwerty.cnt"))), course);

    // In place, a wizard name that is not the identifier is set in the course first.
    QByteArray renamed = course;
    renamed.replace("wizardname=en_qwerty", "wizardname=elsewhere");
    kvtest::WriteBytes(Lessons(QStringLiteral("en_qwerty.cnt")), renamed);
    const Outcome inPlace = Review({"build", "--home", home.path(), "--log", "en_qwerty"});
    EXPECT_EQ(inPlace.code, 0) << inPlace.err.toStdString();
    EXPECT_TRUE(inPlace.out.contains(QStringLiteral("Database creation completed. Click Close to Exit\n")));
    EXPECT_TRUE(kvtest::ReadBytes(Lessons(QStringLiteral("en_qwerty.cnt"))).contains("wizardname=en_qwerty\r\n"));
    // The in-place build matches the earlier --out build byte for byte.
    EXPECT_EQ(kvtest::ReadBytes(Lessons(QStringLiteral("en_qwerty.hdr"))), kvtest::ReadBytes(out + QStringLiteral("/en_qwerty.hdr")));
    EXPECT_EQ(kvtest::ReadBytes(Lessons(QStringLiteral("en_qwerty.wzd"))), kvtest::ReadBytes(out + QStringLiteral("/en_qwerty.wzd")));

    // Missing arguments, an extra one, an unknown subcommand and an unknown course are all usage
    // errors.
    for (const QStringList &bad : {QStringList{"build"}, QStringList{"build", "--all", "x"}, QStringList{"frob"},
                                   QStringList{"build", "--home", home.path(), "nosuch"}})
        EXPECT_EQ(Review(bad).code, 2) << bad.join(u' ').toStdString();
}

TEST_F(ReviewCommand, DumpListsGroupsAndReportsDamage)
{
    ASSERT_EQ(Review({"build", "--home", home.path(), "en_qwerty"}).code, 0);
    const Outcome tsv = Review({"dump", "--home", home.path(), "en_qwerty"});
    ASSERT_EQ(tsv.code, 0) << tsv.err.toStdString();
    // The first TSV line has eight columns. The third column is the numeric code of the first
    // character of the second, so "a" with 97 passes.
    const QStringList first = tsv.out.section(u'\n', 0, 0).split(u'\t');
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0], "0");
    EXPECT_EQ(first[2], QString::number(first[1][0].unicode()));
    const Outcome json = Review({"dump", "--format", "json", Lessons(QStringLiteral("en_qwerty.hdr"))});
    ASSERT_EQ(json.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // Every TSV record ends in one newline, so the JSON record count must equal the newline count.
    EXPECT_EQ(o["records"].toArray().size(), tsv.out.count(u'\n'));

    // Damaged copies: whatever is whole is listed, the damage is on stderr, the exit is 1.
    const QByteArray hdr = kvtest::ReadBytes(Lessons(QStringLiteral("en_qwerty.hdr")));
    const QByteArray wzd = kvtest::ReadBytes(Lessons(QStringLiteral("en_qwerty.wzd")));
    QByteArray huge = hdr;
    huge[8] = '\xff';
    huge[9] = '\x7f';  // the first group claims 32767 words
    // Extra bytes after the header, a shortened word file, an oversized count, a word file of 0xff
    // bytes, and a nine-byte zero header.
    const std::pair<QByteArray, QByteArray> damaged[] = {
        {hdr + "xyz", wzd},
        {hdr, wzd.left(wzd.size() - 3)},
        {huge, wzd},
        {hdr, QByteArray(wzd.size(), '\xff')},
        {QByteArray(9, '\0'), wzd},
    };
    for (const auto &[h, w] : damaged) {
        kvtest::WriteBytes(home.filePath(QStringLiteral("d.hdr")), h);
        kvtest::WriteBytes(home.filePath(QStringLiteral("d.wzd")), w);
        const Outcome r = Review({"dump", home.filePath(QStringLiteral("d.hdr"))});
        EXPECT_EQ(r.code, 1) << r.out.left(200).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    QFile::remove(home.filePath(QStringLiteral("d.wzd")));
    // With the word file gone the input does not exist, which is exit 2 rather than 1.
    EXPECT_EQ(Review({"dump", home.filePath(QStringLiteral("d.hdr"))}).code, 2);
}

TEST_F(ReviewCommand, MakeIsRepeatableWithASeed)
{
    ASSERT_EQ(Review({"build", "--home", home.path(), "en_qwerty"}).code, 0);
    const QStringList args = {"make", "--home", home.path(), "en_qwerty", "v7", "n", "40", "--level", "27", "--seed", "9"};
    // The same --seed must give byte-identical output from two runs.
    const Outcome a = Review(args), b = Review(args);
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    EXPECT_EQ(a.out, b.out);
    const QJsonObject o = QJsonDocument::fromJson(a.out.toUtf8()).object();
    // 13 is what the shipped en_qwerty data yields for these arguments.
    EXPECT_EQ(o["count"].toInt(), 13);
    for (const auto &line : o["lines"].toArray()) {
        const QStringList three = line.toString().split(u' ');
        ASSERT_EQ(three.size(), 3);
        // Each generated line is one word repeated three times, and that word contains the
        // requested "n".
        EXPECT_TRUE(three[0] == three[1] && three[1] == three[2]);
        EXPECT_TRUE(three[0].contains(u'n'));
    }
    for (const char *op : {"words", "sentences", "rows", "keyseq", "keyseq7"})
        EXPECT_EQ(Review({"make", "--home", home.path(), "en_qwerty", QString::fromLatin1(op), "as"}).code, 0) << op;
    // An unknown generator and an extra argument are usage errors.
    EXPECT_EQ(Review({"make", "--home", home.path(), "en_qwerty", "nope", "as"}).code, 2);
    EXPECT_EQ(Review({"make", "--home", home.path(), "en_qwerty", "v7", "as", "x"}).code, 2);
}

}  // namespace
