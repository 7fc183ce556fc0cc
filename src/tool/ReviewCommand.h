#pragma once
// "kvtool review": builds and dumps review databases, and makes review drill material.
#include <QStringList>
#include <QTextStream>

// args: the words after "review". 0 ok, 1 a failed build or a damaged database, 2 bad usage,
// a missing installation, course or file.
int RunReviewCommand(const QStringList &args);
int RunReviewCommand(const QStringList &args, QTextStream &out, QTextStream &err);
