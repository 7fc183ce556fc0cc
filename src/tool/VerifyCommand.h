#pragma once
// "kvtool verify": the study-material check of the editor for authors' scripts and CI.
#include <QStringList>
#include <QTextStream>

// args: the words after "verify". 0 no errors, 1 errors found, 2 bad usage, a missing
// installation or layout, or a course that is not there.
int RunVerifyCommand(const QStringList &args);
int RunVerifyCommand(const QStringList &args, QTextStream &out, QTextStream &err);
