/*
 * Builds the display texts of the course tree's nodes and reads back what a node stands for from
 * the model's item data. The text functions join numbers, titles and a translated minutes suffix.
 * The lookup functions all start from Level and Object, which read the RoleLevel and RoleObject
 * roles. The typed getters cast the stored pointer only when the level matches. The *Of functions
 * then climb Parent pointers from drill to exercise, lesson and course.
 */
#include "TreeBuilder.h"

#include <QCoreApplication>

#include "Chapter.h"
#include "Contents.h"
#include "DetailPages.h"
#include "DrillTable.h"
#include "DrillTables.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Services.h"
#include "StrUtils.h"

#include <QStringBuilder>
#include <QModelIndex>

namespace kv::app::TreeBuilder {
namespace {

// Gives the index of the first kDrillTypes entry whose keyword matches ignoring case, or -1 when
// none does; DrillImage turns -1 into the plain drill image.
int TypePosition(const QString &eventType)
{
    for (size_t i = 0; i < kDrillTypes.size(); ++i)
        if (kDrillTypes[i].keyword.compare(eventType, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

QString CourseTitle(const TContents &course)
{
    return course.Name.isEmpty() ? course.PureFileName : course.Name;
}

QString LessonText(const TChapter &lesson)
{
    // Lesson 2 titled "Basics" gives T(124), then "2 Basics", then the suffix filled with
    // LessonMinutes.
    return T(124) + QString::number(lesson.ChapterNumber) + u' ' + lesson.Title +
           QCoreApplication::translate("TreeBuilder", " (%1 min.)").arg(LessonMinutes(lesson));
}

// Texts are made for every node at start: built in one piece, and a "%1" in a user's title
// stays as it is.
QString ExerciseText(const TExercise &exercise)
{
    return QString::number(exercise.LessonNumber()) % u'.' % QString::number(exercise.ExerciseNumber) % u' ' %
           exercise.ExerciseType % QCoreApplication::translate("TreeBuilder", " (%1 min.)").arg(exercise.VDuration);
}

QString DrillText(const TEventLoader &drill)
{
    // Whole minutes, cut towards zero; a drill of a few seconds still takes time, so it does
    // not show "0" beside minutes that would then not add up to its exercise.
    // (A drill that is not active keeps its weight there, not seconds.)
    const QString minutes = !drill.nonactive && drill.VDuration >= 1 && drill.VDuration < 60
                                ? QStringLiteral("<1")
                                : QString::number(drill.VDuration / 60);
    // VDuration is in seconds: 150 gives 150 / 60 = 2 and shows "2", 45 on an active drill shows
    // "<1", and 0 shows "0".
    return QString::number(drill.LessonNumber()) % u'.' % QString::number(drill.ExerciseNumber()) % u'.' %
           QString::number(drill.EventNumber) % u' ' % DrillTypeCaption(drill.EventType) %
           QCoreApplication::translate("TreeBuilder", " (%1 min.)").arg(minutes);
}

int DrillImage(const QString &eventType)
{
    // Position ranges map to the TreeImage numbers: 0 and 5 give ImgMessage, 1–4 ImgKeyDrill, 6–7
    // ImgText, 8–11 ImgGame, 12–13 ImgReview and 14–15 ImgTest. Anything else, including -1 for an
    // unknown type, gives ImgDrill. For example, position 9 gives 14.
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

int Level(const QModelIndex &index)
{
    // An invalid index and a node without RoleLevel data both give LevelNone, so callers need no
    // separate validity check.
    const QVariant v = index.isValid() ? index.data(RoleLevel) : QVariant();
    return v.isValid() ? v.toInt() : LevelNone;
}

void *Object(const QModelIndex &index)
{
    // The node stores its object's address as a quintptr; it is turned back into a pointer here,
    // and an invalid index gives null.
    return index.isValid() ? reinterpret_cast<void *>(index.data(RoleObject).value<quintptr>()) : nullptr;
}

TContents *Course(const QModelIndex &index)
{
    // The level is checked before the cast, so a pointer is only cast to the class stored at that
    // level; any other level gives null.
    return Level(index) == LevelCourse ? static_cast<TContents *>(Object(index)) : nullptr;
}

TChapter *Lesson(const QModelIndex &index)
{
    return Level(index) == LevelLesson ? static_cast<TChapter *>(Object(index)) : nullptr;
}

TExercise *Exercise(const QModelIndex &index)
{
    return Level(index) == LevelExercise ? static_cast<TExercise *>(Object(index)) : nullptr;
}

TEventLoader *Drill(const QModelIndex &index)
{
    return Level(index) == LevelDrill ? static_cast<TEventLoader *>(Object(index)) : nullptr;
}

TExercise *ExerciseOf(const QModelIndex &index)
{
    switch (Level(index)) {
    case LevelExercise:
        return Exercise(index);
    case LevelDrill:
        // A drill reaches its exercise through its Parent pointer.
        return Drill(index)->Parent;
    default:
        return nullptr;
    }
}

TChapter *LessonOf(const QModelIndex &index)
{
    switch (Level(index)) {
    case LevelLesson:
        return Lesson(index);
    case LevelExercise:
    case LevelDrill: {
        // Exercise and drill nodes first find their exercise, then step to its Parent lesson.
        TExercise *ex = ExerciseOf(index);
        return ex ? ex->Parent : nullptr;
    }
    default:
        return nullptr;
    }
}

TContents *CourseOf(const QModelIndex &index)
{
    // A course node answers itself; every deeper node climbs through LessonOf, and levels without
    // a lesson give null.
    if (Level(index) == LevelCourse)
        return Course(index);
    TChapter *lesson = LessonOf(index);
    return lesson ? lesson->Parent : nullptr;
}

QStringList Problems(const QModelIndex &courseNode)
{
    // The problem list is read only from a valid index; otherwise the result is an empty list.
    return courseNode.isValid() ? courseNode.data(RoleProblems).toStringList() : QStringList();
}

} // namespace kv::app::TreeBuilder
