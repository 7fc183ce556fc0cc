#pragma once
// "kvtool course dump|save" and "kvtool catalogue": courses as the editor reads and writes them.
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace kv {
class TContents;
}

// The course as JSON with its lessons, exercises and drills, keys in a fixed order.
QString CourseToJson(kv::TContents &course);

// args: the words after "course". 0 done, 1 a file could not be read or written, 2 bad usage.
int RunCourseCommand(const QStringList &args);
int RunCourseCommand(const QStringList &args, QTextStream &out, QTextStream &err);

// args: the words after "catalogue". 0 every course loaded, 1 some could not be read, 2 bad usage.
int RunCatalogueCommand(const QStringList &args);
int RunCatalogueCommand(const QStringList &args, QTextStream &out, QTextStream &err);
