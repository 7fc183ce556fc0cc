#include "TreeBuilder.h"

#include "Chapter.h"
#include "Contents.h"
#include "DetailPages.h"
#include "DrillTable.h"
#include "DrillTables.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Services.h"
#include "StrUtils.h"
#include "TreeIcons.h"

#include <QBrush>
#include <QStringBuilder>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

namespace kv::app::TreeBuilder {
namespace {

int TypePosition(const QString &eventType)
{
    for (size_t i = 0; i < kDrillTypes.size(); ++i)
        if (kDrillTypes[i].keyword.compare(eventType, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString NodeText(int level, void *object)
{
    switch (level) {
    case LevelCourse:
        return CourseTitle(*static_cast<const TContents *>(object));
    case LevelLesson:
        return LessonText(*static_cast<const TChapter *>(object));
    case LevelExercise:
        return ExerciseText(*static_cast<TExercise *>(object));
    case LevelDrill:
        return DrillText(*static_cast<TEventLoader *>(object));
    default:
        return QString();
    }
}

int NodeImage(int level, void *object)
{
    switch (level) {
    case LevelCourse:
        return ImgCourse;
    case LevelLesson:
        return ImgLesson;
    case LevelExercise:
        return ImgExercise;
    default:
        return DrillImage(static_cast<TEventLoader *>(object)->EventType);
    }
}

QIcon NodeIcon(int level, void *object)
{
    return level == LevelCourse ? CourseNodeIcon() : TreeIcon(NodeImage(level, object));
}

bool Inactive(int level, void *object)
{
    return level == LevelDrill && static_cast<TEventLoader *>(object)->nonactive;
}

const QString &InactiveTip()
{
    static const QString tip = QStringLiteral("Not active for the current keyboard layout");
    return tip;
}

constexpr int kTreeNodeType = QTreeWidgetItem::UserType + 1;
constexpr int kCourseNodeType = QTreeWidgetItem::UserType + 2;

// A node of a course branch. The tree holds hundreds of thousands of them, but the view only
// asks for the few it shows: texts, pictures and colours are worked out from the object then,
// so they always match it and filling the tree costs little more than making the nodes. A
// text or picture set on the node is not shown; change the object and format the node.
class TreeNode : public QTreeWidgetItem {
public:
    TreeNode(int level, void *object, int type = kTreeNodeType)
        : QTreeWidgetItem(type), m_level(level), m_object(object)
    {
    }
    using QTreeWidgetItem::emitDataChanged;

    QVariant data(int column, int role) const override
    {
        if (column != 0)
            return QTreeWidgetItem::data(column, role);
        if (role == RoleLevel)
            return m_level;
        if (role == RoleObject)
            return QVariant::fromValue(reinterpret_cast<quintptr>(m_object));
        if (!m_object || m_level < LevelCourse || m_level > LevelDrill)
            return QTreeWidgetItem::data(column, role);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return NodeText(m_level, m_object);
        case Qt::DecorationRole:
            return NodeIcon(m_level, m_object);
        case RoleImage:
            return NodeImage(m_level, m_object);
        case RoleStateImage:
            return Inactive(m_level, m_object) ? 5 : 0;
        case Qt::ForegroundRole:
            return Inactive(m_level, m_object) ? QVariant(QBrush(kInactiveDrillColor)) : QVariant();
        case Qt::ToolTipRole:
            return Inactive(m_level, m_object) ? QVariant(InactiveTip()) : QVariant();
        default:
            return QTreeWidgetItem::data(column, role);
        }
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && role == RoleLevel) {
            m_level = value.toInt();
            emitDataChanged();
        } else if (column == 0 && role == RoleObject) {
            m_object = reinterpret_cast<void *>(value.value<quintptr>());
            emitDataChanged();
        } else {
            QTreeWidgetItem::setData(column, role, value);
        }
    }

private:
    int m_level;
    void *m_object;
};

// A course node that also knows what went wrong reading its file (only course nodes pay for it).
class CourseTreeNode : public TreeNode {
public:
    CourseTreeNode(TContents *course, const QStringList &problems)
        : TreeNode(LevelCourse, course, kCourseNodeType), m_problems(problems)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == RoleProblems)
            return m_problems;
        if (column == 0 && !m_problems.isEmpty()) {
            if (role == Qt::DecorationRole)
                return DamagedCourseIcon();
            if (role == Qt::ToolTipRole)
                return QStringLiteral("This course file read with errors:\n") + m_problems.join(u'\n');
        }
        return TreeNode::data(column, role);
    }

private:
    QStringList m_problems;
};

// Brings the node's looks up to date with its object, when it is of the given level.
void FormatNode(QTreeWidgetItem *item, int level)
{
    void *object = Object(item);
    if (Level(item) != level || !object)
        return;
    if (item->type() == kTreeNodeType || item->type() == kCourseNodeType) {
        static_cast<TreeNode *>(item)->emitDataChanged();
        return;
    }
    // A node made elsewhere keeps its looks as values.
    const bool inactive = Inactive(level, object);
    item->setText(0, NodeText(level, object));
    item->setData(0, RoleImage, NodeImage(level, object));
    item->setIcon(0, NodeIcon(level, object));
    item->setData(0, RoleStateImage, inactive ? 5 : 0);
    item->setData(0, Qt::ForegroundRole, inactive ? QVariant(QBrush(kInactiveDrillColor)) : QVariant());
    item->setToolTip(0, inactive ? InactiveTip() : QString());
}

} // namespace

QString CourseTitle(const TContents &course)
{
    return course.Name.isEmpty() ? course.PureFileName : course.Name;
}

QString LessonText(const TChapter &lesson)
{
    return T(124) + QString::number(lesson.ChapterNumber) + u' ' + lesson.Title + QStringLiteral(" (") +
           QString::number(LessonMinutes(lesson)) + QStringLiteral(" min.)");
}

// Texts are made for every node at start: built in one piece, and a "%1" in a user's title
// stays as it is.
QString ExerciseText(const TExercise &exercise)
{
    return QString::number(exercise.LessonNumber()) % u'.' % QString::number(exercise.ExerciseNumber) % u' ' %
           exercise.ExerciseType % u" (" % QString::number(exercise.VDuration) % u" min.)";
}

QString DrillText(const TEventLoader &drill)
{
    // Whole minutes, cut towards zero; a drill of a few seconds still takes time, so it does
    // not show "0" beside minutes that would then not add up to its exercise.
    // (A drill that is not active keeps its weight there, not seconds.)
    const QString minutes = !drill.nonactive && drill.VDuration >= 1 && drill.VDuration < 60
                                ? QStringLiteral("<1")
                                : QString::number(drill.VDuration / 60);
    return QString::number(drill.LessonNumber()) % u'.' % QString::number(drill.ExerciseNumber()) % u'.' %
           QString::number(drill.EventNumber) % u' ' % DrillTypeCaption(drill.EventType) % u" (" % minutes %
           u" min.)";
}

int DrillImage(const QString &eventType)
{
    const int pos = TypePosition(eventType);
    if (pos == 0 || pos == 5)
        return 5;
    if (pos >= 1 && pos <= 4)
        return 4;
    if (pos >= 6 && pos <= 7)
        return 8;
    if (pos >= 8 && pos <= 11)
        return 14;
    if (pos >= 12 && pos <= 13)
        return 10;
    if (pos >= 14 && pos <= 15)
        return 12;
    return 3;
}

int Level(const QTreeWidgetItem *item)
{
    if (!item)
        return LevelNone;
    const QVariant v = item->data(0, RoleLevel);
    return v.isValid() ? v.toInt() : LevelNone;
}

void *Object(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<void *>(item->data(0, RoleObject).value<quintptr>()) : nullptr;
}

TContents *Course(const QTreeWidgetItem *item)
{
    return Level(item) == LevelCourse ? static_cast<TContents *>(Object(item)) : nullptr;
}

TChapter *Lesson(const QTreeWidgetItem *item)
{
    return Level(item) == LevelLesson ? static_cast<TChapter *>(Object(item)) : nullptr;
}

TExercise *Exercise(const QTreeWidgetItem *item)
{
    return Level(item) == LevelExercise ? static_cast<TExercise *>(Object(item)) : nullptr;
}

TEventLoader *Drill(const QTreeWidgetItem *item)
{
    return Level(item) == LevelDrill ? static_cast<TEventLoader *>(Object(item)) : nullptr;
}

void SetData(QTreeWidgetItem *item, int level, void *object)
{
    item->setData(0, RoleLevel, level);
    item->setData(0, RoleObject, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

TExercise *ExerciseOf(const QTreeWidgetItem *item)
{
    switch (Level(item)) {
    case LevelExercise:
        return Exercise(item);
    case LevelDrill:
        return Drill(item)->Parent;
    default:
        return nullptr;
    }
}

TChapter *LessonOf(const QTreeWidgetItem *item)
{
    switch (Level(item)) {
    case LevelLesson:
        return Lesson(item);
    case LevelExercise:
    case LevelDrill: {
        TExercise *ex = ExerciseOf(item);
        return ex ? ex->Parent : nullptr;
    }
    default:
        return nullptr;
    }
}

TContents *CourseOf(const QTreeWidgetItem *item)
{
    if (Level(item) == LevelCourse)
        return Course(item);
    TChapter *lesson = LessonOf(item);
    return lesson ? lesson->Parent : nullptr;
}

QTreeWidgetItem *AddCourseBranch(QTreeWidget *tree, TContents *course)
{
    QTreeWidgetItem *courseNode = MakeCourseBranch(course);
    tree->addTopLevelItem(courseNode);
    return courseNode;
}

QStringList Problems(const QTreeWidgetItem *courseNode)
{
    return courseNode ? courseNode->data(0, RoleProblems).toStringList() : QStringList();
}

QTreeWidgetItem *MakeCourseBranch(TContents *course, const QStringList &problems)
{
    // Made outside the tree, so that no node reports its making to the view.
    auto *courseNode = new CourseTreeNode(course, problems);
    for (const auto &lesson : course->Chapters) {
        auto *lessonNode = new TreeNode(LevelLesson, lesson.get());
        courseNode->addChild(lessonNode);
        for (const auto &exercise : lesson->Exercises) {
            auto *exerciseNode = new TreeNode(LevelExercise, exercise.get());
            lessonNode->addChild(exerciseNode);
            exercise->nonactiveevents = 0;
            for (const auto &drill : exercise->EventLoaders) {
                if (drill->nonactive)
                    ++exercise->nonactiveevents;
                drill->Parent = exercise.get();
                exerciseNode->addChild(new TreeNode(LevelDrill, drill.get()));
            }
        }
    }
    return courseNode;
}

void FormatCourseNode(QTreeWidgetItem *item)
{
    FormatNode(item, LevelCourse);
}

void FormatLessonNode(QTreeWidgetItem *item)
{
    FormatNode(item, LevelLesson);
}

void FormatExerciseNode(QTreeWidgetItem *item)
{
    FormatNode(item, LevelExercise);
}

void FormatDrillNode(QTreeWidgetItem *item)
{
    FormatNode(item, LevelDrill);
}

namespace {

// Calls f(child node, its object) for each child of node that get() recognises, in tree order.
template <class T, class F> void ForEachChild(QTreeWidgetItem *node, T *(*get)(const QTreeWidgetItem *), F f)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        if (T *object = get(child))
            f(child, object);
    }
}

// total shared in proportion to weight of sum (a sum of 0 counts as 1), half to even.
int Share(qint64 total, qint64 weight, qint64 sum)
{
    return int(std::clamp<qint64>(DivRoundHalfEven(total * weight, sum == 0 ? 1 : sum), INT_MIN, INT_MAX));
}

// A drill's whole minutes; nothing below one second.
qint64 DrillMinutes(const TEventLoader &d)
{
    return d.VDuration >= 1 ? d.VDuration / 60 : 0;
}

} // namespace

void RenumberCourse(QTreeWidgetItem *courseNode)
{
    int number = 0;
    ForEachChild(courseNode, Lesson, [&](QTreeWidgetItem *node, TChapter *lesson) {
        lesson->ChapterNumber = ++number;
        FormatLessonNode(node);
    });
}

void RescaleLesson(QTreeWidgetItem *lessonNode)
{
    TChapter *lesson = Lesson(lessonNode);
    if (!lesson)
        return;
    qint64 sum = 0;
    ForEachChild(lessonNode, Exercise, [&](QTreeWidgetItem *, TExercise *ex) { sum += ex->VDuration; });
    int number = 0;
    ForEachChild(lessonNode, Exercise, [&](QTreeWidgetItem *node, TExercise *ex) {
        ex->ExerciseNumber = ++number;
        ex->SetDuration(Share(lesson->VDuration, ex->VDuration, sum));
        FormatExerciseNode(node);
    });
}

void RescaleExercise(QTreeWidgetItem *exerciseNode)
{
    TExercise *ex = Exercise(exerciseNode);
    if (!ex)
        return;
    qint64 sum = 0;
    ForEachChild(exerciseNode, Drill, [&](QTreeWidgetItem *, TEventLoader *d) { sum += DrillMinutes(*d); });
    FormatExerciseNode(exerciseNode);
    if (QTreeWidgetItem *lessonNode = exerciseNode->parent())
        FormatLessonNode(lessonNode);
    int number = 0;
    ForEachChild(exerciseNode, Drill, [&](QTreeWidgetItem *node, TEventLoader *d) {
        d->EventNumber = ++number;
        if (!ex->staticdurationsystem) {
            const qint64 minutes = Share(ex->VDuration, DrillMinutes(*d), sum);
            const int seconds = int(std::clamp<qint64>(minutes * 60, INT_MIN, INT_MAX));
            d->VDuration = seconds;
            d->VDurationRatio = int(std::clamp<qint64>(minutes, INT_MIN, INT_MAX));  // weights in minutes, as typed
        }
        FormatDrillNode(node);
    });
}

} // namespace kv::app::TreeBuilder
