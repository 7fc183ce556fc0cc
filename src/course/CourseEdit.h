#pragma once
// Structure edits of a course without widgets: new lessons, exercises and drills with their
// defaults, inserting, taking out and moving them, and settling what depends on their places
// (numbers, shares of minutes, key levels, goal references). The editor's document and kvtool
// both call these.
#include "Contents.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kv {

// New objects as the editor makes them.
std::unique_ptr<TChapter> NewLesson(const TContents &course);
// With its first drill; its minutes are set once that drill is there.
std::unique_ptr<TExercise> NewExercise(const TChapter &lesson);
// firstOfExercise: the 16-field line of a new exercise's first drill, else the 15-field line.
std::unique_ptr<TEventLoader> NewDrill(bool firstOfExercise = false);

// index -1 (or past the end) appends. The object takes the place and is numbered.
TChapter *InsertLesson(TContents &course, int index, std::unique_ptr<TChapter> lesson);
TExercise *InsertExercise(TChapter &lesson, int index, std::unique_ptr<TExercise> exercise);
TEventLoader *InsertDrill(TExercise &exercise, int index, std::unique_ptr<TEventLoader> drill);

// The object leaves its parent and goes to the caller, who decides when it dies. Null when
// index is outside the list.
std::unique_ptr<TChapter> TakeLesson(TContents &course, int index);
std::unique_ptr<TExercise> TakeExercise(TChapter &lesson, int index);
std::unique_ptr<TEventLoader> TakeDrill(TExercise &exercise, int index);

// Swaps with the neighbour before (delta -1) or after (+1); false at either end. The "new
// keys" lines an exercise introduces move with it (a lesson's lines are its own). Only numbers
// change: no shares of minutes are touched; the caller lays the key levels out again.
bool MoveLesson(TContents &course, int index, int delta);
bool MoveExercise(TChapter &lesson, int index, int delta);
bool MoveDrill(TExercise &exercise, int index, int delta);

// Lesson, exercise and drill numbers in list order; the inactive drills recounted.
void Renumber(TContents &course);
// The lesson's minutes shared again among its exercises in proportion to their minutes.
void RescaleLesson(TChapter &lesson);
// The exercise's minutes shared again among its active drills in proportion to their whole
// minutes; inactive drills keep what they read. Both leave the lesson settled (TChapter::Settle).
void RescaleExercise(TExercise &exercise);

// Duration edits of the pages, each leaving the lesson settled. The lesson's minutes are shared
// out again by the exercises' weights. An exercise or a drill gets the minutes given, and its
// timed siblings share what is left of their parent's minutes in proportion; when too little
// is left, the siblings keep theirs and the parent grows (a drill's exercise then takes its
// new minutes the same way). In a static course a drill's minutes make its exercise's.
void SetLessonMinutes(TChapter &lesson, int minutes);
void SetExerciseMinutes(TExercise &exercise, int minutes);
void SetDrillMinutes(TEventLoader &drill, int minutes);

// Every exercise's studied-keys list and key level (and its drills' levels) as reading the
// saved course would give them: the lesson's "new keys" lines are placed as the writer places
// them (an exercise holds the lines written before it).
void RelayKeyLevels(TContents &course);

// Introduced keys. An entry is prefix + "=" + keys ("new keys", "new keys_qwerty", ...). The
// entries an exercise introduces are the lesson's lines between its predecessor's list and its
// own; a change goes into both the lesson's and the exercise's lists, at that place.
QStringList IntroducedKeys(const TExercise &exercise);
enum class KeysResult { Added, Empty, Duplicate };
// The lesson's first entry of the same prefix (one that counts for the active layout) whose
// keys begin the new ones is removed, whichever exercise introduced it; entries of other
// lessons or prefixes stay.
KeysResult AddIntroducedKeys(TExercise &exercise, const QString &prefix, const QString &keys);
// The exercise stops introducing its n-th entry (from 0); the lesson keeps the line, which the
// next exercise introduces then. False without such an entry.
bool RemoveIntroducedKeys(TExercise &exercise, int n);
// Replaces the n-th introduced entry; Duplicate when the exercise already studies the new one.
KeysResult ReplaceIntroducedKeys(TExercise &exercise, int n, const QString &prefix, const QString &keys);

// Goal fields "L.E" pointing at exercises, taken before a structure edit and written again
// after it so that each follows its exercise.
class GoalReferences {
public:
    explicit GoalReferences(TContents &course);
    // Rewrites the references in the course as it is now; answers those whose exercise has
    // left the course (kept as written).
    QStringList Rewrite(TContents &course) const;

private:
    struct Ref {
        TEventLoader *drill;
        int field;  // from 0
        TExercise *target;
    };
    std::vector<Ref> m_refs;
};

// Every number, share, key list and line of a course, object by object: taken before and after
// an edit, so that an undo puts back what the edit changed.
class CourseState {
public:
    explicit CourseState(const TContents &course);
    // Puts back each value that is still as after (taken once the edit was made) left it, and
    // all values of objects that after does not know (they were out of the course). A value
    // changed since stays; a lesson that keeps such a duration is settled again.
    void Restore(TContents &course, const CourseState &after) const;

private:
    struct Drill {
        QStringList row;
        QString line;
        int duration, ratio, keyLevel, number;
        bool dynamic;
    };
    struct Exercise {
        int duration, ratio, total, keyLevel, nonactive, number;
        bool dynamic;
        QStringList keys;
    };
    struct Lesson {
        int duration, practise, number;
        TChapter::DurationMemo memo;
        QStringList keys;
    };
    QHash<const TChapter *, Lesson> m_lessons;
    QHash<const TExercise *, Exercise> m_exercises;
    QHash<const TEventLoader *, Drill> m_drills;
};

}  // namespace kv
