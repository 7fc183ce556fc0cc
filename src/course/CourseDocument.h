#pragma once
// One course being edited: every structure edit goes through here as an undoable command on
// the course's own undo stack, so the editor, its tests and kvtool make the same changes.
#include "Contents.h"
#include "CourseEdit.h"

#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <vector>

namespace kv {

// A place in a course, counting from 0: lesson, exercise, drill (as many as the level needs).
using CoursePath = std::vector<int>;

class CourseDocument {
public:
    // The course stays the caller's; it must outlive the document.
    explicit CourseDocument(TContents &course);
    ~CourseDocument();
    CourseDocument(const CourseDocument &) = delete;
    CourseDocument &operator=(const CourseDocument &) = delete;

    TContents &Course() { return m_course; }
    QUndoStack &UndoStack() { return m_undo; }

    // Only deleting is allowed on a course whose file could not be read: a save would replace
    // the file with the little that was read.
    bool CanEditStructure() const { return m_course.LoadStatus == 0; }

    // A new lesson, exercise (with its first drill) or drill before the object at path, or
    // appended to the parent at path when append is set. Null when the path does not lead
    // to an object of the parent's level or the course is read-only.
    TChapter *NewLesson(int index);  // -1 appends
    TExercise *NewExercise(const CoursePath &place, bool append);
    TEventLoader *NewDrill(const CoursePath &place, bool append);

    // Deletes the lesson, exercise or drill at path (1, 2 or 3 places); the command keeps it
    // for an undo. False for a path that leads nowhere.
    bool Delete(const CoursePath &path);
    // Moves the lesson, exercise or drill at path by one place (delta -1 or +1). False at either
    // end.
    bool Move(const CoursePath &path, int delta);

    // Introduced keys of the exercise at path (see CourseEdit.h), each an undoable command.
    KeysResult AddKeys(const CoursePath &exercise, const QString &prefix, const QString &keys);
    KeysResult ReplaceKeys(const CoursePath &exercise, int n, const QString &prefix, const QString &keys);
    bool RemoveKeys(const CoursePath &exercise, int n);

    // Duration boxes of the lesson and exercise pages (see SetLessonMinutes in CourseEdit.h),
    // undoable; typing in one box merges into one step. False when nothing changes.
    bool SetLessonMinutes(const CoursePath &lesson, int minutes);
    bool SetExerciseMinutes(const CoursePath &exercise, int minutes);

    // A change of the drill at path (its fields, and the exercise's numbers that follow them)
    // as one undoable command. change reports whether it changed anything; nothing is pushed
    // when it did not. Consecutive changes of the same drill with the same mergeKey (>= 0)
    // become one step, so typing in a box is undone as a whole. False when nothing changed.
    bool EditDrill(const CoursePath &path, const QString &text, const std::function<bool(TEventLoader &)> &change,
                   int mergeKey = -1);
    // Field n of the drill at path := value (see SetDrillField), undoable; false when equal.
    bool SetDrillField(const CoursePath &path, int n, const QString &value);

    // Goal references of the last edit whose exercise left the course ("L.E.D: ref").
    const QStringList &StaleGoalReferences() const { return m_stale; }

    // The lesson, exercise or drill at path, null when there is none.
    TChapter *LessonAt(const CoursePath &path) const;
    TExercise *ExerciseAt(const CoursePath &path) const;
    TEventLoader *DrillAt(const CoursePath &path) const;
    // The path of an object of this course, empty when it is not in it.
    CoursePath PathOf(const TExercise *exercise) const;
    CoursePath PathOf(const TEventLoader *drill) const;

    // Set by the commands.
    void SetStale(QStringList stale) { m_stale = std::move(stale); }

private:
    // Makes a change that keeps the structure and pushes it as one undoable step.
    void ChangeState(const CoursePath &path, const QString &text, int mergeKey, const std::function<void()> &change);

    TContents &m_course;
    QUndoStack m_undo;
    QStringList m_stale;
};

}  // namespace kv
