#pragma once
// Runs of an exercise, a lesson and a course on the run's bookmark (Chapter, Exercise, Event).
#include "RunContext.h"

namespace kv {

class TChapter;
class TContents;
class TExercise;

// Whether the drill line runs with the run's layout (not the one the course was read with).
bool DrillActiveForRun(const TEventLoader &loader, const RunContext &ctx);

// Answers 1 when the exercise went through, 0 when the window closed, 2 when cancelled, 4
// after "cancel after the end", 5 and up as the drills answered; -1301 when the bookmark's
// drill is beyond the exercise. completed: the last drill that ran was checked (no drill ran:
// true).
int ExecuteExercise(TExercise &exercise, RunContext &ctx, bool &completed);

// The chapter lock of the course for the run's learner.
bool LessonLockedForRun(const TChapter &lesson, const RunContext &ctx);
// The lesson-done page; 0 when the lesson is locked.
int DoneView(TChapter &lesson, RunContext &ctx);
// The lesson menu and the exercises chosen there; -1202 when the bookmark's exercise is beyond
// the lesson.
int ExecuteChapter(TChapter &lesson, RunContext &ctx, bool &completed);

// The lessons from the bookmark's lesson on, as the learner moves through them (next,
// previous, lesson buttons). Negative results are reported (-1052) and returned.
int ExecuteLessons(TContents &course, RunContext &ctx, bool &completed);
// Numeric-pad courses (a layout name with "numpad") switch Num Lock on through the system
// keyboard; where the desktop does not allow it the run's log says so.
enum class NumLockState { NotNeeded, On, LeftAlone };
NumLockState SwitchOnNumLock(const TContents &course, const RunContext &ctx);

// A whole course: Num Lock for numeric-pad courses, the material-base warning, then the lessons.
int ExecuteContents(TContents &course, RunContext &ctx, bool &completed);

}  // namespace kv
