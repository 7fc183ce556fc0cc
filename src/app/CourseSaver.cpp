/*
 * Writes course files cautiously, then exports them. FileStamp records what stat reports for a
 * name (size, modification time in nanoseconds, inode), so that two stamps compare equal only when
 * none of these changed. MakeBackup makes a single ".bak" once, from a temporary copy that is
 * synced and then hard-linked. CourseSaver keys a Known record by course pointer, holding the
 * stamp from the last read or save and whether the reader complained. SaveCourseFile checks the
 * load status, that flag and the stamp, backs up, writes, stamps again and then runs the exports.
 * A course that was never passed to Remember is saved without either question.
 */
#include "CourseSaver.h"

#include <QCoreApplication>

#include "Contents.h"
#include "Dialogs.h"
#include "PathResolver.h"
#include "Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::app {

FileStamp FileStamp::Of(const QString &path)
{
    FileStamp s;
    struct stat st;
    // When stat fails the stamp stays at its defaults (exists false), so any two missing files
    // compare equal.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    // Example: 10 s and 5 ns give 10000000005.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The inode tells apart a file replaced under the same name, even when its size and time
    // match.
    s.inode = st.st_ino;
    return s;
}

bool MakeBackup(const QString &file, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString backup = file + QStringLiteral(".bak");
    const QFileInfo existing(backup);
    // exists() follows links, so isSymLink also catches a dangling link at the backup name; isFile
    // is false for it, so it counts as a failure.
    if (existing.exists() || existing.isSymLink())
        return existing.isFile() ? true : fail(backup + QStringLiteral(" is not a file"));
    QFile source(file);
    if (!source.exists())
        return true; // nothing to keep
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("backup: ") + source.errorString());
    // The whole source is read into memory before the temporary file is made.
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return fail(QStringLiteral("backup: ") + source.errorString());

    // The temporary file sits in the backup's own folder, as link() needs, and QTemporaryFile
    // removes its name when temp is destroyed.
    QTemporaryFile temp(backup + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return fail(QStringLiteral("backup: ") + temp.errorString());
    // The data is flushed and synced before it is linked, so the backup name only ever points at
    // complete data.
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        return fail(QStringLiteral("backup: ") + temp.errorString());
    // link() never replaces: a backup that appeared meanwhile stays as it is.
    if (::link(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(backup).constData()) != 0 &&
        errno != EEXIST)
        return fail(QStringLiteral("backup: ") + QString::fromLocal8Bit(std::strerror(errno)));
    // After the link the backup name keeps the data when temp's name is removed; EEXIST counts as
    // success because the backup that already exists is kept.
    return true; // the temporary name goes with temp
}

bool AiccExporter::Export(const TContents &course, const QString &base, QString *error, QString *note)
{
    const kv::AiccResult r = kv::SaveAICCFile(course, base, options);
    // Every error the export reports goes into *error, one per line.
    if (!r.ok() && error)
        *error = r.errors.join(u'\n');
    if (r.lossy && note)
        *note = QStringLiteral("characters the code page lacks are written as \"?\" in the export");
    // A lossy export still answers true; the loss only shows up as the note.
    return r.ok();
}

CourseSaver::CourseSaver(const QString &courseFolder, const QString &rootPath)
{
    SetFolders(courseFolder, rootPath);
}

void CourseSaver::SetFolders(const QString &courseFolder, const QString &rootPath)
{
    m_folder = courseFolder;
    m_root = rootPath;
}

QString CourseSaver::PathOf(const TContents &course) const
{
    return QDir(m_folder).filePath(course.PureFileName);
}

void CourseSaver::Remember(const TContents *course, bool readWithProblems)
{
    // The stamp is taken at the moment of the call and replaces any earlier record for the same
    // course.
    m_known.insert(course, Known{FileStamp::Of(PathOf(*course)), readWithProblems});
}

void CourseSaver::Forget(const TContents *course)
{
    m_known.remove(course);
}

void CourseSaver::ForgetAll()
{
    m_known.clear();
}

CourseSaveResult CourseSaver::SaveCourseFile(TContents &course)
{
    CourseSaveResult r;
    const QString path = PathOf(course);
    // The disk is looked at once, before any question, and this stamp is what the last-known stamp
    // is compared with.
    const FileStamp now = FileStamp::Of(path);
    const auto known = m_known.constFind(&course);
    auto ask = [](const QString &text) {
        return Dialogs().Question(QCoreApplication::translate("CourseSaver", "Save Changes"), text, DlgButtons::YesNo, DlgIcon::Question) == DlgYes;
    };

    // A course that could not be read is listed empty: writing it would wipe the real file.
    if (course.LoadStatus != 0 && now.exists) {
        // The outcome stays Failed. When the file no longer exists, this check does not apply and
        // the course is written.
        r.error = QStringLiteral("the course could not be read from this file, so it is not written over it");
        return r;
    }
    // The question is asked only for a course remembered with problems whose load status is 0;
    // answering No gives Skipped.
    if (known != m_known.constEnd() && known->problems && course.LoadStatus == 0 &&
        !ask(QCoreApplication::translate("CourseSaver",
                                         "The course %1 was read only partly from %2. Saving it writes only the "
                                         "part that was read, and the rest of the file is lost. Save it anyway?")
                 .arg(course.Name, path))) {
        r.outcome = SaveOutcome::Skipped;
        return r;
    }
    // Any difference in existence, size, time or inode counts as changed, for example when another
    // program appended a line.
    if (known != m_known.constEnd() && !(known->stamp == now) &&
        !ask(QCoreApplication::translate("CourseSaver", "%1 was changed by another program since it was loaded. "
                                                        "Replace it?")
                 .arg(path))) {
        r.outcome = SaveOutcome::Skipped;
        return r;
    }
    // When no backup can be made, the outcome stays Failed, MakeBackup's reason is kept, and the
    // course file is left untouched.
    if (!MakeBackup(path, &r.error))
        return r;
    if (course.SaveToFile(path) < 0) {
        r.error = course.LastSaveError.isEmpty() ? QStringLiteral("write error") : course.LastSaveError;
        return r;
    }
    // The new stamp has problems false, so the next save of this course asks neither question
    // unless the file changes again.
    m_known.insert(&course, Known{FileStamp::Of(path), false});
    r.outcome = SaveOutcome::Saved;

    // The exports follow the file: only a course that was written is exported.
    AiccExporter aicc;
    // An exporter set with SetExporter is used; otherwise a local AiccExporter with default
    // options is used.
    ICourseExporter &exporter = m_exporter ? *m_exporter : aicc;
    const QString id = course.VCourseID;
    auto exportTo = [&](const QString &relative) {
        const QString folder = QDir::cleanPath(QDir(m_root).filePath(relative));
        // The identifier comes from the file name; it must name files inside the folder.
        if (id.isEmpty() || id == u"." || id == u".." || id.contains(u'/')) {
            r.exportErrors << QStringLiteral("\"%1\" cannot name export files").arg(id);
            return;
        }
        // Example: root "/p/q/r" with "../../aicc/" cleans to "/p/aicc", and id "C1" gives the
        // base "/p/aicc/C1".
        const QString base = folder + u'/' + id;
        // The export folders lie beside the installation: its files there, and nothing else,
        // may be written (a link there may lead anywhere, so it stays refused).
        if (QFileInfo(folder).isDir())
            for (const QString &suffix : kv::AiccSuffixes())
                if (!QFileInfo(base + suffix).isSymLink() && !PathResolver::MayWrite(base + suffix))
                    PathResolver::AllowUserChosen(base + suffix);
        QString error, note;
        // Errors from both exports are all listed, but the same note is listed only once.
        if (!exporter.Export(course, base, &error, &note))
            r.exportErrors << error;
        else if (!note.isEmpty() && !r.exportNotes.contains(note))
            r.exportNotes << note;
    };
    // Both modes may be on; the export to the courses folder runs first, and a failed export
    // leaves the outcome Saved.
    if (ostrelMode)
        exportTo(QStringLiteral("../../appdata/courses/"));
    if (aiccMode)
        exportTo(QStringLiteral("../../aicc/"));
    return r;
}

} // namespace kv::app
