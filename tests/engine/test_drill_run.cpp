// A drill's life in the book window on a fake clock: clock, pause, keys, leaving, results.
#include "Clock.h"
#include "Contents.h"
#include "EngineTestSupport.h"
#include "Event.h"
#include "Eventstg.h"
#include "TestSupport.h"
#include "UBookForm.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// KeyPressed gets the key by reference, so the base call may change it; only a key still non-null
// afterwards is appended to Typed.
class TestDrill : public TCustomTypingEvent2 {
public:
    using TCustomTypingEvent2::TCustomTypingEvent2;
    void KeyPressed(QChar &key) override
    {
        TCustomTypingEvent2::KeyPressed(key);
        if (!key.isNull())
            Typed += key;
    }
    QString Typed;
};

// sendEvent delivers the press synchronously with no modifiers; no release event is sent.
void SendKey(QWidget *to, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
}

// Installs one FakeClock as both the clock and the timer factory, so time moves only through
// clock.Advance; TearDown restores the previous ones in reverse order.
class DrillRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldClock = SetClock(&clock);
        m_oldTimers = SetTimers(&clock);
        book.show();
    }
    void TearDown() override
    {
        SetTimers(m_oldTimers);
        SetClock(m_oldClock);
    }
    // Builds a drill on the shared book, environment and measure; duration is in seconds (125
    // shows "02:05"), results go into result, and the default line holds the text "asdf jkl".
    std::unique_ptr<TestDrill> Make(int duration, const QString &line = "EVENT=TEXT2;2;asdf jkl;")
    {
        auto d = std::make_unique<TestDrill>(&book, env, measure);
        d->VDuration = duration;
        d->ResultItem = &result;
        d->eventtype = "TEXT2";
        d->CreateEvent(line);
        return d;
    }
    // Space goes as Key_Space and every other character as Key_A with the character as its text,
    // so the text, not the key code, carries the letter.
    void Type(const QString &text)
    {
        for (QChar c : text)
            SendKey(book.Book, c == u' ' ? Qt::Key_Space : Qt::Key_A, QString(c));
    }
    QString TimeShown(TestDrill &d) const { return d.EventsStg->TimeLbl->text(); }

    FakeClock clock;
    TBookFormEx book;
    kvtest::FakeDrillEnv env;
    kvtest::RecordingMeasure measure;
    DrillResult result;

private:
    IClock *m_oldClock = nullptr;
    ITimerFactory *m_oldTimers = nullptr;
};

}  // namespace

// After TimerStart the label counts down: 124 s into 125 it shows "00:01" and the drill still
// runs; at 125 s it shows "00:00", the mode is emEnd, no timer remains and the end message is
// shown.
TEST_F(DrillRun, ClockShowsTimeLeftAndStopsAtTheDuration)
{
    auto d = Make(125);
    d->Show();
    EXPECT_EQ(TimeShown(*d), "02:05");
    EXPECT_EQ(clock.ActiveTimers(), 0);  // off until the drill starts
    d->TimerStart();
    EXPECT_EQ(clock.ActiveTimers(), 1);
    clock.Advance(124000);
    EXPECT_EQ(TimeShown(*d), "00:01");
    EXPECT_EQ(d->vEventMode, TEventMode::emRunning);
    clock.Advance(1000);
    EXPECT_EQ(TimeShown(*d), "00:00");
    EXPECT_EQ(d->vEventMode, TEventMode::emEnd);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    EXPECT_TRUE(d->EventsStg->EndMessagePanel->isVisibleTo(&book));
    // Keys after the end never start the clock again.
    Type("x");
    EXPECT_EQ(d->vEventMode, TEventMode::emEnd);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    bool cancel = false;
    d->Close(cancel);
}

// The drill pauses once 5 s pass without a key: the last key comes at 300 ms, so 4.9 s later it
// still runs and 5.1 s later it is paused, its timer stopped and "Pause" reported to the measure.
TEST_F(DrillRun, InactivityPausesAndTheNextKeyResumes)
{
    auto d = Make(60);
    d->Show();
    d->TimerStart();
    Type("a");  // at tick 0: a key all the same
    clock.Advance(300);
    // Two keys 300 ms apart give one rhythm sample.
    Type("s");
    EXPECT_EQ(measure.samples, 1);
    clock.Advance(4900);  // 4.9 s after the last key
    EXPECT_EQ(d->vEventMode, TEventMode::emRunning);
    clock.Advance(200);
    EXPECT_EQ(d->vEventMode, TEventMode::emPaused);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    EXPECT_TRUE(measure.calls.contains("Pause"));
    Type("d");
    EXPECT_EQ(d->vEventMode, TEventMode::emRunning);
    EXPECT_EQ(clock.ActiveTimers(), 1);
    // The long gap reset the rhythm instead of giving a sample.
    EXPECT_EQ(measure.samples, 1);
    EXPECT_EQ(measure.deviationResets, 1);
    EXPECT_EQ(d->Typed, "asd");
    bool cancel = false;
    d->Close(cancel);
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

// Close results by case: NextEventBtn gives 3 unless locked and still running (2); CancelEventBtn
// gives 2 while running and 4 once ended. The lock comes from Exercise_Lock and the end from
// TimerStop.
TEST_F(DrillRun, LeavingButtonsWithAndWithoutALock)
{
    const struct {
        bool lock, ended;
        const char *button;
        int result;
    } cases[] = {
        {false, false, "NextEventBtn", 3}, {true, false, "NextEventBtn", 2}, {true, true, "NextEventBtn", 3},
        {false, false, "MessageNextBtn", 3}, {false, false, "CancelEventBtn", 2}, {false, true, "CancelEventBtn", 4},
        {true, true, "MessageCancelBtn", 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.lock ? " lock" : "") + (c.ended ? " ended" : ""));
        env.settings["Exercise_Lock"] = c.lock;
        auto d = Make(60);
        auto *button = d->EventsStg->findChild<QPushButton *>(c.button);
        ASSERT_TRUE(button);
        d->Show();
        if (c.ended)
            d->TimerStop();
        button->click();
        EXPECT_EQ(d->CloseResult(), c.result);
        bool cancel = false;
        d->OnCloseQuery = nullptr;
        d->Close(cancel);
    }
}

// Because courseid is "EN", the course-specific "EN.Exercise_Lock" applies. Execute runs its own
// event loop, so the queued lambdas run inside it: the first Escape's question answered No leaves
// the drill running with one timer, and the second, answered Yes, ends Execute with 2.
TEST_F(DrillRun, ACancellingCloseQueryKeepsTheDrillRunning)
{
    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectQuestion("", DlgNo).ExpectQuestion("", DlgYes);
    env.settings["EN.Exercise_Lock"] = 1;
    auto d = Make(60);
    d->courseid = "EN";
    bool stillRunning = false;
    QTimer::singleShot(0, &book, [&] {
        d->TimerStart();
        SendKey(book.Book, Qt::Key_Escape, "\x1b");
        QTimer::singleShot(0, &book, [&] {
            stillRunning = d->Active && d->vEventMode == TEventMode::emRunning && clock.ActiveTimers() == 1;
            SendKey(book.Book, Qt::Key_Escape, "\x1b");
        });
    });
    EXPECT_EQ(d->Execute(), 2);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST_F(DrillRun, EndToEndTimeUpThenEnter)
{
    kvtest::ExpectDialogs dialogs;
    auto d = Make(125);
    QWidget *console = d->EventsStg->ConsolePanel;
    QWidget *canvas = d->ViewCanvas;
    bool textOnPage = false;
    QTimer::singleShot(0, &book, [&] {
        textOnPage = d->ViewCanvas->parentWidget() == book.Book && d->ViewCanvas->WordText(0) == "asdf"
                     && d->ViewCanvas->WordText(1) == "jkl";
        d->TimerStart();
        Type("asdf ");
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("j\u00EAk "));
        QApplication::sendEvent(book.Book, &commit);
        // Keep typing, or the drill pauses itself after 5 s.
        for (int s = 0; s < 125; ++s) {
            clock.Advance(1000);
            Type("f");
        }
        SendKey(book.Book, Qt::Key_Return, "\r");
    });
    EXPECT_EQ(d->Execute(), 1);
    EXPECT_TRUE(d->Typed.startsWith(QStringLiteral("asdf j\u00EAk fff"))) << qPrintable(d->Typed);
    EXPECT_EQ(d->Typed.size(), 9 + 125);
    // The 125th 'f' arrives at 125 s, the moment time runs out, so only 124 of them are measured.
    EXPECT_EQ(measure.hits, 9 + 124);  // the key after time-up is not measured
    EXPECT_TRUE(measure.calls.contains("EndWord asdf|asdf"));
    EXPECT_TRUE(measure.calls.contains(QStringLiteral("EndWord j\u00EAk|j\u00EAk")));
    EXPECT_EQ(result.DataFormat, "TEXT");
    EXPECT_EQ(result.SubType, "C2");
    EXPECT_EQ(result.TypingTime, 125);
    EXPECT_EQ(result.FullTime, 125);
    EXPECT_TRUE(result.Completed);
    EXPECT_TRUE(result.Passed);
    EXPECT_FALSE(result.Started);  // two words only
    EXPECT_EQ(clock.ActiveTimers(), 0);
    EXPECT_EQ(TFormView::CurrentView(), nullptr);
    EXPECT_TRUE(textOnPage);
    // The console and canvas moved onto book.Book during the drill are back under EventsStg
    // afterwards, and no modal level is left open.
    EXPECT_EQ(console->parentWidget(), d->EventsStg.get());
    EXPECT_EQ(canvas->parentWidget(), d->EventsStg.get());
    EXPECT_EQ(book.ModalDepth(), 0);
}

// Closing the book window during Execute returns 0 and stops the clock; no dialog is expected
// although the lock is set.
TEST_F(DrillRun, ClosingTheWindowEndsTheDrillWithZeroAndStopsItsClock)
{
    kvtest::ExpectDialogs dialogs;
    env.settings["Exercise_Lock"] = 1;  // the query would ask; a forced exit does not
    auto d = Make(60);
    QTimer::singleShot(0, &book, [&] {
        d->TimerStart();
        book.close();
    });
    EXPECT_EQ(d->Execute(), 0);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    EXPECT_EQ(book.ModalDepth(), 0);
    EXPECT_FALSE(d->Active);
}

// Destroying a running drill stops its timer, clears the current view and removes its console from
// the book; the last key then reaches no handler of the freed drill.
TEST_F(DrillRun, DestroyingAShownDrillReturnsItsPanelsWithoutABox)
{
    kvtest::ExpectDialogs dialogs;
    auto d = Make(60);
    d->Show();
    d->TimerStart();
    ASSERT_EQ(d->EventsStg->ConsolePanel->parentWidget(), book.Book);
    d.reset();
    EXPECT_EQ(clock.ActiveTimers(), 0);
    EXPECT_EQ(TFormView::CurrentView(), nullptr);
    EXPECT_TRUE(book.Book->findChildren<QWidget *>("ConsolePanel").isEmpty());
    Type("a");  // no handler left that points at the drill
}

// With duration 0 the label shows completion as a percentage instead of time.
TEST_F(DrillRun, UntimedDrillShowsItsCompletion)
{
    auto d = Make(0);
    d->Show();
    d->SetCompleted(40);
    EXPECT_EQ(TimeShown(*d), "40 %");
    bool cancel = false;
    d->Close(cancel);
}

// A dynamic 60 s drill with a 2-minute margin runs up to 180 s, shown as "1 - 3", while the 60 s
// minimum goes out with the result.
TEST_F(DrillRun, GoalReachedEarlyShowsTheGoalStatusOnceAndEnterSkipsToResults)
{
    TContents course("en.cnt", 0, 0, true);
    course.VCourseID = "EN";
    course.accuracygoals = QStringList{"85", "90"};
    course.DynamicDurationMargin = 2;
    env.course = &course;
    env.settings["EN.GoalLevel"] = 1;
    measure.speed = 100;
    measure.accuracy = 100;
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "Space");
        // Each pass starts with DoNotInterruptGoals absent, so the goal status may show again in
        // the second pass.
        env.settings.remove("DoNotInterruptGoals");
        auto d = Make(60, "EVENT=TEXT2;1;asdf;0;0;0;0;0;0;0;20;30;40;35;0");
        d->dynamicduration = true;
        d->Show();
        ASSERT_TRUE(d->Goals.GoalSystem);
        EXPECT_EQ(d->VDuration, 180);
        EXPECT_EQ(d->duratstr, "1 - 3");
        EXPECT_EQ(result.MinDuration, 60);  // the shortest length goes out with the result
        ASSERT_TRUE(d->GoalIntroShowing());
        Type(" ");  // hides the introduction
        EXPECT_FALSE(d->GoalIntroShowing());
        d->TimerStart();
        // 61 s of typing passes the 60 s minimum; the space then ends a word, progress reaches 100
        // and the drill pauses on the goal status. Enter closes with 3, while a space goes on with
        // result 0 and the status does not return.
        for (int s = 0; s < 61; ++s) {
            clock.Advance(1000);
            Type("a");
        }
        EXPECT_FALSE(d->GoalStatusShowing());
        Type(" ");
        EXPECT_EQ(d->CurProgress, 100);
        EXPECT_TRUE(d->GoalStatusShowing());
        EXPECT_EQ(d->vEventMode, TEventMode::emPaused);
        EXPECT_TRUE(result.Completed);
        if (enter) {
            SendKey(book.Book, Qt::Key_Return, "\r");
            EXPECT_EQ(d->CloseResult(), 3);
        } else {
            Type(" ");  // goes on
            EXPECT_FALSE(d->GoalStatusShowing());
            Type(" ");  // not again
            EXPECT_FALSE(d->GoalStatusShowing());
            EXPECT_EQ(d->CloseResult(), 0);
        }
        bool cancel = false;
        d->Close(cancel);
    }
}

// The list shows the highest level first, so item 0 is level 3 ("98% "). Choosing it stores the
// level, resets the fail count and recomputes goals: 98 plus the 5 in parameter 10 gives GoalAccu
// 103.
TEST_F(DrillRun, ChoosingAGoalLevelStoresItAndRecomputesTheGoals)
{
    TContents course("en.cnt", 0, 0, true);
    course.VCourseID = "EN";
    course.accuracygoals = QStringList{"85", "90", "98"};
    env.course = &course;
    env.settings["EN.GoalLevel"] = 1;
    env.settings["EN.Feedback.GoalFailCount"] = 4;
    auto d = Make(60, "EVENT=TEXT2;1;asdf;0;0;0;0;0;0;5;20;30;40;35;0");
    d->Show();
    ASSERT_EQ(d->EventsStg->GoalList->count(), 3);
    EXPECT_EQ(d->EventsStg->GoalList->itemText(0), "98% ");
    d->EventsStg->GoalList->activated(0);  // the top item is level 3
    EXPECT_EQ(env.settings["EN.GoalLevel"], 3);
    EXPECT_EQ(env.settings["EN.Feedback.GoalFailCount"], 0);
    EXPECT_EQ(d->Goals.CurGoalLevel, 3);
    EXPECT_EQ(d->Goals.GoalAccu, 103);  // no limit when chosen
    EXPECT_EQ(d->Goals.GoalAccuMax, 100);
    bool cancel = false;
    d->Close(cancel);
}
