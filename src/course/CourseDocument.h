#pragma once
// One course being edited: every edit of it (structure, fields, durations, keys, drill lines
// and the texts of its drills) goes through here as an undoable command on the course's own
// undo stack, so the editor, its tests and kvtool make the same changes. The course is changed
// exactly while the stack is away from its clean index.
#include "Contents.h"
#include "CourseEdit.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// A place in a course, counting from 0: lesson, exercise, drill (as many as the level needs).
using CoursePath = std::vector<int>;

// The fields the pages edit, each one undoable step (typing in one box merges into one).
enum class DocField {
    CourseName,
    CourseDescription,
    CourseNewKeysLoops,
    CourseWordLoop,
    CourseWordMaxLoop,
    CourseAlternateKeyboards,
    CourseLanguage,
    CourseDefaultDuration,        // minutes, relative duration system
    CourseStaticDefaultDuration,  // position in the duration choices, static system
    CourseKeyboardLayout,
    LessonTitle,
    ExerciseName,
    ExerciseNotes,
};

// A drill text as the author last left it, with what its writer needs to lay its lines out.
struct DocText {
    QString text;
    bool key2 = false;
    bool wraps = false;
};

class CourseDocument : public QObject {
    Q_OBJECT
public:
    // The course stays the caller's; it must outlive the document.
    explicit CourseDocument(TContents &course, QObject *parent = nullptr);
    ~CourseDocument() override;
    CourseDocument(const CourseDocument &) = delete;
    CourseDocument &operator=(const CourseDocument &) = delete;

    const TContents &Course() const { return m_course; }
    // For the commands and the readers that take a non-const course; edits go through the
    // functions below.
    TContents &Course() { return m_course; }
    QUndoStack &UndoStack() { return m_undo; }

    // Changed = the stack is not at its clean index. A save calls SetSaved; a course whose
    // unsaved changes came back from elsewhere (an autosave) calls SetUnsaved.
    bool IsChanged() const { return !m_undo.isClean(); }
    void SetSaved();
    void SetUnsaved();
    // True while a command is pushed (the caller made the edit and shows it already); false
    // while the stack undoes or redoes one.
    bool Pushing() const { return m_pushing; }

    // Field edits. path: {} for the course, {lesson} or {lesson, exercise}. False when the path
    // leads nowhere, the course is read-only or nothing changes. merge: typing in a box, so the
    // same field of the same object joins the step before.
    bool SetField(DocField field, const CoursePath &path, const QVariant &value, bool merge = true);
    QVariant Field(DocField field, const CoursePath &path) const;

    // The texts of this course's drills, by the file name field 4 gives (relative to the
    // course folder). SetDrillText records an edit (saved: the text the file holds, for the
    // first edit of that file); typing merges into one step. False when nothing changes.
    bool SetDrillText(const QString &file, const QString &saved, const DocText &text, bool merge = true);
    // The text as edited, none for a file not edited in this document.
    std::optional<DocText> DrillText(const QString &file) const;
    // Edited texts that differ from what their files were last known to hold.
    QStringList UnwrittenTexts() const;
    // After a text was written or read: the file holds text now.
    void TextWritten(const QString &file, const QString &text);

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
    bool SetExerciseMinutes(const CoursePath &exercise, int minutes, bool merge = true);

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
    // The commands' ways to change the course; each tells the listeners.
    void ApplyField(DocField field, const CoursePath &path, const QVariant &value);
    void ApplyText(const QString &file, const DocText &text);
    void Push(QUndoCommand *command);

signals:
    // A field of the course, lesson or exercise changed.
    void courseChanged();
    void lessonChanged(const kv::CoursePath &lesson);
    void exerciseChanged(const kv::CoursePath &exercise);
    // Minutes, shares or key levels of the lesson and everything below it changed.
    void lessonNumbersChanged(const kv::CoursePath &lesson);
    void drillChanged(const kv::CoursePath &drill);
    void keysChanged(const kv::CoursePath &exercise);
    // The object at path came in, went or moved by delta; numbers below and beside it follow.
    void inserted(const kv::CoursePath &path);
    void removed(const kv::CoursePath &path);
    void moved(const kv::CoursePath &path, int delta);
    void drillTextChanged(const QString &file);
    // The course became changed or unchanged (the stack left or reached its clean index).
    void changedChanged(bool changed);

private:
    // Makes a change that keeps the structure and pushes it as one undoable step.
    void ChangeState(const CoursePath &path, const QString &text, int mergeKey, const std::function<void()> &change);

    TContents &m_course;
    QUndoStack m_undo;
    QStringList m_stale;
    bool m_pushing = false;
    QHash<QString, DocText> m_texts;
    QHash<QString, QString> m_written;
};

}  // namespace kv
