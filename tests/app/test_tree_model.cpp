// The course tree model over the documents: it keeps the item-model rules through every kind of
// edit, undo and redo, shows what a fresh read of the saved course would show, and tells its
// views of each change so selection and open branches stay.
#include "Chapter.h"
#include "CourseDocument.h"
#include "CourseEdit.h"
#include "CourseTestSupport.h"
#include "CourseTreeModel.h"
#include "EventLdr.h"
#include "StrUtils.h"
#include "Exercise.h"
#include "TreeBuilder.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <functional>
#include <random>

using namespace kv;
using namespace kv::app;

namespace {

// What a node shows.
QString Line(const QModelIndex &node)
{
    return node.data().toString() + u'|' + node.data(RoleImage).toString() + u'|' +
           node.data(RoleStateImage).toString() + u'|' + node.data(Qt::ToolTipRole).toString() + u'|' +
           QString::number(node.data(RoleLevel).toInt());
}

// Every node of the model with everything below it, one line per node, as line() gives it.
template <class F> void Describe(const QAbstractItemModel &m, const QModelIndex &node, int depth, F line, QStringList &out)
{
    out << QString(depth, u' ') + line(node);
    for (int i = 0; i < m.rowCount(node); ++i)
        Describe(m, m.index(i, 0, node), depth + 1, line, out);
}

QStringList Describe(const QAbstractItemModel &m, const std::function<QString(const QModelIndex &)> &line = Line)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        Describe(m, m.index(i, 0), 0, line, out);
    return out;
}

// What a view shows that asks for a node's looks only when the model says they changed: the
// model must report every node an edit changes.
class Shown : public QObject {
public:
    explicit Shown(const QAbstractItemModel &m) : m_model(m)
    {
        connect(&m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            for (int row = from.row(); row <= to.row(); ++row)
                Take(from.siblingAtRow(row), false);
        });
        connect(&m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
            for (int row = first; row <= last; ++row)
                Take(m_model.index(row, 0, parent), true);
        });
        connect(&m, &QAbstractItemModel::modelReset, this, [this] {
            m_lines.clear();
            for (int row = 0; row < m_model.rowCount(); ++row)
                Take(m_model.index(row, 0), true);
        });
    }
    QStringList Describe() const
    {
        return ::Describe(m_model, [this](const QModelIndex &node) { return m_lines.value(node.internalPointer()); });
    }

private:
    void Take(const QModelIndex &node, bool deep)
    {
        m_lines[node.internalPointer()] = Line(node);
        for (int row = 0; deep && row < m_model.rowCount(node); ++row)
            Take(m_model.index(row, 0, node), true);
    }
    const QAbstractItemModel &m_model;
    QHash<void *, QString> m_lines;  // by node: each keeps its own through moves
};

class TreeModelTest : public kvtest::CourseTest {
protected:
    // The model a fresh read of the course's save shows.
    QStringList Fresh(TContents &c)
    {
        Save(c, QStringLiteral("fresh.cnt"));
        auto read = LoadFile(dir.filePath(QStringLiteral("fresh.cnt")));
        CourseTreeModel m;
        m.SetCourses({{read.get(), {}}});
        return Describe(m);
    }
};

} // namespace

// Random edits of every kind, undone and redone at random: the tester checks every change the
// model reports, and after each step the tree, and what a view told of its changes shows, is
// the one a save and a fresh read would show.
TEST_F(TreeModelTest, FollowsEveryEditUndoAndRedoLikeAFreshRead)
{
    for (const char *name : {"lessons/en_qwerty.cnt", "lessons/de_qwertz.cnt", "lessons/numpad.cnt"}) {
        SCOPED_TRACE(name);
        auto c = LoadFile(kvtest::DataPath(QString::fromLatin1(name)));
        ASSERT_TRUE(c);
        CourseDocument doc(*c);
        CourseTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const Shown shown(model);
        model.SetCourses({{c.get(), {}}});
        model.Listen(c.get(), doc);
        const QByteArray original = kvtest::DropCreatedLine(Save(*c, QStringLiteral("orig.cnt")));
        ASSERT_EQ(Describe(model), Fresh(*c));
        std::mt19937 rng(7);
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, std::max(0, n - 1))(rng)); };
        for (int step = 0; step < 60; ++step) {
            const int l = pick(int(c->Chapters.size()));
            TChapter &ch = *c->Chapters[size_t(l)];
            const int x = pick(ch.ExerciseItems());
            const int d = pick(ch.NumberOfEvents(x + 1));
            const QString text = QStringLiteral("T %1").arg(step);
            const int kind = pick(21);
            SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
            switch (kind) {
            case 0: doc.NewLesson(pick(2) ? l : -1); break;
            case 1: doc.NewExercise({l, x}, pick(2) == 0); break;
            case 2: doc.NewDrill({l, x, d}, pick(2) == 0); break;
            case 3: doc.Delete({l, x, d}); break;
            case 4: doc.Delete({l, x}); break;
            case 5: doc.Move({l, x, d}, pick(2) ? 1 : -1); break;
            case 6: doc.Move({l, x}, pick(2) ? 1 : -1); break;
            case 7: doc.Move({l}, pick(2) ? 1 : -1); break;
            case 8: doc.SetField(DocField::CourseName, {}, text); break;
            case 9: doc.SetField(DocField::LessonTitle, {l}, text); break;
            case 10: doc.SetField(DocField::ExerciseName, {l, x}, text, pick(2) == 0); break;
            case 11: doc.SetLessonMinutes({l}, 20 + pick(40)); break;
            case 12: doc.SetExerciseMinutes({l, x}, 1 + pick(20), pick(2) == 0); break;
            case 13: doc.AddKeys({l, x}, QStringLiteral("new keys"), QStringLiteral("q") + QString::number(step)); break;
            case 14: doc.SetDrillField({l, x, d}, 0, pick(2) ? QStringLiteral("TEXT2") : QStringLiteral("MESSAGE")); break;
            case 15: doc.SetField(DocField::CourseDescription, {}, text); break;
            case 16: doc.SetField(DocField::CourseWordLoop, {}, pick(9)); break;
            case 17: doc.SetField(DocField::ExerciseNotes, {l, x}, text); break;
            case 18: doc.SetDrillField({l, x, d}, 11, QString::number(50 + pick(50))); break;
            case 19: doc.UndoStack().undo(); break;
            case 20: doc.UndoStack().redo(); break;
            }
            const QStringList fresh = Fresh(*c);
            ASSERT_EQ(Describe(model), fresh);
            ASSERT_EQ(shown.Describe(), fresh);
        }
        while (doc.UndoStack().canUndo())
            doc.UndoStack().undo();
        EXPECT_EQ(Describe(model), Fresh(*c));
        EXPECT_EQ(kvtest::DropCreatedLine(Save(*c, QStringLiteral("undone.cnt"))), original);
    }
}

// Views keep their place through persistent indexes: a node stays on its object when rows come,
// go and move around it, and one that goes is reported as gone.
TEST_F(TreeModelTest, PersistentIndexesFollowTheirObjects)
{
    auto c = LoadFile(kvtest::DataPath(QStringLiteral("lessons/en_qwerty.cnt")));
    ASSERT_TRUE(c && c->Chapters.size() > 2);
    CourseDocument doc(*c);
    CourseTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetCourses({{c.get(), {}}});
    model.Listen(c.get(), doc);
    const QPersistentModelIndex drill = model.IndexAt(c.get(), {1, 1, 0});
    const QPersistentModelIndex lesson = model.IndexAt(c.get(), {2});
    void *const drillObject = TreeBuilder::Object(drill);
    void *const lessonObject = TreeBuilder::Object(lesson);
    auto same = [&] {
        EXPECT_EQ(TreeBuilder::Object(drill), drillObject);
        EXPECT_EQ(TreeBuilder::Object(lesson), lessonObject);
    };
    ASSERT_TRUE(doc.NewLesson(0));
    EXPECT_EQ(CourseTreeModel::PathOf(drill), (CoursePath{2, 1, 0}));
    same();
    ASSERT_TRUE(doc.Move({2, 1}, -1));
    EXPECT_EQ(CourseTreeModel::PathOf(drill), (CoursePath{2, 0, 0}));
    same();
    doc.UndoStack().undo();
    doc.UndoStack().undo();
    EXPECT_EQ(CourseTreeModel::PathOf(drill), (CoursePath{1, 1, 0}));
    same();
    ASSERT_TRUE(doc.Delete({2}));
    EXPECT_FALSE(lesson.isValid());
    EXPECT_EQ(TreeBuilder::Object(drill), drillObject);
}

// A field edit tells the views of its own node, which then shows the text as typed
// (place holders included); minutes shared out show on every node of the lesson.
TEST_F(TreeModelTest, FieldEditsReportTheirNodes)
{
    auto c = LoadFile(kvtest::DataPath(QStringLiteral("lessons/en_qwerty.cnt")));
    ASSERT_TRUE(c);
    CourseDocument doc(*c);
    CourseTreeModel model;
    model.SetCourses({{c.get(), {}}});
    model.Listen(c.get(), doc);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex exercise = model.IndexAt(c.get(), {0, 1});
    ASSERT_TRUE(doc.SetField(DocField::ExerciseName, {0, 1}, QStringLiteral("50%2 %1 faster")));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), exercise);
    EXPECT_TRUE(exercise.data().toString().startsWith(QStringLiteral("1.2 50%2 %1 faster (")));

    changes.clear();
    ASSERT_TRUE(doc.SetLessonMinutes({0}, 99));
    QSet<QModelIndex> told;
    for (const QList<QVariant> &change : changes) {
        const QModelIndex from = change[0].toModelIndex(), to = change[1].toModelIndex();
        for (int row = from.row(); row <= to.row(); ++row)
            told << from.siblingAtRow(row);
    }
    const QModelIndex lesson = model.IndexAt(c.get(), {0});
    EXPECT_TRUE(told.contains(lesson));
    for (int x = 0; x < model.rowCount(lesson); ++x) {
        EXPECT_TRUE(told.contains(model.index(x, 0, lesson))) << x;
        EXPECT_TRUE(told.contains(model.index(0, 0, model.index(x, 0, lesson)))) << x;
    }
    EXPECT_TRUE(lesson.data().toString().contains(QStringLiteral("(99 min.)")));
}

// The tree makes a branch's nodes only when a view opens it, and a course's whole branch once
// it has a document. Over every node of the bundled courses, the branches opened one by one
// show what the branches made at once show and lead to the same objects.
TEST_F(TreeModelTest, BranchesMadeOnDemandShowWhatBranchesMadeAtOnceShow)
{
    const QDir lessons(kvtest::DataPath() + QStringLiteral("/lessons"));
    std::vector<std::unique_ptr<TContents>> courses;
    std::vector<CourseTreeModel::CourseEntry> entries;
    for (const QString &name : lessons.entryList({QStringLiteral("*.cnt")}, QDir::Files, QDir::Name)) {
        courses.push_back(LoadFile(lessons.filePath(name)));
        entries.push_back({courses.back().get(), {}});
    }
    ASSERT_EQ(courses.size(), 3u);
    CourseTreeModel lazy, eager;
    QAbstractItemModelTester tester(&lazy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    lazy.SetCourses(entries);
    eager.SetCourses(entries);
    std::vector<std::unique_ptr<CourseDocument>> docs;
    for (const auto &c : courses) {
        docs.push_back(std::make_unique<CourseDocument>(*c));
        eager.Listen(c.get(), *docs.back());
    }
    int drills = 0;
    // Deepest first, so the lazy branches are opened in an order no view would take.
    std::function<void(const QModelIndex &, const QModelIndex &)> compare = [&](const QModelIndex &l,
                                                                                 const QModelIndex &e) {
        ASSERT_EQ(lazy.rowCount(l), eager.rowCount(e)) << Line(e).toStdString();
        for (int row = lazy.rowCount(l) - 1; row >= 0; --row)
            compare(lazy.index(row, 0, l), eager.index(row, 0, e));
        if (!l.isValid())
            return;
        EXPECT_EQ(Line(l), Line(e));
        EXPECT_EQ(TreeBuilder::Object(l), TreeBuilder::Object(e));
        EXPECT_EQ(CourseTreeModel::PathOf(l), CourseTreeModel::PathOf(e));
        if (TContents *c = TreeBuilder::Course(l); c && TreeBuilder::Level(l) == LevelCourse)
            EXPECT_EQ(l, lazy.IndexAt(c, {})) << Line(l).toStdString();
        if (TEventLoader *drill = TreeBuilder::Drill(l)) {
            ++drills;
            EXPECT_EQ(l, lazy.IndexAt(TreeBuilder::CourseOf(l), CourseTreeModel::PathOf(l)));
            // The fields split when first asked for are the line's.
            EXPECT_EQ(drill->RowList(), SplitFields(drill->EventString, u"=;"));
            EXPECT_EQ(drill->Parent, TreeBuilder::Exercise(l.parent()));
        }
    };
    compare({}, {});
    EXPECT_GT(drills, 100);
}
