#pragma once
// "kvtool keyboard FILE --png OUT": the on-screen keyboard of a layout as a picture, with marks.
#include <QStringList>
#include <QTextStream>

// args: the words after "keyboard". 0 written, 1 the layout cannot be loaded or the picture
// cannot be written, 2 bad usage. Needs a QGuiApplication (kvtool makes one, offscreen).
int RunKeyboardCommand(const QStringList &args);
int RunKeyboardCommand(const QStringList &args, QTextStream &out, QTextStream &err);
