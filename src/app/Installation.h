#pragma once
// The installation folder the editor works on, and its first filling from the bundled one.
#include <QString>
#include <QStringList>

namespace kv::app {

// Folders that may hold the bundled installation, best first: beside the program
// ("data", "../share/kestrova"), then the source tree's data folder.
QStringList BundledDataCandidates();

// Makes sure folder holds an installation; when it is missing or empty, copies the first
// existing bundled folder into it. False (with *error) when it could not be made or filled, or
// when it holds other things but no language file (so nothing could be shown in its words).
bool PrepareInstallFolder(const QString &folder, const QStringList &bundled, QString *error);

// What the editor cannot start without that folder lacks, named for the author (empty when
// nothing is missing): a language file and a policy file.
QStringList MissingInstallFiles(const QString &folder);

// Whether the editor can write the file at path: its folder takes new files, and an existing
// path is a file that opens for writing. False with the reason in *reason.
bool CanWrite(const QString &path, QString *reason);

// Copies the tree under from into to (which is created); existing files are kept.
bool CopyTree(const QString &from, const QString &to, QString *error);

} // namespace kv::app
