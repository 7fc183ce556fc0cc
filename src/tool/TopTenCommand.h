#pragma once
#include <QStringList>
#include <QTextStream>

// kvtool topten NAME [--add SCORE PLAYER] [--home DIR]: a game's top-ten list as JSON; --add
// enters a score as a finished game does, under the list's lock.
int RunTopTenCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunTopTenCommand(const QStringList &args);
