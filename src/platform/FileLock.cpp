#include "FileLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

bool IsDir(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One name per file whatever way it is reached; a file not made yet is named by its folder's
// canonical form, so its creator and later openers agree.
QString CanonicalPath(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    if (!c.isEmpty())
        return c;
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (dir.isEmpty() ? QDir::cleanPath(fi.absolutePath()) : dir) + u'/' + fi.fileName();
}

// The nearest installation lock folder above the file, else the runtime folder.
QString LockFolderOf(const QString &canonical)
{
    QString dir = canonical.left(canonical.lastIndexOf(u'/'));
    for (;;) {
        const QString candidate = (dir.isEmpty() ? QString() : dir) + u'/' + ShareLock::InstallationLockFolderName();
        if (IsDir(candidate))
            return candidate;
        if (dir.isEmpty())
            break;
        dir.truncate(dir.lastIndexOf(u'/'));
    }
    return ShareLock::RuntimeLockFolder();
}

// True while the name still leads to the open file (its last holder may have removed it).
bool StillNamed(int fd, const QByteArray &path)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// A private folder of ours: made when missing, refused when someone else owns it.
bool EnsurePrivateFolder(const QString &folder)
{
    const QByteArray f = QFile::encodeName(folder);
    if (::mkdir(f.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    return ::lstat(f.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

ShareLock::~ShareLock()
{
    Release();
}

ShareLock::ShareLock(ShareLock &&other) noexcept : m_fd(other.m_fd), m_lockPath(std::move(other.m_lockPath))
{
    other.m_fd = -1;
}

ShareLock &ShareLock::operator=(ShareLock &&other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        m_lockPath = std::move(other.m_lockPath);
        other.m_fd = -1;
    }
    return *this;
}

QString ShareLock::RuntimeLockFolder()
{
    // Only our own runtime folder (after su the variable may still name another user's).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st;
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
        ::stat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
        return QDir::cleanPath(runtime) + QStringLiteral("/kestrova-locks");
    return QDir::tempPath() + QStringLiteral("/kestrova-locks-%1").arg(::geteuid());
}

bool ShareLock::PrepareInstallation(const QString &root)
{
    const QString folder = QDir::cleanPath(root) + u'/' + InstallationLockFolderName();
    if (!QDir().mkpath(folder) || !IsDir(folder))
        return false;
    // Everyone who uses the installation locks here, as in a shared temporary folder.
    ::chmod(QFile::encodeName(folder).constData(), 01777);
    return true;
}

QString ShareLock::LockPathFor(const QString &dataPath)
{
    const QString canonical = CanonicalPath(dataPath);
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha1).toHex();
    return LockFolderOf(canonical) + u'/' + QString::fromLatin1(hash) + QStringLiteral(".lck");
}

bool ShareLock::Acquire(const QString &dataPath, Access access, Share share)
{
    Release();
    const QString lockPath = LockPathFor(dataPath);
    const QString folder = lockPath.left(lockPath.lastIndexOf(u'/'));
    const bool shared = folder.endsWith(InstallationLockFolderName());
    if (!shared && !EnsurePrivateFolder(folder))
        return access == Access::Read;
    const QByteArray lp = QFile::encodeName(lockPath);
    const bool wantRead = int(access) & int(Access::Read);
    const bool wantWrite = int(access) & int(Access::Write);
    const bool denyRead = !(int(share) & int(Share::Read));
    const bool denyWrite = !(int(share) & int(Share::Write));

    int fd = -1;
    for (int attempt = 0;; ++attempt) {
        fd = ::open(lp.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0 && shared)
            (void)::fchmod(fd, 0666);  // other users of the installation lock the same file
        if (fd < 0)
            fd = ::open(lp.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return access == Access::Read;
        // The guard makes check-and-announce one step against other openers.
        if (!SetLock(fd, F_WRLCK, kGuard, true)) {
            ::close(fd);
            return access == Access::Read;
        }
        if (StillNamed(fd, lp))
            break;
        ::close(fd);  // its last holder removed it meanwhile: the next opener makes a new one
        if (attempt == 100)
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
    m_lockPath = lp;
    return true;
}

void ShareLock::Release()
{
    if (m_fd < 0)
        return;
    // The last holder (no other description locks any byte) removes the file while it holds
    // every byte, so an opener waiting on the guard sees it gone and starts again.
    struct flock all = {};
    all.l_type = F_WRLCK;
    all.l_whence = SEEK_SET;
    all.l_start = 0;
    all.l_len = kGuard + 1;
    if (fcntl(m_fd, F_OFD_SETLK, &all) == 0 && StillNamed(m_fd, m_lockPath))
        ::unlink(m_lockPath.constData());
    ::close(m_fd);  // closing the description drops all its locks
    m_fd = -1;
    m_lockPath.clear();
}

}  // namespace kv
