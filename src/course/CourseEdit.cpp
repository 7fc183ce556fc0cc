/*
 * Carries out the course edits the editor's document and kvtool share: it builds new lessons,
 * exercises and drills, inserts, takes out and swaps them in their owning vectors, and then
 * restores the numbers and counts that depend on list position. Duration edits hand minutes
 * between siblings through Proportional and GiveShare and end by settling the lesson. Key edits
 * keep each exercise's KeyLevelList a prefix of its lesson's KeyLevelDataList, using the
 * per-exercise line counts from KeyLineCountsOf. GoalReferences and CourseState are taken before a
 * structure edit: GoalReferences rewrites goal fields after it, and CourseState lets an undo
 * restore the values the edit changed.
 */
#include "CourseEdit.h"

#include "CourseEnv.h"
#include "CourseKeyLevels.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace kv {

namespace {

constexpr int kDefaultPractiseTime = 35;  // as the lesson reader takes it without a profile value

// Saturates a wider value into int range, e.g. a qint64 of 3000000000 becomes INT_MAX; T must be
// able to hold INT_MIN and INT_MAX.
template <class T>
int Clamp(T v)
{
    return int(std::clamp<T>(v, T(INT_MIN), T(INT_MAX)));
}

// Turns an insert index into a real place: any negative index or one past the size appends, so
// with 3 items index 5 gives 3 and index 2 gives 2.
template <class T>
int PlaceOf(const std::vector<std::unique_ptr<T>> &list, int index)
{
    return index < 0 || index > int(list.size()) ? int(list.size()) : index;
}

// Null for an index outside the list; otherwise the items after it shift down by one.
template <class T>
std::unique_ptr<T> TakeAt(std::vector<std::unique_ptr<T>> &list, int index)
{
    if (index < 0 || index >= int(list.size()))
        return nullptr;
    auto taken = std::move(list[size_t(index)]);
    list.erase(list.begin() + index);
    return taken;
}

// Both places must exist, so index 0 with delta -1 (other = -1) or the last index with +1 gives
// false and nothing moves.
template <class T>
bool SwapAt(std::vector<std::unique_ptr<T>> &list, int index, int delta)
{
    const int other = index + delta;
    if (delta == 0 || index < 0 || index >= int(list.size()) || other < 0 || other >= int(list.size()))
        return false;
    std::swap(list[size_t(index)], list[size_t(other)]);
    return true;
}

// Every exercise's list the prefix of the lesson's lines that counts[k] says.
void SetStudiedLines(TChapter &ch, const std::vector<qsizetype> &counts)
{
    // counts needs one entry per exercise, in list order; a count beyond the lesson's list takes
    // the whole list.
    for (size_t k = 0; k < ch.Exercises.size(); ++k)
        ch.Exercises[k]->KeyLevelList = ch.KeyLevelDataList.mid(0, counts[k]);
}

}  // namespace

std::unique_ptr<TChapter> NewLesson(const TContents &course)
{
    auto ch = std::make_unique<TChapter>();
    ch->Title = QStringLiteral("My New Lesson");
    ch->PictureFile = QStringLiteral("none");
    ch->VDuration = 44;
    // The practice time the lesson reads back with: any other would change its minutes.
    const ICourseEnvironment &env = CourseEnvironment();
    // The profile value under the course ID plus ".StudyingTime" is used when a user exists; 0,
    // meaning no value, falls back to the default.
    int practise = env.HasUser() ? env.ReadUserInteger(course.VCourseID + QStringLiteral(".StudyingTime"), 0) : 0;
    ch->PractiseTime = practise == 0 ? kDefaultPractiseTime : practise;
    ch->staticdurationsystem = course.staticDurationsystem;
    return ch;
}

std::unique_ptr<TExercise> NewExercise(const TChapter &lesson)
{
    auto ex = std::make_unique<TExercise>();
    ex->ExerciseType = QStringLiteral("New Exercise");
    // Once the lesson sits in a course, the course's flag wins over the lesson's own copy.
    ex->staticdurationsystem = lesson.Parent ? lesson.Parent->staticDurationsystem : lesson.staticdurationsystem;
    ex->AddEvent(NewDrill(true));
    ex->SetDuration(5);
    return ex;
}

// The two event lines differ only in their trailing field count; the duration is kept at 60 times
// the ratio (2 minutes, 120), as SetDrillShares writes it.
std::unique_ptr<TEventLoader> NewDrill(bool firstOfExercise)
{
    auto e = TEventLoader::CreateFromString(
        firstOfExercise ? QStringLiteral("EVENT=BUBBLES;180;asdfjkl;0;0;0;0;0;0;0;0;0;0;0;0")
                        : QStringLiteral("EVENT=BUBBLES;180;asdfjkl;0;0;0;0;0;0;0;0;0;0;0;"));
    e->VDuration = 120;
    e->VDurationRatio = 2;
    return e;
}

TChapter *InsertLesson(TContents &course, int index, std::unique_ptr<TChapter> lesson)
{
    // Parent, bookmark and duration system are set before the insert so the lesson is fully
    // attached when Renumber walks the course.
    const int at = PlaceOf(course.Chapters, index);
    lesson->Parent = &course;
    lesson->BookMark = course.vBookMark.get();
    lesson->staticdurationsystem = course.staticDurationsystem;
    // The raw pointer is taken before the unique_ptr is moved into the vector, since it is empty
    // afterwards.
    TChapter *p = lesson.get();
    course.Chapters.insert(course.Chapters.begin() + at, std::move(lesson));
    Renumber(course);
    return p;
}

TExercise *InsertExercise(TChapter &lesson, int index, std::unique_ptr<TExercise> exercise)
{
    const int at = PlaceOf(lesson.Exercises, index);
    exercise->Parent = &lesson;
    exercise->BookMark = lesson.BookMark;
    exercise->staticdurationsystem = lesson.staticdurationsystem;
    // It studies what its predecessor studies: the lines before the next exercise stay its own.
    exercise->KeyLevelList = at > 0 ? lesson.Exercises[size_t(at - 1)]->KeyLevelList : QStringList();
    TExercise *p = exercise.get();
    lesson.Exercises.insert(lesson.Exercises.begin() + at, std::move(exercise));
    // A lesson outside a course is not renumbered; its exercises keep their old numbers until it
    // is inserted.
    if (lesson.Parent)
        Renumber(*lesson.Parent);
    return p;
}

TEventLoader *InsertDrill(TExercise &exercise, int index, std::unique_ptr<TEventLoader> drill)
{
    // Only this exercise's drills are renumbered from 1, and its inactive count is rebuilt because
    // the new drill may be inactive.
    const int at = PlaceOf(exercise.EventLoaders.Items(), index);
    drill->Parent = &exercise;
    drill->KeyLevel = exercise.VKeyLevel;
    TEventLoader *p = drill.get();
    exercise.EventLoaders.insert(exercise.EventLoaders.begin() + at, std::move(drill));
    int n = 0;
    exercise.nonactiveevents = 0;
    for (const auto &e : exercise.EventLoaders) {
        e->EventNumber = ++n;
        exercise.nonactiveevents += e->nonactive ? 1 : 0;
    }
    return p;
}

// Numbers are redone only when something was taken; the taken object's Parent and bookmark are
// left as they were.
std::unique_ptr<TChapter> TakeLesson(TContents &course, int index)
{
    auto taken = TakeAt(course.Chapters, index);
    if (taken)
        Renumber(course);
    return taken;
}

std::unique_ptr<TExercise> TakeExercise(TChapter &lesson, int index)
{
    auto taken = TakeAt(lesson.Exercises, index);
    if (taken && lesson.Parent)
        Renumber(*lesson.Parent);
    return taken;
}

std::unique_ptr<TEventLoader> TakeDrill(TExercise &exercise, int index)
{
    auto taken = TakeAt(exercise.EventLoaders.Items(), index);
    if (taken) {
        int n = 0;
        exercise.nonactiveevents = 0;
        for (const auto &e : exercise.EventLoaders) {
            e->EventNumber = ++n;
            exercise.nonactiveevents += e->nonactive ? 1 : 0;
        }
    }
    return taken;
}

bool MoveLesson(TContents &course, int index, int delta)
{
    if (!SwapAt(course.Chapters, index, delta))
        return false;
    Renumber(course);
    return true;
}

// A swap cannot change how many drills are inactive, so only the numbers are redone.
bool MoveDrill(TExercise &exercise, int index, int delta)
{
    if (!SwapAt(exercise.EventLoaders.Items(), index, delta))
        return false;
    int n = 0;
    for (const auto &e : exercise.EventLoaders)
        e->EventNumber = ++n;
    return true;
}

// Numbers start at 1 at each level and restart in every parent.
void Renumber(TContents &course)
{
    int l = 0;
    for (const auto &ch : course.Chapters) {
        ch->ChapterNumber = ++l;
        int x = 0;
        for (const auto &ex : ch->Exercises) {
            ex->ExerciseNumber = ++x;
            int d = 0;
            ex->nonactiveevents = 0;
            for (const auto &e : ex->EventLoaders) {
                e->EventNumber = ++d;
                ex->nonactiveevents += e->nonactive ? 1 : 0;
            }
        }
    }
}

// Exercise minutes are scaled by lesson/sum with half-even rounding in 64 bits. Lesson 45 with
// exercises 10 and 20 gives 15 and 30; lesson 5 with 1 and 1 gives 2 and 2 (2.5 rounds to even). A
// sum of 0 is taken as 1, so every exercise gets 0 instead of dividing by zero.
void RescaleLesson(TChapter &lesson)
{
    qint64 sum = 0;
    for (const auto &ex : lesson.Exercises)
        sum += ex->VDuration;
    if (sum == 0)
        sum = 1;
    for (const auto &ex : lesson.Exercises)
        ex->SetDuration(Clamp(DivRoundHalfEven(qint64(lesson.VDuration) * ex->VDuration, sum)));
    lesson.Settle();
}

namespace {

// Drill weights are whole minutes, like the ones the author types.
void SetDrillShares(TExercise &exercise, const std::vector<qint64> &minutes)
{
    // minutes holds one entry per active drill in list order, as DrillMinutes builds it; k
    // advances only on active drills.
    size_t k = 0;
    for (const auto &e : exercise.EventLoaders) {
        if (e->nonactive)
            continue;  // its weight is written as read; a rescale must not zero it
        e->VDurationRatio = Clamp(minutes[k++]);
        e->VDuration = Clamp(qint64(e->VDurationRatio) * 60);
    }
}

// Collects the active drills in the same order SetDrillShares writes them back, so the two vectors
// line up index by index.
std::vector<qint64> DrillMinutes(const TExercise &exercise)
{
    std::vector<qint64> minutes;
    for (const auto &e : exercise.EventLoaders)
        if (!e->nonactive)
            minutes.push_back(e->WrittenMinutes());
    return minutes;
}

void SettleLessonOf(TExercise &exercise)
{
    // A detached exercise has no lesson to settle.
    if (exercise.Parent)
        exercise.Parent->Settle();
}

}  // namespace

void RescaleExercise(TExercise &exercise)
{
    if (exercise.staticdurationsystem) {
        // The drills' minutes make the exercise's.
        exercise.SetDuration(0);
        SettleLessonOf(exercise);
        return;
    }
    // Parts that add up to the exercise's minutes read back as whole minutes.
    SetDrillShares(exercise, Proportional(exercise.VDuration, DrillMinutes(exercise)));
    exercise.SetDuration(exercise.VDuration);
    SettleLessonOf(exercise);
}

void SetLessonMinutes(TChapter &lesson, int minutes)
{
    // Negative minutes become 0.
    lesson.VDuration = std::max(0, minutes);
    lesson.Settle();
}

void SetExerciseMinutes(TExercise &exercise, int minutes)
{
    TChapter *lesson = exercise.Parent;
    // A detached exercise, or one in the static system, just takes the minutes; the lesson is not
    // reshared.
    if (!lesson || exercise.staticdurationsystem) {
        exercise.SetDuration(minutes);
        if (lesson)
            lesson->Settle();
        return;
    }
    // shares holds every exercise's minutes, and at marks the edited one. GiveShare rewrites
    // shares in place and answers the lesson's new total, which may exceed the old one when the
    // siblings cannot give enough.
    std::vector<qint64> shares;
    size_t at = 0;
    for (size_t k = 0; k < lesson->Exercises.size(); ++k) {
        shares.push_back(lesson->Exercises[k]->VDuration);
        if (lesson->Exercises[k].get() == &exercise)
            at = k;
    }
    lesson->VDuration = Clamp(GiveShare(shares, at, std::max(0, minutes), lesson->VDuration));
    for (size_t k = 0; k < shares.size(); ++k)
        lesson->Exercises[k]->SetDuration(Clamp(shares[k]));
    lesson->Settle();
}

void SetDrillMinutes(TEventLoader &drill, int minutes)
{
    TExercise *ex = drill.Parent;
    // The drill's own ratio and its seconds (minutes * 60) are set first, whatever happens to its
    // siblings.
    drill.VDurationRatio = minutes;
    drill.VDuration = Clamp(qint64(minutes) * 60);
    if (!ex)
        return;
    // A static exercise is recomputed from its drills (SetDuration(0)). An inactive drill takes no
    // share of the exercise, whose minutes are applied again unchanged.
    if (ex->staticdurationsystem || drill.nonactive) {
        ex->SetDuration(ex->staticdurationsystem ? 0 : ex->VDuration);
        SettleLessonOf(*ex);
        return;
    }
    std::vector<qint64> shares;
    size_t at = 0;
    for (const auto &e : ex->EventLoaders) {
        if (e->nonactive)
            continue;
        if (e.get() == &drill)
            at = shares.size();
        // The edited drill enters with 0 because GiveShare places the new minutes at index at; the
        // others enter with their written whole minutes.
        shares.push_back(e.get() == &drill ? 0 : e->WrittenMinutes());
    }
    const qint64 total = GiveShare(shares, at, minutes, ex->VDuration);
    SetDrillShares(*ex, shares);
    // When the drills need more or less than the exercise holds, the new total goes through
    // SetExerciseMinutes so the lesson's other exercises give way too; otherwise the exercise
    // keeps its minutes.
    if (total != ex->VDuration && ex->Parent)
        SetExerciseMinutes(*ex, Clamp(total));  // the exercise grows, and the lesson with it
    else
        ex->SetDuration(ex->VDuration);
    SettleLessonOf(*ex);
}

void RelayKeyLevels(TContents &course)
{
    const ICourseEnvironment &env = CourseEnvironment();
    // Every exercise's studied list is rebuilt from its lesson's lines before the levels are laid
    // out; without a user, or for a list-only course, the levels stay as they were.
    for (const auto &ch : course.Chapters)
        SetStudiedLines(*ch, KeyLineCountsOf(*ch));
    if (!env.HasUser() || course.ListOnly)
        return;
    // Every line that counts is a level; the profile's list is laid out again when shown.
    int count = 0;
    const QHash<const TExercise *, int> levels =
        LayOutKeyLevels(course, env.MaterialBase(), [&count](const QString &) { return ++count; });
    for (const auto &ch : course.Chapters)
        for (const auto &ex : ch->Exercises)
            ex->SetKeyLevel(levels.value(ex.get()));
}

namespace {

// The lesson's lines that the exercise introduces: [from, to).
std::pair<qsizetype, qsizetype> IntroducedRange(const TExercise &exercise)
{
    // The exercise must have a Parent. With counts {2, 5, 5}, exercise 1 introduces [2, 5) and
    // exercise 2 introduces the empty [5, 5); an exercise not found in its lesson gives {0, 0}.
    const TChapter &ch = *exercise.Parent;
    const std::vector<qsizetype> counts = KeyLineCountsOf(ch);
    for (size_t k = 0; k < ch.Exercises.size(); ++k)
        if (ch.Exercises[k].get() == &exercise)
            return {k > 0 ? counts[k - 1] : 0, counts[k]};
    return {0, 0};
}

// Inserts (or removes, when line is null) the lesson line at index and keeps every exercise's
// list the prefix of the lesson's that it was: the exercise and those after it take the new line.
void ChangeLessonLine(TExercise &exercise, qsizetype index, const QString *line)
{
    TChapter &ch = *exercise.Parent;
    // Counts are taken before the lesson list changes. On insert, the exercise and all after it
    // gain a line, as does any earlier one whose count already passes index; on removal, each
    // count past index loses one. With counts {2, 5, 7}, inserting at 5 for exercise 1 gives {2,
    // 6, 8}; removing index 3 gives {2, 4, 6}.
    std::vector<qsizetype> counts = KeyLineCountsOf(ch);
    if (line)
        ch.KeyLevelDataList.insert(index, *line);
    else
        ch.KeyLevelDataList.removeAt(index);
    bool after = false;
    for (size_t i = 0; i < ch.Exercises.size(); ++i) {
        after = after || ch.Exercises[i].get() == &exercise;
        if (line ? (after || counts[i] > index) : counts[i] > index)
            counts[i] += line ? 1 : -1;
    }
    SetStudiedLines(ch, counts);
}

QString KeysOf(const QString &entry)
{
    // An entry without '=' yields empty keys; an entry ending in '=' also yields empty keys, which
    // every startsWith test accepts.
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

QString TrimmedKeys(const QString &keys)
{
    qsizetype b = 0, e = keys.size();
    // Any character up to the space, control characters included, is stripped at both ends; an
    // all-blank input becomes empty and is reported as Empty by the callers.
    while (b < e && keys[b] <= u' ')
        ++b;
    while (e > b && keys[e - 1] <= u' ')
        --e;
    return keys.mid(b, e - b);
}

}  // namespace

bool MoveExercise(TChapter &lesson, int index, int delta)
{
    // Only ±1 is accepted, so first and first + 1 are the two swapped places and index counts at
    // both once SwapAt has checked them.
    if (delta != 1 && delta != -1)
        return false;
    const int first = std::min(index, index + delta);
    // Counts are read before the swap because they describe the old order.
    std::vector<qsizetype> counts = KeyLineCountsOf(lesson);
    if (!SwapAt(lesson.Exercises, index, delta))
        return false;
    // The lines each of the two introduces go with it: [before, mid) and [mid, end) change places.
    const qsizetype before = first > 0 ? counts[size_t(first - 1)] : 0;
    const qsizetype mid = counts[size_t(first)], end = counts[size_t(first + 1)];
    QStringList &lines = lesson.KeyLevelDataList;
    const QStringList moved = lines.mid(mid, end - mid) + lines.mid(before, mid - before);
    for (qsizetype i = 0; i < moved.size(); ++i)
        lines[before + i] = moved[i];
    counts[size_t(first)] = before + (end - mid);
    SetStudiedLines(lesson, counts);
    // Only exercise numbers change here; lessons and drills keep theirs.
    int n = 0;
    for (const auto &ex : lesson.Exercises)
        ex->ExerciseNumber = ++n;
    return true;
}

QStringList IntroducedKeys(const TExercise &exercise)
{
    if (!exercise.Parent)
        return {};
    const auto [from, to] = IntroducedRange(exercise);
    return exercise.Parent->KeyLevelDataList.mid(from, to - from);
}

KeysResult AddIntroducedKeys(TExercise &exercise, const QString &prefix, const QString &keysIn)
{
    const QString keys = TrimmedKeys(keysIn);
    if (keys.isEmpty() || !exercise.Parent)
        return KeysResult::Empty;
    // The prefix is used untrimmed; only the keys are trimmed.
    const QString entry = prefix + u'=' + keys;
    // Duplicate when the entry is already studied from earlier exercises or already introduced by
    // this one.
    if (exercise.KeyLevelList.contains(entry) || IntroducedKeys(exercise).contains(entry))
        return KeysResult::Duplicate;
    // The lesson's first entry for the same keyboards whose keys begin the new ones is
    // superseded, wherever it stands in the lesson (an entry of the active layout only).
    const QStringList &lines = exercise.Parent->KeyLevelDataList;
    const bool counts = KeyLineCounts(prefix, CourseEnvironment().MaterialBase());
    // Only when the prefix counts for the active material does the search run. Prefixes compare
    // case-insensitively, and only the first line whose keys begin the new keys is removed; it may
    // belong to any exercise of this lesson.
    for (qsizetype i = 0; counts && i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq >= 0 && QStringView(lines[i]).left(eq).compare(prefix, Qt::CaseInsensitive) == 0
            && keys.startsWith(KeysOf(lines[i]))) {
            ChangeLessonLine(exercise, i, nullptr);
            break;
        }
    }
    // The range is computed again because the removal above may have shortened this exercise's
    // range or shifted it down by one.
    ChangeLessonLine(exercise, IntroducedRange(exercise).second, &entry);
    return KeysResult::Added;
}

bool RemoveIntroducedKeys(TExercise &exercise, int n)
{
    if (!exercise.Parent || n < 0)
        return false;
    const auto [from, to] = IntroducedRange(exercise);
    // n counts from the start of the exercise's range; an n past it leaves everything unchanged.
    if (from + n >= to)
        return false;
    // The lesson keeps the line; it moves to the end of the exercise's lines and the exercise
    // stops there, so the next exercise introduces it (after the last one it still counts for
    // the lessons after it).
    TChapter &ch = *exercise.Parent;
    std::vector<qsizetype> counts = KeyLineCountsOf(ch);
    ch.KeyLevelDataList.move(from + n, to - 1);
    for (size_t k = 0; k < ch.Exercises.size(); ++k)
        if (ch.Exercises[k].get() == &exercise)
            counts[k] = to - 1;
    SetStudiedLines(ch, counts);
    return true;
}

KeysResult ReplaceIntroducedKeys(TExercise &exercise, int n, const QString &prefix, const QString &keysIn)
{
    const QString keys = TrimmedKeys(keysIn);
    if (keys.isEmpty() || !exercise.Parent)
        return KeysResult::Empty;
    const QString entry = prefix + u'=' + keys;
    // Only the studied list is checked; an entry equal to one this exercise already introduces is
    // not caught here.
    if (exercise.KeyLevelList.contains(entry))
        return KeysResult::Duplicate;
    const auto [from, to] = IntroducedRange(exercise);
    if (n < 0 || from + n >= to)
        return KeysResult::Empty;
    // After the removal, the insert at the same place counts for this exercise again
    // (ChangeLessonLine adds it to the exercise and those after), so its range keeps its length.
    ChangeLessonLine(exercise, from + n, nullptr);
    ChangeLessonLine(exercise, from + n, &entry);
    return KeysResult::Added;
}

GoalReferences::GoalReferences(TContents &course)
{
    // Goal fields 10 to 14 (from 0) are read through Field(f + 1), which counts from 1; a value
    // "L.E", blanks around it allowed, that names an existing lesson and exercise is recorded by
    // pointer. A reference outside the course is neither tracked nor reported as stale.
    static const QRegularExpression kRef(QStringLiteral("^\\s*(\\d+)\\.(\\d+)\\s*$"));
    for (const auto &ch : course.Chapters)
        for (const auto &ex : ch->Exercises)
            for (const auto &e : ex->EventLoaders) {
                if (!e->HasGoals())
                    continue;
                for (int f = 10; f < 15; ++f) {
                    const auto m = kRef.match(e->Field(f + 1));
                    if (!m.hasMatch())
                        continue;
                    const int l = m.captured(1).toInt(), x = m.captured(2).toInt();
                    if (l < 1 || l > int(course.Chapters.size()))
                        continue;
                    const TChapter &target = *course.Chapters[size_t(l - 1)];
                    if (x < 1 || x > int(target.Exercises.size()))
                        continue;
                    m_refs.push_back({e.get(), f, target.Exercises[size_t(x - 1)].get()});
                }
            }
}

QStringList GoalReferences::Rewrite(TContents &course) const
{
    // Places come from the current ChapterNumber and ExerciseNumber, so the course must be
    // renumbered before Rewrite is called.
    QHash<const TExercise *, QString> place;
    QHash<const TEventLoader *, bool> present;
    for (const auto &ch : course.Chapters)
        for (const auto &ex : ch->Exercises) {
            place.insert(ex.get(), QString::number(ch->ChapterNumber) + u'.' + QString::number(ex->ExerciseNumber));
            for (const auto &e : ex->EventLoaders)
                present.insert(e.get(), true);
        }
    QStringList stale;
    for (const Ref &r : m_refs) {
        // A drill that has itself left the course is skipped, not reported.
        if (!present.contains(r.drill))
            continue;
        const auto it = place.constFind(r.target);
        if (it == place.constEnd()) {
            // A stale reference is reported as lesson.exercise.drill of its drill plus the trimmed
            // field, and the field is left as written.
            const QString where = QString::number(r.drill->LessonNumber()) + u'.' +
                                  QString::number(r.drill->ExerciseNumber()) + u'.' +
                                  QString::number(r.drill->EventNumber);
            stale.append(where + QStringLiteral(": ") + r.drill->Field(r.field + 1).trimmed());
            continue;
        }
        // Only differing fields are written; MutableRowList is indexed from 0 while Field counts
        // from 1.
        if (r.drill->Field(r.field + 1) != *it)
            r.drill->MutableRowList()[r.field] = *it;
    }
    stale.removeDuplicates();
    return stale;
}

CourseState::CourseState(const TContents &course)
{
    // Each value is keyed by the object's address, so only objects in the course at this moment
    // are recorded.
    for (const auto &ch : course.Chapters) {
        m_lessons.insert(ch.get(), {ch->VDuration, ch->PractiseTime, ch->ChapterNumber, ch->Memo(), ch->KeyLevelDataList});
        for (const auto &ex : ch->Exercises) {
            m_exercises.insert(ex.get(), {ex->VDuration, ex->VDurationRatio, ex->TotalDurationRatio, ex->VKeyLevel,
                                          ex->nonactiveevents, ex->ExerciseNumber, ex->DynamicDuration,
                                          ex->KeyLevelList});
            for (const auto &e : ex->EventLoaders)
                m_drills.insert(e.get(), {e->RowList(), e->EventString, e->VDuration, e->VDurationRatio, e->KeyLevel,
                                          e->EventNumber, e->dynamicduration});
        }
    }
}

namespace {

// live := before unless it was changed since after was taken (after null: always). Answers
// whether live now holds before.
template <class T>
bool PutBack(T &live, const T &before, const T *after)
{
    if (!after || live == *after)
        live = before;
    return live == before;
}

}  // namespace

void CourseState::Restore(TContents &course, const CourseState &after) const
{
    for (const auto &ch : course.Chapters) {
        // kept starts afresh for each lesson and collects only durations, ratios, practice time
        // and the duration memo; numbers and key lists being kept do not cause a settle.
        bool kept = false;  // a duration changed since stays
        // Lessons, exercises and drills added since this snapshot are not found and stay
        // untouched.
        if (const auto it = m_lessons.constFind(ch.get()); it != m_lessons.constEnd()) {
            const Lesson &b = *it;
            const auto at = after.m_lessons.constFind(ch.get());
            const Lesson *a = at == after.m_lessons.constEnd() ? nullptr : &*at;
            kept |= !PutBack(ch->VDuration, b.duration, a ? &a->duration : nullptr);
            kept |= !PutBack(ch->PractiseTime, b.practise, a ? &a->practise : nullptr);
            // The memo is read out, restored as a value and written back with SetMemo.
            TChapter::DurationMemo memo = ch->Memo();
            kept |= !PutBack(memo, b.memo, a ? &a->memo : nullptr);
            ch->SetMemo(memo);
            PutBack(ch->ChapterNumber, b.number, a ? &a->number : nullptr);
            PutBack(ch->KeyLevelDataList, b.keys, a ? &a->keys : nullptr);
        }
        for (const auto &ex : ch->Exercises) {
            if (const auto it = m_exercises.constFind(ex.get()); it != m_exercises.constEnd()) {
                const Exercise &b = *it;
                const auto at = after.m_exercises.constFind(ex.get());
                const Exercise *a = at == after.m_exercises.constEnd() ? nullptr : &*at;
                kept |= !PutBack(ex->VDuration, b.duration, a ? &a->duration : nullptr);
                kept |= !PutBack(ex->VDurationRatio, b.ratio, a ? &a->ratio : nullptr);
                kept |= !PutBack(ex->TotalDurationRatio, b.total, a ? &a->total : nullptr);
                kept |= !PutBack(ex->DynamicDuration, b.dynamic, a ? &a->dynamic : nullptr);
                PutBack(ex->VKeyLevel, b.keyLevel, a ? &a->keyLevel : nullptr);
                PutBack(ex->nonactiveevents, b.nonactive, a ? &a->nonactive : nullptr);
                PutBack(ex->ExerciseNumber, b.number, a ? &a->number : nullptr);
                PutBack(ex->KeyLevelList, b.keys, a ? &a->keys : nullptr);
            }
            for (const auto &e : ex->EventLoaders) {
                const auto it = m_drills.constFind(e.get());
                if (it == m_drills.constEnd())
                    continue;
                const Drill &b = *it;
                const auto at = after.m_drills.constFind(e.get());
                const Drill *a = at == after.m_drills.constEnd() ? nullptr : &*at;
                // The row is restored on a copy and written back only when it actually differs.
                QStringList row = e->RowList();
                PutBack(row, b.row, a ? &a->row : nullptr);
                if (row != e->RowList())
                    e->SetRowList(row);
                PutBack(e->EventString, b.line, a ? &a->line : nullptr);
                kept |= !PutBack(e->VDuration, b.duration, a ? &a->duration : nullptr);
                kept |= !PutBack(e->VDurationRatio, b.ratio, a ? &a->ratio : nullptr);
                kept |= !PutBack(e->dynamicduration, b.dynamic, a ? &a->dynamic : nullptr);
                PutBack(e->KeyLevel, b.keyLevel, a ? &a->keyLevel : nullptr);
                PutBack(e->EventNumber, b.number, a ? &a->number : nullptr);
            }
        }
        // The lesson is settled again only when some duration below it kept a value changed since
        // the edit.
        if (kept)
            ch->Settle();
    }
}

}  // namespace kv
