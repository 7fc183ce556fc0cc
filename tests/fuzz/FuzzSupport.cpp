/*
 * Gives the fuzz targets a private scratch folder, file helpers and the per-input service setup.
 * FreshDir creates one ProcessFolder on its first call, as a function-local static. On every call
 * it empties and re-creates that folder's "in" subfolder, so each input starts in an empty folder;
 * WriteInput and LoadLayoutInput write there. InputScope installs the fake clock and seeded random
 * and puts the old ones back in its destructor; the text source and error logger are reset to
 * empty instead. Fail prints and aborts, which the fuzzer treats as a crash.
 */
#include "FuzzSupport.h"

#include "KeyDataExt.h"
#include "Services.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace kvfuzz {

namespace {

QString TextOf(int number)
{
    // The text source InputScope installs: number 12 reads as "T12".
    return QStringLiteral("T%1").arg(number);
}

// The process's own folder "kvfuzz-<pid>" in the temporary folder, removed at exit. A crash
// leaves its folder behind; the next run removes the folders of processes that are gone.
class ProcessFolder {
public:
    ProcessFolder()
    {
        const QDir tmp(QDir::tempPath());
        for (const QString &name : tmp.entryList({QStringLiteral("kvfuzz-*")}, QDir::Dirs)) {
            bool ok = false;
            // mid(7) skips the seven characters of "kvfuzz-"; a rest that is no number fails
            // toLongLong and the folder is left alone.
            const qint64 pid = name.mid(7).toLongLong(&ok);
            // Signal 0 sends nothing and only tests the process; only ESRCH, no such process, lets
            // the folder go, so folders of live processes stay.
            if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                QDir(tmp.filePath(name)).removeRecursively();
        }
        path = tmp.filePath(QStringLiteral("kvfuzz-%1").arg(::getpid()));
        // A leftover folder with this same pid is removed first, so the run starts empty.
        QDir(path).removeRecursively();
        if (!QDir().mkpath(path))
            Fail("the temporary folder cannot be made", path);
    }
    ~ProcessFolder() { QDir(path).removeRecursively(); }

    QString path;
};

}  // namespace

QString FreshDir()
{
    // Made on the first call only and removed when statics are destroyed at normal exit.
    static ProcessFolder root;
    QDir in(root.path + QStringLiteral("/in"));
    // Removal then re-creation, so no file of the previous input is seen by this one.
    in.removeRecursively();
    if (!QDir().mkpath(in.path()))
        Fail("the input folder cannot be made", in.path());
    return in.path();
}

QString FreshSubDir(const QString &path)
{
    if (!QDir().mkpath(path))
        Fail("a folder cannot be made", path);
    return path;
}

QString WriteInput(const QString &dir, const QString &name, const uint8_t *data, size_t size)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    // A short write fails just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        Fail("the input cannot be written", path);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::shared_ptr<kv::TKeyDataExt> LoadLayoutInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInput(FreshDir(), QStringLiteral("fz.kbd"), data, size);
    // The load status is never looked at; only a null result stops the caller.
    int result = 0;
    return kv::LoadKeyData(path, &result);
}

// The old clock and random are taken in the initializer list, before the body runs, so the
// destructor can restore them.
InputScope::InputScope() : m_oldClock(kv::SetClock(&m_clock)), m_oldRandom(kv::SetRandom(&m_random))
{
    dialogs.AllowAnyMessages();
    // Unexpected dialogs are swallowed rather than failing the input.
    dialogs.OnUnexpected = [](const QString &) {};
    kv::SetTextSource(TextOf);
    kv::SetErrorLogger([](int, const QString &) {});
}

InputScope::~InputScope()
{
    kv::SetErrorLogger({});
    kv::SetTextSource({});
    kv::SetRandom(m_oldRandom);
    kv::SetClock(m_oldClock);
}

void Fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "kvfuzz: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(detail));
    std::fflush(stderr);
    // SIGABRT makes the fuzzer report a crash and keep the input.
    std::abort();
}

}  // namespace kvfuzz
