#include "Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kv::app {

QStringList BundledDataCandidates()
{
    QStringList out;
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty()) {
        out << QDir::cleanPath(exeDir + QStringLiteral("/data"));
        out << QDir::cleanPath(exeDir + QStringLiteral("/../share/kestrova"));
    }
#if defined(KV_DATA_DIR) && defined(KV_BUILD_DIR)
    const QString buildDir = QDir::cleanPath(QStringLiteral(KV_BUILD_DIR));
    if (exeDir == buildDir || exeDir.startsWith(buildDir + u'/'))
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

QStringList MissingInstallFiles(const QString &folder)
{
    const QDir dir(folder);
    QStringList missing;
    const QStringList languages =
        dir.entryList({QStringLiteral("language.*")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    bool hasLanguage = false;
    for (const QString &name : languages)
        hasLanguage = hasLanguage || !name.endsWith(QStringLiteral(".icr"), Qt::CaseInsensitive);
    if (!hasLanguage)
        missing << QStringLiteral("a language file (language.ENG)");
    if (dir.entryList({QStringLiteral("policy.dyn"), QStringLiteral("kveditor.dyn")}, QDir::Files).isEmpty())
        missing << QStringLiteral("a policy file (policy.dyn or kveditor.dyn)");
    return missing;
}

bool CanWrite(const QString &path, QString *reason)
{
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // The folder must take new files: saves replace files through a new one beside them.
    QTemporaryFile probe(folder + QStringLiteral("/.kv-write-probe-XXXXXX"));
    if (!probe.open())
        return fail(probe.errorString());
    probe.close();
    if (fi.isDir())
        return fail(fi.absoluteFilePath() + QStringLiteral(" is a folder"));
    if (fi.exists()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite))
            return fail(f.errorString());
    }
    return true;
}

bool PrepareInstallFolder(const QString &folder, const QStringList &bundled, QString *error)
{
    const QFileInfo fi(folder);
    if (fi.isDir()) {
        if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // Without a text table nothing could even say what is wrong; a missing policy file
            // alone has a message of its own later.
            const QStringList missing = MissingInstallFiles(folder);
            if (missing.isEmpty() || !missing.front().startsWith(QStringLiteral("a language file")))
                return true;
            if (error)
                *error = QStringLiteral("The folder ") + QDir::toNativeSeparators(fi.absoluteFilePath()) +
                         QStringLiteral(" is not a Kestrova installation: it lacks ") +
                         missing.join(QStringLiteral(" and ")) +
                         QStringLiteral(".\nEmpty the folder to have it filled with the bundled installation, or "
                                        "set KESTROVA_HOME to an installation folder.");
            return false;
        }
        // An empty folder (made by the author, or a mount point) is filled like a missing one.
    } else if (fi.exists()) {
        if (error)
            *error = QStringLiteral("The installation folder ") + folder + QStringLiteral(" is a file.");
        return false;
    }
    for (const QString &candidate : bundled) {
        if (!QFileInfo(candidate).isDir())
            continue;
        // Fill a sibling first and rename it, so an interrupted copy never leaves a
        // half-filled installation that a later start would take as complete.
        const QString partial = QDir::cleanPath(folder) + QStringLiteral(".partial");
        QDir(partial).removeRecursively();
        if (!CopyTree(candidate, partial, error))
            return false;
        // The empty folder gives way to the filled one (rename does not replace a folder).
        if (QFileInfo(folder).isDir())
            QDir().rmdir(folder);
        if (!QDir().rename(partial, folder)) {
            // A folder that cannot give way (a mount point) is filled in place.
            if (QFileInfo(folder).isDir() && CopyTree(partial, folder, error)) {
                QDir(partial).removeRecursively();
                return true;
            }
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
