#pragma once
// "kvtool editor-settings": the editor profile's layout choice, course filter and interface
// language, read beside a running editor without writing anything.
#include <QStringList>
#include <QTextStream>

// args: the words after "editor-settings". 0 read, 1 the chosen layout file is not in the
// keyboard folder, 2 bad usage or no editor profile.
int RunEditorSettingsCommand(const QStringList &args);
int RunEditorSettingsCommand(const QStringList &args, QTextStream &out, QTextStream &err);
