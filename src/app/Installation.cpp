#include "Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kv::app {

QStringList BundledDataCandidates()
{
    QStringList out;
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty()) {
        out << QDir::cleanPath(exeDir + QStringLiteral("/data"));
        out << QDir::cleanPath(exeDir + QStringLiteral("/../share/kestrova"));
    }
#ifdef KV_DATA_DIR
    out << QDir::cleanPath(QStringLiteral(KV_DATA_DIR));
#endif
    return out;
}

bool CopyTree(const QString &from, const QString &to, QString *error)
{
    const QDir src(from);
    if (!QDir().mkpath(to)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder ") + to;
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
        const QString target = to + u'/' + src.relativeFilePath(path);
        // Lock files belong to the run that made them, not to the installation.
        if ((fi.isFile() && fi.fileName().endsWith(QStringLiteral(".lck"))) || path.contains(QStringLiteral("/.kvlocks")))
            continue;
        if (fi.isDir()) {
            if (!QDir().mkpath(target)) {
                if (error)
                    *error = QStringLiteral("Cannot create the folder ") + target;
                return false;
            }
        } else if (!QFileInfo::exists(target)) {
            if (!QFile::copy(path, target)) {
                if (error)
                    *error = QStringLiteral("Cannot copy ") + path + QStringLiteral(" to ") + target;
                return false;
            }
            // Copies of read-only sources must stay writable: the editor saves into them.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        }
    }
    return true;
}

bool PrepareInstallFolder(const QString &folder, const QStringList &bundled, QString *error)
{
    if (QFileInfo(folder).isDir())
        return true;
    for (const QString &candidate : bundled) {
        if (!QFileInfo(candidate).isDir())
            continue;
        // Fill a sibling first and rename it, so an interrupted copy never leaves a
        // half-filled installation that a later start would take as complete.
        const QString partial = QDir::cleanPath(folder) + QStringLiteral(".partial");
        QDir(partial).removeRecursively();
        if (!CopyTree(candidate, partial, error))
            return false;
        if (!QDir().rename(partial, folder)) {
            if (error)
                *error = QStringLiteral("Cannot create the folder ") + folder;
            return false;
        }
        return true;
    }
    if (error)
        *error = QStringLiteral("The installation folder ") + folder +
                 QStringLiteral(" does not exist and no bundled installation was found.");
    return false;
}

} // namespace kv::app
