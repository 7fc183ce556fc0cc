#pragma once
// Turns names found in data files (written on Windows: backslashes, any letter case, drive
// letters) into local paths, and keeps the editor's writes inside the installation folder.
#include <QString>
#include <QStringList>

namespace kv {

class PathResolver {
public:
    // True for "C:\x", "\\server\share\x" and the like: such names count as missing here.
    static bool IsForeignAbsolute(QStringView name);

    // The local path of name relative to base (an absolute folder). Each component is matched
    // exactly or else without regard to case. For a name that does not exist, the path of the
    // longest existing prefix with the rest as written (slashes normalised) is returned, so a
    // new file lands where the name says. Foreign absolute names give an empty string.
    static QString Resolve(const QString &base, QStringView name);
    // Resolve and check that the result exists.
    static bool Find(const QString &base, QStringView name, QString *found = nullptr);

    // True when path (after cleaning) lies inside root or is root itself.
    static bool IsInside(const QString &root, const QString &path);
    // The one rule for every file a data file names, for reading and writing alike: the
    // resolved path of name below base (it need not exist), or empty with *error naming the
    // file and why when the name is foreign, or absolute, "..", or a link leading out of root.
    static QString Confine(const QString &root, const QString &base, QStringView name,
                           QString *error = nullptr);
    // Confine, and the result must exist. False with *error empty when it does not (foreign
    // names count as missing, as in Find); false with *error set when the name is refused.
    static bool FindConfined(const QString &root, const QString &base, QStringView name, QString *found,
                             QString *error = nullptr);
    // The folder a data file's names must stay in: the installation when folder lies inside it,
    // else folder itself (a course or layout opened from elsewhere keeps to its own folder).
    static QString ConfinementRoot(const QString &installFolder, const QString &folder);

    // The folders the program writes below (the installation and its data folder), set by the
    // program settings at start. While none is set (a library on its own, a tool writing where
    // its command line says) writes are not confined.
    static void SetWriteRoots(const QStringList &roots);
    static QStringList WriteRoots();
    // A file the user picked in a file dialog may be written wherever it is.
    static void AllowUserChosen(const QString &path);
    // Whether the writers may create or change path: inside a write root (links followed) or
    // picked by the user. *error says why not. Every writer class asks this before it writes.
    static bool MayWrite(const QString &path, QString *error = nullptr);

    // Names of the entries of folder matching a wildcard pattern ("*.cnt"; matched without
    // regard to case), sorted without regard to case so every run sees the same order.
    static QStringList ListSorted(const QString &folder, const QString &pattern, bool filesOnly = true);
};

}  // namespace kv
