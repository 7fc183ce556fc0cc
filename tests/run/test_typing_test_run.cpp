// The "TEST" drill: the exam line it runs through the run's own dispatcher, what reaches the
// learner's settings and results, backspace refusal for the test only, and kvtool runs of the
// shipped course with the sample tests.
#include "EventRun.h"
#include "PrgSetup.h"
#include "RunCommand.h"
#include "RunMeasure.h"
#include "RunReplay.h"
#include "RunTestSupport.h"
#include "TestEvent.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kv;

namespace {

void WriteTest(const QString &folder, const QString &name, const QByteArray &settings, const QByteArray &text)
{
    QDir().mkpath(folder);
    kvtest::WriteBytes(folder + u'/' + name + QLatin1String(".exi"), settings);
    kvtest::WriteBytes(folder + u'/' + name + QLatin1String(".exm"), text);
}

// Stands in for the internal exam: records what it was given and answers with a result.
class ProbeExam : public TEvent {
public:
    ProbeExam(TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) : TEvent(b, e, m) {}
    int Execute() override
    {
        params = ParamList;
        seconds = VDuration;
        backspaceRefused = m_env.Setting(QStringLiteral("Prevent_Backspace"), 0);
        if (ResultItem) {
            ResultItem->DataFormat = QStringLiteral("TEST");
            ResultItem->Started = true;
            ResultItem->Completed = true;
            ResultItem->Passed = true;
            ResultItem->TypingTime = ResultItem->Duration = typingTime;
            ResultItem->HasTypedText = true;
            ResultItem->TypedWords = {{"Strict", "Strict"}};
        }
        return close;
    }
    static inline QStringList params;
    static inline int seconds = 0, backspaceRefused = -1, typingTime = 60, close = crNext;
};

class TestDrillRun : public kvtest::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        runEnv.installPath = dir.path();
        runEnv.user = &user;
        ctx.env = &runEnv;
        ctx.showResultView = [](const ResultViewRequest &) { return 1; };
        user.results.SetProfileBase(dir.filePath("u"));
        RegisterTestDrill(registry);
        registry.Register("EXAMINTERNAL", [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) {
            return std::make_unique<ProbeExam>(b, e, m);
        });
        WriteTest(dir.filePath("Texts"), "strict", "Name=Strict\r\nPreventBackspace=1\r\nMinSpeed=25\r\nMinAccuracy=95\r\n",
                  "Strict text.");
    }
    int Run(const QString &line, int seconds)
    {
        TEventLoader *l = AddLesson("L", {{line}})->Exercises.back()->EventLoaders.front().get();
        PrepareLoader(*l, ctx, 0);
        l->VDuration = seconds;
        return ExecuteEvent(*l, ctx);
    }
    QTemporaryDir dir;
    RunDrillEnvironment runEnv;
};

}  // namespace

TEST_F(TestDrillRun, ExamRunsTheTestsOwnFileForTheExercisesTime)
{
    const struct {
        int typingTime, close;
        bool stored;
    } cases[] = {{60, crNext, true}, {10, crNext, false}, {60, crNone, true}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typingTime);
        ProbeExam::typingTime = c.typingTime;
        ProbeExam::close = c.close;
        ProbeExam::backspaceRefused = -1;
        reports.clear();
        const size_t before = user.results.ResultList.size();
        Run("EVENT=TEST;5;FILE:..\\Texts\\strict.exm", 240);
        ++n;
        // The line's 5 is the exercise's weight; the test lasts the exercise's share.
        EXPECT_EQ(ProbeExam::seconds, 240);
        ASSERT_EQ(ProbeExam::params.size(), 10);
        EXPECT_EQ(ProbeExam::params[3], "FILE:" + dir.filePath("Texts/strict.exm"));
        EXPECT_EQ(ProbeExam::params.mid(5), (QStringList{"0", "95", "0", "25", "2"}));
        // Refused while the test ran, and only then; nothing of it is a setting.
        EXPECT_EQ(ProbeExam::backspaceRefused, 1);
        EXPECT_EQ(runEnv.Setting("Prevent_Backspace", 0), 0);
        EXPECT_FALSE(user.settings.contains("prevent_backspace"));
        EXPECT_EQ(user.Setting("TestCounter", 0), n);
        // Only the exam's result is kept, under the test's name; a test of 10 s or less is
        // not kept and leaves no typed-texts file.
        ASSERT_EQ(user.results.ResultList.size(), before + (c.stored ? 1 : 0));
        const QString typed = dir.filePath(QStringLiteral("u.TT%1").arg(before));
        EXPECT_EQ(QFile::exists(typed), c.stored);
        if (c.stored) {
            const TResultItem &kept = *user.results.ResultList.back();
            EXPECT_EQ(kept.IDName, QStringLiteral("TEST%1").arg(n));
            EXPECT_EQ(kept.TestName, "Strict");
        }
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].keyword, "EXAMINTERNAL");
        EXPECT_EQ(reports[1].keyword, "TEST");
        EXPECT_FALSE(reports[1].hasResult);
    }
}

TEST_F(TestDrillRun, MissingTestIsReportedAndDisablesTests)
{
    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("The typing test files are not available, test cancelled (gone.EXI)"));
    ProbeExam::params.clear();
    EXPECT_EQ(Run("EVENT=TEST;5;FILE:gone.exm", 240), 0);
    EXPECT_TRUE(ProbeExam::params.isEmpty());
    EXPECT_EQ(user.Setting("Test.Enabled", 1), 0);
    EXPECT_TRUE(user.results.ResultList.empty());
}

namespace {

struct ToolRun {
    int code = 0;
    QString out, err;
};

}  // namespace

// kvtool on a copy of the installation whose folder holds ";" and "=", with the course's test
// drill named in each way a course may name it, and a test of the per-user folder.
TEST(TypingTestTool, NamedTestsRunTheirTextAndKeepTheirResult)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("tests;old=1");
    kvtest::CopyTree(kvtest::DataPath(), home);
    WriteTest(home + "/TestTexts", "mine", "Name=My own\r\ndateAdded=46000\r\n",
              "My own words are typed here in a test of the folder of the user.");
    const QByteArray course = kvtest::ReadBytes(home + "/lessons/en_qwerty.cnt");
    ASSERT_TRUE(course.contains("EVENT=TEST;4;ASK:*.EXM"));
    const struct {
        const char *source, *testName;
    } cases[] = {
        {"FILE:..\\Texts\\cabin.exm", "A Week at the Lake"},
        {"FILE:cabin.exm", "A Week at the Lake"},
        {"cabin.exm", "A Week at the Lake"},
        {"mine.exm", "My own"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        QByteArray edited = course;
        edited.replace("EVENT=TEST;4;ASK:*.EXM", QByteArray("EVENT=TEST;5;") + c.source);
        kvtest::WriteBytes(home + "/lessons/en_qwerty.cnt", edited);
        kvtest::WriteBytes(dir.filePath("keys.txt"), "gap 250\nexpect EXAM\nauto\nauto\n");
        ToolRun r;
        QTextStream out(&r.out), err(&r.err);
        r.code = RunReplayCommand({home + "/lessons/en_qwerty.cnt", "16.3.2", "--home", home, "--keys",
                                   dir.filePath("keys.txt")},
                                  out, err);
        EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("\"testName\": \"%1\"").arg(c.testName))) << r.out.toStdString();
        // Its share of the exercise's 8 minutes at weights 4 and 5, not the line's 5 seconds.
        EXPECT_TRUE(r.out.contains("\"duration\": 266")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("\"stored\": true"));
        // The test's text was typed, not the name of its file.
        const qsizetype hits = r.out.indexOf("\"grossHits\": ");
        ASSERT_GE(hits, 0);
        EXPECT_GT(r.out.mid(hits + 13, 5).section(u',', 0, 0).toInt(), 40) << r.out.toStdString();
    }
}
