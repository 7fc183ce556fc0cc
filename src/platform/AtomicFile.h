#pragma once
// Whole-file rewrites: the data goes to a temporary file in the same folder, which replaces
// the old file only when every byte was written. A failed write keeps the old file.
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>

namespace kv {

// Tests where no small file system can be mounted make chosen commits fail as a full disk
// would: the old file stays and the writer reports the failure.
struct WriteFault {
    static void Set(std::function<bool(const QString &path)> fails);
    static bool Hit(const QString &path);
};

class AtomicWriter {
public:
    explicit AtomicWriter(const QString &path);
    ~AtomicWriter();  // without Commit the old file stays as it was

    bool Open();
    // Sticky: after one failed or short write every later call fails and Commit fails.
    bool Write(QByteArrayView data);
    bool Commit();
    void Cancel();

    bool Failed() const { return m_failed; }
    QString ErrorString() const { return m_error; }
    QString Path() const { return m_path; }

    // Open, write and commit in one.
    static bool WriteFile(const QString &path, QByteArrayView data, QString *error = nullptr);

private:
    void Fail(const QString &why);
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    bool m_failed = false;
    bool m_open = false;
    QString m_error;
};

// Where the file system has no anonymous temporary files, a save killed half-way leaves
// "<target>.XXXXXX" beside its target. Such files of existing targets in folder, untouched for
// two minutes, are removed; AtomicWriter::Open does it for the folder it writes into.
void RemoveStaleSaveLeftovers(const QString &folder);
// How long a leftover of a killed write must have been untouched before it is cleared: a
// write running now keeps touching its own.
constexpr qint64 kStaleLeftoverSecs = 120;

}  // namespace kv
