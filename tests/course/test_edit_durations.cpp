// Durations after edits: what the tree and the pages show is what a save and a fresh read give.
#include "CourseDocument.h"
#include "CourseEdit.h"
#include "CourseEditCommand.h"
#include "CourseTestSupport.h"
#include "DrillEdit.h"
#include "Durations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <random>

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;

namespace {

// Lesson 1: 35 minutes (101 % of 35) over exercises weighted 1 and 2, that is 12 and 23.
// Lesson 2: 18 minutes (52 %) in one exercise with drills weighted 1, 1 and 2.
QString TwoLessons()
{
    return CourseText(
        u"begin chapter\n chapter name=1;A\n durationpercent=101\n"_qs +
        ExerciseText({u"EVENT=TEXT;1;a"_qs}, 1, u"E1"_qs) + ExerciseText({u"EVENT=TEXT;1;b"_qs}, 2, u"E2"_qs) +
        u"end chapter\nbegin chapter\n chapter name=1;B\n durationpercent=52\n"_qs +
        ExerciseText({u"EVENT=TEXT;1;c"_qs, u"EVENT=TEXT;1;d"_qs, u"EVENT=TEXT;2;e"_qs}) + u"end chapter\n"_qs);
}

std::vector<int> ExerciseMinutes(const TChapter &lesson)
{
    std::vector<int> out;
    for (const auto &ex : lesson.Exercises)
        out.push_back(ex->VDuration);
    return out;
}

std::vector<int> DrillSecondsOf(const TExercise &exercise)
{
    std::vector<int> out;
    for (const auto &e : exercise.EventLoaders)
        out.push_back(e->VDuration);
    return out;
}

// The block of lesson n (from 1) in a saved course.
QByteArray LessonBlock(const QByteArray &saved, int n)
{
    qsizetype from = -1;
    for (int i = 0; i < n; ++i)
        from = saved.indexOf("begin chapter", from + 1);
    return saved.mid(from, saved.indexOf("end chapter", from) - from);
}

}  // namespace

TEST(Durations, SolvedWeightsGiveTheMinutesBack)
{
    // Exercise minutes whose own values read back otherwise (4, 10, 20 of 35 read as 4, 10, 21).
    const std::vector<ExerciseShare> three(3);
    const auto w = SolveExerciseWeights(35, three, 0, 0, {4, 10, 20}, 35);
    ASSERT_TRUE(w.has_value());
    std::vector<ExerciseShare> shares = three;
    for (size_t k = 0; k < 3; ++k)
        shares[k].ratio = (*w)[k];
    std::vector<int> back;
    ShareLessonMinutes(35, shares, 0, 0, back);
    EXPECT_EQ(back, (std::vector<int>{4, 10, 20}));
    // Minutes that no weights give: more than the lesson has.
    EXPECT_FALSE(SolveExerciseWeights(35, three, 0, 0, {20, 20, 20}, 35).has_value());

    struct Case {
        int minutes;
        std::vector<int> seconds;
        bool solvable;
    } cases[] = {
        {18, {227, 227, 511, 113}, true},
        {18, {300, 240, 540}, true},
        {7, {300, 120}, true},
        {18, {300, 270, 540}, false}, // 1110 s of 1080
        {1, {59, 1}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.seconds.size() * 1000 + k.seconds[0]);
        const auto weights = SolveDrillWeights(k.minutes, k.seconds);
        ASSERT_EQ(weights.has_value(), k.solvable);
        if (!weights)
            continue;
        qint64 total = 0;
        for (int x : *weights)
            total += x;
        for (size_t d = 0; d < k.seconds.size(); ++d)
            EXPECT_EQ(DrillSeconds(k.minutes, (*weights)[d], total), k.seconds[d]);
    }
}

TEST(Durations, SharesAddUpToTheWhole)
{
    struct Case {
        qint64 total;
        std::vector<qint64> weights, parts;
    } cases[] = {
        {18, {4, 4, 9, 2}, {4, 4, 8, 2}},
        {13, {4, 9}, {4, 9}},
        {2, {3}, {2}},
        {3, {5, 0, 1, 1}, {1, 0, 1, 1}}, // each timed part keeps a minute
        {10, {0, 0}, {0, 0}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(Proportional(k.total, k.weights), k.parts) << k.total;
    std::vector<qint64> v{10, 10, 10};
    EXPECT_EQ(GiveShare(v, 0, 40, 30), 60); // nothing left for the others: the whole grows
    EXPECT_EQ(v, (std::vector<qint64>{40, 10, 10}));
}

// Inserting an exercise shares the lesson out again and writes shares that read back as shown;
// the other lesson keeps its bytes.
TEST_F(CourseTest, InsertedExerciseKeepsTheSharesShown)
{
    auto c = Load(TwoLessons());
    ASSERT_EQ(ExerciseMinutes(*c->Chapters[0]), (std::vector<int>{12, 23}));
    const QByteArray before = Save(*c, u"before.cnt"_qs);
    CourseDocument doc(*c);
    QString errText;
    QTextStream err(&errText);
    ASSERT_EQ(ApplyCourseEdits(doc, {u"insert-exercise"_qs, u"1.1"_qs}, err), 0) << errText.toStdString();
    EXPECT_EQ(ExerciseMinutes(*c->Chapters[0]), (std::vector<int>{4, 10, 20}));
    const QByteArray after = Save(*c, u"after.cnt"_qs);
    auto back = LoadFile(dir.filePath(u"after.cnt"_qs));
    kvtest::ExpectSameDurations(*c, *back);
    EXPECT_GT(back->Chapters[0]->Exercises[1]->EventLoaders[0]->VDuration, 0); // still timed
    EXPECT_EQ(LessonBlock(after, 2), LessonBlock(before, 2));
}

// A new drill's weight is in minutes like the others, so a later drill edit means minutes.
TEST_F(CourseTest, InsertedDrillWeighsInMinutes)
{
    auto c = Load(TwoLessons());
    CourseDocument doc(*c);
    QString errText;
    QTextStream err(&errText);
    ASSERT_EQ(ApplyCourseEdits(doc, {u"insert-drill"_qs, u"2.1.4"_qs}, err), 0) << errText.toStdString();
    const TExercise &ex = *c->Chapters[1]->Exercises[0];
    EXPECT_EQ(DrillSecondsOf(ex), (std::vector<int>{240, 240, 480, 120}));
    const QByteArray saved = Save(*c);
    EXPECT_TRUE(saved.contains("EVENT=TEXT;4;c\r\n    EVENT=TEXT;4;d\r\n    EVENT=TEXT;8;e\r\n    EVENT=BUBBLES;2;"))
        << LessonBlock(saved, 2).toStdString();
    auto back = RoundTrip(*c);
    kvtest::ExpectSameDurations(*c, *back);

    ASSERT_TRUE(doc.EditDrill({1, 0, 0}, u"Duration"_qs, [](TEventLoader &d) { return SetDrillDuration(d, u"5"); }));
    EXPECT_EQ(ex.EventLoaders[0]->VDuration, 300);
    back = RoundTrip(*c);
    EXPECT_EQ(back->Chapters[1]->Exercises[0]->EventLoaders[0]->VDuration, 300);
    kvtest::ExpectSameDurations(*c, *back);
}

// Typed drill minutes are what the file gives back: the siblings share what is left of the
// exercise, or the exercise grows when too little is left.
TEST_F(CourseTest, TypedDrillMinutesReadBack)
{
    struct Case {
        const char *name;
        int percent;
        QString minutes;
        std::vector<int> seconds;
        int exerciseMinutes;
    } cases[] = {
        {"18 minutes", 52, u"5"_qs, {300, 240, 540}, 18},
        {"35 minutes", 100, u"5"_qs, {300, 600, 1200}, 35},
        {"longer than the exercise", 52, u"30"_qs, {1800, 240, 540}, 43},
        {"untimed", 52, u"0"_qs, {0, 360, 720}, 18},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto c = Load(CourseText(u"begin chapter\n durationpercent="_qs + QString::number(k.percent) + u"\n"_qs +
                                 ExerciseText({u"EVENT=TEXT;1;c"_qs, u"EVENT=TEXT;1;d"_qs, u"EVENT=TEXT;2;e"_qs}) +
                                 u"end chapter\n"_qs));
        TEventLoader &d = *c->Chapters[0]->Exercises[0]->EventLoaders[0];
        ASSERT_TRUE(SetDrillDuration(d, k.minutes));
        EXPECT_EQ(DrillSecondsOf(*c->Chapters[0]->Exercises[0]), k.seconds);
        EXPECT_EQ(c->Chapters[0]->Exercises[0]->VDuration, k.exerciseMinutes);
        auto back = RoundTrip(*c);
        kvtest::ExpectSameDurations(*c, *back);
    }
}

// Undoing a structure edit takes back what it changed, not a duration set afterwards.
TEST_F(CourseTest, UndoOfAStructureEditKeepsLaterDurations)
{
    auto c = Load(TwoLessons());
    const QByteArray original = Save(*c, u"original.cnt"_qs);
    CourseDocument doc(*c);
    ASSERT_TRUE(doc.NewExercise({0, 0}, false));
    // Set past the undo stack, as a page box that writes into the model does.
    SetLessonMinutes(*c->Chapters[1], 30);
    const std::vector<int> lesson2 = ExerciseMinutes(*c->Chapters[1]);
    ASSERT_EQ(lesson2, std::vector<int>{30});
    doc.UndoStack().undo();
    EXPECT_EQ(c->Chapters[1]->VDuration, 30);
    EXPECT_EQ(ExerciseMinutes(*c->Chapters[1]), lesson2);
    EXPECT_EQ(ExerciseMinutes(*c->Chapters[0]), (std::vector<int>{12, 23}));
    auto back = RoundTrip(*c);
    kvtest::ExpectSameDurations(*c, *back);

    // Through the document every step is undone in turn and the file is the one read.
    SetLessonMinutes(*c->Chapters[1], 18);
    doc.UndoStack().clear();
    ASSERT_TRUE(doc.NewExercise({0, 0}, false));
    ASSERT_TRUE(doc.SetExerciseMinutes({0, 1}, 15));
    ASSERT_TRUE(doc.SetLessonMinutes({1}, 40));
    ASSERT_TRUE(doc.NewDrill({1, 0, 1}, false));
    EXPECT_EQ(ExerciseMinutes(*c->Chapters[0])[1], 15);
    while (doc.UndoStack().canUndo())
        doc.UndoStack().undo();
    EXPECT_EQ(kvtest::DropCreatedLine(Save(*c, u"undone.cnt"_qs)), kvtest::DropCreatedLine(original));
}

namespace {

// Random edits at every level through the document and the drill edits, with undo and redo;
// after each, the minutes in memory are what a save and a fresh read give.
class EditSequence {
public:
    EditSequence(TContents &course, unsigned seed, const QString &folder)
        : m_course(course), m_doc(course), m_random(seed), m_folder(folder)
    {
        m_ctx.installFolder = m_ctx.courseFolder = folder;
        m_ctx.courseId = course.VCourseID;
        m_ctx.materialBase = u"qwerty"_qs;
        m_ctx.languageId = u"09"_qs;
        m_ctx.alternativeKeyboard = u"pri"_qs;
        m_ctx.nameTaken = [](const QString &) { return false; };
    }

    // Answers a description of the step taken.
    QString Step()
    {
        const int lessons = int(m_course.Chapters.size());
        const int l = Pick(lessons);
        TChapter *ch = lessons ? m_course.Chapters[size_t(l)].get() : nullptr;
        const int x = ch ? Pick(ch->ExerciseItems()) : 0;
        TExercise *ex = ch && ch->ExerciseItems() ? ch->Exercises[size_t(x)].get() : nullptr;
        const int d = ex ? Pick(ex->NumberOfEvents()) : 0;
        const bool hasDrill = ex && ex->NumberOfEvents() > 0;
        const QString where = QString::number(l + 1) + u'.' + QString::number(x + 1) + u'.' + QString::number(d + 1);
        switch (Pick(14)) {
        case 0:
            m_doc.NewLesson(Pick(lessons + 1));
            return u"new lesson"_qs;
        case 1:
            if (ch)
                m_doc.NewExercise({l, Pick(ch->ExerciseItems() + 1)}, Pick(3) == 0);
            return u"new exercise "_qs + where;
        case 2:
            if (ex)
                m_doc.NewDrill({l, x, Pick(ex->NumberOfEvents() + 1)}, Pick(3) == 0);
            return u"new drill "_qs + where;
        case 3:
            if (hasDrill && Pick(2))
                m_doc.Delete({l, x, d});
            else if (ex && Pick(2))
                m_doc.Delete({l, x});
            else if (ch && lessons > 1 && Pick(4) == 0)
                m_doc.Delete({l});
            return u"delete "_qs + where;
        case 4:
            if (hasDrill)
                m_doc.Move({l, x, d}, Pick(2) ? 1 : -1);
            else if (ex)
                m_doc.Move({l, x}, Pick(2) ? 1 : -1);
            return u"move "_qs + where;
        case 5:
            if (ch)
                m_doc.SetLessonMinutes({l}, Pick(90));
            return u"lesson minutes "_qs + where;
        case 6:
            if (ex)
                m_doc.SetExerciseMinutes({l, x}, Pick(40));
            return u"exercise minutes "_qs + where;
        case 7:
        case 8: {
            const QString minutes = QString::number(Pick(3) == 0 ? 0 : Pick(25));
            if (hasDrill)
                m_doc.EditDrill(
                    {l, x, d}, u"Duration"_qs, [&](TEventLoader &e) { return SetDrillDuration(e, minutes); }, 3);
            return u"drill minutes "_qs + minutes + u' ' + where;
        }
        case 9: {
            const int index = Pick(10);
            if (hasDrill)
                m_doc.EditDrill({l, x, d}, u"Condition"_qs,
                                [&](TEventLoader &e) { return SetDrillCondition(e, index, m_ctx); });
            return u"condition "_qs + where;
        }
        case 10: {
            const int index = Pick(26);
            if (hasDrill)
                m_doc.EditDrill({l, x, d}, u"Type"_qs,
                                [&](TEventLoader &e) { return ChangeDrillType(e, index, m_ctx).changed; });
            return u"type "_qs + EventTypeKeyword(index) + u' ' + where;
        }
        case 11:
        case 12:
            m_doc.UndoStack().undo();
            return u"undo"_qs;
        default:
            m_doc.UndoStack().redo();
            return u"redo"_qs;
        }
    }

    // The course as saved and read again lasts as long as in memory.
    void Check(const QString &step)
    {
        SCOPED_TRACE(step.toStdString());
        const QString path = m_folder + u"/step.cnt"_qs;
        ASSERT_EQ(m_course.SaveToFile(path), 0) << m_course.LastSaveError.toStdString();
        auto back = TContents::CreateFromFile(path, 0, -1);
        kvtest::ExpectSameDurations(m_course, *back);
    }

    CourseDocument &Document() { return m_doc; }

private:
    int Pick(int n) { return n <= 0 ? 0 : int(m_random() % unsigned(n)); }

    TContents &m_course;
    CourseDocument m_doc;
    std::mt19937 m_random;
    QString m_folder;
    DrillEditContext m_ctx;
};

}  // namespace

TEST_F(CourseTest, RandomEditsReadBackAsShown)
{
    // Drill weights that whole minutes would shift, pages on the course's default time, drills
    // for another layout and an exam: weights that a re-read does not give back as written.
    const QString odd = CourseText(
        u"default time=20\n"_qs +
        kvtest::LessonText(ExerciseText({u"EVENT=TEXT;1;a"_qs, u"EVENT=TEXT;2;b"_qs, u"EVENT=TEXT;1;c"_qs}, 1) +
                           ExerciseText({u"EVENT=KEY2;3;x"_qs}, 2) + ExerciseText({}, 3) +
                           ExerciseText({u"EVENT_NONE=TEXT;7;n"_qs, u"EVENT=WORD;1;y"_qs}, 1)) +
        u"begin chapter\n chapter name=1;C\n durationpercent=100\n"_qs + ExerciseText({u"EVENT=TEXT;1;t"_qs}, 2) +
        ExerciseText({u"EVENT=EXAM;1;e"_qs}, 1) + ExerciseText({u"EVENT=TEXT;1;u"_qs, u"EVENT=TEXT;2;v"_qs}, 2) +
        u"end chapter\n"_qs + u"begin chapter\n chapter name=1;B\n durationpercent=50\n"_qs +
        ExerciseText({u"EVENT=TEXT;1;p"_qs, u"EVENT=KEY2;3;q"_qs}, 5) +
        ExerciseText({u"EVENT=HTMLMESSAGE;1;page.htm"_qs}, 1) + u"end chapter\n"_qs);
    struct Case {
        QString path;
        int steps;
    } cases[] = {
        {WriteCourse(odd, u"odd.cnt"_qs), 100},
        {kvtest::DataPath(u"lessons/en_qwerty.cnt"_qs), 50},
        {kvtest::DataPath(u"lessons/de_qwertz.cnt"_qs), 40},
        {kvtest::DataPath(u"lessons/numpad.cnt"_qs), 40},
    };
    // An exam's minutes from the policy replace the lesson's from the exam on, in memory and in
    // the file read back.
    env.policyIntegers.push_back({u"STEP.chapter_exam_duration"_qs, 25});
    unsigned seed = 2512;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.path.toStdString());
        env.policyIntegers.push_back({QFileInfo(k.path).baseName().toUpper() + u".chapter_exam_duration"_qs, 25});
        auto c = LoadFile(k.path);
        const QByteArray original = Save(*c, u"original.cnt"_qs);
        EditSequence edits(*c, ++seed, dir.path());
        for (int i = 0; i < k.steps && !HasFailure(); ++i)
            edits.Check(QString::number(i) + u": "_qs + edits.Step());
        // Undone to the start, the course saves as it did before the edits.
        while (edits.Document().UndoStack().canUndo())
            edits.Document().UndoStack().undo();
        EXPECT_EQ(kvtest::DropCreatedLine(Save(*c, u"undone.cnt"_qs)), kvtest::DropCreatedLine(original));
    }
}

#ifdef KV_KVTOOL
// kvtool drill --minutes on a course file: the saved file gives the typed minutes back.
TEST_F(CourseTest, ToolDrillMinutesReadBack)
{
    const QString rs =
        WriteCourse(CourseText(u"begin chapter\n durationpercent=52\n"_qs +
                               ExerciseText({u"EVENT=TEXT;1;c"_qs, u"EVENT=TEXT;1;d"_qs, u"EVENT=TEXT;2;e"_qs}) +
                               u"end chapter\n"_qs),
                    u"rs.cnt"_qs);
    const QString qwerty = dir.filePath(u"en_qwerty.cnt"_qs);
    ASSERT_TRUE(QFile::copy(kvtest::DataPath(u"lessons/en_qwerty.cnt"_qs), qwerty));
    struct Case {
        QString course, drill;
        int seconds;
    } cases[] = {{rs, u"1.1.1"_qs, 300}, {qwerty, u"6.3.1"_qs, 300}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.course.toStdString());
        const QString saved = dir.filePath(u"o.cnt"_qs);
        QFile::remove(saved);
        QProcess p;
        p.start(QStringLiteral(KV_KVTOOL), {u"drill"_qs, k.course, k.drill, u"--minutes"_qs, u"5"_qs, u"--save"_qs,
                                            saved, u"--home"_qs, dir.path()});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        const QStringList at = k.drill.split(u'.');
        auto back = LoadFile(saved);
        const TExercise &ex = *back->Chapters[size_t(at[0].toInt() - 1)]->Exercises[size_t(at[1].toInt() - 1)];
        EXPECT_EQ(ex.EventLoaders[size_t(at[2].toInt() - 1)]->VDuration, k.seconds);
    }
}
#endif
