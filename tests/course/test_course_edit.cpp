// Structure edits: defaults and places of new objects, moves, deletes, key levels and goal
// references that follow their exercises, and undo (drill changes too).
#include "CourseDocument.h"
#include "CourseEdit.h"
#include "CourseTestSupport.h"
#include "DrillEdit.h"
#include "EventLdr.h"

#include <random>

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;

namespace {

// Drops every line starting with "'Created by". Splitting on LF alone keeps each CR, so the
// rejoined bytes keep their CR LF endings.
QByteArray WithoutCreatedLine(const QByteArray &bytes)
{
    QByteArrayList out;
    for (const QByteArray &l : bytes.split('\n'))
        if (!l.startsWith("'Created by"))
            out.append(l);
    return out.join('\n');
}

// Lesson 1: "fj" before exercise 1, "dk" before exercise 2 (a 10-minute exercise with drills of
// weight 1 and 3 around an inactive one); lesson 2 studies on.
QString SmallCourse()
{
    // In the course as read, A is at key level 1, B at 2 and lesson 2's C at 3, one level per key
    // line so far. B's QWERTZ drill, with weight 2, is the inactive one. The exercises last 25, 10
    // and 1 minutes.
    return CourseText(
        u"begin chapter\n chapter name=1;One\n durationpercent=100\n new keys=fj\n"_qs +
        ExerciseText({u"EVENT=TEXT;1;a"_qs}, 25, u"A"_qs) + u" new keys=dk\n"_qs +
        ExerciseText({u"EVENT=TEXT;1;b"_qs, u"EVENT_QWERTZ=TEXT;2;z"_qs, u"EVENT=TEXT;3;c"_qs}, 10, u"B"_qs) +
        u"end chapter\nbegin chapter\n chapter name=1;Two\n durationpercent=100\n new keys=sl\n"_qs +
        ExerciseText({u"EVENT=TEXT;1;d"_qs}, 1, u"C"_qs) + u"end chapter\n"_qs);
}

// For each lesson and each of its exercises: the exercise's key level and its list of key lines.
// The defaulted == compares them all.
struct Levels {
    std::vector<std::vector<std::pair<int, QStringList>>> lessons;
    bool operator==(const Levels &) const = default;
};

// Besides collecting levels, fails the test wherever a drill's level differs from its exercise's.
Levels LevelsOf(const TContents &c)
{
    Levels l;
    for (const auto &ch : c.Chapters) {
        auto &row = l.lessons.emplace_back();
        for (const auto &ex : ch->Exercises) {
            for (const auto &e : ex->EventLoaders)
                EXPECT_EQ(e->KeyLevel, ex->VKeyLevel);
            row.emplace_back(ex->VKeyLevel, ex->KeyLevelList);
        }
    }
    return l;
}

// Used in failure messages: "level(keys) " for each exercise and "| " after each lesson.
std::string Describe(const Levels &l)
{
    std::string s;
    for (const auto &lesson : l.lessons) {
        for (const auto &[level, keys] : lesson)
            s += std::to_string(level) + "(" + keys.join(u',').toStdString() + ") ";
        s += "| ";
    }
    return s;
}

// Finds the first drill with goals whose field 12 holds ref, a "lesson.exercise" reference such as
// "16.2". Returns nullptr when no drill matches.
TEventLoader *FindGoalDrill(TContents &c, const QString &ref)
{
    for (const auto &ch : c.Chapters)
        for (const auto &ex : ch->Exercises)
            for (const auto &e : ex->EventLoaders)
                if (e->HasGoals() && e->Field(12) == ref)
                    return e.get();
    return nullptr;
}

}  // namespace

TEST_F(CourseTest, NewObjectsTakeTheirDefaultsAndPlaces)
{
    auto c = Load(SmallCourse());
    CourseDocument doc(*c);
    TExercise &b = *c->Chapters[0]->Exercises[1];

    // Adding on a drill appends to its exercise; inserting goes before the drill.
    TEventLoader *added = doc.NewDrill({0, 1, 0}, true);
    ASSERT_EQ(added, b.EventLoaders.back().get());
    // B had three drills, so the appended drill is number 4.
    EXPECT_EQ(added->EventNumber, 4);
    TEventLoader *inserted = doc.NewDrill({0, 1, 1}, false);
    ASSERT_EQ(inserted, b.EventLoaders[1].get());
    // The drill formerly at index 1, the QWERTZ one, moved unchanged to index 2.
    EXPECT_EQ(b.EventLoaders[2]->Field(2), u"TEXT"_qs);
    // A new drill gets 15 fields, "180" in field 3, the type BUBBLES and its exercise's key level.
    EXPECT_EQ(inserted->FieldCount(), 15);
    EXPECT_EQ(inserted->Field(3), u"180"_qs);
    EXPECT_EQ(inserted->EventType, u"BUBBLES"_qs);
    EXPECT_EQ(inserted->KeyLevel, b.VKeyLevel);

    // A new exercise brings its first drill, with the objective field.
    TExercise *ex = doc.NewExercise({0}, true);
    ASSERT_NE(ex, nullptr);
    ASSERT_EQ(ex->NumberOfEvents(), 1);
    // Its first drill has 16 fields, one more than a drill added on its own.
    EXPECT_EQ(ex->EventLoaders[0]->FieldCount(), 16);
    EXPECT_EQ(ex->ExerciseType, u"New Exercise"_qs);
    // Appended after A and B, the new exercise is number 3.
    EXPECT_EQ(ex->ExerciseNumber, 3);
    EXPECT_GT(ex->EventLoaders[0]->VDuration, 0);

    // Nothing moves past either end, and nothing is put on the stack for it.
    const int depth = doc.UndoStack().count();
    EXPECT_FALSE(doc.Move({0, 0}, -1));
    // B now has five drills, so index 4 is the last.
    EXPECT_FALSE(doc.Move({0, 1, 4}, +1));
    EXPECT_FALSE(doc.Move({0, 9}, +1));
    // There is no lesson 5.
    EXPECT_FALSE(doc.Delete({5}));
    EXPECT_EQ(doc.UndoStack().count(), depth);

    // A new lesson keeps its 44 minutes through a save.
    doc.NewLesson(1);
    auto back = RoundTrip(*c);
    // The new lesson at index 1 pushes "Two" to index 2.
    ASSERT_EQ(back->Chapters.size(), 3u);
    EXPECT_EQ(back->Chapters[1]->Title, u"My New Lesson"_qs);
    EXPECT_EQ(back->Chapters[1]->VDuration, 44);
    EXPECT_EQ(back->Chapters[2]->Title, u"Two"_qs);
}

TEST_F(CourseTest, MovesRenumberWithoutTouchingWeights)
{
    // Drills of 150 s and 450 s with an inactive one between: a move swaps them and keeps
    // every weight as written.
    auto c = Load(SmallCourse());
    TExercise &b = *c->Chapters[0]->Exercises[1];
    ASSERT_EQ(b.EventLoaders[0]->VDuration, 150);
    CourseDocument doc(*c);
    // Two moves carry b from first place to last, giving the order z, c, b.
    ASSERT_TRUE(doc.Move({0, 1, 0}, +1));
    ASSERT_TRUE(doc.Move({0, 1, 1}, +1));
    // For each position: text, seconds and weight. 150 and 450 are still the 1 and 3 shares of B's
    // 600 seconds, and the inactive z keeps its 2 seconds and weight 2.
    const std::tuple<QString, int, int> order[] = {{u"z"_qs, 2, 2}, {u"c"_qs, 450, 3}, {u"b"_qs, 150, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const auto &[text, seconds, ratio] = order[i];
        EXPECT_EQ(b.EventLoaders[i]->Field(4), text);
        EXPECT_EQ(b.EventLoaders[i]->VDuration, seconds) << i;
        EXPECT_EQ(b.EventLoaders[i]->VDurationRatio, ratio) << i;
    }
    // b, now in third place, is number 3.
    EXPECT_EQ(b.EventLoaders[2]->EventNumber, 3);
    EXPECT_EQ(b.nonactiveevents, 1);
}

TEST_F(CourseTest, InsertsAndDeletesShareMinutesButLeaveInactiveDrills)
{
    auto c = Load(SmallCourse());
    CourseDocument doc(*c);
    // Appends a drill to B, so the exercise's minutes are shared again.
    doc.NewDrill({0, 1}, true);
    const TExercise &b = *c->Chapters[0]->Exercises[1];
    EXPECT_EQ(b.EventLoaders[1]->VDurationRatio, 2);  // the inactive weight as read
    qint64 active = 0;
    for (const auto &e : b.EventLoaders)
        active += e->nonactive ? 0 : e->VDuration;
    // The active drills' seconds stay within 90 of B's 10 minutes, that is, 600 seconds.
    EXPECT_NEAR(double(active), b.VDuration * 60.0, 90.0);
}

TEST_F(CourseTest, KeyLinesStayAndLaterLessonsKeepTheirLevels)
{
    auto c = Load(SmallCourse());
    const Levels before = LevelsOf(*c);
    // C starts at level 3, after the lines fj, dk and sl.
    ASSERT_EQ(before.lessons[1][0].first, 3);
    CourseDocument doc(*c);

    // Deleting the exercise that introduced "dk" keeps its line for the lessons after it.
    ASSERT_TRUE(doc.Delete({0, 1}));
    // Lesson 2 keeps level 3 because the dk line stays in lesson 1.
    EXPECT_EQ(LevelsOf(*c).lessons[1], before.lessons[1]);
    auto back = RoundTrip(*c);
    EXPECT_EQ(LevelsOf(*back), LevelsOf(*c)) << Describe(LevelsOf(*back)) << " vs " << Describe(LevelsOf(*c));
    doc.UndoStack().undo();
    EXPECT_EQ(LevelsOf(*c), before);

    // A new exercise before "dk"'s exercise studies what the one before it studies.
    TExercise *ex = doc.NewExercise({0, 1}, false);
    ASSERT_NE(ex, nullptr);
    // The new exercise gets level 1, like A before it. B moves to index 2 and keeps level 2.
    EXPECT_EQ(ex->VKeyLevel, 1);
    EXPECT_EQ(c->Chapters[0]->Exercises[2]->VKeyLevel, 2);
    EXPECT_EQ(LevelsOf(*RoundTrip(*c)), LevelsOf(*c));

    // A moved exercise takes the keys it introduces with it.
    ASSERT_TRUE(doc.Move({0, 2}, -1));
    EXPECT_EQ(c->Chapters[0]->Exercises[1]->ExerciseType, u"B"_qs);
    EXPECT_EQ(c->Chapters[0]->Exercises[1]->VKeyLevel, 2);
    // B introduces dk again at index 1, and the new exercise behind it now studies level 2.
    EXPECT_EQ(IntroducedKeys(*c->Chapters[0]->Exercises[1]), QStringList{u"new keys=dk"_qs});
    EXPECT_EQ(c->Chapters[0]->Exercises[2]->VKeyLevel, 2);
    EXPECT_EQ(LevelsOf(*RoundTrip(*c)), LevelsOf(*c));
}

// The keys an exercise introduces move with it, written before it; an undo puts them back.
TEST_F(CourseTest, MovedExercisesTakeTheirKeys)
{
    // One move, and for each exercise of lesson 1 afterwards: its type, the key lines it
    // introduces and its level.
    struct Case {
        const char *what;
        int exercise, delta;
        QStringList titles;
        std::vector<QStringList> introduced;
        std::vector<int> levels;
    };
    // As read, A is at level 1 while B and C are at 3, since B brings two lines. Swapping A and B
    // gives B level 2 and A level 3. Moving C above B gives A 1, C 1 and B 3.
    const Case cases[] = {
        {"the second exercise up", 1, -1, {u"B"_qs, u"A"_qs, u"C"_qs},
         {{u"new keys=dk"_qs, u"new keys_qwerty=dö"_qs}, {u"new keys=fj"_qs}, {}}, {2, 3, 3}},
        {"the first exercise down", 0, +1, {u"B"_qs, u"A"_qs, u"C"_qs},
         {{u"new keys=dk"_qs, u"new keys_qwerty=dö"_qs}, {u"new keys=fj"_qs}, {}}, {2, 3, 3}},
        {"an exercise without keys up", 2, -1, {u"A"_qs, u"C"_qs, u"B"_qs},
         {{u"new keys=fj"_qs}, {}, {u"new keys=dk"_qs, u"new keys_qwerty=dö"_qs}}, {1, 1, 3}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        auto c = Load(CourseText(u"begin chapter\n chapter name=1;One\n durationpercent=100\n new keys=fj\n"_qs +
                                 ExerciseText({u"EVENT=TEXT;1;a"_qs}, 1, u"A"_qs) +
                                 u" new keys=dk\n new keys_qwerty=dö\n"_qs +
                                 ExerciseText({u"EVENT=TEXT;1;b"_qs}, 1, u"B"_qs) +
                                 ExerciseText({u"EVENT=TEXT;1;c"_qs}, 1, u"C"_qs) +
                                 u"end chapter\nbegin chapter\n chapter name=1;Two\n durationpercent=100\n"_qs +
                                 ExerciseText({u"EVENT=TEXT;1;d"_qs}, 1, u"D"_qs) + u"end chapter\n"_qs));
        const Levels before = LevelsOf(*c);
        CourseDocument doc(*c);
        ASSERT_TRUE(doc.Move({0, k.exercise}, k.delta));
        const TChapter &ch = *c->Chapters[0];
        for (size_t x = 0; x < 3; ++x) {
            EXPECT_EQ(ch.Exercises[x]->ExerciseType, k.titles[x]) << x;
            EXPECT_EQ(IntroducedKeys(*ch.Exercises[x]), k.introduced[x]) << x;
            EXPECT_EQ(ch.Exercises[x]->VKeyLevel, k.levels[x]) << x;
        }
        // Lesson 2's D stays at 3 whatever moves inside lesson 1.
        EXPECT_EQ(c->Chapters[1]->Exercises[0]->VKeyLevel, 3);
        EXPECT_EQ(LevelsOf(*RoundTrip(*c)), LevelsOf(*c)) << Describe(LevelsOf(*c));
        doc.UndoStack().undo();
        EXPECT_EQ(LevelsOf(*c), before);
    }
}

// A lesson moves whole: its keys, the levels after it and the goal references to its exercises
// follow it; an undo gives the file back.
TEST_F(CourseTest, MovedLessonsTakeTheirKeysAndReferences)
{
    auto c = Load(SmallCourse());
    const QByteArray original = WithoutCreatedLine(Save(*c, u"orig.cnt"_qs));
    CourseDocument doc(*c);
    const int depth = doc.UndoStack().count();
    // Lesson 0 cannot go up, the last lesson cannot go down and lesson 2 does not exist. None of
    // these leaves a step.
    EXPECT_FALSE(doc.Move({0}, -1));
    EXPECT_FALSE(doc.Move({1}, +1));
    EXPECT_FALSE(doc.Move({2}, -1));
    EXPECT_EQ(doc.UndoStack().count(), depth);

    // Swaps the two lessons, and their ChapterNumber values are renumbered 1 and 2.
    ASSERT_TRUE(doc.Move({1}, -1));
    ASSERT_EQ(c->Chapters.size(), 2u);
    EXPECT_EQ(c->Chapters[0]->Title, u"Two"_qs);
    EXPECT_EQ(c->Chapters[0]->ChapterNumber, 1);
    EXPECT_EQ(c->Chapters[1]->ChapterNumber, 2);
    EXPECT_EQ(IntroducedKeys(*c->Chapters[0]->Exercises[0]), QStringList{u"new keys=sl"_qs});
    EXPECT_EQ(IntroducedKeys(*c->Chapters[1]->Exercises[0]), QStringList{u"new keys=fj"_qs});
    // "sl" is studied first now: the lesson after it builds on it.
    EXPECT_LT(c->Chapters[0]->Exercises[0]->VKeyLevel, c->Chapters[1]->Exercises[0]->VKeyLevel);
    EXPECT_EQ(LevelsOf(*RoundTrip(*c)), LevelsOf(*c)) << Describe(LevelsOf(*c));
    doc.UndoStack().undo();
    // Undo gives back the same bytes, apart from the created line.
    EXPECT_EQ(WithoutCreatedLine(Save(*c, u"undone.cnt"_qs)), original);

    // The bundled final exam takes its goals from "16.2".
    auto big = LoadFile(kvtest::DataPath(u"lessons/en_qwerty.cnt"_qs));
    TEventLoader *exam = FindGoalDrill(*big, u"16.2"_qs);
    ASSERT_NE(exam, nullptr);
    CourseDocument bigDoc(*big);
    // Index 15 is the 16th lesson, the one referenced as "16". Moved up it becomes the 15th, and
    // the exam's reference follows to "15.2".
    ASSERT_TRUE(bigDoc.Move({15}, -1));
    EXPECT_EQ(exam->Field(12), u"15.2"_qs);
    EXPECT_TRUE(bigDoc.StaleGoalReferences().isEmpty());
    bigDoc.UndoStack().undo();
    EXPECT_EQ(exam->Field(12), u"16.2"_qs);
}

TEST_F(CourseTest, ReadOnlyCourseAllowsOnlyDeleting)
{
    auto c = Load(SmallCourse());
    // With LoadStatus -1 the document adds and moves nothing, but deleting still works.
    c->LoadStatus = -1;
    CourseDocument doc(*c);
    EXPECT_EQ(doc.NewLesson(-1), nullptr);
    EXPECT_EQ(doc.NewExercise({0}, true), nullptr);
    EXPECT_FALSE(doc.Move({0, 0}, +1));
    EXPECT_FALSE(doc.Move({0}, +1));
    EXPECT_TRUE(doc.Delete({0, 0}));
}

TEST_F(CourseTest, GoalReferencesFollowTheirExercise)
{
    // The bundled final exam takes its goals from "16.2".
    auto c = LoadFile(kvtest::DataPath(u"lessons/en_qwerty.cnt"_qs));
    TEventLoader *exam = FindGoalDrill(*c, u"16.2"_qs);
    ASSERT_NE(exam, nullptr);
    CourseDocument doc(*c);

    // A new first lesson pushes lesson 16 to 17, so "16.2" becomes "17.2".
    doc.NewLesson(0);
    EXPECT_EQ(exam->Field(12), u"17.2"_qs);
    // Inserting before the first exercise of that lesson, now at index 16, makes its second
    // exercise the third. The reference becomes "17.3" in both field 12 and field 15.
    doc.NewExercise({16, 0}, false);
    EXPECT_EQ(exam->Field(12), u"17.3"_qs);
    EXPECT_EQ(exam->Field(15), u"17.3"_qs);
    EXPECT_TRUE(doc.StaleGoalReferences().isEmpty());
    doc.UndoStack().undo();
    doc.UndoStack().undo();
    // Two undos restore the reference.
    EXPECT_EQ(exam->Field(12), u"16.2"_qs);

    // Its exercise deleted, the reference stays as written and is named.
    ASSERT_TRUE(doc.Delete({15, 1}));
    EXPECT_EQ(exam->Field(12), u"16.2"_qs);
    ASSERT_FALSE(doc.StaleGoalReferences().isEmpty());
    EXPECT_TRUE(doc.StaleGoalReferences().front().endsWith(u": 16.2"_qs));
}

// Three seeds, each with 25 random structure edits on the bundled course. After each edit, lessons
// after the edited one keep their levels unless the edit was lesson-wide, and a save and reread
// gives the same levels. Undoing everything gives back the original bytes.
TEST_F(CourseTest, RandomEditsKeepLevelsAsSavedAndUndoGivesTheSameFile)
{
    const QString path = kvtest::DataPath(u"lessons/en_qwerty.cnt"_qs);
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        auto c = LoadFile(path);
        const QByteArray original = WithoutCreatedLine(Save(*c, u"orig.cnt"_qs));
        CourseDocument doc(*c);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, std::max(0, n - 1))(rng)); };
        for (int step = 0; step < 25; ++step) {
            const Levels before = LevelsOf(*c);
            const int l = pick(int(c->Chapters.size()));
            TChapter &ch = *c->Chapters[size_t(l)];
            const int x = pick(ch.ExerciseItems());
            const int op = pick(8);
            bool lessonWide = false;  // whether later lessons may change
            switch (op) {
            case 0: doc.NewLesson(l); lessonWide = true; break;
            case 1: doc.NewExercise({l, x}, pick(2) == 0); break;
            // NumberOfEvents counts exercises from 1.
            case 2: doc.NewDrill({l, x, pick(ch.NumberOfEvents(x + 1))}, pick(2) == 0); break;
            case 3: doc.Delete({l, x}); break;
            case 4: doc.Delete({l, x, pick(ch.NumberOfEvents(x + 1))}); break;
            case 5: doc.Move({l, x}, pick(2) ? 1 : -1); break;
            case 6: doc.Move({l, x, pick(ch.NumberOfEvents(x + 1))}, pick(2) ? 1 : -1); break;
            case 7: doc.Move({l}, pick(2) ? 1 : -1); lessonWide = true; break;
            }
            const Levels now = LevelsOf(*c);
            // Only lessons after l are compared, since lesson l itself may change with its own
            // edit.
            if (!lessonWide) {
                for (size_t k = size_t(l) + 1; k < before.lessons.size(); ++k)
                    EXPECT_EQ(now.lessons[k], before.lessons[k]) << "op " << op << " lesson " << k;
            }
            auto back = RoundTrip(*c);
            ASSERT_EQ(LevelsOf(*back), now) << "op " << op << " at " << l << '.' << x << "\n"
                                            << Describe(LevelsOf(*back)) << "\n"
                                            << Describe(now);
        }
        while (doc.UndoStack().canUndo())
            doc.UndoStack().undo();
        EXPECT_EQ(WithoutCreatedLine(Save(*c, u"undone.cnt"_qs)), original);
    }
}

// Each row adds keys to one exercise of SmallCourse. It checks the result, the key lines that
// exercise then introduces, lesson 1's key-line list and A's level.
TEST_F(CourseTest, AddedKeysSupersedeTheLessonsEntryTheyExtend)
{
    struct Case {
        const char *what;
        int exercise;
        QString prefix, keys;
        KeysResult result;
        QStringList introducedAfter;  // of that exercise
        QStringList lessonAfter;
        int firstLevel;  // of the first exercise
    };
    // The rows show the rules. Keys that extend an earlier entry with the same prefix replace it:
    // "fjk" takes fj from A, leaving A at level 0, and " dkl\t", once trimmed, replaces dk. "f"
    // alone adds an entry, and another prefix makes another entry. An entry already present,
    // whether its own or inherited, is a Duplicate, and blanks alone are Empty.
    const Case cases[] = {
        {"fjk supersedes the first exercise's fj", 1, u"new keys"_qs, u"fjk"_qs, KeysResult::Added,
         {u"new keys=dk"_qs, u"new keys=fjk"_qs}, {u"new keys=dk"_qs, u"new keys=fjk"_qs}, 0},
        {"dkl supersedes its own dk", 1, u"new keys"_qs, u" dkl\t"_qs, KeysResult::Added,
         {u"new keys=dkl"_qs}, {u"new keys=fj"_qs, u"new keys=dkl"_qs}, 1},
        {"f alone supersedes nothing", 1, u"new keys"_qs, u"f"_qs, KeysResult::Added,
         {u"new keys=dk"_qs, u"new keys=f"_qs}, {u"new keys=fj"_qs, u"new keys=dk"_qs, u"new keys=f"_qs}, 1},
        {"another layout is another entry", 1, u"new keys_qwerty"_qs, u"dk"_qs, KeysResult::Added,
         {u"new keys=dk"_qs, u"new keys_qwerty=dk"_qs},
         {u"new keys=fj"_qs, u"new keys=dk"_qs, u"new keys_qwerty=dk"_qs}, 1},
        {"its own entry again", 1, u"new keys"_qs, u"dk"_qs, KeysResult::Duplicate, {u"new keys=dk"_qs},
         {u"new keys=fj"_qs, u"new keys=dk"_qs}, 1},
        {"an inherited entry again", 1, u"new keys"_qs, u"fj"_qs, KeysResult::Duplicate, {u"new keys=dk"_qs},
         {u"new keys=fj"_qs, u"new keys=dk"_qs}, 1},
        {"blanks only", 0, u"new keys"_qs, u"  "_qs, KeysResult::Empty, {u"new keys=fj"_qs},
         {u"new keys=fj"_qs, u"new keys=dk"_qs}, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        auto c = Load(SmallCourse());
        const Levels before = LevelsOf(*c);
        CourseDocument doc(*c);
        EXPECT_EQ(doc.AddKeys({0, k.exercise}, k.prefix, k.keys), k.result);
        TExercise &ex = *c->Chapters[0]->Exercises[size_t(k.exercise)];
        EXPECT_EQ(IntroducedKeys(ex), k.introducedAfter);
        EXPECT_EQ(c->Chapters[0]->KeyLevelDataList, k.lessonAfter);
        EXPECT_EQ(c->Chapters[0]->Exercises[0]->VKeyLevel, k.firstLevel);
        EXPECT_EQ(LevelsOf(*RoundTrip(*c)), LevelsOf(*c));
        // Undoing every step restores the levels as read.
        while (doc.UndoStack().canUndo())
            doc.UndoStack().undo();
        EXPECT_EQ(LevelsOf(*c), before);
    }
}

// The lesson keeps a removed entry: it is written before the next exercise, which introduces
// it then; after the last exercise it still counts for the lessons after it.
TEST_F(CourseTest, RemovedKeysGoToTheNextExercise)
{
    auto c = Load(SmallCourse());
    CourseDocument doc(*c);
    // A has only entry 0, so there is no entry 1 to remove.
    EXPECT_FALSE(doc.RemoveKeys({0, 0}, 1));
    ASSERT_TRUE(doc.RemoveKeys({0, 0}, 0));
    const TChapter &one = *c->Chapters[0];
    // The lesson still lists fj, now written before B. A introduces nothing at level 0, B
    // introduces both lines at level 2, and lesson 2 stays at 3.
    EXPECT_EQ(one.KeyLevelDataList, (QStringList{u"new keys=fj"_qs, u"new keys=dk"_qs}));
    EXPECT_TRUE(IntroducedKeys(*one.Exercises[0]).isEmpty());
    EXPECT_EQ(IntroducedKeys(*one.Exercises[1]), (QStringList{u"new keys=fj"_qs, u"new keys=dk"_qs}));
    EXPECT_EQ(one.Exercises[0]->VKeyLevel, 0);
    EXPECT_EQ(one.Exercises[1]->VKeyLevel, 2);
    EXPECT_EQ(c->Chapters[1]->Exercises[0]->VKeyLevel, 3);
    const QByteArray saved = Save(*c);
    // In the saved file, fj now comes after exercise A's type line.
    EXPECT_LT(saved.indexOf("type=A"), saved.indexOf("new keys=fj")) << saved.toStdString();
    EXPECT_EQ(LevelsOf(*RoundTrip(*c)), LevelsOf(*c));
    doc.UndoStack().undo();

    // The last exercise's entry trails the lesson and still counts for lesson two.
    ASSERT_TRUE(doc.RemoveKeys({0, 1}, 0));
    EXPECT_EQ(one.KeyLevelDataList, (QStringList{u"new keys=fj"_qs, u"new keys=dk"_qs}));
    EXPECT_EQ(one.Exercises[1]->VKeyLevel, 1);
    EXPECT_EQ(c->Chapters[1]->Exercises[0]->VKeyLevel, 3);
    EXPECT_EQ(LevelsOf(*RoundTrip(*c)), LevelsOf(*c));

    // Replacing keeps the place: the lesson after still counts three lines.
    doc.UndoStack().undo();
    // Replaces B's entry 0 with a dk under the qwerty prefix.
    EXPECT_EQ(doc.ReplaceKeys({0, 1}, 0, u"new keys_qwerty"_qs, u"dk"_qs), KeysResult::Added);
    EXPECT_EQ(IntroducedKeys(*c->Chapters[0]->Exercises[1]), QStringList{u"new keys_qwerty=dk"_qs});
    EXPECT_EQ(c->Chapters[1]->Exercises[0]->VKeyLevel, 3);
    EXPECT_EQ(LevelsOf(*RoundTrip(*c)), LevelsOf(*c));
}

namespace {

// What an undo of a drill change must give back: each line and share of the exercise.
std::vector<std::tuple<QString, QStringList, int, int>> DrillsOf(const TExercise &ex)
{
    std::vector<std::tuple<QString, QStringList, int, int>> out;
    for (const auto &e : ex.EventLoaders)
        out.emplace_back(e->EventString, e->RowList(), e->VDuration, e->VDurationRatio);
    return out;
}

}  // namespace

TEST_F(CourseTest, DrillChangesUndoToTheExactLinesAndMergeTyping)
{
    auto c = Load(SmallCourse());
    TExercise &b = *c->Chapters[0]->Exercises[1];
    CourseDocument doc(*c);
    const auto before = DrillsOf(b);
    EXPECT_FALSE(doc.SetDrillField({0, 1, 0}, 4, u"b"_qs)) << "an equal field is no change";
    // Drill 9 does not exist, so the edit fails even though the callback would report a change.
    EXPECT_FALSE(doc.EditDrill({0, 1, 9}, u"x"_qs, [](TEventLoader &) { return true; }));
    // Neither failed edit left a step.
    EXPECT_EQ(doc.UndoStack().count(), 0);

    // Typing "1" then "12" into the duration box: one step, the other drills' shares follow.
    for (const QString &typed : {u"1"_qs, u"12"_qs})
        ASSERT_TRUE(doc.EditDrill({0, 1, 0}, u"Edit Drill"_qs,
                                  [&](TEventLoader &d) { return SetDrillDuration(d, typed); }, 3));
    // Both edits, given the same trailing 3, merged into one step.
    ASSERT_EQ(doc.UndoStack().count(), 1);
    const auto after = DrillsOf(b);
    // Field 3 holds the typed 12. The other drills' shares moved with it, so the state before and
    // after differ.
    EXPECT_EQ(b.EventLoaders[0]->Field(3), u"12"_qs);
    ASSERT_NE(after, before);
    // Undo restores every drill exactly, and redo gives back the edited ones.
    doc.UndoStack().undo();
    EXPECT_EQ(DrillsOf(b), before);
    doc.UndoStack().redo();
    EXPECT_EQ(DrillsOf(b), after);
}

TEST_F(CourseTest, DrillChangeUndoFindsItsDrillAfterStructureEdits)
{
    auto c = Load(SmallCourse());
    TExercise &b = *c->Chapters[0]->Exercises[1];
    CourseDocument doc(*c);
    const auto before = DrillsOf(b);
    // B's drill at index 2, c, becomes a DRILL.
    ASSERT_TRUE(doc.SetDrillField({0, 1, 2}, 2, u"DRILL"_qs));
    EXPECT_EQ(b.EventLoaders[2]->EventType, u"DRILL"_qs);
    const auto edited = DrillsOf(b);
    // A drill before it and a move: the changed drill is elsewhere until those are undone.
    ASSERT_NE(doc.NewDrill({0, 1, 0}, false), nullptr);
    // The insert at index 0 shifted c to index 3. Moving it up puts it at index 2, ahead of z.
    ASSERT_TRUE(doc.Move({0, 1, 3}, -1));
    // The three undos take back the move, the insert and then the field change.
    for (int i = 0; i < 3; ++i)
        doc.UndoStack().undo();
    EXPECT_EQ(DrillsOf(b), before);
    EXPECT_EQ(b.EventLoaders[2]->EventType, u"TEXT"_qs);
    // Redoing the field change finds c at index 2 again.
    doc.UndoStack().redo();
    EXPECT_EQ(DrillsOf(b), edited);
    EXPECT_EQ(b.EventLoaders[2]->EventType, u"DRILL"_qs);
    doc.UndoStack().redo();
    doc.UndoStack().redo();
    // Redoing the insert and the move puts c at index 2 again, behind the new drill and b, as
    // number 3.
    EXPECT_EQ(b.EventLoaders[2]->Field(2), u"DRILL"_qs);
    EXPECT_EQ(b.EventLoaders[2]->EventNumber, 3);
}

namespace {

// A lesson of 40 minutes with three exercises of weight 1, 1 and 2, each with drills of 2, 3
// and 0 whole minutes.
std::unique_ptr<TContents> SharedLesson()
{
    auto course = std::make_unique<TContents>(QStringLiteral("x.cnt"), 0, 35);
    auto lesson = std::make_unique<TChapter>();
    lesson->VDuration = 40;
    lesson->Title = QStringLiteral("L");
    for (int minutes : {1, 1, 2}) {
        auto ex = std::make_unique<TExercise>();
        ex->ExerciseType = QStringLiteral("E");
        for (int d : {2, 3, 0}) {
            // Each drill starts from a WORD2 line. Its seconds and weight are then set directly.
            auto drill = TEventLoader::CreateFromString(QStringLiteral("EVENT=WORD2;1;x"));
            drill->VDuration = d * 60;
            drill->VDurationRatio = d;
            ex->AddEvent(std::move(drill));
        }
        // VDuration holds 1, 1 or 2 here, which RescaleLesson shares out as weights.
        ex->VDuration = minutes;
        lesson->AddExercise(std::move(ex));
    }
    course->AddChapter(std::move(lesson));
    Renumber(*course);
    return course;
}

} // namespace

TEST_F(CourseTest, RescalingALessonSharesItsMinutesByTheExercisesWeights)
{
    auto course = SharedLesson();
    // 40 minutes shared 1 : 1 : 2 give 40 × 1/4 = 10, 10 again, and 40 × 2/4 = 20.
    RescaleLesson(*course->Chapters[0]);
    const auto &exercises = course->Chapters[0]->Exercises;
    EXPECT_EQ(exercises[0]->VDuration, 10);
    EXPECT_EQ(exercises[1]->VDuration, 10);
    EXPECT_EQ(exercises[2]->VDuration, 20);
    EXPECT_EQ(exercises[2]->ExerciseNumber, 3);
}

TEST_F(CourseTest, RescalingAnExerciseSharesItsMinutesAmongItsDrills)
{
    auto course = SharedLesson();
    TExercise &ex = *course->Chapters[0]->Exercises[0];
    // 10 minutes are 600 seconds, shared 2 : 3 as 240 and 360. The checks express this without
    // fixing the split: 240 × 3 = 360 × 2 and 240 + 360 = 600. The drill with weight 0 gets none.
    ex.VDuration = 10;
    RescaleExercise(ex);
    // Whole minutes 2, 3 and 0 share the exercise's minutes (the lesson settles them first).
    EXPECT_EQ(ex.EventLoaders[0]->VDuration * 3, ex.EventLoaders[1]->VDuration * 2);
    EXPECT_EQ(ex.EventLoaders[0]->VDuration + ex.EventLoaders[1]->VDuration, ex.VDuration * 60);
    EXPECT_GT(ex.EventLoaders[0]->VDuration, 0);
    EXPECT_EQ(ex.EventLoaders[2]->VDuration, 0);
    EXPECT_EQ(ex.EventLoaders[2]->EventNumber, 3);
}
