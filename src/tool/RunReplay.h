#pragma once
// kvtool run without --plan: the drill, exercise or lessons run in an offscreen book window
// on a fake clock, answered by a script of keys.
#include <QStringList>
#include <QTextStream>

int RunReplayCommand(QStringList args, QTextStream &out, QTextStream &err);
// The drill keywords and whether they run or show the unavailable page.
int RunTypesCommand(QTextStream &out);
