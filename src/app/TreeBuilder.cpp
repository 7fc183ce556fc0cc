#include "TreeBuilder.h"

#include "Chapter.h"
#include "Contents.h"
#include "DrillTable.h"
#include "DrillTables.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Services.h"
#include "StrUtils.h"
#include "TreeIcons.h"

#include <QBrush>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

namespace kv::app::TreeBuilder {
namespace {

int TypePosition(const QString &eventType)
{
    const QString up = eventType.toUpper();
    for (size_t i = 0; i < kDrillTypes.size(); ++i)
        if (kDrillTypes[i].keyword == up)
            return int(i);
    return -1;
}

void SetImage(QTreeWidgetItem *item, int image)
{
    item->setData(0, RoleImage, image);
    item->setIcon(0, TreeIcon(image));
}

} // namespace

QString LessonText(TChapter &lesson)
{
    return T(124) + QString::number(lesson.ChapterNumber) + u' ' + lesson.Title + QStringLiteral(" (") +
           QString::number(lesson.Getpractisetime()) + QStringLiteral(" min.)");
}

QString ExerciseText(const TExercise &exercise)
{
    return QStringLiteral("%1.%2 %3 (%4 min.)")
        .arg(exercise.LessonNumber())
        .arg(exercise.ExerciseNumber)
        .arg(exercise.ExerciseType)
        .arg(exercise.VDuration);
}

QString DrillText(const TEventLoader &drill)
{
    // Whole minutes, cut towards zero.
    return QStringLiteral("%1.%2.%3 %4 (%5 min.)")
        .arg(drill.LessonNumber())
        .arg(drill.ExerciseNumber())
        .arg(drill.EventNumber)
        .arg(DrillTypeCaption(drill.EventType))
        .arg(drill.VDuration / 60);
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
    auto *courseNode = new QTreeWidgetItem(tree);
    SetData(courseNode, LevelCourse, course);
    FormatCourseNode(courseNode);
    for (const auto &lesson : course->Chapters) {
        auto *lessonNode = new QTreeWidgetItem(courseNode);
        SetData(lessonNode, LevelLesson, lesson.get());
        FormatLessonNode(lessonNode);
        for (const auto &exercise : lesson->Exercises) {
            auto *exerciseNode = new QTreeWidgetItem(lessonNode);
            SetData(exerciseNode, LevelExercise, exercise.get());
            exercise->nonactiveevents = 0;
            for (const auto &drill : exercise->EventLoaders) {
                if (drill->nonactive)
                    ++exercise->nonactiveevents;
                auto *drillNode = new QTreeWidgetItem(exerciseNode);
                SetData(drillNode, LevelDrill, drill.get());
                drill->Parent = exercise.get();
                FormatDrillNode(drillNode);
            }
            FormatExerciseNode(exerciseNode);
        }
    }
    return courseNode;
}

void FormatCourseNode(QTreeWidgetItem *item)
{
    TContents *course = Course(item);
    if (!course)
        return;
    item->setText(0, course->Name);
    item->setData(0, RoleImage, int(ImgCourse));
    item->setData(0, RoleStateImage, 0);
    item->setIcon(0, CourseNodeIcon());
}

void FormatLessonNode(QTreeWidgetItem *item)
{
    TChapter *lesson = Lesson(item);
    if (!lesson)
        return;
    item->setText(0, LessonText(*lesson));
    SetImage(item, ImgLesson);
    item->setData(0, RoleStateImage, 0);
}

void FormatExerciseNode(QTreeWidgetItem *item)
{
    TExercise *exercise = Exercise(item);
    if (!exercise)
        return;
    item->setText(0, ExerciseText(*exercise));
    SetImage(item, ImgExercise);
    item->setData(0, RoleStateImage, 0);
}

void FormatDrillNode(QTreeWidgetItem *item)
{
    TEventLoader *drill = Drill(item);
    if (!drill)
        return;
    item->setText(0, DrillText(*drill));
    SetImage(item, DrillImage(drill->EventType));
    item->setData(0, RoleStateImage, drill->nonactive ? 5 : 0);
    if (drill->nonactive) {
        item->setForeground(0, QBrush(kInactiveDrillColor));
        item->setToolTip(0, QStringLiteral("Not active for the current keyboard layout"));
    } else {
        item->setData(0, Qt::ForegroundRole, QVariant());
        item->setToolTip(0, QString());
    }
}

void RenumberCourse(QTreeWidgetItem *courseNode)
{
    int number = 0;
    for (int i = 0; i < courseNode->childCount(); ++i) {
        QTreeWidgetItem *node = courseNode->child(i);
        if (TChapter *lesson = Lesson(node)) {
            lesson->ChapterNumber = ++number;
            FormatLessonNode(node);
        }
    }
}

void RescaleLesson(QTreeWidgetItem *lessonNode)
{
    TChapter *lesson = Lesson(lessonNode);
    if (!lesson)
        return;
    qint64 sum = 0;
    for (int i = 0; i < lessonNode->childCount(); ++i)
        if (TExercise *ex = Exercise(lessonNode->child(i)))
            sum += ex->VDuration;
    if (sum == 0)
        sum = 1;
    int number = 0;
    for (int i = 0; i < lessonNode->childCount(); ++i) {
        QTreeWidgetItem *node = lessonNode->child(i);
        TExercise *ex = Exercise(node);
        if (!ex)
            continue;
        ex->ExerciseNumber = ++number;
        const qint64 minutes = DivRoundHalfEven(qint64(lesson->VDuration) * ex->VDuration, sum);
        ex->SetDuration(int(std::clamp<qint64>(minutes, INT_MIN, INT_MAX)));
        FormatExerciseNode(node);
    }
}

void RescaleExercise(QTreeWidgetItem *exerciseNode)
{
    TExercise *ex = Exercise(exerciseNode);
    if (!ex)
        return;
    qint64 sum = 0;
    for (int i = 0; i < exerciseNode->childCount(); ++i)
        if (TEventLoader *d = Drill(exerciseNode->child(i)))
            sum += d->VDuration >= 1 ? d->VDuration / 60 : 0;
    if (sum == 0)
        sum = 1;
    FormatExerciseNode(exerciseNode);
    if (QTreeWidgetItem *lessonNode = exerciseNode->parent())
        FormatLessonNode(lessonNode);
    int number = 0;
    for (int i = 0; i < exerciseNode->childCount(); ++i) {
        QTreeWidgetItem *node = exerciseNode->child(i);
        TEventLoader *d = Drill(node);
        if (!d)
            continue;
        d->EventNumber = ++number;
        if (!ex->staticdurationsystem) {
            const qint64 own = d->VDuration >= 1 ? d->VDuration / 60 : 0;
            const qint64 minutes = DivRoundHalfEven(qint64(ex->VDuration) * own, sum);
            const int seconds = int(std::clamp<qint64>(minutes * 60, INT_MIN, INT_MAX));
            d->VDuration = seconds;
            d->VDurationRatio = seconds;
        }
        FormatDrillNode(node);
    }
}

} // namespace kv::app::TreeBuilder
