/*
 * A Qt item model over courses and their lessons, exercises and drills. Each Node holds its level,
 * a pointer to its object, its parent and its row, and it serves as the internal pointer of its
 * index. A node's children are made the first time they are asked for; until then rowCount counts
 * the objects directly. Texts, pictures and colours are worked out in data. Listen builds a
 * course's whole branch and turns the document's change, insert, remove and move signals into
 * model notifications. m_problems holds reader messages for each course, shown through a damaged
 * icon and a tooltip.
 */
#include "CourseTreeModel.h"

#include "Chapter.h"
#include "Contents.h"
#include "DrillTable.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "TreeBuilder.h"
#include "TreeIcons.h"

#include <QBrush>

#include <algorithm>

namespace kv::app {
namespace {

// The level decides which type object is cast to, so object must be of the type its level names,
// such as a TChapter for LevelLesson.
QString NodeText(int level, void *object)
{
    switch (level) {
    case LevelCourse: return TreeBuilder::CourseTitle(*static_cast<const TContents *>(object));
    case LevelLesson: return TreeBuilder::LessonText(*static_cast<const TChapter *>(object));
    case LevelExercise: return TreeBuilder::ExerciseText(*static_cast<TExercise *>(object));
    case LevelDrill: return TreeBuilder::DrillText(*static_cast<TEventLoader *>(object));
    default: return QString();
    }
}

// Every level other than course, lesson and exercise is read as a drill and gets its picture from
// its EventType.
int NodeImage(int level, void *object)
{
    switch (level) {
    case LevelCourse: return ImgCourse;
    case LevelLesson: return ImgLesson;
    case LevelExercise: return ImgExercise;
    default: return TreeBuilder::DrillImage(static_cast<TEventLoader *>(object)->EventType);
    }
}

// Only drills can be inactive; for other levels the object is not looked at.
bool Inactive(int level, void *object)
{
    return level == LevelDrill && static_cast<TEventLoader *>(object)->nonactive;
}

// The objects below a node, in order, with their level.
template <class F> void ForEachChildObject(int level, void *object, F f)
{
    switch (level) {
    case LevelCourse:
        for (const auto &l : static_cast<TContents *>(object)->Chapters)
            f(LevelLesson, l.get());
        break;
    case LevelLesson:
        for (const auto &x : static_cast<TChapter *>(object)->Exercises)
            f(LevelExercise, x.get());
        break;
    case LevelExercise:
        for (const auto &d : static_cast<TExercise *>(object)->EventLoaders)
            f(LevelDrill, d.get());
        break;
    default: break;
    }
}

// A path of one element names a lesson, two an exercise and three a drill; an empty or longer path
// gives null.
void *ObjectAt(kv::CourseDocument &doc, const kv::CoursePath &path)
{
    switch (path.size()) {
    case 1: return doc.LessonAt(path);
    case 2: return doc.ExerciseAt(path);
    case 3: return doc.DrillAt(path);
    default: return nullptr;
    }
}

} // namespace

CourseTreeModel::CourseTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

CourseTreeModel::~CourseTreeModel() = default;

std::unique_ptr<CourseTreeModel::Node> CourseTreeModel::MakeNode(int level, void *object, Node *parent, int row)
{
    auto node = std::make_unique<Node>();
    node->level = level;
    node->object = object;
    node->parent = parent;
    node->row = row;
    return node;
}

std::vector<std::unique_ptr<CourseTreeModel::Node>> &CourseTreeModel::Children(const Node &constNode)
{
    // Making the children changes no row the model reports: they stand for the objects as
    // rowCount counted them.
    Node &node = const_cast<Node &>(constNode);
    // The flag is set first and the children are made only once. After that, edits reach the list
    // only through Inserted, Removed and Moved.
    if (!node.filled) {
        node.filled = true;
        // Each child's row is the list's size at the moment it is pushed, so rows run 0, 1, 2 in
        // object order.
        ForEachChildObject(node.level, node.object, [&](int level, void *object) {
            node.children.push_back(MakeNode(level, object, &node, int(node.children.size())));
        });
    }
    return node.children;
}

void CourseTreeModel::FillAll(Node &node)
{
    // Builds the whole branch below node, recursing level by level.
    for (const auto &child : Children(node))
        FillAll(*child);
}

void CourseTreeModel::CountInactive(kv::TContents &course)
{
    for (const auto &lesson : course.Chapters)
        for (const auto &ex : lesson->Exercises) {
            // Stores each exercise's count of inactive drills, which is derived from its drill
            // list.
            ex->nonactiveevents = ex->EventLoaders.CountInactive();
            // Packed drills take their exercise as parent when unpacked.
            if (!ex->EventLoaders.IsPacked())
                for (const auto &d : ex->EventLoaders)
                    d->Parent = ex.get();
        }
}

void CourseTreeModel::Renumber(Node &parent, int from)
{
    // A negative from is treated as 0. Example: after row 2 of five is erased, the four left are
    // renumbered from index 2.
    for (size_t i = size_t(std::max(from, 0)); i < parent.children.size(); ++i)
        parent.children[i]->row = int(i);
}

void CourseTreeModel::SetCourses(const std::vector<CourseEntry> &courses)
{
    // The reset frees every old node, so no index taken before it may be used afterwards.
    beginResetModel();
    m_courses.clear();
    m_problems.clear();
    m_courses.reserve(courses.size());
    for (const CourseEntry &c : courses) {
        CountInactive(*c.course);
        m_courses.push_back(MakeNode(LevelCourse, c.course, nullptr, int(m_courses.size())));
        // Only non-empty lists are stored, so a clean course looks up an empty list.
        if (!c.problems.isEmpty())
            m_problems.insert(c.course, c.problems);
    }
    endResetModel();
}

void CourseTreeModel::AddCourse(kv::TContents *course, const QStringList &problems)
{
    const int row = int(m_courses.size());
    beginInsertRows({}, row, row);
    CountInactive(*course);
    m_courses.push_back(MakeNode(LevelCourse, course, nullptr, row));
    if (!problems.isEmpty())
        m_problems.insert(course, problems);
    endInsertRows();
}

void CourseTreeModel::RemoveCourse(const kv::TContents *course)
{
    // A course that is not listed is ignored.
    Node *node = CourseNode(course);
    if (!node)
        return;
    const int row = node->row;
    beginRemoveRows({}, row, row);
    // Erasing frees the course node with its whole branch; the courses after it move up one row.
    m_courses.erase(m_courses.begin() + row);
    for (size_t i = size_t(row); i < m_courses.size(); ++i)
        m_courses[i]->row = int(i);
    m_problems.remove(course);
    endRemoveRows();
}

void CourseTreeModel::Clear()
{
    SetCourses({});
}

// Each call adds another set of connections, made with this model as context. The branch is built
// first so that the paths the document sends find nodes.
void CourseTreeModel::Listen(kv::TContents *course, kv::CourseDocument &doc)
{
    using D = kv::CourseDocument;
    // Every edit names its nodes by their path, counted as the branch was before it.
    if (Node *node = CourseNode(course))
        FillAll(*node);
    auto refresh = [this, course](const kv::CoursePath &p) { Refresh(NodeAt(course, p)); };
    // An empty path makes NodeAt answer the course node itself.
    connect(&doc, &D::courseChanged, this, [refresh] { refresh({}); });
    connect(&doc, &D::lessonChanged, this, refresh);
    connect(&doc, &D::exerciseChanged, this, refresh);
    connect(&doc, &D::drillChanged, this, refresh);
    // The course row is refreshed, and so is the lesson's whole branch.
    connect(&doc, &D::lessonNumbersChanged, this, [this, course](const kv::CoursePath &p) {
        Refresh(CourseNode(course));
        if (Node *lesson = NodeAt(course, p))
            RefreshBelow(*lesson);
    });
    connect(&doc, &D::inserted, this, [this, course, d = &doc](const kv::CoursePath &p) { Inserted(course, *d, p); });
    connect(&doc, &D::removed, this, [this, course](const kv::CoursePath &p) { Removed(course, p); });
    connect(&doc, &D::moved, this, [this, course](const kv::CoursePath &p, int delta) { Moved(course, p, delta); });
}

void CourseTreeModel::Inserted(kv::TContents *course, kv::CourseDocument &doc, const kv::CoursePath &path)
{
    Node *parent = path.empty() ? nullptr : NodeAt(course, kv::CoursePath(path.begin(), path.end() - 1));
    void *object = ObjectAt(doc, path);
    const int row = path.empty() ? -1 : path.back();
    // row may equal the child count, which means an append. Example: with three children, row 3 is
    // accepted and row 4 is ignored.
    if (!parent || !object || row < 0 || row > int(Children(*parent).size()))
        return;
    beginInsertRows(IndexOf(parent), row, row);
    // The level is the path's length, the same count ObjectAt uses to pick a lesson, an exercise
    // or a drill.
    auto node = MakeNode(int(path.size()), object, parent, row);
    // The new node is built in full, so later paths into it find its children.
    FillAll(*node);
    parent->children.insert(parent->children.begin() + row, std::move(node));
    // The node sits at row, and every later sibling moves down one row.
    Renumber(*parent, row);
    endInsertRows();
    // Numbers and minutes around the new node changed with it.
    RefreshBelow(*CourseNode(course));
}

void CourseTreeModel::Removed(kv::TContents *course, const kv::CoursePath &path)
{
    Node *parent = path.empty() ? nullptr : NodeAt(course, kv::CoursePath(path.begin(), path.end() - 1));
    const int row = path.empty() ? -1 : path.back();
    // Unlike insertion, row must name a sibling that exists.
    if (!parent || row < 0 || row >= int(Children(*parent).size()))
        return;
    beginRemoveRows(IndexOf(parent), row, row);
    // Erasing frees the node and everything below it.
    parent->children.erase(parent->children.begin() + row);
    Renumber(*parent, row);
    endRemoveRows();
    // Refreshes the whole course, because numbers and minutes after the removed node change.
    RefreshBelow(*CourseNode(course));
}

void CourseTreeModel::Moved(kv::TContents *course, const kv::CoursePath &path, int delta)
{
    Node *parent = path.empty() ? nullptr : NodeAt(course, kv::CoursePath(path.begin(), path.end() - 1));
    const int from = path.empty() ? -1 : path.back();
    const int to = from + delta;
    const int count = parent ? int(Children(*parent).size()) : 0;
    if (!parent || from < 0 || from >= count || to < 0 || to >= count || delta == 0)
        return;
    // Example: moving from 1 with delta +2 gives to 3, and Qt is told the destination row 4,
    // counted before the row leaves.
    const QModelIndex p = IndexOf(parent);
    // The row goes before the destination row, counted before the move.
    if (!beginMoveRows(p, from, from, p, delta > 0 ? to + 1 : to))
        return;
    // Down, rotate on [1,4) puts element 1 at index 3 and shifts 2 and 3 up. Up, from 3 to 1,
    // rotate on [1,4) brings element 3 to index 1.
    auto &c = parent->children;
    if (delta > 0)
        std::rotate(c.begin() + from, c.begin() + from + 1, c.begin() + to + 1);
    else
        std::rotate(c.begin() + to, c.begin() + from, c.begin() + from + 1);
    // Rows before the smaller of from and to keep their numbers.
    Renumber(*parent, std::min(from, to));
    endMoveRows();
    RefreshBelow(*CourseNode(course));
}

void CourseTreeModel::Refresh(Node *node)
{
    // A path that missed (null) is ignored.
    if (!node)
        return;
    const QModelIndex i = IndexOf(node);
    emit dataChanged(i, i);
}

void CourseTreeModel::RefreshBelow(Node &node)
{
    Refresh(&node);
    if (node.children.empty())
        return;
    const QModelIndex parent = IndexOf(&node);
    // One signal covers all direct children, rows 0 to n−1. It descends only into children already
    // built, so branches not yet built stay that way.
    emit dataChanged(index(0, 0, parent), index(int(node.children.size()) - 1, 0, parent));
    for (const auto &child : node.children)
        if (!child->children.empty())
            RefreshBelow(*child);
}

CourseTreeModel::Node *CourseTreeModel::CourseNode(const kv::TContents *course) const
{
    // Searches by object pointer through the listed courses, in list order.
    for (const auto &c : m_courses)
        if (c->object == course)
            return c.get();
    return nullptr;
}

CourseTreeModel::Node *CourseTreeModel::NodeAt(const kv::TContents *course, const kv::CoursePath &path) const
{
    Node *node = CourseNode(course);
    // Each step may build children. An index out of range gives null; for example, the path {2,0}
    // names the third lesson's first exercise.
    for (int i : path) {
        if (!node || i < 0 || i >= int(Children(*node).size()))
            return nullptr;
        node = node->children[size_t(i)].get();
    }
    return node;
}

QModelIndex CourseTreeModel::IndexOf(const Node *node) const
{
    return node ? createIndex(node->row, 0, const_cast<Node *>(node)) : QModelIndex();
}

QModelIndex CourseTreeModel::CourseIndex(const kv::TContents *course) const
{
    return IndexOf(CourseNode(course));
}

QModelIndex CourseTreeModel::IndexAt(const kv::TContents *course, const kv::CoursePath &path) const
{
    return IndexOf(NodeAt(course, path));
}

kv::CoursePath CourseTreeModel::PathOf(const QModelIndex &index)
{
    kv::CoursePath path;
    // The course's own row is not part of the path: a course index gives an empty path, and a
    // drill gives three elements.
    for (QModelIndex i = index; i.isValid() && i.parent().isValid(); i = i.parent())
        path.insert(path.begin(), i.row());
    return path;
}

QModelIndex CourseTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_courses.size()) ? IndexOf(m_courses[size_t(row)].get()) : QModelIndex();
    // Indexes from another model, or from a column other than 0, give no child.
    if (parent.model() != this || parent.column() != 0)
        return {};
    const Node *p = static_cast<const Node *>(parent.internalPointer());
    const auto &children = Children(*p);
    return row < int(children.size()) ? IndexOf(children[size_t(row)].get()) : QModelIndex();
}

QModelIndex CourseTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    // A course node has no parent, so it yields an invalid index, which makes it a top-level row.
    return IndexOf(static_cast<const Node *>(child.internalPointer())->parent);
}

int CourseTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_courses.size());
    if (parent.column() != 0)
        return 0;
    const Node *node = static_cast<const Node *>(parent.internalPointer());
    // Before the children are built, the count comes straight from the objects, so the view can
    // show expanders without building nodes.
    if (node->filled)
        return int(node->children.size());
    switch (node->level) {
    case LevelCourse: return int(static_cast<TContents *>(node->object)->Chapters.size());
    case LevelLesson: return int(static_cast<TChapter *>(node->object)->Exercises.size());
    case LevelExercise: return int(static_cast<TExercise *>(node->object)->EventLoaders.size());
    default: return 0;
    }
}

int CourseTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Texts, pictures and colours are worked out from the object when the view asks, so they always
// match it and the tree costs little more than its nodes.
QVariant CourseTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *node = static_cast<const Node *>(index.internalPointer());
    const int level = node->level;
    void *object = node->object;
    if (role == RoleLevel)
        return level;
    if (role == RoleObject)
        return QVariant::fromValue(reinterpret_cast<quintptr>(object));
    if (level == LevelCourse) {
        // For a course with problems, the damaged icon and the error tooltip take the place of the
        // usual ones; RoleProblems is answered for every course.
        const QStringList problems = m_problems.value(static_cast<const TContents *>(object));
        if (role == RoleProblems)
            return problems;
        if (!problems.isEmpty() && role == Qt::DecorationRole)
            return DamagedCourseIcon();
        if (!problems.isEmpty() && role == Qt::ToolTipRole)
            return tr("This course file read with errors:\n") + problems.join(u'\n');
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return NodeText(level, object);
    case Qt::DecorationRole:
        return level == LevelCourse ? CourseNodeIcon() : TreeIcon(NodeImage(level, object));
    case RoleImage:
        return NodeImage(level, object);
    case RoleStateImage:
        return Inactive(level, object) ? 5 : 0;
    case Qt::ForegroundRole:
        return Inactive(level, object) ? QVariant(QBrush(kInactiveDrillColor)) : QVariant();
    case Qt::ToolTipRole:
        return Inactive(level, object) ? QVariant(tr("Not active for the current keyboard layout")) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags CourseTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int level = static_cast<const Node *>(index.internalPointer())->level;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Exercises and drills move among their siblings by dragging.
    if (level == LevelExercise || level == LevelDrill)
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}

} // namespace kv::app
