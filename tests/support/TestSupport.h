#pragma once
// Shared pieces of the tests: temporary folders, file helpers, and a scripted dialogs double
// that fails the running test on any box it was not told to expect.
#include "Dialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace kvtest {

QString FixturePath(const QString &relative);
QString DataPath(const QString &relative = QString());
// tests/golden/<relative>: one folder per case with its input and expected output.
QString GoldenPath(const QString &relative = QString());
// The case folders of tests/golden/<format>, by name.
QStringList GoldenCases(const QString &format);
// A case folder's name as a test name: every character but letters and digits becomes "_".
std::string GoldenTestName(const QString &caseName);
// The expected output of a golden case. With KV_REGENERATE_GOLDEN=1 in the environment the
// produced bytes are written there first, which regenerates the case.
QByteArray GoldenExpected(const QString &expectedPath, const QByteArray &produced);

void WriteBytes(const QString &path, const QByteArray &bytes);
// Copies the folder from with all it holds to to (made as needed).
void CopyTree(const QString &from, const QString &to);
QByteArray ReadBytes(const QString &path);

// A real, small file system (tmpfs) for writes that run out of room, mounted in a mount
// namespace of the calling thread alone, so it vanishes with the test process and nothing else
// sees it. That needs root (as CI has); where it cannot be mounted Real() is false, the folder is
// a plain one, and Fill() makes its writes fail through the atomic writer's fault hook instead.
// Files put there before Fill() are written normally.
class FullDisk {
public:
    explicit FullDisk(qint64 bytes = 64 * 1024);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool Real() const { return m_mounted; }
    QString Why() const { return m_why; }  // when not real
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString &name) const { return m_dir.filePath(name); }
    void Fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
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
