#pragma once
// The installation folder the editor works on, and its first filling from the bundled one.
#include <QString>
#include <QStringList>

namespace kv::app {

// Folders that may hold the bundled installation, best first: beside the program
// ("data", "../share/kestrova"), then the source tree's data folder.
QStringList BundledDataCandidates();

// Makes sure folder exists; when it does not, copies the first existing bundled folder into it.
// False (with *error) when the folder is missing and could not be made or filled.
bool PrepareInstallFolder(const QString &folder, const QStringList &bundled, QString *error);

// Copies the tree under from into to (which is created); existing files are kept.
bool CopyTree(const QString &from, const QString &to, QString *error);

} // namespace kv::app
