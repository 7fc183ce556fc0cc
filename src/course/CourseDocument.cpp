/*
 * Routes every edit of one course through a QUndoStack, so each change can be undone and the
 * stack's clean state is mirrored into the course's EditorChanges flag. Inserting, removing or
 * moving a lesson, exercise or drill becomes a StructureCommand, which makes the change itself on
 * its first redo and snapshots the course's values before and after. Key, duration and drill edits
 * are made on the live course first, then pushed with before and after copies whose first redo
 * does nothing. Field and drill text edits store plain values applied through ApplyField and
 * ApplyText. After each apply or undo a signal names the path that changed.
 */
#include "CourseDocument.h"

#include "CourseEdit.h"
#include "CourseEnv.h"
#include "DrillEdit.h"
#include "EventLdr.h"

#include <QUndoCommand>
#include <functional>
#include <optional>
#include <variant>

namespace kv {

namespace {

// The path's length gives the depth: 1 is a lesson, 2 an exercise, 3 a drill.
enum class Op { Insert, Remove, Move };

// One structure edit. The structure change itself is undone by its inverse, and every number,
// share, key list and line is then put back as it was, so an undo gives the same course.
class StructureCommand : public QUndoCommand {
public:
    using Object = std::variant<std::monostate, std::unique_ptr<TChapter>, std::unique_ptr<TExercise>,
                                std::unique_ptr<TEventLoader>>;

    // For Insert, object holds the new item until the first redo hands it to the course. For
    // Remove and Move it starts empty. The callers pass a delta of +1 or -1 only for Move, 0
    // otherwise.
    StructureCommand(CourseDocument &doc, Op op, CoursePath path, Object object, int delta, const QString &text)
        : QUndoCommand(text), m_doc(doc), m_op(op), m_path(std::move(path)), m_object(std::move(object)),
          m_delta(delta)
    {
    }

    // The first run (no m_after yet) goes through Change, which works everything out. Later runs
    // repeat only the structural step and then restore the values recorded by the first run, with
    // `now` as the state they start from. The stale references found the first time are set again.
    void redo() override
    {
        TContents &c = m_doc.Course();
        if (m_after) {
            // A redo: the same structure change, then every value as the first run left it
            // (the object that comes back still holds what the undo left on it).
            const CourseState now(c);
            m_before.emplace(c);
            switch (m_op) {
            case Op::Insert: Put(); break;
            case Op::Remove: Take(); break;
            case Op::Move: Swap(m_path, m_delta); break;
            }
            Renumber(c);
            m_after->Restore(c, now);
            m_doc.SetStale(m_stale);
        } else {
            m_before.emplace(c);
            Change(c);
        }
        switch (m_op) {
        case Op::Insert: emit m_doc.inserted(m_path); break;
        case Op::Remove: emit m_doc.removed(m_path); break;
        case Op::Move: emit m_doc.moved(m_path, m_delta); break;
        }
    }

    // Move is undone from where the item ended up. For example, moving {2,3} by +1 leaves it at
    // {2,4}, and Swap({2,4}, -1) brings it back to 3. m_after is always set here, because the
    // stack's push has run redo first.
    void undo() override
    {
        switch (m_op) {
        case Op::Insert: Take(); break;
        case Op::Remove: Put(); break;
        case Op::Move: {
            CoursePath moved = m_path;
            moved.back() += m_delta;
            Swap(moved, -m_delta);
            break;
        }
        }
        // Renumbering and the rescaled shares are not worked out again. The whole value snapshot
        // from before the edit is laid back, which also undoes the rescaling.
        m_before->Restore(m_doc.Course(), *m_after);
        m_doc.SetStale({});
        switch (m_op) {
        case Op::Insert: emit m_doc.removed(m_path); break;
        case Op::Remove: emit m_doc.inserted(m_path); break;
        case Op::Move: {
            CoursePath moved = m_path;
            moved.back() += m_delta;
            emit m_doc.moved(moved, -m_delta);
            break;
        }
        }
    }

private:
    // GoalReferences is taken before the structure changes, so Rewrite can compare old and new
    // positions. Its stale list is kept for later redos.
    void Change(TContents &c)
    {
        const GoalReferences refs(c);
        switch (m_op) {
        case Op::Insert: Put(); break;
        case Op::Remove: Take(); break;
        case Op::Move: Swap(m_path, m_delta); break;
        }
        Renumber(c);
        // The path is read after the change, so an exercise or drill removal still finds its
        // lesson, which was not removed.
        TChapter *lesson = m_path.size() > 1 ? c.Chapters[size_t(m_path[0])].get() : nullptr;
        // A lesson removal or a lesson move rescales nothing. Only a new lesson is settled on its
        // own.
        if (m_op != Op::Move && m_path.size() == 2)
            RescaleLesson(*lesson);  // new or lost minutes are shared out again
        else if (m_op != Op::Move && m_path.size() == 3)
            RescaleExercise(*lesson->Exercises[size_t(m_path[1])]);
        else if (lesson)
            lesson->Settle();  // a moved exam shares the lesson out differently
        else if (m_op == Op::Insert)
            c.Chapters[size_t(m_path[0])]->Settle();
        // Key levels depend on the order of exercises across the whole course, so any structure
        // change relays them.
        RelayKeyLevels(c);
        m_stale = refs.Rewrite(c);
        m_doc.SetStale(m_stale);
        // Taken last, so it holds the fully rescaled and relaid course.
        m_after.emplace(c);
    }

    // Hands the held object to the course at the path's last index and leaves the command owning
    // nothing.
    void Put()
    {
        TContents &c = m_doc.Course();
        const int at = m_path.back();
        if (auto *l = std::get_if<std::unique_ptr<TChapter>>(&m_object)) {
            InsertLesson(c, at, std::move(*l));
        } else if (auto *x = std::get_if<std::unique_ptr<TExercise>>(&m_object)) {
            TChapter &ch = *c.Chapters[size_t(m_path[0])];
            // The bookmark's exercise count is raised before the insert, matching the decrease in
            // Take.
            if (ch.BookMark)
                ch.BookMark->SetTotalExercises(ch.BookMark->TotalExercises() + 1);
            InsertExercise(ch, at, std::move(*x));
        } else if (auto *d = std::get_if<std::unique_ptr<TEventLoader>>(&m_object)) {
            InsertDrill(*c.Chapters[size_t(m_path[0])]->Exercises[size_t(m_path[1])], at, std::move(*d));
        }
        m_object = std::monostate();
    }

    // Takes the item at the path back into m_object, so the command owns it while it is out of the
    // course. Any path longer than 2 is treated as a drill.
    void Take()
    {
        TContents &c = m_doc.Course();
        const int at = m_path.back();
        if (m_path.size() == 1) {
            m_object = TakeLesson(c, at);
        } else if (m_path.size() == 2) {
            TChapter &ch = *c.Chapters[size_t(m_path[0])];
            if (ch.BookMark)
                ch.BookMark->SetTotalExercises(ch.BookMark->TotalExercises() - 1);
            m_object = TakeExercise(ch, at);
        } else {
            m_object = TakeDrill(*c.Chapters[size_t(m_path[0])]->Exercises[size_t(m_path[1])], at);
        }
    }

    // Path and delta are parameters rather than members, so undo can pass the shifted path and the
    // opposite delta.
    void Swap(const CoursePath &path, int delta)
    {
        TContents &c = m_doc.Course();
        if (path.size() == 1) {
            MoveLesson(c, path[0], delta);
            return;
        }
        TChapter &ch = *c.Chapters[size_t(path[0])];
        if (path.size() == 2)
            MoveExercise(ch, path[1], delta);
        else
            MoveDrill(*ch.Exercises[size_t(path[1])], path[2], delta);
    }

    CourseDocument &m_doc;
    Op m_op;
    CoursePath m_path;
    Object m_object;
    int m_delta;
    // Empty until the first redo. m_before is recorded again on each later redo.
    std::optional<CourseState> m_before, m_after;
    // Set again on each redo and cleared on undo.
    QStringList m_stale;
};

// A change that keeps the structure (introduced keys, durations): the course's values before and
// after it, object by object. The change is made before the push.
class StateCommand : public QUndoCommand {
public:
    // m_after is read from the course here, so the change must already be made when this is
    // constructed. ChangeState keeps that order.
    StateCommand(CourseDocument &doc, CoursePath path, CourseState before, const QString &text, int mergeKey,
                 bool keys)
        : QUndoCommand(text), m_doc(doc), m_path(std::move(path)), m_before(std::move(before)),
          m_after(doc.Course()), m_mergeKey(mergeKey), m_keys(keys)
    {
    }

    // A negative merge key gives -1, which the stack never merges. Each command class has its own
    // id, so the stack only offers merges between commands of the same class.
    int id() const override { return m_mergeKey < 0 ? -1 : kStateCommandId; }

    // Keeps its own before state and takes the newer after state, so a run of edits undoes in one
    // step. For example, typing exercise minutes 10, 11, 12 with merge on (key 2) on one exercise
    // leaves one command from the 10-minute state to the 12-minute state.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = dynamic_cast<const StateCommand *>(other);
        if (!o || o->m_path != m_path || o->m_mergeKey != m_mergeKey)
            return false;
        m_after = o->m_after;
        return true;
    }

    // m_applied starts true, so the redo run by the push skips the restore of a change that was
    // already made. Every later redo restores m_after.
    void redo() override
    {
        if (!m_applied)
            m_after.Restore(m_doc.Course(), m_before);
        m_applied = false;
        Notify();
    }

    void undo() override
    {
        m_before.Restore(m_doc.Course(), m_after);
        Notify();
    }

private:
    static constexpr int kStateCommandId = 0x4b53;

    // keysChanged is emitted only when m_keys is set, which ChangeState does just for exercise
    // paths with merge key -1.
    void Notify()
    {
        emit m_doc.lessonNumbersChanged({m_path[0]});
        if (m_keys)
            emit m_doc.keysChanged(m_path);
    }

    CourseDocument &m_doc;
    CoursePath m_path;
    CourseState m_before;
    CourseState m_after;
    int m_mergeKey;
    bool m_keys;
    bool m_applied = true;
};

// A drill's change: the drill as it was and as it became, and the course's numbers with each,
// so a condition or duration change takes the exercise's shares back with it. The drill is
// found by position, which every structure command gives back as it found it.
class DrillCommand : public QUndoCommand {
public:
    // The after copies come from the live drill and course, so the change must already be made,
    // and DrillAt(path) must be non-null at construction. EditDrill checks both.
    DrillCommand(CourseDocument &doc, CoursePath path, TEventLoader before, CourseState beforeState,
                 const QString &text, int mergeKey)
        : QUndoCommand(text), m_doc(doc), m_path(std::move(path)), m_before(std::move(before)),
          m_beforeState(std::move(beforeState)), m_after(*doc.DrillAt(m_path)), m_afterState(doc.Course()),
          m_mergeKey(mergeKey)
    {
    }

    int id() const override { return m_mergeKey < 0 ? -1 : kDrillCommandId; }

    // Takes both the drill and the course numbers of the newer edit, so the merged command undoes
    // the drill and its shares together.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = dynamic_cast<const DrillCommand *>(other);
        if (!o || o->m_path != m_path || o->m_mergeKey != m_mergeKey)
            return false;
        m_after = o->m_after;
        m_afterState = o->m_afterState;
        return true;
    }

    void redo() override
    {
        // The first redo comes from the push: the change is made already.
        if (!m_applied)
            Apply(m_after, m_afterState, m_beforeState);
        m_applied = false;
        Notify();
    }

    void undo() override
    {
        Apply(m_before, m_beforeState, m_afterState);
        Notify();
    }

private:
    static constexpr int kDrillCommandId = 0x4b44;

    void Notify()
    {
        emit m_doc.drillChanged(m_path);
        emit m_doc.lessonNumbersChanged({m_path[0]});
    }

    // If no drill sits at the path, nothing is restored, not even the course state.
    void Apply(const TEventLoader &drill, const CourseState &state, const CourseState &from)
    {
        TEventLoader *d = m_doc.DrillAt(m_path);
        if (!d)
            return;
        // The copy's links are those of when it was taken; the live drill keeps its own.
        d->AssignInPlace(drill);
        state.Restore(m_doc.Course(), from);
    }

    CourseDocument &m_doc;
    CoursePath m_path;
    TEventLoader m_before;
    CourseState m_beforeState;
    TEventLoader m_after;
    CourseState m_afterState;
    int m_mergeKey;
    bool m_applied = true;
};

// One field of the course, a lesson or an exercise.
class FieldCommand : public QUndoCommand {
public:
    // before and after are QVariants of the field's own type, because SetField converts the new
    // value to it.
    FieldCommand(CourseDocument &doc, DocField field, CoursePath path, QVariant before, QVariant after, bool merge)
        : QUndoCommand(QStringLiteral("Edit")), m_doc(doc), m_field(field), m_path(std::move(path)),
          m_before(std::move(before)), m_after(std::move(after)), m_merge(merge)
    {
    }

    int id() const override { return m_merge ? kFieldCommandId : -1; }

    // Both commands must allow merging and name the same field and path.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = dynamic_cast<const FieldCommand *>(other);
        if (!o || !o->m_merge || o->m_field != m_field || o->m_path != m_path)
            return false;
        m_after = o->m_after;
        // Typed back to where it was: no step at all.
        setObsolete(m_after == m_before);
        return true;
    }

    void redo() override { m_doc.ApplyField(m_field, m_path, m_after); }
    void undo() override { m_doc.ApplyField(m_field, m_path, m_before); }

private:
    static constexpr int kFieldCommandId = 0x4b46;

    CourseDocument &m_doc;
    DocField m_field;
    CoursePath m_path;
    QVariant m_before, m_after;
    bool m_merge;
};

// The text of one drill text file.
class TextCommand : public QUndoCommand {
public:
    // Commands are keyed by file name. Merging keeps the first before text and takes the newest
    // after text.
    TextCommand(CourseDocument &doc, QString file, DocText before, DocText after, bool merge)
        : QUndoCommand(QStringLiteral("Edit Drill Text")), m_doc(doc), m_file(std::move(file)),
          m_before(std::move(before)), m_after(std::move(after)), m_merge(merge)
    {
    }

    int id() const override { return m_merge ? kTextCommandId : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = dynamic_cast<const TextCommand *>(other);
        if (!o || !o->m_merge || o->m_file != m_file)
            return false;
        m_after = o->m_after;
        return true;
    }

    void redo() override { m_doc.ApplyText(m_file, m_after); }
    void undo() override { m_doc.ApplyText(m_file, m_before); }

private:
    static constexpr int kTextCommandId = 0x4b54;

    CourseDocument &m_doc;
    QString m_file;
    DocText m_before;
    DocText m_after;
    bool m_merge;
};

// Returns the insert position, clamped to the end. With size 4: index 2 gives 2, index 4 gives 4,
// index 7 or -1 gives 4, and append gives 4 whatever the index.
int Place(int index, int size, bool append)
{
    return append || index < 0 || index > size ? size : index;
}

}  // namespace

CourseDocument::CourseDocument(TContents &course, QObject *parent) : QObject(parent), m_course(course)
{
    // Each command keeps the course's numbers and lines from before it: bounded, not endless.
    m_undo.setUndoLimit(500);
    // Changes made before the document (a restored autosave) stay unsaved.
    if (m_course.EditorChanges)
        m_undo.resetClean();
    // The only place where the stack's clean state reaches the course flag and the views.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        m_course.EditorChanges = !clean;
        emit changedChanged(!clean);
    });
}

// EditorChanges is also set directly, because cleanChanged is only emitted when the clean state
// actually changes.
void CourseDocument::SetSaved()
{
    m_undo.setClean();
    m_course.EditorChanges = false;
}

// Marks the course unsaved at every point in the history until the next SetSaved.
void CourseDocument::SetUnsaved()
{
    m_undo.resetClean();
    m_course.EditorChanges = true;
}

// The flag is set for the length of the push, which also runs the command's redo. It is restored
// to its earlier value, so a push made during another leaves it set until the outer one ends.
void CourseDocument::Push(QUndoCommand *command)
{
    const bool outer = m_pushing;
    m_pushing = true;
    m_undo.push(command);
    m_pushing = outer;
}

CourseDocument::~CourseDocument()
{
    // The stack empties itself on the way out; nobody must hear about a course that may be gone.
    m_undo.blockSignals(true);
}

// Returns null for an empty path or an out-of-range index. Only path[0] is read, so longer paths
// are accepted.
TChapter *CourseDocument::LessonAt(const CoursePath &path) const
{
    if (path.empty() || path[0] < 0 || path[0] >= int(m_course.Chapters.size()))
        return nullptr;
    return m_course.Chapters[size_t(path[0])].get();
}

// Needs at least two entries, and both must be in range.
TExercise *CourseDocument::ExerciseAt(const CoursePath &path) const
{
    TChapter *ch = LessonAt(path);
    if (!ch || path.size() < 2 || path[1] < 0 || path[1] >= int(ch->Exercises.size()))
        return nullptr;
    return ch->Exercises[size_t(path[1])].get();
}

// Needs at least three entries, each in range at its depth.
TEventLoader *CourseDocument::DrillAt(const CoursePath &path) const
{
    TExercise *ex = ExerciseAt(path);
    if (!ex || path.size() < 3 || path[2] < 0 || path[2] >= int(ex->EventLoaders.size()))
        return nullptr;
    return ex->EventLoaders[size_t(path[2])].get();
}

// Finds the exercise by pointer, lesson by lesson. Returns an empty path when it is not in this
// course.
CoursePath CourseDocument::PathOf(const TExercise *exercise) const
{
    for (size_t l = 0; l < m_course.Chapters.size(); ++l) {
        const auto &list = m_course.Chapters[l]->Exercises;
        for (size_t x = 0; x < list.size(); ++x)
            if (list[x].get() == exercise)
                return {int(l), int(x)};
    }
    return {};
}

// Returns an empty path when the drill has no parent, when the parent is not in the course, or
// when the drill is missing from its parent's list.
CoursePath CourseDocument::PathOf(const TEventLoader *drill) const
{
    if (!drill || !drill->Parent)
        return {};
    CoursePath p = PathOf(drill->Parent);
    if (p.empty())
        return {};
    const auto &list = drill->Parent->EventLoaders;
    for (size_t d = 0; d < list.size(); ++d)
        if (list[d].get() == drill) {
            p.push_back(int(d));
            return p;
        }
    return {};
}

// An out-of-range index appends. The push runs redo, which inserts, so the lesson can be read back
// at `at` right after. Returns null when the structure may not be edited.
TChapter *CourseDocument::NewLesson(int index)
{
    if (!CanEditStructure())
        return nullptr;
    const int at = Place(index, int(m_course.Chapters.size()), false);
    Push(new StructureCommand(*this, Op::Insert, {at}, kv::NewLesson(m_course), 0,
                                     QStringLiteral("New Lesson")));
    return m_course.Chapters[size_t(at)].get();
}

// Without append, the place must name an exercise index. With append, a lesson path alone is
// enough and the exercise goes last.
TExercise *CourseDocument::NewExercise(const CoursePath &place, bool append)
{
    TChapter *ch = LessonAt(place);
    if (!CanEditStructure() || !ch || (!append && place.size() < 2))
        return nullptr;
    const int at = Place(place.size() > 1 ? place[1] : -1, int(ch->Exercises.size()), append);
    Push(new StructureCommand(*this, Op::Insert, {place[0], at}, kv::NewExercise(*ch), 0,
                                     QStringLiteral("New Exercise")));
    return ch->Exercises[size_t(at)].get();
}

// Same rules as NewExercise, one level deeper.
TEventLoader *CourseDocument::NewDrill(const CoursePath &place, bool append)
{
    TExercise *ex = ExerciseAt(place);
    if (!CanEditStructure() || !ex || (!append && place.size() < 3))
        return nullptr;
    const int at = Place(place.size() > 2 ? place[2] : -1, int(ex->EventLoaders.size()), append);
    Push(new StructureCommand(*this, Op::Insert, {place[0], place[1], at}, kv::NewDrill(), 0,
                                     QStringLiteral("New Drill")));
    return ex->EventLoaders[size_t(at)].get();
}

// The path's depth and every index must name an existing item. That guarantees a size of 1 to 3,
// which indexes kNames.
bool CourseDocument::Delete(const CoursePath &path)
{
    const bool found = path.size() == 1 ? LessonAt(path) != nullptr
                       : path.size() == 2 ? ExerciseAt(path) != nullptr
                       : path.size() == 3 ? DrillAt(path) != nullptr
                                          : false;
    if (!found)
        return false;
    static const char *const kNames[] = {"Delete Lesson", "Delete Exercise", "Delete Drill"};
    Push(new StructureCommand(*this, Op::Remove, path, {}, 0, QString::fromLatin1(kNames[path.size() - 1])));
    return true;
}

// Only single steps are allowed, and the target must stay in range. For example, the last of 5
// lessons moved by +1 gives 5, which is refused.
bool CourseDocument::Move(const CoursePath &path, int delta)
{
    if (!CanEditStructure() || (delta != -1 && delta != 1))
        return false;
    int size = 0;
    if (path.size() == 1 && LessonAt(path))
        size = int(m_course.Chapters.size());
    else if (path.size() == 2 && ExerciseAt(path))
        size = int(LessonAt(path)->Exercises.size());
    else if (path.size() == 3 && DrillAt(path))
        size = int(ExerciseAt(path)->EventLoaders.size());
    else
        return false;
    const int to = path.back() + delta;
    if (to < 0 || to >= size)
        return false;
    static const char *const kNames[] = {"Move Lesson", "Move Exercise", "Move Drill"};
    Push(new StructureCommand(*this, Op::Move, path, {}, delta, QString::fromLatin1(kNames[path.size() - 1])));
    return true;
}

}  // namespace kv

namespace kv {

// The key entry is stored as "prefix=keys". It counts as a duplicate if the exercise already has
// it in KeyLevelList or among its introduced keys. Every other refusal returns Empty.
KeysResult CourseDocument::AddKeys(const CoursePath &path, const QString &prefix, const QString &keys)
{
    TExercise *ex = ExerciseAt(path);
    if (!CanEditStructure() || !ex || path.size() != 2 || keys.trimmed().isEmpty())
        return KeysResult::Empty;
    const QString entry = prefix + u'=' + keys.trimmed();
    if (ex->KeyLevelList.contains(entry) || IntroducedKeys(*ex).contains(entry))
        return KeysResult::Duplicate;
    // Merge key -1: each key edit is its own undo step and emits keysChanged.
    ChangeState(path, QStringLiteral("Add Keys"), -1, [&] {
        AddIntroducedKeys(*ex, prefix, keys);
        RelayKeyLevels(m_course);
    });
    return KeysResult::Added;
}

// n must index an existing introduced key. Only KeyLevelList is checked for duplicates.
KeysResult CourseDocument::ReplaceKeys(const CoursePath &path, int n, const QString &prefix, const QString &keys)
{
    TExercise *ex = ExerciseAt(path);
    if (!CanEditStructure() || !ex || path.size() != 2 || keys.trimmed().isEmpty() || n < 0 ||
        n >= IntroducedKeys(*ex).size())
        return KeysResult::Empty;
    if (ex->KeyLevelList.contains(prefix + u'=' + keys.trimmed()))
        return KeysResult::Duplicate;
    ChangeState(path, QStringLiteral("Edit Keys"), -1, [&] {
        ReplaceIntroducedKeys(*ex, n, prefix, keys);
        RelayKeyLevels(m_course);
    });
    return KeysResult::Added;
}

bool CourseDocument::RemoveKeys(const CoursePath &path, int n)
{
    TExercise *ex = ExerciseAt(path);
    if (!CanEditStructure() || !ex || path.size() != 2 || n < 0 || n >= IntroducedKeys(*ex).size())
        return false;
    ChangeState(path, QStringLiteral("Remove Keys"), -1, [&] {
        RemoveIntroducedKeys(*ex, n);
        RelayKeyLevels(m_course);
    });
    return true;
}

// The order matters: snapshot, change, then push. The StateCommand takes its after state from the
// course as it is now.
void CourseDocument::ChangeState(const CoursePath &path, const QString &text, int mergeKey,
                                 const std::function<void()> &change)
{
    CourseState before(m_course);
    change();
    Push(new StateCommand(*this, path, std::move(before), text, mergeKey, path.size() == 2 && mergeKey == -1));
}

// Refused when the value is unchanged, so no empty step is pushed. Merge key 1 merges consecutive
// duration edits of the same lesson.
bool CourseDocument::SetLessonMinutes(const CoursePath &path, int minutes)
{
    TChapter *ch = LessonAt(path);
    if (!CanEditStructure() || !ch || path.size() != 1 || minutes < 0 || ch->VDuration == minutes)
        return false;
    ChangeState(path, QStringLiteral("Lesson Duration"), 1, [&] { kv::SetLessonMinutes(*ch, minutes); });
    return true;
}

// Key 2 merges consecutive edits of the same exercise. Key -3 never merges.
bool CourseDocument::SetExerciseMinutes(const CoursePath &path, int minutes, bool merge)
{
    TExercise *ex = ExerciseAt(path);
    if (!CanEditStructure() || !ex || path.size() != 2 || minutes < 0 || ex->VDuration == minutes)
        return false;
    ChangeState(path, QStringLiteral("Exercise Duration"), merge ? 2 : -3, [&] { kv::SetExerciseMinutes(*ex, minutes); });
    return true;
}

}  // namespace kv

namespace kv {

// The drill and the course values are copied before the change. If the change reports nothing
// changed, nothing is pushed. The change is pushed after settling the lesson, so the command's
// after state includes the new shares.
bool CourseDocument::EditDrill(const CoursePath &path, const QString &text,
                               const std::function<bool(TEventLoader &)> &change, int mergeKey)
{
    TEventLoader *d = path.size() == 3 ? DrillAt(path) : nullptr;
    if (!d)
        return false;
    TEventLoader before = *d;
    CourseState beforeState(m_course);
    if (!change(*d))
        return false;
    // A type or condition changes how the lesson shares its minutes out.
    if (d->Parent && d->Parent->Parent)
        d->Parent->Parent->Settle();
    Push(new DrillCommand(*this, path, std::move(before), std::move(beforeState), text, mergeKey));
    return true;
}

// No command is pushed when the drill has at least n fields and field n already holds the value.
bool CourseDocument::SetDrillField(const CoursePath &path, int n, const QString &value)
{
    return EditDrill(path, QStringLiteral("Edit Drill"), [n, &value](TEventLoader &d) {
        if (d.FieldCount() >= n && d.Field(n) == value)
            return false;
        kv::SetDrillField(d, n, value);
        return true;
    });
}

}  // namespace kv

namespace kv {

// Returns an invalid QVariant for a lesson or exercise field whose path has the wrong depth or is
// out of range. SetField relies on that.
QVariant CourseDocument::Field(DocField field, const CoursePath &path) const
{
    const TContents &c = m_course;
    switch (field) {
    case DocField::CourseName: return c.Name;
    case DocField::CourseDescription: return c.Description;
    case DocField::CourseNewKeysLoops: return c.newkeysloops;
    case DocField::CourseWordLoop: return c.wordloop;
    case DocField::CourseWordMaxLoop: return c.wordmaxloop;
    case DocField::CourseAlternateKeyboards: return c.alternateKeyboards;
    case DocField::CourseLanguage: return c.lang;
    case DocField::CourseDefaultDuration: return c.DefaultDuration;
    case DocField::CourseStaticDefaultDuration: return c.staticDefaultduration;
    case DocField::CourseKeyboardLayout: return c.vKeyboardLayout;
    case DocField::LessonTitle:
        if (const TChapter *ch = path.size() == 1 ? LessonAt(path) : nullptr)
            return ch->Title;
        return {};
    case DocField::ExerciseName:
    case DocField::ExerciseNotes:
        if (const TExercise *ex = path.size() == 2 ? ExerciseAt(path) : nullptr)
            return field == DocField::ExerciseName ? ex->ExerciseType : ex->Notes;
        return {};
    }
    return {};
}

// The new value is converted to the current value's type. If the conversion fails or the value is
// unchanged, nothing is pushed. For example, "5" for the int word loop becomes 5.
bool CourseDocument::SetField(DocField field, const CoursePath &path, const QVariant &value, bool merge)
{
    const QVariant before = Field(field, path);
    if (!before.isValid())
        return false;
    QVariant after = value;
    if (!after.convert(before.metaType()) || after == before)
        return false;
    Push(new FieldCommand(*this, field, path, before, after, merge));
    return true;
}

// Lesson and exercise fields emit their own signal and return early. Only course fields reach
// courseChanged. A path that no longer resolves changes nothing.
void CourseDocument::ApplyField(DocField field, const CoursePath &path, const QVariant &value)
{
    TContents &c = m_course;
    switch (field) {
    case DocField::CourseName: c.Name = value.toString(); break;
    case DocField::CourseDescription: c.Description = value.toString(); break;
    case DocField::CourseNewKeysLoops: c.newkeysloops = value.toInt(); break;
    case DocField::CourseWordLoop: c.wordloop = value.toInt(); break;
    case DocField::CourseWordMaxLoop: c.wordmaxloop = value.toInt(); break;
    case DocField::CourseAlternateKeyboards: c.alternateKeyboards = value.toBool(); break;
    case DocField::CourseLanguage: c.lang = value.toString(); break;
    case DocField::CourseDefaultDuration: c.DefaultDuration = value.toInt(); break;
    case DocField::CourseStaticDefaultDuration: c.staticDefaultduration = value.toInt(); break;
    case DocField::CourseKeyboardLayout: c.vKeyboardLayout = value.toString(); break;
    case DocField::LessonTitle:
        if (TChapter *ch = LessonAt(path)) {
            ch->Title = value.toString();
            emit lessonChanged(path);
        }
        return;
    case DocField::ExerciseName:
    case DocField::ExerciseNotes:
        if (TExercise *ex = ExerciseAt(path)) {
            (field == DocField::ExerciseName ? ex->ExerciseType : ex->Notes) = value.toString();
            emit exerciseChanged(path);
        }
        return;
    }
    emit courseChanged();
}

// The before text is the text held for this file, or, the first time, the saved text with the new
// text's key2 and wraps. Only the first call records the saved text as written. Only the text is
// compared, so a change of key2 or wraps alone pushes nothing.
bool CourseDocument::SetDrillText(const QString &file, const QString &saved, const DocText &text, bool merge)
{
    if (file.isEmpty())
        return false;
    // The first edit's undo puts the saved text back as a text of its own: once a later text
    // was written, that is what a save must write again.
    DocText before{saved, text.key2, text.wraps};
    if (const auto it = m_texts.constFind(file); it != m_texts.constEnd())
        before = *it;
    if (!m_written.contains(file))
        m_written.insert(file, saved);
    if (before.text == text.text)
        return false;
    Push(new TextCommand(*this, file, before, text, merge));
    return true;
}

// Empty when no edit of this file was ever held.
std::optional<DocText> CourseDocument::DrillText(const QString &file) const
{
    if (const auto it = m_texts.constFind(file); it != m_texts.constEnd())
        return *it;
    return std::nullopt;
}

// Files whose held text differs from the last text written for them, sorted by name.
QStringList CourseDocument::UnwrittenTexts() const
{
    QStringList files;
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it)
        if (it->text != m_written.value(it.key()))
            files << it.key();
    files.sort();
    return files;
}

// Records what was written and updates the held text without a signal or an undo step, so the file
// no longer counts as unwritten.
void CourseDocument::TextWritten(const QString &file, const QString &text)
{
    m_written.insert(file, text);
    if (const auto it = m_texts.find(file); it != m_texts.end())
        it->text = text;
}

// Replaces the whole held entry, key2 and wraps included.
void CourseDocument::ApplyText(const QString &file, const DocText &text)
{
    m_texts.insert(file, text);
    emit drillTextChanged(file);
}

}  // namespace kv
