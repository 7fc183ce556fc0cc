#pragma once
#include <QStringList>
#include <QTextStream>

// kvtool plan COURSE [--home DIR] [--format text|html|pdf|png] [--out FILE] [--date YYYY-MM-DD]:
// the course's lesson plan. Text and HTML go to standard output unless --out names a file; PDF
// and PNG (the HTML drawn 800 pixels wide) need --out. With --out a JSON summary is printed.
int RunPlanCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunPlanCommand(const QStringList &args);
