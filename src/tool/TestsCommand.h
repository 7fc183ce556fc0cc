#pragma once
#include <QStringList>
#include <QTextStream>

// kvtool tests [--home DIR] [--all] [--lang CODE]: the typing tests the chooser offers, in
// its order, as JSON. kvtool tests import FILE [--name N] [--save] [--home DIR]: the text a
// custom test would take from FILE; --save makes the test in the texts folder.
int RunTestsCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunTestsCommand(const QStringList &args);
