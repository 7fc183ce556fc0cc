// One drill line through the dispatcher: the keyword table, the page for keywords nothing
// runs yet, results of a drill that ran, and what the loader passes on.
#include "DrillTables.h"
#include "Event.h"
#include "EventRun.h"
#include "RunMeasure.h"
#include "RunTestSupport.h"

#include <QLabel>

using namespace kv;

namespace {

// A drill that answers at once what the test set, with the result it was told to give.
class CannedDrill : public TEvent {
public:
    CannedDrill(TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m, int close, DrillResult r)
        : TEvent(b, e, m), m_close(close), m_result(std::move(r))
    {
    }
    int Execute() override
    {
        seenType = eventtype;
        seenParams = ParamList;
        seenDuration = VDuration;
        if (ResultItem) {
            const double factor = ResultItem->ErrorFactor;
            *ResultItem = m_result;
            ResultItem->ErrorFactor = factor;
        }
        return m_close;
    }
    static inline QString seenType;
    static inline QStringList seenParams;
    static inline int seenDuration = 0;

private:
    int m_close;
    DrillResult m_result;
};

DrillResult TextResult(int typingTime = 60)
{
    DrillResult r;
    r.DataFormat = QStringLiteral("TEXT");
    r.Duration = 70;
    r.TypingTime = typingTime;
    r.Started = true;
    r.Completed = true;
    r.GrossSpeed = 30.5;
    r.Accuracy = 97;
    return r;
}

class EventRun : public kvtest::RunFixture {
protected:
    TEventLoader *Line(const QString &line)
    {
        TExercise *ex = AddLesson(QStringLiteral("L"), {{line}})->Exercises.front().get();
        TEventLoader *l = ex->EventLoaders.front().get();
        PrepareLoader(*l, ctx, 0);
        return l;
    }
    void Canned(const QString &keyword, int close, DrillResult r = TextResult())
    {
        registry.Register(keyword, [close, r](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) {
            return std::make_unique<CannedDrill>(b, e, m, close, r);
        });
    }
};

TEST(EventRunTables, ResultViewAnswersAndPassedResults)
{
    const std::pair<int, int> views[] = {{0, 0}, {1, 1}, {98, 5}, {97, 7}, {2, 4}, {3, 4}, {600, 4}};
    for (auto [answer, close] : views)
        EXPECT_EQ(MapResultViewAnswer(answer), close) << answer;
    const std::pair<int, int> passed[] = {{0, 0}, {7, 7}, {8, 8}, {9, 0}, {599, 0}, {600, 600}, {-1, 0}};
    for (auto [close, returned] : passed)
        EXPECT_EQ(PassedCloseResult(close), returned) << close;
}

TEST(EventRunTables, KeywordColumns)
{
    struct Row {
        const char *keyword;
        bool known, errorFactor;
        const char *topTen;
    } rows[] = {
        {"TEXT", true, true, ""},          {"KEY2", true, false, ""},         {"EXAMINTERNAL", true, true, ""},
        {"KEYBPARAGRAPH", true, true, ""}, {"BUBBLES", true, false, "Bubbles"}, {"WORDTRIS", true, true, "Wordtris"},
        {"ABC", true, false, "ABCGame"},   {"FINALTEST", false, false, ""},   {"text", false, false, ""},
    };
    for (const Row &r : rows) {
        const DrillKind *k = FindDrillKind(QString::fromLatin1(r.keyword));
        ASSERT_EQ(k != nullptr, r.known) << r.keyword;
        if (k) {
            EXPECT_EQ(k->settingErrorFactor, r.errorFactor) << r.keyword;
            EXPECT_EQ(k->topTenName.toString(), QString::fromLatin1(r.topTen)) << r.keyword;
        }
    }
    kvtest::FakeDrillEnv env;
    EXPECT_EQ(ProgramErrorFactor(env), 5);
    env.settings["ErrorFactor"] = 4;
    EXPECT_EQ(ProgramErrorFactor(env), 4);
    env.settings["wpm_length"] = 6;
    EXPECT_EQ(ProgramErrorFactor(env), 6);
}

// Nothing registered: every drill type names itself on the page; nothing is stored or
// unchecked. (Lines that name no drill type show nothing: test_run_course.cpp.)
TEST_F(EventRun, EveryKeywordShowsItsPageAndStoresNothing)
{
    QStringList keywords;
    for (const DrillType &t : kDrillTypes)
        if (FindDrillKind(t.keyword))
            keywords << t.keyword.toString();
    user.results.AddResult([] {
        TResultItem done;
        done.IDFormat = "BKM";
        done.Course = "TST";
        done.Lesson = 1;
        done.Exercise = 1;
        done.Checked = true;
        return done;
    }());
    for (const QString &k : keywords) {
        TEventLoader *l = Line(QStringLiteral("EVENT=%1;60;abc;").arg(k));
        QString sentence, keywordShown;
        const int r = Play("expect TUnavailableDrillView\nkey Enter", [&] {
            QTimer::singleShot(0, [&] {
                if (auto *lbl = book.Book->findChild<QLabel *>("SentenceLbl"))
                    sentence = lbl->text();
                if (auto *lbl = book.Book->findChild<QLabel *>("KeywordLbl"))
                    keywordShown = lbl->text();
            });
            return ExecuteEvent(*l, ctx);
        });
        EXPECT_EQ(r, 1) << k.toStdString();
        EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join(", ").toStdString();
        EXPECT_EQ(keywordShown, k);
        EXPECT_TRUE(sentence.contains("cannot be previewed yet")) << k.toStdString();
        EXPECT_FALSE(reports.back().ran);
        EXPECT_FALSE(reports.back().hasResult);
    }
    ASSERT_EQ(user.results.ResultList.size(), 1u);
    EXPECT_TRUE(user.results.ExerciseChecked("TST", 1, 1));
    EXPECT_EQ(user.saves, 0);
    EXPECT_EQ(user.Setting("TimeStudied", 0), 0);
}

TEST_F(EventRun, PageAnswers)
{
    const std::pair<const char *, int> cases[] = {{"key Enter", 1}, {"click NextBtn", 1}, {"key Escape", 2},
                                                  {"close", 0}};
    for (auto [script, answer] : cases) {
        TBookFormEx fresh;  // a closed window runs nothing more
        fresh.show();
        ctx.book = &fresh;
        TEventLoader *l = Line("EVENT=KEY2;60;abc;");
        QString error;
        RunPlayer p(&fresh, &clock, *ParsePlayerScript(script, &error));
        p.Start();
        EXPECT_EQ(ExecuteEvent(*l, ctx), answer) << script;
    }
}

TEST_F(EventRun, DrillResultIsStoredWithItsPlace)
{
    Canned("TEXT", crDone);
    TEventLoader *l = Line("EVENT=TEXT;60;abc;");
    bookmark.ResultShowMode = 2;  // no result view
    PrepareLoader(*l, ctx, 15);
    bool ran = false;
    EXPECT_EQ(ExecuteEvent(*l, ctx, &ran), crDone);
    EXPECT_TRUE(ran);
    ASSERT_EQ(user.results.ResultList.size(), 1u);
    const TResultItem &item = *user.results.ResultList.front();
    EXPECT_EQ(item.IDFormat, "BKM");
    EXPECT_EQ(item.Course, "TST");
    EXPECT_EQ(std::tuple(item.Lesson, item.Exercise, item.Event), std::tuple(1, 1, 1));
    EXPECT_EQ(item.DataFormat, "TEXT");
    EXPECT_EQ(item.ErrorFactor, 5);
    EXPECT_EQ(item.GrossSpeed, 30);  // 30.5 rounds to even
    EXPECT_TRUE(item.Checked);
    EXPECT_EQ(item.CumulativeTypingTime, 85);
    EXPECT_TRUE(l->waschecked);
    EXPECT_TRUE(l->Completed);
    EXPECT_EQ(l->ThisExerciseTypingTime, 85);
    EXPECT_EQ(user.Setting("TimeStudied", 0), 70);
    EXPECT_EQ(user.saves, 1);
}

TEST_F(EventRun, ResultViewAnswerBecomesTheCloseResult)
{
    Canned("TEXT", crNext);
    int asked = 0;
    for (auto [answer, close] : {std::pair{98, 5}, {97, 7}, {2, 4}, {1, 1}}) {
        ctx.showResultView = [&, answer = answer](const ResultViewRequest &r) {
            ++asked;
            EXPECT_EQ(r.kind, ResultViewRequest::Exercise);
            EXPECT_EQ(r.result->DataFormat, "TEXT");
            return answer;
        };
        TEventLoader *l = Line("EVENT=TEXT;60;abc;");
        EXPECT_EQ(ExecuteEvent(*l, ctx), close) << answer;
    }
    EXPECT_EQ(asked, 4);
}

// The drill gets the loader's seconds with its other values and tells its shortest length in
// its result, which the result view shows beside its goals.
TEST_F(EventRun, DurationGoesInAndTheShortestLengthComesBack)
{
    DrillResult r = TextResult();
    r.MinDuration = 90;
    Canned("TEXT", crNext, r);
    TEventLoader *l = Line("EVENT=TEXT;60;abc;");
    l->VDuration = 150;
    int shown = -1;
    ctx.showResultView = [&](const ResultViewRequest &request) {
        shown = request.minDuration;
        return 1;
    };
    EXPECT_EQ(ExecuteEvent(*l, ctx), crNext);
    EXPECT_EQ(CannedDrill::seenDuration, 150);
    EXPECT_EQ(shown, 90);
}

TEST_F(EventRun, InterimResultPageAnswers)
{
    Canned("TEXT", crNext);
    TEventLoader *l = Line("EVENT=TEXT;60;abc;");
    EXPECT_EQ(Play("expect TInterimResultView\nkey Escape", [&] { return ExecuteEvent(*l, ctx); }), 4);
    EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join(", ").toStdString();
}

// The loader keeps its own type and its line: saving after a preview writes what it read.
TEST_F(EventRun, InternalExamKeepsTheLine)
{
    Canned("EXAMINTERNAL", crDone);
    const QString line = "EVENT=EXAMINTERNAL;300;exam.txt;0;90;20;0;1;1;";
    TEventLoader *l = Line(line);
    const QString before = l->UpdateString();
    bookmark.ResultShowMode = 2;
    PrepareLoader(*l, ctx, 0);
    ExecuteEvent(*l, ctx);
    EXPECT_EQ(CannedDrill::seenType, "EXAM");
    EXPECT_EQ(l->EventType, "EXAMINTERNAL");
    EXPECT_EQ(l->UpdateString(), before);
}

TEST_F(EventRun, ShortRunsAndFailedSaves)
{
    // An exam typed for 10 seconds or less is not stored; a run never started is not checked.
    DrillResult exam = TextResult(10);
    exam.DataFormat = "EXAM";
    Canned("EXAM", crDone, exam);
    DrillResult idle = TextResult(5);
    idle.Started = false;
    Canned("TEXT", crDone, idle);
    bookmark.ResultShowMode = 2;
    user.saveSucceeds = false;

    TEventLoader *e = Line("EVENT=EXAM;60;abc;");
    PrepareLoader(*e, ctx, 0);
    ExecuteEvent(*e, ctx);
    EXPECT_FALSE(reports.back().stored);
    EXPECT_TRUE(user.results.ResultList.empty());

    for (int i = 0; i < 2; ++i) {
        TEventLoader *t = Line("EVENT=TEXT;60;abc;");
        PrepareLoader(*t, ctx, 0);
        ExecuteEvent(*t, ctx);
        EXPECT_TRUE(reports.back().stored);
        EXPECT_FALSE(reports.back().checked);
        EXPECT_FALSE(t->waschecked);
        EXPECT_EQ(reports.back().saveFailed, i == 0);
    }
    EXPECT_EQ(user.saves, 1);  // one failure per run is reported
}

TEST_F(EventRun, ReviewDrillAnswerEightPasses)
{
    Canned("BUILDER", 8);
    TEventLoader *l = Line("EVENT=BUILDER;60;abc;");
    EXPECT_EQ(ExecuteEvent(*l, ctx), 8);
    // The review stores no result of its own, even with one filled in.
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.back().stored);
    EXPECT_TRUE(user.results.ResultList.empty());
}

}  // namespace

namespace {

// What a practice drill of the review drill saw of its run.
class SeeingDrill : public TEvent {
public:
    using TEvent::TEvent;
    int Execute() override
    {
        loops = m_env.NewKeysLoops();
        text = Text;
        return 3;
    }
    static inline int loops = -1;
    static inline QString text;
};

}  // namespace

// Practice drills of a review run on the review's run: with the material as their text, the
// course's new-keys repetitions off while they run and back afterwards, nothing stored.
TEST_F(EventRun, ReviewPracticeDrillsRunOnTheReviewsRun)
{
    course.newkeysloops = 3;
    RunDrillEnvironment run;
    run.course = &course;
    run.user = &user;
    ctx.env = &run;
    for (const char *keyword : {"KEY2", "WORD2"})
        registry.Register(QString::fromLatin1(keyword), [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) {
            return std::make_unique<SeeingDrill>(b, e, m);
        });
    EXPECT_EQ(run.RunSubDrill(QStringLiteral("Event;KEY2;0;ff"), {}, 30, 4), -1);  // no run yet
    run.context = &ctx;
    run.drillKeyLevel = 9;
    struct Case {
        const char *line;
        QStringList material;
        const char *text;
    } cases[] = {
        {"Event;KEY2;0;fjfj", {}, ""},  // its text is its line's, read as it loads
        {"Event;Word2;0;NIL;True", {"ff ff ff", "jj jj jj"}, "ff ff ff\r\njj jj jj"},
    };
    for (const Case &c : cases) {
        reports.clear();
        SeeingDrill::loops = -1;
        EXPECT_EQ(run.RunSubDrill(QString::fromLatin1(c.line), c.material, 30, 4), 3) << c.line;
        EXPECT_EQ(SeeingDrill::loops, 0) << c.line;
        EXPECT_EQ(SeeingDrill::text, QString::fromLatin1(c.text)) << c.line;
        ASSERT_EQ(reports.size(), 1u) << c.line;
        EXPECT_FALSE(reports[0].stored) << c.line;
        EXPECT_EQ(run.NewKeysLoops(), 3) << c.line;
        EXPECT_EQ(run.drillKeyLevel, 9) << c.line;
        EXPECT_EQ(run.context, &ctx) << c.line;
    }
    // The game line: the page for what cannot run here yet, answering what it answered.
    const int r = Play("expect TUnavailableDrillView\nkey Escape", [&] {
        return run.RunSubDrill(QStringLiteral("Tris;Tris;0;-none-.vcb.ENG"), {"ff", "jj"}, 0, 4);
    });
    EXPECT_EQ(r, 2);
    EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join(", ").toStdString();
}
