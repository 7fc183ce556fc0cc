#pragma once
// "kvtool user": a user profile's results, bookmarks and typing statistics, read beside a
// running editor without writing anything.
#include <QStringList>
#include <QTextStream>

// args: the words after "user". 0 read, 1 read with damaged entries or statistics,
// 2 bad usage or no such profile.
int RunUserCommand(const QStringList &args);
int RunUserCommand(const QStringList &args, QTextStream &out, QTextStream &err);
