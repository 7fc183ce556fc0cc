#pragma once
// Windows-style sharing modes between processes, emulated with open-file-description locks on
// a companion file ("<name>.lck") beside the data file, so that atomic replacement of the data
// file keeps the lock. An open is refused when another holder's sharing does not allow our
// access, or our sharing does not allow another holder's access; holders in the same process
// count as others, as they do on Windows.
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

    // False when another holder's sharing refuses us (or ours refuses them). A lock file that
    // cannot be made (a read-only folder) does not refuse a read: nobody can write there. A
    // fully shared open (Share::ReadWrite) takes no lock while no lock file exists: nobody holds
    // the file in a way that could refuse it. Held() then answers false.
    bool Acquire(const QString &dataPath, Access access, Share share);
    void Release();
    bool Held() const { return m_fd >= 0; }

    static QString LockPathFor(const QString &dataPath);

private:
    int m_fd = -1;
};

}  // namespace kv
