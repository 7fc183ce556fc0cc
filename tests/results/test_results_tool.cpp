// kvtool results: a profile's results as CSV, run as a process.
#include "ResultsCsv.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int code = -1;
    QByteArray out, err;
};

// Runs the KV_KVTOOL binary with "results" put before the given arguments. It waits up to 30
// seconds and returns the exit code with both output streams in full.
ToolRun Kvtool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(KV_KVTOOL), QStringList{QStringLiteral("results")} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

TEST(ResultsTool, FixtureProfileAsCsv)
{
    const QString file = kvtest::FixturePath(QStringLiteral("results/pupil.usr"));
    // The fixture's bytes are read first, so the final check proves the tool left the profile
    // unchanged.
    const QByteArray before = kvtest::ReadBytes(file);
    const ToolRun all = Kvtool({file});
    // Exit code 1 comes with an error naming Re3, yet the readable entries are still printed.
    // Entry 3 is absent from the rows, and fields are quoted only where they contain commas or
    // quotes.
    EXPECT_EQ(all.code, 1);  // Re3 cannot be read
    EXPECT_TRUE(all.err.contains("Re3")) << all.err.constData();
    EXPECT_EQ(all.out,
              "entry,course,lesson,exercise,drill,name,format,subtype,date,checked,completed,passed,duration_s,"
              "typing_time_s,full_time_s,gross_cpm,net_cpm,accuracy_pct,errors,score,test_name\r\n"
              "0,German basics,2,3,1,,TEXT,CT,2025-12-09T12:00:00,1,1,1,600,540,600,152,131,92,4,,\r\n"
              "1,German basics,1,2,3,,GAME,0,2025-12-09T06:00:00,1,1,1,180,180,180,,,,,950,\r\n"
              "2,,,,,Speed test,TEST,0,2025-12-10T03:00:00,1,0,1,300,290,300,200,180,90,2,,\"Story, \"\"the fox\"\"\"\r\n"
              "4,Other,1,1,1,,TIME,KB,2025-12-11T00:00:00,1,1,0,60,60,60,,,,,,\r\n");
    // The course filter ignores case: "german BASICS" matches one entry, so the header plus one
    // row ends in 2 line breaks.
    const ToolRun one = Kvtool({file, QStringLiteral("--course"), QStringLiteral("german BASICS")});
    EXPECT_EQ(one.out.count('\n'), 3);
    EXPECT_EQ(kvtest::ReadBytes(file), before);
}

TEST(ResultsTool, UsageAndMissingProfile)
{
    // Each usage error exits with code 2: no profile, two profiles, "--course" without a value, or
    // a profile that does not exist.
    EXPECT_EQ(Kvtool({}).code, 2);
    EXPECT_EQ(Kvtool({QStringLiteral("a.usr"), QStringLiteral("b.usr")}).code, 2);
    EXPECT_EQ(Kvtool({QStringLiteral("--course")}).code, 2);
    EXPECT_EQ(Kvtool({QStringLiteral("/nonexistent/x.usr")}).code, 2);
}

TEST(ResultsCsv, FieldsQuotedOnlyWhereNeeded)
{
    // A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
    // doubled. Plain and empty fields pass through unchanged.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::CsvField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
