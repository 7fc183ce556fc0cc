#include "AtomicFile.h"

#include "PathResolver.h"

#include <QFileInfo>

namespace kv {

namespace {
std::function<bool(const QString &)> g_writeFault;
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
    m_file = std::make_unique<QSaveFile>(m_path);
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
    m_open = false;
    // QSaveFile buffers the last block and its commit() does not see a failed flush: on a
    // full disk a short file would replace the old one and report success. Flush first.
    if (WriteFault::Hit(m_path) || !m_file->flush() || m_file->error() != QFileDevice::NoError) {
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
    if (m_open && m_file)
        m_file->cancelWriting();
    m_open = false;
    m_file.reset();
}

bool AtomicWriter::WriteFile(const QString &path, QByteArrayView data, QString *error)
{
    AtomicWriter w(path);
    const bool ok = w.Open() && w.Write(data) && w.Commit();
    if (error)
        *error = ok ? QString() : w.ErrorString();
    return ok;
}

}  // namespace kv
