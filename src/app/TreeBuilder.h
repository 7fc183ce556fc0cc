#pragma once
// The course tree's nodes: their texts and images, and what a node of the course tree model
// stands for (see CourseTreeModel).
#include <QColor>
#include <QString>
#include <QStringList>

class QModelIndex;

namespace kv {
class TContents;
class TChapter;
class TExercise;
class TEventLoader;
} // namespace kv

namespace kv::app {

enum NodeLevel : int { LevelNone = -1, LevelCourse = 0, LevelLesson = 1, LevelExercise = 2, LevelDrill = 3 };

// Item data roles of a node.
enum NodeRole : int {
    RoleLevel = 0x0101,      // NodeLevel
    RoleObject = 0x0102,     // the model object (quintptr)
    RoleImage = 0x0103,      // image number of the node
    RoleStateImage = 0x0104, // 5 for a drill not active for the current layout, else 0
    RoleProblems = 0x0105,   // a course node: what went wrong reading its file (QStringList)
};

// Grey of drills that do not run with the current layout.
inline const QColor kInactiveDrillColor = QColor(0x80, 0x80, 0x80);

namespace TreeBuilder {

// ---- node texts and images ----
// The course's name; its file name when it has none, so no course shows as a blank line.
QString CourseTitle(const kv::TContents &course);
QString LessonText(const kv::TChapter &lesson);
QString ExerciseText(const kv::TExercise &exercise);
QString DrillText(const kv::TEventLoader &drill);
// Image of a drill by the position of its type in the drill type list.
int DrillImage(const QString &eventType);

// ---- node data (any index of the course tree model) ----
int Level(const QModelIndex &index);
void *Object(const QModelIndex &index);
kv::TContents *Course(const QModelIndex &index);
kv::TChapter *Lesson(const QModelIndex &index);
kv::TExercise *Exercise(const QModelIndex &index);
kv::TEventLoader *Drill(const QModelIndex &index);
// The course, lesson and exercise the node belongs to (null where the level is above).
kv::TContents *CourseOf(const QModelIndex &index);
kv::TChapter *LessonOf(const QModelIndex &index);
kv::TExercise *ExerciseOf(const QModelIndex &index);
// What went wrong reading the course of a course node (empty for a clean one).
QStringList Problems(const QModelIndex &courseNode);

} // namespace TreeBuilder
} // namespace kv::app
