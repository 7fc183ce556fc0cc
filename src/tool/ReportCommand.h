#pragma once
#include <QStringList>
#include <QTextStream>

// kvtool report diploma|results: a learner's diploma or results report as PDF or PNG.
int RunReportCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunReportCommand(const QStringList &args);
