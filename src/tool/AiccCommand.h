#pragma once
#include <QStringList>
#include <QTextStream>

// kvtool aicc COURSE --out DIR [--ostrel] [--home DIR]: writes the course's AICC files into DIR
// (with --ostrel also the server's settings files) and says what was written as JSON.
int RunAiccCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunAiccCommand(const QStringList &args);
