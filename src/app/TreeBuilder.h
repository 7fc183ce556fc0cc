#pragma once
// The course tree: one branch per course (course, lessons, exercises, drills), the texts and
// images of its nodes, and the renumbering and rescaling after changes. The nodes of a branch
// work out their texts and images when the view asks for them.
#include <QColor>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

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

// ---- node data ----
int Level(const QTreeWidgetItem *item);
void *Object(const QTreeWidgetItem *item);
kv::TContents *Course(const QTreeWidgetItem *item);
kv::TChapter *Lesson(const QTreeWidgetItem *item);
kv::TExercise *Exercise(const QTreeWidgetItem *item);
kv::TEventLoader *Drill(const QTreeWidgetItem *item);
void SetData(QTreeWidgetItem *item, int level, void *object);
// The course, lesson and exercise the node belongs to (null where the level is above).
kv::TContents *CourseOf(const QTreeWidgetItem *item);
kv::TChapter *LessonOf(const QTreeWidgetItem *item);
kv::TExercise *ExerciseOf(const QTreeWidgetItem *item);

// ---- building ----
// Adds the branch of one course at the end of the tree; counts each exercise's drills that
// are not active and makes every drill's parent its exercise.
QTreeWidgetItem *AddCourseBranch(QTreeWidget *tree, kv::TContents *course);
// The same branch, in no tree yet (the caller adds it or deletes it). A course that read with
// problems gets a marked picture and the problems as its tip.
QTreeWidgetItem *MakeCourseBranch(kv::TContents *course, const QStringList &problems = {});
// What went wrong reading the course of a course node (empty for a clean one).
QStringList Problems(const QTreeWidgetItem *courseNode);

// ---- formatting ----
// Brings the node's text, image, state image, colour and tip up to date with its object
// (nothing when the node is of another level).
void FormatCourseNode(QTreeWidgetItem *item);
void FormatLessonNode(QTreeWidgetItem *item);
void FormatExerciseNode(QTreeWidgetItem *item);
void FormatDrillNode(QTreeWidgetItem *item);

// ---- updates after changes ----
// Lessons of a course node get the numbers 1, 2, 3 ... in tree order.
void RenumberCourse(QTreeWidgetItem *courseNode);
// The lesson's minutes are shared among its exercises in proportion to their minutes.
void RescaleLesson(QTreeWidgetItem *lessonNode);
// Drills are renumbered and, outside the static system, share the exercise's minutes.
void RescaleExercise(QTreeWidgetItem *exerciseNode);

} // namespace TreeBuilder
} // namespace kv::app
