// kvtool tests in-process on a copy of the shipped installation: the library in the
// chooser's order, imported text, and custom tests made with --save.
#include "TestSupport.h"
#include "TestsCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds what one run of the tests command produced: its exit code and everything written to its
// output and error streams.
struct Result {
    int code = 0;
    QString out, err;
};

// Each test gets its own home, a copy of the data tree inside a temporary directory, so tests
// saved with --save land in the copy and never carry over to the next test.
class TestsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An invalid temporary directory would leave every path below meaningless, so the test
        // stops here rather than writing elsewhere.
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath("home");
        kvtest::CopyTree(kvtest::DataPath(), home);
    }
    Result Run(QStringList args)
    {
        Result r;
        QTextStream out(&r.out), err(&r.err);
        // --home is appended after the caller's arguments, so every run, including a refused one,
        // points at the copied home; both streams write straight into the returned strings.
        r.code = RunTestsCommand(args << "--home" << home, out, err);
        return r;
    }
    // Runs the command with no arguments, which prints the tests as a JSON array, and returns each
    // entry's "file" field in the order listed.
    QStringList Files()
    {
        const Result r = Run({});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QStringList files;
        for (const QJsonValue &v : QJsonDocument::fromJson(r.out.toUtf8()).array())
            files << v.toObject().value("file").toString();
        return files;
    }
    QTemporaryDir dir;
    QString home;
};

}  // namespace

TEST_F(TestsCommand, ListsInTheChoosersOrderAndSavesImportedTests)
{
    // With no custom tests the list holds only the three shipped tests, in the chooser's order.
    EXPECT_EQ(Files(), (QStringList{"cabin", "bergsee", "harbour"}));
    const Result list = Run({});
    const QJsonObject cabin = QJsonDocument::fromJson(list.out.toUtf8()).array().at(0).toObject();
    EXPECT_EQ(cabin.value("name").toString(), "A Week at the Lake");
    EXPECT_EQ(cabin.value("criteria").toObject().value("minSpeed").toInt(), 20);
    // The cabin test has no time, and the listing gives that as a JSON null rather than leaving
    // the field out.
    EXPECT_TRUE(cabin.value("time").isNull());

    const QString text = dir.filePath("story.txt");
    kvtest::WriteBytes(text, "\xE2\x80\x9CSome\xE2\x80\x9D words to type in a test.");
    const Result shown = Run({"import", text});
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    // The text shown is the converted text, not the raw file bytes: the expected form has plain
    // ASCII double quotes.
    EXPECT_EQ(QJsonDocument::fromJson(shown.out.toUtf8()).object().value("text").toString(),
              "\"Some\" words to type in a test.");
    EXPECT_EQ(Files().size(), 3);  // nothing saved without --save

    for (const char *name : {"First", "Second"}) {
        const Result saved = Run({"import", text, "--save", "--name", name});
        EXPECT_EQ(saved.code, 0) << saved.err.toStdString();
    }
    // The two saved imports become Text1 and Text2, listed ahead of the shipped tests; the --name
    // values do not become file names.
    EXPECT_EQ(Files(), (QStringList{"Text1", "Text2", "cabin", "bergsee", "harbour"}));
}

TEST_F(TestsCommand, RefusalsAndUsage)
{
    const QString shortText = dir.filePath("short.txt"), binary = dir.filePath("bin.txt");
    // Nineteen characters is one short of the 20 the refusal message demands.
    kvtest::WriteBytes(shortText, "nineteen characters");
    // The embedded zero byte is what makes this file unreadable as text.
    kvtest::WriteBytes(binary, QByteArray("a\0b", 3));
    const struct {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{"import", shortText, "--save"}, 1, "Test text must be at least 20 characters long."},
        {{"import", binary}, 1, "Error reading the file content."},
        {{"import", dir.filePath("missing.txt")}, 2, "does not exist"},
        {{"import"}, 2, "usage:"},
        {{"--save"}, 2, "usage:"},
    };
    // Bad content exits with 1, while a missing file or a usage fault exits with 2; only part of
    // each message is matched.
    for (const auto &c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // None of the refused runs saved a test.
    EXPECT_EQ(Files().size(), 3);
}
