#pragma once
// The pictures of the course tree, drawn here so the editor carries no image files.
#include <QIcon>

namespace kv::app {

// Image numbers the tree uses.
enum TreeImage : int {
    ImgCourseOpen = 0,
    ImgLesson = 1,
    ImgExercise = 2,
    ImgDrill = 3,
    ImgKeyDrill = 4,
    ImgMessage = 5,
    ImgText = 8,
    ImgReview = 10,
    ImgTest = 12,
    ImgCourse = 13,
    ImgGame = 14,
    TreeImageCount = 15
};

// Image n of the tree's list (an empty icon outside 0..14).
QIcon TreeIcon(int index);
// A course node: image 13, image 0 while selected.
QIcon CourseNodeIcon();
// A course whose file read with errors: the closed book with a red warning mark.
QIcon DamagedCourseIcon();

} // namespace kv::app
