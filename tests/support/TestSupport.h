#pragma once
// Shared pieces of the tests: temporary folders, file helpers, and a scripted dialogs double
// that fails the running test on any box it was not told to expect.
#include "Dialogs.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kvtest {

QString FixturePath(const QString &relative);
QString DataPath(const QString &relative = QString());
// tests/golden/<relative>: one folder per case with its input and expected output.
QString GoldenPath(const QString &relative = QString());

void WriteBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadBytes(const QString &path);

// A folder on a full disk: a 64 KB tmpfs mounted over a temporary folder when the test may
// mount one (CI runs as root), else a plain folder whose writes fail through the atomic
// writer's fault hook. Files put there before Fill() are written normally.
class FullDisk {
public:
    explicit FullDisk(qint64 bytes = 64 * 1024);
    ~FullDisk();
    QString Path() const { return m_dir.path(); }
    bool Real() const { return m_mounted; }
    void Fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Installs itself for its lifetime; at the end, every expectation must have been met.
class ExpectDialogs : public kv::ScriptedDialogs {
public:
    ExpectDialogs();
    ~ExpectDialogs() override;

private:
    kv::IDialogs *m_old;
};

}  // namespace kvtest
