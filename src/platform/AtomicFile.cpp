/*
 * Rewrites files through QSaveFile, so a failed write leaves the old file in place. The call order
 * is Open, any number of Writes, then Commit; the destructor cancels when Commit was not reached.
 * The first failure is sticky: its message is kept and every later call returns false. Open first
 * asks PathResolver whether the path may be written, then clears stale temporaries of killed saves
 * in the target folder. WriteFault holds a process-wide predicate that can make chosen commits
 * fail.
 */
#include "AtomicFile.h"

#include "PathResolver.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kv {

namespace {
std::function<bool(const QString &)> g_writeFault;

}  // namespace

void RemoveStaleSaveLeftovers(const QString &folder)
{
    // QSaveFile's fallback temporary: the target's name, ".", six random letters of both cases.
    static const QRegularExpression leftover(QStringLiteral("^(.+)\\.(?=[A-Za-z]*[A-Z])(?=[A-Za-z]*[a-z])[A-Za-z]{6}$"));
    const QDir dir(folder);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleLeftoverSecs);
    // The glob narrows the list to names ending in a dot and six characters; hidden files are
    // included and symlinks are left out.
    const QStringList candidates = dir.entryList({QStringLiteral("*.??????")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : candidates) {
        const QRegularExpressionMatch m = leftover.match(name);
        const QFileInfo fi(dir.filePath(name));
        if (!m.hasMatch() || fi.lastModified().toUTC() > before)
            continue;
        const QFileInfo base(dir.filePath(m.captured(1)));
        // A leftover is removed only if its base name exists as a regular file that is not a
        // symlink.
        if (base.isFile() && !base.isSymLink())
            QFile::remove(fi.absoluteFilePath());
    }
}

void WriteFault::Set(std::function<bool(const QString &path)> fails)
{
    g_writeFault = std::move(fails);
}

bool WriteFault::Hit(const QString &path)
{
    return g_writeFault && g_writeFault(path);
}

AtomicWriter::AtomicWriter(const QString &path) : m_path(path) {}

AtomicWriter::~AtomicWriter()
{
    Cancel();
}

void AtomicWriter::Fail(const QString &why)
{
    // Only the first error message is kept. cancelWriting makes QSaveFile discard the temporary
    // instead of replacing the target.
    if (!m_failed)
        m_error = why;
    m_failed = true;
    if (m_file)
        m_file->cancelWriting();
}

bool AtomicWriter::Open()
{
    if (m_failed)
        return false;
    QString refused;
    if (!PathResolver::MayWrite(m_path, &refused)) {
        Fail(QStringLiteral("Cannot write ") + refused);
        return false;
    }
    // Stale leftovers are cleared before this writer creates its own temporary.
    RemoveStaleSaveLeftovers(QFileInfo(m_path).absolutePath());
    m_file = std::make_unique<QSaveFile>(m_path);
    // Without the direct-write fallback, a folder where no temporary can be made fails the open
    // instead of overwriting the target in place.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("Cannot write \"%1\": %2").arg(m_path, m_file->errorString()));
        return false;
    }
    m_open = true;
    return true;
}

bool AtomicWriter::Write(QByteArrayView data)
{
    if (m_failed || !m_open)
        return false;
    const qint64 n = m_file->write(data.data(), data.size());
    // A short write counts as a failure.
    if (n != data.size()) {
        Fail(QStringLiteral("Writing \"%1\" failed: %2").arg(m_path, m_file->errorString()));
        return false;
    }
    return true;
}

bool AtomicWriter::Commit()
{
    if (m_failed || !m_open)
        return false;
    // Clearing m_open first makes a second Commit return false and stops the destructor's Cancel
    // from acting on a committed file.
    m_open = false;
    // QSaveFile buffers the last block and its commit() does not see a failed flush: on a
    // full disk a short file would replace the old one and report success. Flush first.
    if (WriteFault::Hit(m_path) || !m_file->flush() || m_file->error() != QFileDevice::NoError) {
        // An injected fault sets no device error, so it is reported as a full disk.
        const QString why = m_file->error() != QFileDevice::NoError ? m_file->errorString()
                                                                    : QStringLiteral("No space left on device");
        m_file->cancelWriting();
        m_failed = true;
        m_error = QStringLiteral("Saving \"%1\" failed: %2").arg(m_path, why);
        return false;
    }
    if (!m_file->commit()) {
        m_failed = true;
        m_error = QStringLiteral("Saving \"%1\" failed: %2").arg(m_path, m_file->errorString());
        return false;
    }
    return true;
}

void AtomicWriter::Cancel()
{
    // cancelWriting is needed only while the file is still open; resetting m_file then discards
    // the QSaveFile. m_failed stays unchanged.
    if (m_open && m_file)
        m_file->cancelWriting();
    m_open = false;
    m_file.reset();
}

bool AtomicWriter::WriteFile(const QString &path, QByteArrayView data, QString *error)
{
    AtomicWriter w(path);
    // The steps short-circuit, so the first failing step ends the write; on success the error is
    // set to an empty string.
    const bool ok = w.Open() && w.Write(data) && w.Commit();
    if (error)
        *error = ok ? QString() : w.ErrorString();
    return ok;
}

}  // namespace kv
