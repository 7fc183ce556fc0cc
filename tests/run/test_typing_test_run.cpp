// The "TEST" drill: the exam line it runs through the run's own dispatcher, what reaches the
// learner's settings and results, backspace refusal for the test only, and kvtool runs of the
// shipped course with the sample tests.
#include "CustomTestForm.h"
#include "EventRun.h"
#include "PrgSetup.h"
#include "RunCommand.h"
#include "RunMeasure.h"
#include "RunReplay.h"
#include "RunTestSupport.h"
#include "TestChooser.h"
#include "TestEvent.h"
#include "TestSupport.h"
#include "UserCommand.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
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
        ProbeExam::close = crNext;
        ProbeExam::typingTime = 60;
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

// The chooser: what the learner picks reaches the exam; continuing continues the selected
// test; a locked duration cannot be changed; without tests nothing can start.
TEST_F(TestDrillRun, ChooserHandsTheChoiceToTheExam)
{
    WriteTest(dir.filePath("Texts"), "open", "Name=Open\r\n", "Open text.");
    WriteTest(dir.filePath("Texts"), "fixed", "Name=Fixed\r\nTime=3\r\nTime.locked=1\r\nmustTypeAll=0\r\n", "Fixed.");
    WriteTest(dir.filePath("Texts"), "untimed", "Name=Untimed\r\nTime=0\r\n", "Untimed.");
    user.texts["storyfile"] = "strict";
    user.settings["storypointer_open"] = 50;
    const struct {
        const char *script;
        int seconds;
        const char *file;
        QString storyFile, pointer;
        int failures;
    } cases[] = {
        {"expect ChooseText\nselect TextList Strict\nselect TimeCombo 2 min\nclick OKBtn\n", 120, "strict", "strict", "", 0},
        // Continue runs the selected test from its own position, not the test started last.
        {"expect ChooseText\nselect TextList Open\nselect TimeCombo 10 min\nclick ContinueBtn\n", 600, "open", "strict", "50", 0},
        {"expect ChooseText\nselect TextList Open\nselect TimeCombo 250\nclick OKBtn\n", 200 * 60, "open", "open", "50", 0},
        // A time of "0" is no limit, and its box is the learner's to change.
        {"expect ChooseText\nselect TextList Untimed\nclick OKBtn\n", 0, "untimed", "untimed", "50", 0},
        {"expect ChooseText\nselect TextList Untimed\nselect TimeCombo 5 min\nclick OKBtn\n", 300, "untimed", "untimed", "50", 0},
        // The fixed test's time holds and its box cannot be changed.
        {"expect ChooseText\nselect TextList Fixed\nselect TimeCombo 1 min\nclick OKBtn\n", 180, "fixed", "fixed", "50", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        ProbeExam::params.clear();
        const int r = Play(c.script, [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
        EXPECT_EQ(r, crNext);
        EXPECT_EQ(player->failures.size(), c.failures) << player->failures.join('\n').toStdString();
        EXPECT_EQ(ProbeExam::seconds, c.seconds);
        ASSERT_EQ(ProbeExam::params.size(), 10);
        EXPECT_EQ(ProbeExam::params[3], "FILE:" + dir.filePath(QStringLiteral("Texts/%1.exm").arg(c.file)));
        EXPECT_EQ(user.TextSetting("StoryFile"), c.storyFile);
        EXPECT_EQ(user.TextSetting("CurrentTestPointer"), c.pointer);
    }
    EXPECT_EQ(ProbeExam::params[9], "0");  // a chosen test keeps its "0"

    // Without tests the list and the start button are off; the drill's cancel ends it.
    QDir(dir.filePath("Texts")).removeRecursively();
    ProbeExam::params.clear();
    const int r = Play("expect ChooseText\nclick OKBtn\nclick CancelBtn\n", [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
    EXPECT_EQ(r, crCancel);
    EXPECT_EQ(player->failures.size(), 1) << player->failures.join('\n').toStdString();
    EXPECT_TRUE(ProbeExam::params.isEmpty());
}

// The preferred test is chosen; when the policy locks it, no other can be.
TEST_F(TestDrillRun, LockedPreferredTestIsTheOnlyChoice)
{
    WriteTest(dir.filePath("Texts"), "open", "Name=Open\r\n", "Open text.");
    user.texts["preferredtest"] = "open.exm";
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        user.locked = locked ? QStringList{"preferredtest"} : QStringList{};
        ProbeExam::params.clear();
        Play("expect ChooseText\nclick OKBtn\n", [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
        ASSERT_EQ(ProbeExam::params.size(), 10);
        EXPECT_EQ(ProbeExam::params[3], "FILE:" + dir.filePath("Texts/open.exm"));
        Play("expect ChooseText\nselect TextList Strict\nclick OKBtn\n", [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
        EXPECT_EQ(player->failures.size(), locked ? 1 : 0);
        EXPECT_EQ(ProbeExam::params.value(3), "FILE:" + dir.filePath(locked ? "Texts/open.exm" : "Texts/strict.exm"));
    }
}

TEST_F(TestDrillRun, ChooserDeletesAfterAskingAndListsResults)
{
    WriteTest(dir.filePath("Texts"), "gone", "Name=Gone\r\n", "Gone text.");
    TResultItem earlier;
    earlier.IDFormat = "NAME";
    earlier.IDName = "TEST1";
    earlier.DataFormat = "TEST";
    earlier.TestName = "Test; part 2";
    earlier.Duration = earlier.TypingTime = 150;
    earlier.GrossSpeed = 124;
    earlier.NetSpeed = 120;
    earlier.Accuracy = 97;
    earlier.DateTime = 46000;
    user.results.AddResult(earlier);

    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectQuestion("Gone", DlgNo).ExpectQuestion("Gone", DlgYes);
    // The earlier result is listed with its fields; deleting asks first (No, then Yes).
    Play("expect ChooseText\nselect ResultListBox 2025-12-09  Test; part 2\nselect TextList Gone\nclick DeleteBtn\n"
         "select TextList Gone\nclick DeleteBtn\nclick CancelBtn\n",
         [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
    EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("Texts/gone.exi")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Texts/gone.exm")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Texts/strict.exi")));
}

// The result view after a passed test gets what the test asked for, for its diploma.
TEST_F(TestDrillRun, PassedTestHandsItsCriteriaToTheResultView)
{
    QList<QStringList> criteria;
    ctx.showResultView = [&](const ResultViewRequest &r) {
        criteria << r.criteria;
        return 1;
    };
    Run("EVENT=TEST;5;FILE:..\\Texts\\strict.exm", 240);
    ASSERT_EQ(criteria.size(), 1);
    EXPECT_EQ(criteria[0], (QStringList{"Net speed at least 25 WPM", "Accuracy at least 95 %", "The whole text typed",
                                        "No corrections with Backspace"}));
}

// "View Results" shows the selected result as after a test, then the chooser again with the
// learner's choices kept; it is offered only with a result selected and a way to show it.
TEST_F(TestDrillRun, ViewResultsShowsTheSelectedResultAndComesBack)
{
    WriteTest(dir.filePath("Texts"), "open", "Name=Open\r\n", "Open text.");
    const auto play = [&](const char *script) {
        return Play(script, [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
    };
    QStringList shown;
    ctx.showResultView = [&](const ResultViewRequest &r) {
        shown << (r.result ? r.result->TestName : QStringLiteral("none"));
        return 1;
    };
    // No result: the button is there but off.
    play("expect ChooseText\nclick ResultBtn\nclick CancelBtn\n");
    EXPECT_EQ(player->failures.size(), 1) << player->failures.join('\n').toStdString();
    EXPECT_TRUE(shown.isEmpty());

    int n = 0;
    for (const char *name : {"First", "Second"}) {
        TResultItem r;
        r.IDFormat = "NAME";
        r.IDName = QStringLiteral("TEST%1").arg(++n);
        r.DataFormat = "TEST";
        r.TestName = name;
        r.Duration = r.TypingTime = 60;
        r.DateTime = 46000;
        user.results.AddResult(r);
    }
    ProbeExam::params.clear();
    const int r = play("expect ChooseText\nselect TextList Open\nselect TimeCombo 2 min\n"
                       "select ResultListBox 2025-12-09  Second\nclick ResultBtn\n"
                       "expect ChooseText\nclick ResultBtn\nexpect ChooseText\nclick OKBtn\n");
    EXPECT_EQ(r, crNext);
    EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join('\n').toStdString();
    // The test's own result follows, as after every test.
    EXPECT_EQ(shown, (QStringList{"Second", "Second", "Open"}));
    EXPECT_EQ(ProbeExam::seconds, 120);
    EXPECT_EQ(ProbeExam::params.value(3), "FILE:" + dir.filePath("Texts/open.exm"));

    // The book window closed while the result showed: the drill ends, nothing runs.
    shown.clear();
    ProbeExam::params.clear();
    ctx.showResultView = [&](const ResultViewRequest &) {
        book.ForceExit();
        return 0;
    };
    EXPECT_EQ(play("expect ChooseText\nclick ResultBtn\nclick OKBtn\n"), 0);
    EXPECT_TRUE(ProbeExam::params.isEmpty());
}

// Without a way to show a result, the button is not offered.
TEST_F(TestDrillRun, ViewResultsNeedsAResultView)
{
    TResultItem earlier;
    earlier.DataFormat = "TEST";
    earlier.TestName = "Earlier";
    user.results.AddResult(earlier);
    ctx.showResultView = nullptr;
    Play("expect ChooseText\nclick ResultBtn\nclick CancelBtn\n", [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
    EXPECT_EQ(player->failures.size(), 1) << player->failures.join('\n').toStdString();
}

// Rows are drawn at their fixed heights; a results row shows its date and its name, a long
// name cut to the column.
TEST(TestRowDelegate, RowHeightsAndShortenedNames)
{
    QListWidget list;
    list.resize(266, 102);
    list.setItemDelegate(new TTestRowDelegate(TChooseTextView::ResultRowHeight, &list));
    const QString longName = QStringLiteral("A rather long name of a typing test about a week at the lake");
    for (const QString &name : {QStringLiteral("Short"), longName}) {
        auto *row = new QListWidgetItem(QStringLiteral("2025-12-09  ") + name, &list);
        row->setData(TTestRowDelegate::DateRole, QStringLiteral("2025-12-09"));
        row->setData(TTestRowDelegate::NameRole, name);
    }
    new QListWidgetItem(QStringLiteral("Plain"), &list);
    list.doItemsLayout();
    const auto *delegate = static_cast<TTestRowDelegate *>(list.itemDelegate());
    const QFontMetrics fm(list.font());
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.visualItemRect(list.item(i)).height(), TChooseTextView::ResultRowHeight);
    EXPECT_EQ(delegate->ShownText(list.model()->index(0, 0), fm), "2025-12-09  Short");
    const QString cut = delegate->ShownText(list.model()->index(1, 0), fm);
    EXPECT_TRUE(cut.startsWith("2025-12-09  A rather")) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith("..")) << cut.toStdString();
    EXPECT_LE(fm.horizontalAdvance(cut.mid(12).chopped(2)), 135);
    EXPECT_EQ(delegate->ShownText(list.model()->index(2, 0), fm), "Plain");
}

// The chooser takes the drill's menu and cancel settings: a book with a menu does not lay its
// menu column over the results.
TEST_F(TestDrillRun, ChooserKeepsTheDrillsMenuAndCancel)
{
    book.AddMenuItem(QStringLiteral("Preview"), QStringLiteral("Preview"));
    const int r = Play("layout\nexpect ChooseText\nclick CancelBtn\n",
                       [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
    EXPECT_EQ(r, crCancel);
    EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join('\n').toStdString();
}

// A test added on the chooser is listed, selected and runs.
TEST_F(TestDrillRun, AddedTestIsListedAndRuns)
{
    struct Reset {
        ~Reset() { TCustomizeTestForm::ExecHook = nullptr; }
    } reset;
    TCustomizeTestForm::ExecHook = [](TCustomizeTestForm &form) {
        form.NameEdit->setText("Pasted");
        form.TextEdit->setPlainText("A pasted text that is long enough to be a test.");
        form.SaveBtn->click();
        return form.result();
    };
    const int r = Play("expect ChooseText\nclick AddTextBtn\nclick OKBtn\n", [&] { return Run("EVENT=TEST;5;ASK:*.EXM", 240); });
    EXPECT_EQ(r, crNext);
    EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join('\n').toStdString();
    ASSERT_EQ(ProbeExam::params.size(), 10);
    EXPECT_EQ(ProbeExam::params[3], "FILE:" + dir.filePath("Texts/Text1.exm"));
    EXPECT_EQ(user.results.ResultList.back()->TestName, "Pasted");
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

// The shipped course's test drill ("ASK:*.EXM") end to end: chosen, typed for a minute and
// kept in the profile with its typed words; the next chooser lists it.
TEST(TypingTestTool, ChosenTestIsKeptInTheProfile)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("home"), keys = dir.filePath("keys.txt");
    kvtest::CopyTree(kvtest::DataPath(), home);
    auto run = [&](const QByteArray &script, bool save) {
        kvtest::WriteBytes(keys, script);
        ToolRun r;
        QTextStream out(&r.out), err(&r.err);
        QStringList args{home + "/lessons/en_qwerty.cnt", "16.3.2", "--home", home, "--keys", keys};
        if (save)
            args << "--save";
        r.code = RunReplayCommand(args, out, err);
        return r;
    };
    const ToolRun r = run("gap 250\nexpect ChooseText\nselect TextList A Week at the Lake\nselect TimeCombo 1 min\n"
                          "click OKBtn\nexpect EXAM\nauto\nauto\n",
                          true);
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\"entry\": \"NAME;TEST1;")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\"testName\": \"A Week at the Lake\""));
    EXPECT_TRUE(r.out.contains("\"duration\": 60"));
    kv::TProgramSettings settings(home);
    const QString data = settings.DataPath.isEmpty() ? home + "/data" : settings.DataPath;
    const QByteArray profile = kvtest::ReadBytes(data + "/KVEditor.usr");
    for (const char *line : {"StoryFile=cabin", "TestCounter=1", "StoryTime=1 min", "StoryPointer_cabin="})
        EXPECT_TRUE(profile.contains(line)) << line;
    EXPECT_TRUE(QFile::exists(data + "/KVEditor.TT0"));
    // "kvtool user" reads one test result, kept by the run's name under the test's.
    ToolRun user;
    QTextStream userOut(&user.out), userErr(&user.err);
    ASSERT_EQ(RunUserCommand({"--home", home}, userOut, userErr), 0) << user.err.toStdString();
    EXPECT_EQ(user.out.count("\"DataFormat\": \"TEST\""), 1) << user.out.toStdString();
    const qsizetype test = user.out.indexOf("\"DataFormat\": \"TEST\"");
    EXPECT_TRUE(user.out.mid(test, 200).contains("\"IDName\": \"TEST1\"")) << user.out.toStdString();
    EXPECT_TRUE(user.out.mid(test).contains("\"TestName\": \"A Week at the Lake\"")) << user.out.toStdString();

    // kvtool's clock starts on day 46000, 9 December 2025.
    // "View Results" shows it in the result view of a test, and comes back.
    const ToolRun next = run("gap 250\nexpect ChooseText\nselect ResultListBox 2025-12-09  A Week at the Lake\n"
                             "click ResultBtn\nexpect ExercInfoView\nclick NextEventBtn\nexpect ChooseText\nclose\n",
                             false);
    EXPECT_FALSE(next.out.contains("no row")) << next.out.toStdString();
    EXPECT_EQ(next.code, 0) << next.out.toStdString();
    EXPECT_FALSE(next.out.contains("line ")) << next.out.toStdString();
}
