// The lesson menu, its exercise list and the lesson-done page, driven by keys and clicks.
#include "LessonRun.h"
#include "KeyDataExt.h"
#include "Keyboard.h"
#include "LessonViews.h"
#include "RunTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace kv;

namespace {

// In dynamic mode the duration is shown as a range from minutes to minutes plus 3 (5 → "5 - 8
// min."). Zero or negative minutes give an empty text. Hours are shown as h:mm, so 155 becomes
// "2:35 h".
TEST(LessonViewTables, DurationsAndHours)
{
    struct {
        int minutes;
        bool dynamic;
        const char *text;
    } durations[] = {{5, true, "5 - 8 min."}, {5, false, "5 min."}, {0, true, ""}, {-2, false, ""}};
    for (const auto &d : durations)
        EXPECT_EQ(ExerciseDurationText(d.minutes, d.dynamic, 3), QString::fromLatin1(d.text)) << d.minutes;
    const std::pair<int, const char *> hours[] = {{0, "0:00 h"}, {155, "2:35 h"}, {59, "0:59 h"}, {600, "10:00 h"}};
    for (auto [minutes, text] : hours)
        EXPECT_EQ(HoursText(minutes), QString::fromLatin1(text)) << minutes;
}

class LessonViews : public kvtest::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ctx.pages = &viewPages;
        bookmark.ResultShowMode = 2;
    }
    // Lessons of n exercises, each one page nothing runs.
    void Lessons(std::initializer_list<int> sizes)
    {
        int n = 0;
        for (int size : sizes) {
            // Every exercise is a single KEY2 line, so each one shows the unavailable page and is
            // answered by a key.
            std::vector<QStringList> ex(size_t(size), QStringList{"EVENT=KEY2;60;a;"});
            AddLesson(QStringLiteral("Lesson %1").arg(++n), ex);
        }
    }
    // Lessons are numbered from 1, so lesson n runs course.Chapters[n - 1] with the bookmark set
    // to that lesson and exercise.
    int RunLesson(int lesson, int exercise, const QString &script)
    {
        bookmark.Chapter = lesson;
        bookmark.Exercise = exercise;
        bool completed = false;
        return Play(script, [&] { return ExecuteChapter(*course.Chapters[size_t(lesson - 1)], ctx, completed); });
    }
    QString Failures() const { return player->failures.join("; "); }
    ViewLessonPages viewPages{ctx};
};

// Fourteen exercises: twelve rows show, the list scrolls, and all fourteen can be chosen.
TEST_F(LessonViews, ExerciseListScrollsToEveryExercise)
{
    Lessons({14});
    TExerciseList list;
    list.SetMaxRows(12);
    list.SetChapter(course.Chapters[0].get(), 0);
    EXPECT_EQ(list.ExerciseRows(), 12);
    EXPECT_EQ(list.RowCount(), 14);
    // Requests are clamped to 1..14, so 20 gives 14 and 0 gives 1. The list scrolls so that the
    // active row always sits within the 12 rows shown from FirstShownRow.
    const std::pair<int, int> moves[] = {{14, 14}, {20, 14}, {0, 1}, {13, 13}};
    for (auto [asked, active] : moves) {
        list.SetActiveExercise(asked);
        EXPECT_EQ(list.ActiveExercise(), active) << asked;
        EXPECT_GE(active, list.FirstShownRow());
        EXPECT_LT(active, list.FirstShownRow() + 12);
    }
    EXPECT_EQ(list.Id(14), "1.14");
    // Asking about exercise 15, past the last of fourteen, answers false.
    EXPECT_FALSE(list.GetCompleted(15));
}

TEST_F(LessonViews, MenuStartsExerciseThirteenAndFourteen)
{
    Lessons({14, 1});
    // The script starts 13 from the menu and passes its page. Back at the menu, End reaches 14, Up
    // goes to 13 and Down returns to 14, and Enter starts it. StartBtn on the done page then ends
    // the lesson with 4.
    const int r = RunLesson(1, 13,
                            "expect TChpContentsView\nkey Enter\nexpect TUnavailableDrillView\nkey Enter\n"
                            "expect TChpContentsView\nkey End\nkey Up\nkey Down\nkey Enter\nkey Enter\n"
                            "expect TLessonDone\nclick StartBtn");
    EXPECT_EQ(r, 4) << Failures().toStdString();
    EXPECT_TRUE(player->failures.isEmpty()) << Failures().toStdString();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].exercise, 13);
    EXPECT_EQ(reports[1].exercise, 14);
}

TEST_F(LessonViews, ClickingARowStartsIt)
{
    Lessons({3});
    // The click lands on the list's middle row, which starts exercise 2. The first Escape leaves
    // its page and the second leaves the menu with 2.
    EXPECT_EQ(RunLesson(1, 1, "click ExerciseList\nkey Escape\nkey Escape"), 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].exercise, 2);  // the middle of three rows
}

TEST_F(LessonViews, LessonButtonsAndTheChapterLock)
{
    Lessons({1, 1, 1});
    // A lesson button answers 17 and moves the bookmark to that lesson.
    EXPECT_EQ(RunLesson(2, 1, "click LessonNavi3"), 17);
    EXPECT_EQ(bookmark.Chapter, 3);

    env.settings["TST.chapter_lock"] = 1;
    // With the lock on, clicking lesson 3 keeps the menu open, and the lesson 1 button then
    // answers 17 and moves the bookmark to 1.
    EXPECT_EQ(RunLesson(2, 1, "click LessonNavi3\nexpect TChpContentsView\nclick LessonNavi1"), 17);
    EXPECT_EQ(bookmark.Chapter, 1);
    EXPECT_TRUE(player->failures.isEmpty()) << Failures().toStdString();
}

TEST_F(LessonViews, CompletedButtonOnlyInTheLastLesson)
{
    Lessons({1, 1});
    EXPECT_EQ(RunLesson(2, 1, "click CompletedBtn\nexpect TLessonDone\nclick StartBtn"), 4);
    EXPECT_TRUE(player->failures.isEmpty()) << Failures().toStdString();
    // In lesson 1 the Completed button is absent, so the click is the player's single failure.
    RunLesson(1, 1, "click CompletedBtn\nkey Escape");
    EXPECT_EQ(player->failures.size(), 1);
}

TEST_F(LessonViews, ProgressLabels)
{
    Lessons({2, 2});
    bookmark.LessonDuration = 45;
    bookmark.TimeStudied = 0;
    course.Chapters[1]->Exercises[0]->VDuration = 155;
    // The view shows lesson 2 of two, so the progress bar reads 50. The lesson 2 button is
    // disabled and no lesson 3 button is visible.
    TChpContentsView view(&book, ctx, course.Chapters[1].get(), 1);
    view.SkipNext = false;
    ASSERT_FALSE(view.Show());
    EXPECT_EQ(view.CourseDone->text(), "0:00 h");
    EXPECT_TRUE(view.CourseDone->isVisibleTo(&book));
    EXPECT_EQ(view.CourseProgressBar->value(), 50);  // the first lesson counts as done
    EXPECT_EQ(view.CourseLeft->text(), HoursText(155 + 5));
    EXPECT_TRUE(view.CompletedBtn->isVisibleTo(&book));
    EXPECT_FALSE(view.NaviPanel->findChild<QPushButton *>("LessonNavi2")->isEnabled());
    EXPECT_FALSE(view.NaviPanel->findChild<QPushButton *>("LessonNavi3")->isVisibleTo(&book));
    // Closing the view directly releases it, since no run is driving this view.
    bool cancel = false;
    view.Close(cancel);
}

}  // namespace

namespace {

// The lesson-done page shows the keys learnt so far on the run's keyboard, and leaves the
// layout's flags as it found them for the next drill's keyboard.
TEST_F(LessonViews, DoneKeyboardShowsTheLearntKeysAndClearsThemAfter)
{
    int result = 0;
    // The keyboard is loaded from the data folder. On failure, the load's result code is printed
    // with the assertion.
    ctx.keyData = LoadKeyData(QStringLiteral(KV_DATA_DIR "/keyboards/qwerty.kbd"), &result);
    ASSERT_TRUE(ctx.keyData) << result;
    // With key levels "fj" and "dk" and level 2 in progress, d, f, j and k should be active while
    // the done page shows.
    user.keyLevels = {"fj", "dk"};
    user.keyLevelInProgress = 2;
    Lessons({1});
    QStringList active;
    auto activeKeys = [&] {
        QStringList keys;
        for (const auto &k : ctx.keyData->Keys)
            if (k->Active)
                keys << k->getCaption(0).toLower();
        keys.sort();
        return keys;
    };
    player = std::make_unique<RunPlayer>(&book, &clock, *ParsePlayerScript("expect TLessonDone\nclick StartBtn", nullptr));
    player->Start();
    bool shown = false;
    // The timer fires inside DoneView's own event loop, so it reads the page and the active keys
    // while the page is still shown.
    QTimer::singleShot(0, &book, [&] {
        auto *view = qobject_cast<TLessonDone *>(TFormView::CurrentView());
        shown = view && view->Keyboard && view->Keyboard->isVisibleTo(&book) && !view->KeysLbl->isVisibleTo(&book);
        active = activeKeys();
    });
    EXPECT_EQ(DoneView(*course.Chapters[0], ctx), 1);
    player->Stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(active, QStringList({"d", "f", "j", "k"}));
    // Once the page closes, no key of the layout is left active.
    EXPECT_TRUE(activeKeys().isEmpty());
}

}  // namespace
