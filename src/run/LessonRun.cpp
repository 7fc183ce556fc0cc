/*
 * Runs a course down to its drills: ExecuteContents checks Num Lock and the material base,
 * ExecuteLessons walks the lessons, ExecuteChapter shows each lesson's menu and runs the chosen
 * exercise, and ExecuteExercise runs that exercise's drill lines through ExecuteEvent. Every level
 * moves the shared bookmark in ctx (Chapter, Exercise, Event) as it goes, so a later call resumes
 * where the last one stopped. Each level reads the numeric answer of the level below to go on, go
 * back or stop. Capture keeps the book's capturing on while a run is in progress.
 */
#include "LessonRun.h"

#include "Chapter.h"
#include "Contents.h"
#include "Dialogs.h"
#include "DrillEnv.h"
#include "DrillTables.h"
#include "EventRun.h"
#include "Exercise.h"
#include "KeyDataExt.h"
#include "Services.h"
#include "SystemKeyboard.h"
#include "UBookForm.h"

#include <QPointer>

namespace kv {

namespace {

// Switches EnableCapturing on for its own lifetime and off when destroyed. The QPointer skips a
// book that was destroyed during the run.
struct Capture {
    explicit Capture(TBookFormEx *book) : m_book(book)
    {
        if (m_book)
            m_book->EnableCapturing = true;
    }
    ~Capture()
    {
        if (m_book)
            m_book->EnableCapturing = false;
    }
    QPointer<TBookFormEx> m_book;
};

// The lesson's position in its course's list, matched by pointer; -1 when the lesson has no parent
// or is not found.
int LessonIndex(const TChapter &lesson)
{
    if (!lesson.Parent)
        return -1;
    const auto &all = lesson.Parent->Chapters;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == &lesson)
            return int(i);
    return -1;
}

// Tells the run's drill callback, when one is set, that this line was passed over.
void ReportSkip(const TEventLoader &l, RunContext &ctx)
{
    if (!ctx.onDrill)
        return;
    DrillRunReport r;
    r.keyword = l.EventType;
    r.lesson = l.LessonNumber();
    r.exercise = l.ExerciseNumber();
    r.drill = l.EventNumber;
    r.skipped = true;
    ctx.onDrill(r);
}

}  // namespace

// Without key data, the nonactive flag set when the course was read decides. Otherwise the line's
// keyboard selector is checked against the run's material base, language and alternative keyboard.
bool DrillActiveForRun(const TEventLoader &loader, const RunContext &ctx)
{
    if (!ctx.keyData)
        return !loader.nonactive;
    return DrillSelectorActive(loader.eventKeyboard, ctx.keyData->materialBase, ctx.keyData->keyboardlanguageid,
                               ctx.alternativeKeyboard);
}

int ExecuteExercise(TExercise &exercise, RunContext &ctx, bool &completed)
{
    TBookMark &bm = *ctx.bookmark;
    // An Event of 0 means the start of the exercise.
    if (bm.Event == 0)
        bm.Event = 1;
    completed = false;
    const int count = exercise.NumberOfEvents();
    if (bm.Event < 1 || bm.Event > count)
        return -1301;
    Capture capture(ctx.book);
    int result = 1;
    bool answered = false;  // a drill ran or a page was shown
    const TEventLoader *lastRan = nullptr;
    int typingTime = 0;
    bool skipIntroductions = false;
    // Each pass handles the line at bm.Event. A skipped line advances it without changing result,
    // and continue still tests the loop condition.
    do {
        TEventLoader &l = *exercise.EventLoaders[bm.Event - 1];
        PrepareLoader(l, ctx, typingTime);
        // A drill for another layout, or an introduction the review drill made needless, is
        // passed over: it ends nothing.
        if (!DrillActiveForRun(l, ctx) || (skipIntroductions && l.EventType == u"KEYINTRO")) {
            ReportSkip(l, ctx);
            ++bm.Event;
            continue;
        }
        bool ran = false;
        int r = ExecuteEvent(l, ctx, &ran);
        answered = true;
        if (ran)
            lastRan = &l;
        // An answer of 8 turns on skipping the KEYINTRO lines that follow and then counts as
        // crDone.
        if (r == 8) {
            skipIntroductions = true;
            r = crDone;
        }
        result = r;
        // The typing time is carried into the next line's PrepareLoader.
        typingTime = l.ThisExerciseTypingTime;
        bm.TimeStudied += l.TimeStudied;
        if (ctx.user)
            bm.CompletedExercises = ctx.user->Results().CheckedExercises(bm.CourseID);
        // crNone advances and stops. On the last line, this leads to the end-of-exercise path
        // below.
        if (r == crNone) {
            ++bm.Event;
            break;
        }
        // crCancel stops without advancing, so the same line is resumed next time.
        if (r == crCancel)
            break;
        if (ctx.user)
            ctx.user->RaiseReachedKeyLevel();
        if (r == crCancelAfterEnd)
            break;
        ++bm.Event;
        if (result > 4)
            break;
    } while (bm.Event <= count);
    if (bm.Event <= count)
        return result;
    // Pages that run nothing and skipped drills leave nothing unchecked.
    completed = lastRan ? lastRan->waschecked : true;
    if (!answered)
        return 1;
    // A finished exercise answers 1 for 1..4, and passes on 5 and above or anything below 1.
    return result >= 1 && result <= 4 ? 1 : result;
}

bool LessonLockedForRun(const TChapter &lesson, const RunContext &ctx)
{
    // Nothing is locked unless results are saved, a learner is set and the lesson has exercises.
    if (!ctx.bookmark || !ctx.bookmark->SaveResults || lesson.Exercises.empty() || !ctx.user)
        return false;
    const QString id = ctx.bookmark->CourseID;
    const TResults &results = ctx.user->Results();
    bool gap = false;
    const bool lockOn = ctx.env && ctx.env->Setting(id + QStringLiteral(".chapter_lock"), 0) != 0;
    // With the course's "<id>.chapter_lock" setting on and no bypass for the learner, any
    // unchecked exercise locks the lesson.
    if (lockOn && !ctx.user->BypassesChapterLock())
        for (const auto &ex : lesson.Exercises)
            if (!results.ExerciseChecked(id, lesson.ChapterNumber, ex->ExerciseNumber)) {
                gap = true;
                break;
            }
    if (gap)
        return true;
    // Even without the setting, an unchecked last exercise whose type is "EXAM" (any case) locks
    // the lesson.
    const TExercise &last = *lesson.Exercises.back();
    return last.PureExerciseType.toUpper() == u"EXAM"
           && !results.ExerciseChecked(id, lesson.ChapterNumber, last.ExerciseNumber);
}

// Answers 0 without showing anything when the lesson is locked or no pages are set. The lesson
// counts as the last one when it has no parent, is not found, or ends the list; otherwise the next
// lesson's title is passed.
int DoneView(TChapter &lesson, RunContext &ctx)
{
    if (LessonLockedForRun(lesson, ctx) || !ctx.pages)
        return 0;
    const int i = LessonIndex(lesson);
    const auto *all = lesson.Parent ? &lesson.Parent->Chapters : nullptr;
    const bool lastOne = !all || i < 0 || i + 1 >= int(all->size());
    return ctx.pages->ShowLessonDone(lesson, lastOne, lastOne ? QString() : (*all)[i + 1]->Title);
}

int ExecuteChapter(TChapter &lesson, RunContext &ctx, bool &completed)
{
    TBookMark &bm = *ctx.bookmark;
    bm.Chapter = lesson.ChapterNumber;
    if (bm.Exercise == 0)
        bm.Exercise = 1;
    bm.LessonName = lesson.Title;
    completed = false;
    const int count = lesson.ExerciseItems();
    // bm.Exercise may equal count + 1, meaning past the last exercise. Anything higher is set back
    // to that and answers -1202.
    if (bm.Exercise > count + 1) {
        bm.Exercise = count + 1;
        return -1202;
    }
    const bool review = bm.RevisionMode == 2;
    const int index = LessonIndex(lesson);
    const bool hasNext = lesson.Parent && index >= 0 && index + 1 < int(lesson.Parent->Chapters.size());
    int result = 0;
    int hiddenRounds = 0;
    do {
        int answer;
        // Hidden exercises skip the menu: the first round answers 1 (run exercise 1), and later
        // rounds answer 4, which leaves the lesson (0 when locked).
        if (lesson.hideexercises) {
            bm.Exercise = 1;
            answer = hiddenRounds++ == 0 ? 1 : 4;
        } else {
            if (!ctx.pages)
                return 0;
            ILessonPages::Menu menu;
            menu.chapter = &lesson;
            menu.review = review;
            menu.hasNext = hasNext;
            menu.exercise = bm.Exercise;
            answer = ctx.pages->ShowMenu(menu);
            // A menu closed with no exercise chosen is treated as 3 and keeps bm.Exercise.
            if (menu.exercise == 0)
                answer = 3;
            else
                bm.Exercise = menu.exercise;
        }
        // 0 is a closed window, 15 the Completed button, 4 the next lesson, 1 Start. Other
        // answers, such as 3 or 17, go back to ExecuteLessons.
        switch (answer) {
        case 0:
            return 0;
        // In review, Completed answers 1. Otherwise an unlocked lesson shows the done page, whose
        // 1 becomes 4 (next lesson); a locked lesson runs the chosen exercise as if Start had been
        // pressed.
        case 15:
            if (review)
                return 1;
            if (!LessonLockedForRun(lesson, ctx)) {
                bm.Exercise = count;
                const int d = DoneView(lesson, ctx);
                return d == 1 ? 4 : d;
            }
            answer = 1;
            break;
        case 4:
            return LessonLockedForRun(lesson, ctx) ? 0 : 4;
        case 1:
            break;
        default:
            return answer;
        }
        // Choosing the place past the last exercise completes the lesson: 2 in review, 4
        // otherwise.
        if (bm.Exercise > count) {
            completed = true;
            return review ? 2 : 4;
        }
        // An exercise chosen from the menu always starts at its first drill.
        bm.Event = 1;
        TExercise &ex = *lesson.Exercises[bm.Exercise - 1];
        bool exerciseDone = false;
        result = ExecuteExercise(ex, ctx, exerciseDone);
        if (result == 0)
            return 0;
        // Review moves to the next exercise whether or not this one was done.
        if (review)
            ++bm.Exercise;
        // continue tests the loop condition, so an unfinished exercise goes back to the menu only
        // while result is at most 4.
        if (!exerciseDone)
            continue;
        if (!review && ctx.user)
            ctx.user->SetKeyLevelInProgress(ctx.KeyLevelOf(&ex, ex.VKeyLevel));
        // In normal mode, the next exercise is preselected in the menu. Review has already
        // advanced, so it goes on up to count.
        const bool more = review ? bm.Exercise <= count : bm.Exercise < count;
        if (more) {
            if (!review)
                ++bm.Exercise;
            continue;
        }
        // After the last exercise, 7 and above end the loop. In review, the next round finds
        // bm.Exercise past count and answers 2.
        if (result >= 7 || review)
            continue;
        // Done page: 0 closes, 1 moves on to the next lesson, and other answers become result for
        // the loop test.
        const int d = DoneView(lesson, ctx);
        if (d == 0)
            return 0;
        if (d == 1)
            return 4;
        result = d;
    } while (result <= 4 && !completed);
    return result;
}

int ExecuteLessons(TContents &course, RunContext &ctx, bool &completed)
{
    TBookMark &bm = *ctx.bookmark;
    completed = false;
    int result = 1;
    const int count = int(course.Chapters.size());
    if (bm.Chapter < 1)
        bm.Chapter = 1;
    // A bookmark beyond the course resets to lesson 1 and answers 1 without running anything.
    if (bm.Chapter > count) {
        bm.Chapter = 1;
        return 1;
    }
    const bool review = bm.RevisionMode == 2;
    {
        Capture capture(ctx.book);
        do {
            TChapter &lesson = *course.Chapters[bm.Chapter - 1];
            // Review mode shows a fixed text; otherwise the lesson number and the count of lessons
            // are put into translated strings.
            bm.LessonInfo = review ? T(218)
                                   : T(334) + QString::number(bm.Chapter) + T(712) + QString::number(count);
            bool done = false;
            result = ExecuteChapter(lesson, ctx, done);
            // Review runs one lesson only, whatever it answers.
            if (review)
                break;
            if (result == crCancel)
                result = 0;
            // A negative result would run the same lesson again and again.
            if (result <= 0)
                break;
            // Answers 5..8 leave at once with the bookmark as it is.
            if (result >= 5 && result <= 8)
                return result;
            // 4 moves to the next lesson and 3 to the previous one (except from lesson 1). Other
            // answers run bm.Chapter again, for example 17 after a lesson button set it.
            if (result == 4) {
                ++bm.Chapter;
                bm.Exercise = bm.Event = 1;
            } else if (result == 3 && bm.Chapter > 1) {
                --bm.Chapter;
                bm.Exercise = bm.Event = 1;
            }
        } while (bm.Chapter <= count);
    }
    // Walking past the last lesson completes the course.
    if (bm.Chapter > count) {
        completed = true;
        return 1;
    }
    if (result < 0)
        ReportErrorCode(-1052, result);
    return result;
}

NumLockState SwitchOnNumLock(const TContents &course, const RunContext &ctx)
{
    if (!course.vKeyboardLayout.contains(u"numpad", Qt::CaseInsensitive))
        return NumLockState::NotNeeded;
    if (SystemKeyboard().SetNumLock(true))
        return NumLockState::On;
    if (ctx.log)
        ctx.log(QStringLiteral("Num Lock could not be switched on for the course %1: switch it on for its number pad")
                    .arg(course.Name));
    return NumLockState::LeftAlone;
}

int ExecuteContents(TContents &course, RunContext &ctx, bool &completed)
{
    // The answer is not needed here: SwitchOnNumLock has already logged when Num Lock could not be
    // switched on.
    SwitchOnNumLock(course, ctx);
    if (!course.KeyboardBase.isEmpty() && ctx.keyData) {
        const QString base = ctx.keyData->materialBase.toUpper();
        // The run's base is matched as a substring of the course's KeyboardBase, ignoring case. A
        // mismatch only warns, and the course still runs.
        if (!course.KeyboardBase.toUpper().contains(base))
            Dialogs().Message(QStringLiteral("Course Keyboard"),
                              T(330) + u' ' + base + T(331) + u' ' + course.Name + T(332) + u'\r' + T(333),
                              DlgIcon::Warning);
    }
    return ExecuteLessons(course, ctx, completed);
}

}  // namespace kv
