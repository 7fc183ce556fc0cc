// Exercise, lesson and course runs across pages of drills nothing runs yet: skips, answers,
// positions, the lesson menu's answers and the lesson-done page.
#include "Event.h"
#include "EventRun.h"
#include "KeyDataExt.h"
#include "LessonRun.h"
#include "RunTestSupport.h"
#include "Services.h"

using namespace kv;

namespace {

// Menus and lesson-done pages that answer from a list and note what they were shown.
class ScriptedPages : public ILessonPages {
public:
    // A single scripted reply: the answer to return and, optionally, the exercise to write back
    // into the menu.
    struct Answer {
        int answer;
        int exercise;  // the chosen exercise; -1: keep the one offered
    };
    std::vector<Answer> menu;
    std::vector<int> done;
    QStringList shown;

    // The menu's chapter and offered exercise are logged before any change, so shown records what
    // was offered. An exhausted list answers 0. A non-negative exercise overwrites m.exercise
    // before the answer is returned.
    int ShowMenu(Menu &m) override
    {
        shown << QStringLiteral("menu %1.%2").arg(m.chapter->ChapterNumber).arg(m.exercise);
        if (menu.empty())
            return 0;
        const Answer a = menu.front();
        menu.erase(menu.begin());
        if (a.exercise >= 0)
            m.exercise = a.exercise;
        return a.answer;
    }
    // Each page is logged as "done N last" for the final lesson, or "done N" followed by the next
    // lesson's name. Once the list runs out it answers 0.
    int ShowLessonDone(TChapter &c, bool lastOne, const QString &next) override
    {
        shown << QStringLiteral("done %1 %2").arg(c.ChapterNumber).arg(lastOne ? QStringLiteral("last") : next);
        if (done.empty())
            return 0;
        const int a = done.front();
        done.erase(done.begin());
        return a;
    }
};

// A drill that fills in a started, completed TEXT result with 30 seconds of typing and closes with
// crDone. In these tests it is the only drill that actually runs.
class CheckedDrill : public TEvent {
public:
    using TEvent::TEvent;
    int Execute() override
    {
        ResultItem->DataFormat = "TEXT";
        ResultItem->Started = true;
        ResultItem->TypingTime = 30;
        ResultItem->Completed = true;
        return crDone;
    }
};

// Pages come from the scripted lists and the result view is off. TEXT runs CheckedDrill, while
// every other keyword has nothing registered and shows the unavailable page.
class LessonRun : public kvtest::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ctx.pages = &pages;
        bookmark.ResultShowMode = 2;
        registry.Register("TEXT", [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) {
            return std::make_unique<CheckedDrill>(b, e, m);
        });
    }
    ScriptedPages pages;
};

// Each Enter passes one unavailable page. Starting at event 0, the run visits all three drills and
// leaves the bookmark at 4, one past the third.
TEST_F(LessonRun, ExerciseAcrossPages)
{
    TChapter *l = AddLesson("One", {{"EVENT=KEY2;60;a;", "EVENT=WORD2;60;a;", "EVENT=TEXT2;60;a;"}});
    bool completed = false;
    bookmark.Event = 0;
    EXPECT_EQ(Play("key Enter\nkey Enter\nkey Enter", [&] { return ExecuteExercise(*l->Exercises[0], ctx, completed); }), 1);
    EXPECT_TRUE(completed);  // no drill ran, nothing is left unchecked
    EXPECT_EQ(bookmark.Event, 4);
    EXPECT_EQ(Keywords(), QStringList({"KEY2", "WORD2", "TEXT2"}));

    // Escape on the second page stops there; closing the window answers 0.
    reports.clear();
    // Starting at event 1, Enter passes the first page and Escape on the second ends the exercise
    // with 2, leaving the bookmark at 2.
    bookmark.Event = 1;
    EXPECT_EQ(Play("key Enter\nkey Escape", [&] { return ExecuteExercise(*l->Exercises[0], ctx, completed); }), 2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(bookmark.Event, 2);

    // Event 9 lies past the three drills, so the exercise answers -1301 without showing any page.
    bookmark.Event = 9;
    EXPECT_EQ(ExecuteExercise(*l->Exercises[0], ctx, completed), -1301);
}

// Skipped drills end nothing, and completion comes from the last drill that ran.
TEST_F(LessonRun, InactiveDrillsAreSkippedNotEnded)
{
    // EVENT_NONE lines are inactive and appear in Keywords with a leading minus. The second
    // exercise has only inactive drills, yet it still answers 1 and counts as completed.
    TChapter *l = AddLesson("One", {{"EVENT_NONE=KEY2;60;a;", "EVENT=TEXT;60;a;", "EVENT=KEY2;60;a;",
                                     "EVENT_NONE=WORD2;60;a;"},
                                    {"EVENT_NONE=KEY2;60;a;", "EVENT_NONE=KEY2;60;a;"}});
    bool completed = false;
    bookmark.Event = 1;
    EXPECT_EQ(Play("key Enter", [&] { return ExecuteExercise(*l->Exercises[0], ctx, completed); }), 1);
    EXPECT_EQ(Keywords(), QStringList({"-KEY2", "TEXT", "KEY2", "-WORD2"}));
    EXPECT_TRUE(completed);

    bookmark.Event = 1;
    EXPECT_EQ(ExecuteExercise(*l->Exercises[1], ctx, completed), 1);
    EXPECT_TRUE(completed);
}

// Activity follows the run's layout, not the one the course was read with.
TEST_F(LessonRun, ActivityFollowsTheRunsLayout)
{
    // These flags are set opposite to what the run's layout gives. With materialBase "qwerty", the
    // QWERTY line runs and the QWERTZ line is skipped, whatever the flags were.
    TChapter *l = AddLesson("One", {{"EVENT_QWERTZ=KEY2;60;z;", "EVENT_QWERTY=WORD2;60;y;"}});
    l->Exercises[0]->EventLoaders[0]->nonactive = false;  // as read under a QWERTZ editor
    l->Exercises[0]->EventLoaders[1]->nonactive = true;
    auto keys = std::make_shared<TKeyDataExt>();
    keys->materialBase = "qwerty";
    ctx.keyData = keys;
    bool completed = false;
    bookmark.Event = 1;
    EXPECT_EQ(Play("key Enter", [&] { return ExecuteExercise(*l->Exercises[0], ctx, completed); }), 1);
    EXPECT_EQ(Keywords(), QStringList({"-KEY2", "WORD2"}));
}

TEST_F(LessonRun, ReviewDrillSkipsKeyIntroductions)
{
    // The review drill closes with 8. The KEYINTRO line after it is then skipped, and TEXT runs
    // without any page.
    class Review : public TEvent {
    public:
        using TEvent::TEvent;
        int Execute() override { return 8; }
    };
    registry.Register("BUILDER", [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) {
        return std::make_unique<Review>(b, e, m);
    });
    TChapter *l = AddLesson("One", {{"EVENT=BUILDER;60;a;", "EVENT=KEYINTRO;60;a;", "EVENT=TEXT;60;a;"}});
    bool completed = false;
    bookmark.Event = 1;
    EXPECT_EQ(ExecuteExercise(*l->Exercises[0], ctx, completed), 1);
    EXPECT_EQ(Keywords(), QStringList({"BUILDER", "-KEYINTRO", "TEXT"}));
    EXPECT_TRUE(completed);
}

// Both menu answers are 1, starting at exercise 1. The run takes 1.1, then 1.2, then the done page
// naming lesson Two. Answering 1 there makes the lesson return 4, and exercise 2 ends checked.
TEST_F(LessonRun, LessonMenuThroughToTheDonePage)
{
    AddLesson("One", {{"EVENT=TEXT;60;a;"}, {"EVENT=TEXT;60;a;"}});
    AddLesson("Two", {{"EVENT=TEXT;60;a;"}});
    pages.menu = {{1, -1}, {1, -1}};
    pages.done = {1};
    bookmark.Exercise = 1;
    bool completed = false;
    EXPECT_EQ(ExecuteChapter(*course.Chapters[0], ctx, completed), 4);
    EXPECT_EQ(pages.shown, QStringList({"menu 1.1", "menu 1.2", "done 1 Two"}));
    EXPECT_TRUE(user.results.ExerciseChecked("TST", 1, 2));
}

// Answer 1 with exercise 0 gives 3. Answer 1 with exercise 3, past the lesson's two, gives 4.
// Every other answer in the table comes back unchanged.
TEST_F(LessonRun, MenuAnswers)
{
    struct Case {
        std::vector<ScriptedPages::Answer> menu;
        int result;
    } cases[] = {
        {{{0, -1}}, 0},   {{{2, -1}}, 2},   {{{3, -1}}, 3},  {{{1, 0}}, 3},   {{{4, -1}}, 4},
        {{{5, -1}}, 5},   {{{8, -1}}, 8},   {{{17, -1}}, 17}, {{{1, 3}}, 4},  // beyond the last exercise
    };
    AddLesson("One", {{"EVENT=TEXT;60;a;"}, {"EVENT=TEXT;60;a;"}});
    AddLesson("Two", {{"EVENT=TEXT;60;a;"}});
    for (const Case &c : cases) {
        pages.menu = c.menu;
        bookmark.Exercise = 1;
        bool completed = false;
        EXPECT_EQ(ExecuteChapter(*course.Chapters[0], ctx, completed), c.result) << c.menu.front().answer;
    }
}

// With the list hidden, no menu or done page is shown. A single TEXT drill runs, and the lesson
// answers 4 even though the bookmark starts at exercise 2.
TEST_F(LessonRun, HiddenExerciseListRunsTheFirstAndMovesOn)
{
    TChapter *l = AddLesson("One", {{"EVENT=TEXT;60;a;"}, {"EVENT=TEXT;60;a;"}});
    l->hideexercises = true;
    bookmark.Exercise = 2;
    bool completed = false;
    EXPECT_EQ(ExecuteChapter(*l, ctx, completed), 4);
    EXPECT_TRUE(pages.shown.isEmpty());
    EXPECT_EQ(Keywords(), QStringList({"TEXT"}));
}

// A bookmark left at exercise 5 by a longer lesson: the lesson answers -1202, and the lessons
// run stops and reports instead of asking again and again.
TEST_F(LessonRun, StalePositionIsReportedNotRepeated)
{
    AddLesson("One", {{"EVENT=TEXT;60;a;"}, {"EVENT=TEXT;60;a;"}, {"EVENT=TEXT;60;a;"}});
    std::vector<std::pair<int, int>> errors;
    // The reporter records each code pair and returns the first code. The run must report exactly
    // one pair and return -1202.
    SetErrorReporter(nullptr, [&](int code, int second) {
        errors.emplace_back(code, second);
        return code;
    });
    bookmark.Chapter = 1;
    bookmark.Exercise = 5;
    bool completed = false;
    EXPECT_EQ(ExecuteLessons(course, ctx, completed), -1202);
    // The reporter's lambda holds a reference to the local errors vector, so it must be cleared
    // before the test returns.
    SetErrorReporter(nullptr, nullptr);
    EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{-1052, -1202}}));
    EXPECT_TRUE(pages.shown.isEmpty());
}

TEST_F(LessonRun, LessonsMoveThroughTheCourse)
{
    AddLesson("One", {{"EVENT=TEXT;60;a;"}});
    AddLesson("Two", {{"EVENT=TEXT;60;a;"}});
    AddLesson("Three", {{"EVENT=TEXT;60;a;"}});
    // Lesson 1 next, lesson 2 back, lesson 1 next, lesson 2: button of lesson 3, lesson 3 done.
    pages.menu = {{4, -1}, {3, -1}, {4, -1}, {17, -1}, {1, -1}};
    pages.done = {1};
    // A local struct cannot reach the fixture's members, so the pages and the bookmark are handed
    // to it as pointers.
    auto *p = &pages;
    auto *bm = &bookmark;
    struct Jump : ILessonPages {
        ILessonPages *inner;
        TBookMark *bm;
        // Answer 17 moves the bookmark to lesson 3, exercise 1 before returning, as a lesson
        // button would. The other answers pass through unchanged.
        int ShowMenu(Menu &m) override
        {
            const int a = inner->ShowMenu(m);
            if (a == 17)
                bm->Chapter = 3, bm->Exercise = 1;
            return a;
        }
        int ShowLessonDone(TChapter &c, bool last, const QString &n) override { return inner->ShowLessonDone(c, last, n); }
    } jump;
    jump.inner = p;
    jump.bm = bm;
    ctx.pages = &jump;
    bookmark.Chapter = 1;
    bookmark.Exercise = 1;
    bool completed = false;
    // The trace runs lesson 1, then 2, then 1, then 2 again, then jumps to 3. Answering 1 at 3.1
    // runs its TEXT drill, and the final done page answers 1, so the whole run returns 1 and is
    // completed.
    EXPECT_EQ(ExecuteLessons(course, ctx, completed), 1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(pages.shown, QStringList({"menu 1.1", "menu 2.1", "menu 1.1", "menu 2.1", "menu 3.1", "done 3 last"}));
}

TEST_F(LessonRun, ClosingTheWindowEndsEveryRun)
{
    AddLesson("One", {{"EVENT=KEY2;60;a;", "EVENT=KEY2;60;a;"}});
    pages.menu = {{1, -1}, {1, -1}};
    bookmark.Chapter = 1;
    bookmark.Exercise = 1;
    bool completed = false;
    // Enter passes the first KEY2 page and closing the window on the second makes every level
    // return 0. The second menu answer is never used.
    EXPECT_EQ(Play("key Enter\nclose", [&] { return ExecuteLessons(course, ctx, completed); }), 0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(pages.shown.size(), 1);
}

TEST_F(LessonRun, ChapterLock)
{
    TChapter *l = AddLesson("One", {{"EVENT=TEXT;60;a;"}, {"EVENT=TEXT;60;a;"}});
    // The lock is set per course through the "TST.chapter_lock" setting. Either a bypassing user
    // or a bookmark that does not save results turns it off.
    EXPECT_FALSE(LessonLockedForRun(*l, ctx));
    env.settings["TST.chapter_lock"] = 1;
    EXPECT_TRUE(LessonLockedForRun(*l, ctx));
    user.bypass = true;
    EXPECT_FALSE(LessonLockedForRun(*l, ctx));
    user.bypass = false;
    bookmark.SaveResults = false;
    EXPECT_FALSE(LessonLockedForRun(*l, ctx));
    // A locked lesson answers 0 to "next lesson".
    bookmark.SaveResults = true;
    pages.menu = {{4, -1}};
    bool completed = false;
    bookmark.Exercise = 1;
    // With the lock on, answer 4 to the locked lesson's menu gives 0.
    EXPECT_EQ(ExecuteChapter(*l, ctx, completed), 0);
}

}  // namespace
