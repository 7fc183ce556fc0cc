#pragma once
// Windows-style sharing modes between processes, emulated with open-file-description locks on
// a lock file kept in a lock folder, never beside the data: "<installation>/.kvlocks" for a file
// below a folder that has one (the program settings make it at start), else the user's runtime
// folder. The lock file is named by a hash of the data file's canonical path, so every process
// finds the same one, and atomic replacement of the data file keeps the lock. An open is
// refused when another holder's sharing does not allow our access, or our sharing does not
// allow another holder's access; holders in the same process count as others, as they do on
// Windows. The last holder removes the lock file; an opener that finds its file removed
// meanwhile starts again on a new one.
#include <QByteArray>
#include <QString>

namespace kv {

enum class Access { Read = 1, Write = 2, ReadWrite = 3 };
enum class Share { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

class ShareLock {
public:
    ShareLock() = default;
    ~ShareLock();
    ShareLock(const ShareLock &) = delete;
    ShareLock &operator=(const ShareLock &) = delete;
    ShareLock(ShareLock &&other) noexcept;
    ShareLock &operator=(ShareLock &&other) noexcept;

    // False when another holder's sharing refuses us (or ours refuses them). Every open takes
    // the lock, fully shared ones too, so a later exclusive open sees them. A lock file that
    // cannot be made (a read-only lock folder) does not refuse a read; Held() then answers false.
    bool Acquire(const QString &dataPath, Access access, Share share);
    void Release();
    bool Held() const { return m_fd >= 0; }

    // The lock file of a data file (which need not exist yet).
    static QString LockPathFor(const QString &dataPath);
    // The name of the lock folder an installation keeps below its root.
    static QString InstallationLockFolderName() { return QStringLiteral(".kvlocks"); }
    // Makes root's lock folder, so files below root lock there; false when it cannot be made.
    static bool PrepareInstallation(const QString &root);
    // The folder for files outside any installation: "$XDG_RUNTIME_DIR/kestrova-locks", else
    // "<temp>/kestrova-locks-<uid>".
    static QString RuntimeLockFolder();

private:
    int m_fd = -1;
    QByteArray m_lockPath;  // removed by the last holder, so lock folders do not fill up
};

}  // namespace kv
