/*
 * Resolves the fixture, golden and data folders from build-time roots, reads and writes whole
 * files under gtest assertions, and provides two scoped doubles. FullDisk isolates the thread's
 * mount table once, then mounts a size-limited tmpfs over its temporary folder. Fill() writes into
 * that tmpfs until a write comes up short or, with nothing mounted, installs a WriteFault
 * predicate for paths under the folder. The destructor clears that hook and detaches the mount.
 * ExpectDialogs installs itself as the dialogs implementation, and on destruction restores the
 * previous one before checking that nothing expected is left.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace kvtest {

QString FixturePath(const QString &relative)
{
    // The relative part is appended after a '/' without checking it, so an empty relative gives
    // the fixtures root with a trailing slash.
    return QStringLiteral(KV_FIXTURES_DIR) + u'/' + relative;
}

QString GoldenPath(const QString &relative)
{
    const QString root = QStringLiteral(KV_FIXTURES_DIR "/../golden");
    // An empty relative gives the bare root, with no trailing slash.
    return relative.isEmpty() ? root : root + u'/' + relative;
}

QStringList GoldenCases(const QString &format)
{
    // Only subfolders are listed, sorted by name, so generated tests come in a stable order. A
    // missing format folder gives an empty list.
    return QDir(GoldenPath(format)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

std::string GoldenTestName(const QString &caseName)
{
    std::string name;
    // Each UTF-16 unit becomes exactly one char. Only ASCII letters and digits survive, so
    // "tab-1ö" gives "tab_1_" and a surrogate pair gives "__".
    for (QChar c : caseName)
        name += c.unicode() < 128 && c.isLetterOrNumber() ? char(c.unicode()) : '_';
    return name;
}

QByteArray GoldenExpected(const QString &expectedPath, const QByteArray &produced)
{
    // Only the exact value 1 rewrites the file. The read that follows then returns the bytes just
    // written, so a regenerating run always matches. A missing expected file reads as empty.
    if (qEnvironmentVariableIntValue("KV_REGENERATE_GOLDEN") == 1)
        WriteBytes(expectedPath, produced);
    return ReadBytes(expectedPath);
}

QString DataPath(const QString &relative)
{
    return relative.isEmpty() ? QStringLiteral(KV_DATA_DIR) : QStringLiteral(KV_DATA_DIR) + u'/' + relative;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first, so callers may write nested paths such as
    // "EN_QWERTY.cst/x".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A fatal assertion in a void helper returns from this helper only; the calling test goes on
    // after the failure is recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void CopyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Folders are recursed into; files go through QFile::copy, which refuses to overwrite, so an
    // existing destination file fails the assertion.
    for (const QFileInfo &fi : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            CopyTree(fi.filePath(), to + u'/' + fi.fileName());
        else
            ASSERT_TRUE(QFile::copy(fi.filePath(), to + u'/' + fi.fileName())) << fi.filePath().toStdString();
    }
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

FullDisk::FullDisk(qint64 bytes)
{
    // Once per thread: a private copy of the mount table, changes to it not passed on.
    static thread_local const QString isolated = [] {
        // The static thread_local lambda runs once per thread, so later FullDisk objects reuse its
        // result, including a failure message.
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
        // Marking every mount recursively private keeps the tmpfs mounted below from propagating
        // out of this namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mount --make-rprivate: ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }();
    m_why = isolated;
    // Real() stays false here; when only the temporary folder failed, m_why stays empty.
    if (!m_why.isEmpty() || !m_dir.isValid())
        return;
    // With the default 64 * 1024 the options read "size=65536,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("kvtest", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0)
        m_why = QStringLiteral("mount tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
    else
        m_mounted = true;
}

FullDisk::~FullDisk()
{
    // The hook is cleared whether or not Fill() set it.
    kv::WriteFault::Set(nullptr);
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void FullDisk::Fill()
{
    if (!m_mounted) {
        const QString root = m_dir.path() + u'/';
        // The prefix includes the trailing '/', so the folder itself and siblings whose names
        // merely start with it are not matched.
        kv::WriteFault::Set([root](const QString &path) { return path.startsWith(root); });
        return;
    }
    // Unbuffered, so each short write shows the moment the file system is full.
    std::FILE *f = std::fopen(QFile::encodeName(m_dir.path() + QStringLiteral("/.filler")).constData(), "wb");
    ASSERT_NE(f, nullptr);
    // Buffering must be switched off before the first write to take effect.
    std::setvbuf(f, nullptr, _IONBF, 0);
    const QByteArray block(512, 'x');
    // The loop stops at the first fwrite that does not take the whole 512-byte block.
    while (std::fwrite(block.constData(), 1, block.size(), f) == size_t(block.size())) {
    }
    std::fclose(f);
}

ExpectDialogs::ExpectDialogs() : m_old(kv::SetDialogs(this))
{
    // Default for a box nobody scripted: a non-fatal failure naming it, so the test continues.
    OnUnexpected = [](const QString &what) { ADD_FAILURE() << "unexpected " << what.toStdString(); };
}

ExpectDialogs::~ExpectDialogs()
{
    // The previous dialogs go back first, so a failing check below still leaves later tests with
    // the original implementation.
    kv::SetDialogs(m_old);
    EXPECT_EQ(Pending(), 0) << "expected dialogs were not shown";
}

}  // namespace kvtest
