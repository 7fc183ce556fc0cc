#include "FileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kv {
namespace {

// One byte per fact a holder announces; a shared lock on it says "I have it".
enum Byte : off_t { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3, kGuard = 4 };

bool SetLock(int fd, short type, off_t at, bool wait)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    int r;
    do {
        r = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (r < 0 && errno == EINTR);
    return r == 0;
}

// True when some other open file description holds a lock on the byte.
bool Taken(int fd, off_t at)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) < 0)
        return true;
    return fl.l_type != F_UNLCK;
}

}  // namespace

ShareLock::~ShareLock()
{
    Release();
}

ShareLock::ShareLock(ShareLock &&other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

ShareLock &ShareLock::operator=(ShareLock &&other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

QString ShareLock::LockPathFor(const QString &dataPath)
{
    return dataPath + QStringLiteral(".lck");
}

bool ShareLock::Acquire(const QString &dataPath, Access access, Share share)
{
    Release();
    const QByteArray lp = QFile::encodeName(LockPathFor(dataPath));
    // A fully shared open denies nobody; with no lock file nobody denies it either, so it
    // needs no lock file of its own (readers of course files leave no litter behind).
    const bool deniesNothing = share == Share::ReadWrite;
    int fd = ::open(lp.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && deniesNothing)
        return true;
    if (fd < 0)
        fd = ::open(lp.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(lp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return access == Access::Read;

    const bool wantRead = int(access) & int(Access::Read);
    const bool wantWrite = int(access) & int(Access::Write);
    const bool denyRead = !(int(share) & int(Share::Read));
    const bool denyWrite = !(int(share) & int(Share::Write));

    // The guard makes check-and-announce one step against other openers.
    if (!SetLock(fd, F_WRLCK, kGuard, true)) {
        ::close(fd);
        return access == Access::Read;
    }
    bool ok = !(wantRead && Taken(fd, kDeniesRead)) && !(wantWrite && Taken(fd, kDeniesWrite)) &&
              !(denyRead && Taken(fd, kHasRead)) && !(denyWrite && Taken(fd, kHasWrite));
    if (ok) {
        if (wantRead)
            ok = ok && SetLock(fd, F_RDLCK, kHasRead, false);
        if (wantWrite)
            ok = ok && SetLock(fd, F_RDLCK, kHasWrite, false);
        if (denyRead)
            ok = ok && SetLock(fd, F_RDLCK, kDeniesRead, false);
        if (denyWrite)
            ok = ok && SetLock(fd, F_RDLCK, kDeniesWrite, false);
    }
    SetLock(fd, F_UNLCK, kGuard, false);
    if (!ok) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void ShareLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);  // closing the description drops all its locks
        m_fd = -1;
    }
}

}  // namespace kv
