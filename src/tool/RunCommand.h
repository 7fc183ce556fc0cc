#pragma once
// "kvtool run FILE L.E.D --plan": a drill of a course built as a run would build it, without
// a window: parameters, goals, durations and its text.
#include <QStringList>
#include <QTextStream>

// args: the words after "run". 0 built, 1 the drill reported errors, 2 bad usage or missing input.
int RunRunCommand(const QStringList &args);
int RunRunCommand(const QStringList &args, QTextStream &out, QTextStream &err);
