#pragma once
// "kvtool drill": the drill page's edits on one drill of a course file, without the editor.
#include <QStringList>
#include <QTextStream>

// args: the words after "drill". 0 done, 1 an edit was refused or the course could not be
// written, 2 bad usage or a missing course or drill.
int RunDrillCommand(const QStringList &args);
int RunDrillCommand(const QStringList &args, QTextStream &out, QTextStream &err);
