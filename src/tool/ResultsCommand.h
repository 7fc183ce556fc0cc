#pragma once
// "kvtool results": a profile's results as CSV, read without writing anything.
#include <QStringList>
#include <QTextStream>

// args: the words after "results". 0 written, 1 some entries could not be read,
// 2 bad usage or no such profile.
int RunResultsCommand(const QStringList &args);
int RunResultsCommand(const QStringList &args, QTextStream &out, QTextStream &err);
