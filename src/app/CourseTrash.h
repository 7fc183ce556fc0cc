#pragma once
// Deleting a course moves its files to the desktop's trash, where the author can get them back.
#include <QString>
#include <QStringList>

namespace kv {
class TContents;
}

namespace kv::app {

struct TrashedCourse {
    // The course file is in the trash; when false nothing was moved (error says why).
    bool ok = false;
    QString error;
    // "original -> place in the trash", the course file first.
    QStringList moved;
    // Files that go with the course but stayed where they were, each with the reason.
    QStringList kept;
};

// What goes with the course file: its ".bak", and the text folder an import made for it (the
// folder named after the course, when one of its drills reads a text from there).
QStringList CourseCompanions(const kv::TContents &course, const QString &courseFile);

// The course file first: when it cannot go, nothing else does.
TrashedCourse MoveCourseToTrash(const kv::TContents &course, const QString &courseFile);

} // namespace kv::app
