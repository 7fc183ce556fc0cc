#pragma once
// "kvtool course edit": structure and introduced-keys edits, the same the editor makes.
#include <QStringList>
#include <QTextStream>

namespace kv {
class CourseDocument;
}

// Applies ops (the words after IN OUT) in order. 0 done, 1 an edit could not be made (named on
// err), 2 bad usage. Places count from 1: "L", "L.E", "L.E.D".
int ApplyCourseEdits(kv::CourseDocument &doc, const QStringList &ops, QTextStream &err);

extern const char *const kCourseEditUsage;
