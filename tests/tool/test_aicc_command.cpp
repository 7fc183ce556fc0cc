// kvtool aicc in-process on the shipped installation: the files it writes and what it says.
#include "AiccCommand.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exit code, the JSON object parsed from stdout, and the stderr text.
struct Result {
    int code = 0;
    QJsonObject json;
    QString err;
};

Result Aicc(QStringList args)
{
    Result r;
    QString out;
    QTextStream o(&out), e(&r.err);
    // args is taken by value, so appending --home with the shipped data folder leaves the caller's
    // list alone.
    r.code = RunAiccCommand(args << QStringLiteral("--home") << kvtest::DataPath(), o, e);
    // Output that is not a JSON object parses to an empty object, so later value() checks fail
    // instead of crashing.
    r.json = QJsonDocument::fromJson(out.toUtf8()).object();
    return r;
}

// Reduces each path in a JSON array to its file name, so comparisons do not depend on the
// temporary folder.
QStringList Names(const QJsonValue &files)
{
    QStringList names;
    for (const QJsonValue &v : files.toArray())
        names << QFileInfo(v.toString()).fileName();
    return names;
}

TEST(AiccCommand, WritesTheShippedCourseAndKeepsCompanionsOnTheSecondRun)
{
    QTemporaryDir out;
    Result r = Aicc({QStringLiteral("en_qwerty"), QStringLiteral("--out"), out.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.json.value("course_id").toString(), QStringLiteral("KVQN3-uk-0990"));
    EXPECT_EQ(r.json.value("status").toString(), QStringLiteral("written"));
    EXPECT_EQ(Names(r.json.value("files")),
              (QStringList{QStringLiteral("EN_QWERTY.crs"), QStringLiteral("EN_QWERTY.cst"),
                           QStringLiteral("EN_QWERTY.au"), QStringLiteral("EN_QWERTY.des")}));
    EXPECT_FALSE(r.json.value("questionMarks").toBool());
    const QByteArray crs = kvtest::ReadBytes(out.filePath(QStringLiteral("EN_QWERTY.crs")));
    EXPECT_TRUE(crs.contains("\r\ncourse_id=KVQN3-uk-0990\r\n")) << crs.toStdString();

    r = Aicc({QStringLiteral("en_qwerty"), QStringLiteral("--out"), out.path(), QStringLiteral("--ostrel")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // With --ostrel the same course yields seven files instead of four.
    EXPECT_EQ(Names(r.json.value("files")).size(), 7);
    const QByteArray def = kvtest::ReadBytes(out.filePath(QStringLiteral("EN_QWERTY.1.def")));
    EXPECT_TRUE(def.endsWith("\r\nkeyboardlayout=qwerty.kbd\r\n")) << def.toStdString();
    // Overwriting one companion lets the third run show that existing companions are reported as
    // kept and left unchanged.
    kvtest::WriteBytes(out.filePath(QStringLiteral("EN_QWERTY.1.def")), "mine");
    r = Aicc({QStringLiteral("en_qwerty"), QStringLiteral("--out"), out.path(), QStringLiteral("--ostrel")});
    EXPECT_EQ(Names(r.json.value("kept")),
              (QStringList{QStringLiteral("EN_QWERTY.1.base"), QStringLiteral("EN_QWERTY.1.def"),
                           QStringLiteral("EN_QWERTY.2.def")}));
    EXPECT_EQ(kvtest::ReadBytes(out.filePath(QStringLiteral("EN_QWERTY.1.def"))), QByteArray("mine"));
}

TEST(AiccCommand, AFailedWriteIsAFindingAndNamesTheFile)
{
    QTemporaryDir out;
    // WriteBytes makes a folder where the .cst file would go, so writing that file cannot succeed.
    kvtest::WriteBytes(out.filePath(QStringLiteral("EN_QWERTY.cst/x")), "x");
    const Result r = Aicc({QStringLiteral("en_qwerty"), QStringLiteral("--out"), out.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.json.value("status").toString(), QStringLiteral("failed"));
    EXPECT_TRUE(r.err.contains(out.filePath(QStringLiteral("EN_QWERTY.cst")))) << r.err.toStdString();
    // The .crs file is checked as absent, so a failed write leaves none of the set behind.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("EN_QWERTY.crs"))));
}

} // namespace
