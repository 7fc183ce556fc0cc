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

enum class Op { Insert, Remove, Move };

// One structure edit. The structure change itself is undone by its inverse, and every number,
// share, key list and line is then put back as it was, so an undo gives the same course.
class StructureCommand : public QUndoCommand {
public:
    using Object = std::variant<std::monostate, std::unique_ptr<TChapter>, std::unique_ptr<TExercise>,
                                std::unique_ptr<TEventLoader>>;

    StructureCommand(CourseDocument &doc, Op op, CoursePath path, Object object, int delta, const QString &text)
        : QUndoCommand(text), m_doc(doc), m_op(op), m_path(std::move(path)), m_object(std::move(object)),
          m_delta(delta)
    {
    }

    void redo() override
    {
        TContents &c = m_doc.Course();
        m_before.emplace(c);
        const GoalReferences refs(c);
        switch (m_op) {
        case Op::Insert: Put(); break;
        case Op::Remove: Take(); break;
        case Op::Move: Swap(m_path, m_delta); break;
        }
        Renumber(c);
        TChapter *lesson = m_path.size() > 1 ? c.Chapters[size_t(m_path[0])].get() : nullptr;
        if (m_op != Op::Move && m_path.size() == 2)
            RescaleLesson(*lesson);  // new or lost minutes are shared out again
        else if (m_op != Op::Move && m_path.size() == 3)
            RescaleExercise(*lesson->Exercises[size_t(m_path[1])]);
        else if (lesson)
            lesson->Settle();  // a moved exam shares the lesson out differently
        else if (m_op == Op::Insert)
            c.Chapters[size_t(m_path[0])]->Settle();
        RelayKeyLevels(c);
        m_doc.SetStale(refs.Rewrite(c));
        m_after.emplace(c);
        MarkChanged();
    }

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
        m_before->Restore(m_doc.Course(), *m_after);
        m_before.reset();
        m_after.reset();
        m_doc.SetStale({});
        MarkChanged();
    }

private:
    void MarkChanged() { m_doc.Course().EditorChanges = true; }

    void Put()
    {
        TContents &c = m_doc.Course();
        const int at = m_path.back();
        if (auto *l = std::get_if<std::unique_ptr<TChapter>>(&m_object)) {
            InsertLesson(c, at, std::move(*l));
        } else if (auto *x = std::get_if<std::unique_ptr<TExercise>>(&m_object)) {
            TChapter &ch = *c.Chapters[size_t(m_path[0])];
            if (ch.BookMark)
                ch.BookMark->SetTotalExercises(ch.BookMark->TotalExercises() + 1);
            InsertExercise(ch, at, std::move(*x));
        } else if (auto *d = std::get_if<std::unique_ptr<TEventLoader>>(&m_object)) {
            InsertDrill(*c.Chapters[size_t(m_path[0])]->Exercises[size_t(m_path[1])], at, std::move(*d));
        }
        m_object = std::monostate();
    }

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
    std::optional<CourseState> m_before, m_after;
};

// A change that keeps the structure (introduced keys, durations): the course's values before and
// after it, object by object. The change is made before the push.
class StateCommand : public QUndoCommand {
public:
    StateCommand(CourseDocument &doc, CoursePath path, CourseState before, const QString &text, int mergeKey)
        : QUndoCommand(text), m_doc(doc), m_path(std::move(path)), m_before(std::move(before)),
          m_after(doc.Course()), m_mergeKey(mergeKey)
    {
    }

    int id() const override { return m_mergeKey < 0 ? -1 : kStateCommandId; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = dynamic_cast<const StateCommand *>(other);
        if (!o || o->m_path != m_path || o->m_mergeKey != m_mergeKey)
            return false;
        m_after = o->m_after;
        return true;
    }

    void redo() override
    {
        if (m_applied) {
            m_applied = false;
            return;
        }
        m_after.Restore(m_doc.Course(), m_before);
        m_doc.Course().EditorChanges = true;
    }

    void undo() override
    {
        m_before.Restore(m_doc.Course(), m_after);
        m_doc.Course().EditorChanges = true;
    }

private:
    static constexpr int kStateCommandId = 0x4b53;

    CourseDocument &m_doc;
    CoursePath m_path;
    CourseState m_before;
    CourseState m_after;
    int m_mergeKey;
    bool m_applied = true;
};

// A drill's change: the drill as it was and as it became, and the course's numbers with each,
// so a condition or duration change takes the exercise's shares back with it. The drill is
// found by position, which every structure command gives back as it found it.
class DrillCommand : public QUndoCommand {
public:
    DrillCommand(CourseDocument &doc, CoursePath path, TEventLoader before, CourseState beforeState,
                 const QString &text, int mergeKey)
        : QUndoCommand(text), m_doc(doc), m_path(std::move(path)), m_before(std::move(before)),
          m_beforeState(std::move(beforeState)), m_after(*doc.DrillAt(m_path)), m_afterState(doc.Course()),
          m_mergeKey(mergeKey)
    {
    }

    int id() const override { return m_mergeKey < 0 ? -1 : kDrillCommandId; }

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
        // The first redo comes from the push: the page has made the change already.
        if (m_applied) {
            m_applied = false;
            return;
        }
        Apply(m_after, m_afterState, m_beforeState);
    }

    void undo() override { Apply(m_before, m_beforeState, m_afterState); }

private:
    static constexpr int kDrillCommandId = 0x4b44;

    void Apply(const TEventLoader &drill, const CourseState &state, const CourseState &from)
    {
        TEventLoader *d = m_doc.DrillAt(m_path);
        if (!d)
            return;
        // The copy's links are those of when it was taken; the live drill keeps its own.
        TExercise *parent = d->Parent;
        const int number = d->EventNumber;
        *d = drill;
        d->Parent = parent;
        d->EventNumber = number;
        state.Restore(m_doc.Course(), from);
        m_doc.Course().EditorChanges = true;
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

int Place(int index, int size, bool append)
{
    return append || index < 0 || index > size ? size : index;
}

}  // namespace

CourseDocument::CourseDocument(TContents &course) : m_course(course)
{
    // Each command keeps the course's numbers and lines from before it: bounded, not endless.
    m_undo.setUndoLimit(500);
}

CourseDocument::~CourseDocument()
{
    // The stack empties itself on the way out; nobody must hear about a course that may be gone.
    m_undo.blockSignals(true);
}

TChapter *CourseDocument::LessonAt(const CoursePath &path) const
{
    if (path.empty() || path[0] < 0 || path[0] >= int(m_course.Chapters.size()))
        return nullptr;
    return m_course.Chapters[size_t(path[0])].get();
}

TExercise *CourseDocument::ExerciseAt(const CoursePath &path) const
{
    TChapter *ch = LessonAt(path);
    if (!ch || path.size() < 2 || path[1] < 0 || path[1] >= int(ch->Exercises.size()))
        return nullptr;
    return ch->Exercises[size_t(path[1])].get();
}

TEventLoader *CourseDocument::DrillAt(const CoursePath &path) const
{
    TExercise *ex = ExerciseAt(path);
    if (!ex || path.size() < 3 || path[2] < 0 || path[2] >= int(ex->EventLoaders.size()))
        return nullptr;
    return ex->EventLoaders[size_t(path[2])].get();
}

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

TChapter *CourseDocument::NewLesson(int index)
{
    if (!CanEditStructure())
        return nullptr;
    const int at = Place(index, int(m_course.Chapters.size()), false);
    m_undo.push(new StructureCommand(*this, Op::Insert, {at}, kv::NewLesson(m_course), 0,
                                     QStringLiteral("New Lesson")));
    return m_course.Chapters[size_t(at)].get();
}

TExercise *CourseDocument::NewExercise(const CoursePath &place, bool append)
{
    TChapter *ch = LessonAt(place);
    if (!CanEditStructure() || !ch || (!append && place.size() < 2))
        return nullptr;
    const int at = Place(place.size() > 1 ? place[1] : -1, int(ch->Exercises.size()), append);
    m_undo.push(new StructureCommand(*this, Op::Insert, {place[0], at}, kv::NewExercise(*ch), 0,
                                     QStringLiteral("New Exercise")));
    return ch->Exercises[size_t(at)].get();
}

TEventLoader *CourseDocument::NewDrill(const CoursePath &place, bool append)
{
    TExercise *ex = ExerciseAt(place);
    if (!CanEditStructure() || !ex || (!append && place.size() < 3))
        return nullptr;
    const int at = Place(place.size() > 2 ? place[2] : -1, int(ex->EventLoaders.size()), append);
    m_undo.push(new StructureCommand(*this, Op::Insert, {place[0], place[1], at}, kv::NewDrill(), 0,
                                     QStringLiteral("New Drill")));
    return ex->EventLoaders[size_t(at)].get();
}

bool CourseDocument::Delete(const CoursePath &path)
{
    const bool found = path.size() == 1 ? LessonAt(path) != nullptr
                       : path.size() == 2 ? ExerciseAt(path) != nullptr
                       : path.size() == 3 ? DrillAt(path) != nullptr
                                          : false;
    if (!found)
        return false;
    static const char *const kNames[] = {"Delete Lesson", "Delete Exercise", "Delete Drill"};
    m_undo.push(new StructureCommand(*this, Op::Remove, path, {}, 0, QString::fromLatin1(kNames[path.size() - 1])));
    return true;
}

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
    m_undo.push(new StructureCommand(*this, Op::Move, path, {}, delta, QString::fromLatin1(kNames[path.size() - 1])));
    return true;
}

}  // namespace kv

namespace kv {

KeysResult CourseDocument::AddKeys(const CoursePath &path, const QString &prefix, const QString &keys)
{
    TExercise *ex = ExerciseAt(path);
    if (!CanEditStructure() || !ex || path.size() != 2 || keys.trimmed().isEmpty())
        return KeysResult::Empty;
    const QString entry = prefix + u'=' + keys.trimmed();
    if (ex->KeyLevelList.contains(entry) || IntroducedKeys(*ex).contains(entry))
        return KeysResult::Duplicate;
    ChangeState(path, QStringLiteral("Add Keys"), -1, [&] {
        AddIntroducedKeys(*ex, prefix, keys);
        RelayKeyLevels(m_course);
    });
    return KeysResult::Added;
}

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

void CourseDocument::ChangeState(const CoursePath &path, const QString &text, int mergeKey,
                                 const std::function<void()> &change)
{
    CourseState before(m_course);
    change();
    m_course.EditorChanges = true;
    m_undo.push(new StateCommand(*this, path, std::move(before), text, mergeKey));
}

bool CourseDocument::SetLessonMinutes(const CoursePath &path, int minutes)
{
    TChapter *ch = LessonAt(path);
    if (!CanEditStructure() || !ch || path.size() != 1 || minutes < 0 || ch->VDuration == minutes)
        return false;
    ChangeState(path, QStringLiteral("Lesson Duration"), 1, [&] { kv::SetLessonMinutes(*ch, minutes); });
    return true;
}

bool CourseDocument::SetExerciseMinutes(const CoursePath &path, int minutes)
{
    TExercise *ex = ExerciseAt(path);
    if (!CanEditStructure() || !ex || path.size() != 2 || minutes < 0 || ex->VDuration == minutes)
        return false;
    ChangeState(path, QStringLiteral("Exercise Duration"), 2, [&] { kv::SetExerciseMinutes(*ex, minutes); });
    return true;
}

}  // namespace kv

namespace kv {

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
    m_undo.push(new DrillCommand(*this, path, std::move(before), std::move(beforeState), text, mergeKey));
    return true;
}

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
