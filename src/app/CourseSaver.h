#pragma once
// Writing a changed course back to its file, and nothing else: every save of a course (Save
// All Changes, the introduced-keys dialog, structure edits) goes through
// CourseSaver::SaveCourseFile. Headless; questions go through kv::Dialogs().
#include <QHash>
#include <QString>
#include <QStringList>

#include "AiccExport.h"

namespace kv {
class TContents;
}

namespace kv::app {

// What the disk held under a name when it was looked at.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    static FileStamp Of(const QString &path);
    bool operator==(const FileStamp &) const = default;
};

// Copies file to file + ".bak" unless that exists already. The copy is written whole under a
// temporary name and then linked to the backup name, which never replaces anything: a backup
// is whole or absent, and the first one is kept. False with *error when none could be made
// (a ".bak" that is not a file counts as a failure).
bool MakeBackup(const QString &file, QString *error = nullptr);

// Writes a course in the server formats, as files named base + their suffix. False with
// *error saying every failure; *note says what the author should know of an export that
// worked (characters that could not be written as they are).
class ICourseExporter {
public:
    virtual ~ICourseExporter() = default;
    virtual bool Export(const kv::TContents &course, const QString &base, QString *error, QString *note) = 0;
};

// The AICC course structure files (and the server's settings files in the network edition's
// mode), with the policy and program version of the course environment.
class AiccExporter : public ICourseExporter {
public:
    bool Export(const kv::TContents &course, const QString &base, QString *error, QString *note) override;
    kv::AiccOptions options;
};

enum class SaveOutcome { Saved, Skipped, Failed };

struct CourseSaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString error;            // Failed: why
    QStringList exportErrors; // Saved, but an export did not work
    QStringList exportNotes;  // Saved and exported, with something to say (once per course)
};

class CourseSaver {
public:
    // courseFolder: where the course files are; rootPath: the program folder the server
    // exports are named from.
    explicit CourseSaver(const QString &courseFolder = QString(), const QString &rootPath = QString());

    void SetFolders(const QString &courseFolder, const QString &rootPath);
    QString PathOf(const kv::TContents &course) const;

    // Called after a course was read: how its file looked, and whether the reader complained
    // (then the course may hold only part of its file).
    void Remember(const kv::TContents *course, bool readWithProblems);
    void Forget(const kv::TContents *course);
    void ForgetAll();

    bool ostrelMode = false;
    bool aiccMode = false;
    // Not owned; nullptr = the AICC export.
    void SetExporter(ICourseExporter *exporter) { m_exporter = exporter; }

    // Writes the course to its file: refuses a course that could not be read over the file it
    // came from, asks before writing a partly read course or over a file another program
    // changed since, keeps the first backup, and exports after the file was written. The
    // caller marks the course's document saved when the outcome is Saved.
    CourseSaveResult SaveCourseFile(kv::TContents &course);

private:
    struct Known {
        FileStamp stamp;
        bool problems = false;
    };
    QString m_folder;
    QString m_root;
    QHash<const kv::TContents *, Known> m_known;
    ICourseExporter *m_exporter = nullptr;
};

} // namespace kv::app
