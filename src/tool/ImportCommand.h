#pragma once
// "kvtool import ktouch|gtypist IN OUT.cnt [--force] [--home DIR]": another tutor's course
// written as ours, with its texts in a folder beside it.
#include <QStringList>
#include <QTextStream>

// 0 written (the report on stdout), 1 the source could not be read or the course not written,
// 2 bad usage, a missing source, or an existing course without --force.
int RunImportCommand(const QStringList &args);
int RunImportCommand(const QStringList &args, QTextStream &out, QTextStream &err);
