#include "CourseTrash.h"

#include "Chapter.h"
#include "Contents.h"
#include "CourseImport.h"
#include "EventLdr.h"
#include "Exercise.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kv::app {
namespace {

bool ReadsFrom(const TContents &course, const QString &folderName)
{
    const QString prefix = folderName + u'/';
    for (const auto &ch : course.Chapters)
        for (const auto &ex : ch->Exercises)
            for (const auto &e : ex->EventLoaders) {
                const QString name = DrillDataFileName(e->Field(4)).replace(u'\\', u'/');
                if (name.startsWith(prefix, Qt::CaseInsensitive))
                    return true;
            }
    return false;
}

// Moves path to the trash; answers where it went, or empty with why not in error.
QString Trash(const QString &path, QString *error)
{
    const QDir here = QDir::current();
    const bool hadFiles = here.exists(QStringLiteral("files")), hadInfo = here.exists(QStringLiteral("info"));
    QFile file(path);
    if (!file.moveToTrash()) {
        *error = file.errorString();
        return {};
    }
    const QString place = file.fileName();
    if (QFileInfo(place).isAbsolute())
        return place;
    // Qt 6.4 moves into "files" of the current folder when no trash folder can be made; that is
    // no trash: the file goes back.
    const QString name = QFileInfo(place).fileName();
    if (!QFile::rename(here.absoluteFilePath(place), path)) {
        *error = QStringLiteral("no trash folder could be made; the file is now ") +
                 QDir::toNativeSeparators(here.absoluteFilePath(place));
        return {};
    }
    QFile::remove(here.absoluteFilePath(QStringLiteral("info/") + name + QStringLiteral(".trashinfo")));
    if (!hadFiles)
        here.rmdir(QStringLiteral("files"));
    if (!hadInfo)
        here.rmdir(QStringLiteral("info"));
    *error = QStringLiteral("no trash folder could be made in ") +
             QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return {};
}

} // namespace

QStringList CourseCompanions(const TContents &course, const QString &courseFile)
{
    QStringList out;
    const QString backup = courseFile + QStringLiteral(".bak");
    if (QFileInfo::exists(backup))
        out << backup;
    const QFileInfo texts(ImportTextFolder(courseFile));
    if (texts.isDir() && ReadsFrom(course, texts.fileName()))
        out << texts.filePath();
    return out;
}

TrashedCourse MoveCourseToTrash(const TContents &course, const QString &courseFile)
{
    TrashedCourse r;
    // Taken before the course file goes: the backup and folder are found beside it.
    const QStringList companions = CourseCompanions(course, courseFile);
    // A file already gone (removed by another program) leaves only the listing to drop.
    if (QFileInfo::exists(courseFile)) {
        const QString place = Trash(courseFile, &r.error);
        if (place.isEmpty())
            return r;
        r.moved << QDir::toNativeSeparators(courseFile) + QStringLiteral(" -> ") + QDir::toNativeSeparators(place);
    }
    r.ok = true;
    for (const QString &path : companions) {
        QString why;
        const QString to = Trash(path, &why);
        if (to.isEmpty())
            r.kept << QDir::toNativeSeparators(path) + QStringLiteral(": ") + why;
        else
            r.moved << QDir::toNativeSeparators(path) + QStringLiteral(" -> ") + QDir::toNativeSeparators(to);
    }
    return r;
}

} // namespace kv::app
