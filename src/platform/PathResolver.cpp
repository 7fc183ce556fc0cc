/*
 * Maps Windows-style names from data files onto the local file system one component at a time,
 * matching each against the folder's entries with a case-insensitive fallback. Results are
 * confined to a root after links are followed. Confine and FindConfined build on Resolve, IsInside
 * and RealPath. The write policy is one process-wide object set by SetWriteRoots and
 * AllowUserChosen and consulted by MayWrite, so roots must be set before writes are checked.
 */
#include "PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kv {

bool PathResolver::IsForeignAbsolute(QStringView name)
{
    // A letter followed by a colon, as in "C:" or "d:x", counts as a drive name; two leading
    // slashes of either kind count as a network name.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return true;
    return name.startsWith(u"\\\\") || name.startsWith(u"//");
}

namespace {

QStringList Components(QStringView name)
{
    QString n = name.toString();
    n.replace(u'\\', u'/');
    // Backslashes become slashes and empty parts are dropped, so "a\\b//c" gives a, b, c.
    return n.split(u'/', Qt::SkipEmptyParts);
}

// The entry of dir named like comp: exact first, then without regard to case (sorted, so a
// folder holding both "A" and "a" always answers the same).
QString MatchEntry(const QString &dir, const QString &comp)
{
    // The exact name is tried first without listing the folder; the listing includes hidden and
    // system entries so those can match too.
    if (QFileInfo::exists(dir + u'/' + comp))
        return comp;
    QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Ties under the case-insensitive order are broken by exact comparison, giving a total
        // order.
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString &e : entries)
        if (e.compare(comp, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

}  // namespace

QString PathResolver::Resolve(const QString &base, QStringView name)
{
    if (IsForeignAbsolute(name))
        return {};
    // A single leading slash or backslash starts from the file system root; a double backslash has
    // already been refused as foreign.
    const bool absolute = name.startsWith(u'/') || (name.startsWith(u'\\') && !name.startsWith(u"\\\\"));
    QString cur = absolute ? QStringLiteral("/") : QDir::cleanPath(base);
    const QStringList comps = Components(name);
    // Once a component is missing, later components are taken as written without lookups, since
    // there is no folder to search.
    bool exists = true;
    for (const QString &comp : comps) {
        if (comp == u".")
            continue;
        if (comp == u"..") {
            // ".." is applied to the path built so far, so it can climb above base; keeping inside
            // a root is left to Confine.
            cur = QDir::cleanPath(cur + QStringLiteral("/.."));
            continue;
        }
        QString next = comp;
        if (exists) {
            const QString m = MatchEntry(cur, comp);
            if (m.isEmpty())
                exists = false;
            else
                next = m;
        }
        // Avoids a double slash when the current path is the root.
        cur = cur == u"/" ? u'/' + next : cur + u'/' + next;
    }
    return QDir::cleanPath(cur);
}

bool PathResolver::Find(const QString &base, QStringView name, QString *found)
{
    const QString p = Resolve(base, name);
    // An empty result, from a foreign name, counts as not found.
    const bool ok = !p.isEmpty() && QFileInfo::exists(p);
    if (found)
        *found = ok ? p : QString();
    return ok;
}

bool PathResolver::IsInside(const QString &root, const QString &path)
{
    const QString r = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (p == r)
        return true;
    // Appending the slash stops "/data2" counting as inside "/data"; a root already ending in a
    // slash, such as "/", is used as is.
    return p.startsWith(r.endsWith(u'/') ? r : r + u'/');
}

namespace {

struct WritePolicy {
    QStringList roots;        // canonical
    QStringList userChosen;   // canonical
};

WritePolicy &Policy()
{
    // The static local makes the policy a single object shared by the whole process and created on
    // first use; it has no locking.
    static WritePolicy policy;
    return policy;
}

// The path with every existing part resolved (links followed), the rest as written, so a name
// cannot leave a folder through a link or "..".
QString RealPath(const QString &path)
{
    QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    for (;;) {
        // canonicalFilePath is empty for a path that does not exist, so the loop moves the last
        // component into rest and retries on the parent. Example: "/inst/new/f.txt" with only
        // "/inst" existing gives canonical("/inst") + "/new/f.txt".
        const QString c = QFileInfo(clean).canonicalFilePath();
        if (!c.isEmpty())
            return rest.isEmpty() ? c : QDir::cleanPath(c + u'/' + rest);
        const qsizetype slash = clean.lastIndexOf(u'/');
        // With no existing ancestor left, the cleaned input is returned unresolved.
        if (slash <= 0)
            return QDir::cleanPath(path);
        rest = rest.isEmpty() ? clean.mid(slash + 1) : clean.mid(slash + 1) + u'/' + rest;
        clean.truncate(slash);
    }
}

}  // namespace

QString PathResolver::Confine(const QString &root, const QString &base, QStringView name, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("No file name given."));
    if (IsForeignAbsolute(name))
        return fail(QStringLiteral("The file name \"%1\" points to another computer or drive; it is not used here.").arg(name));
    const QString p = Resolve(base, name);
    // Both sides go through RealPath, so a link inside root that points elsewhere puts the path
    // outside the canonical root and it is refused; an empty root refuses everything.
    if (p.isEmpty() || root.isEmpty() || !IsInside(RealPath(root), RealPath(p)))
        return fail(QStringLiteral("The file name \"%1\" leads outside the folder %2; it is not used.")
                        .arg(name, QDir::toNativeSeparators(QDir::cleanPath(root))));
    if (error)
        error->clear();
    return p;
}

bool PathResolver::FindConfined(const QString &root, const QString &base, QStringView name, QString *found,
                                QString *error)
{
    if (found)
        found->clear();
    if (error)
        error->clear();
    // Blank and foreign names return false before Confine runs, so error stays empty, which the
    // header treats as missing rather than refused.
    if (name.trimmed().isEmpty() || IsForeignAbsolute(name))
        return false;
    const QString p = Confine(root, base, name, error);
    if (p.isEmpty() || !QFileInfo::exists(p))
        return false;
    if (found)
        *found = p;
    return true;
}

QString PathResolver::ConfinementRoot(const QString &installFolder, const QString &folder)
{
    // The test uses real paths, but the root returned is the cleaned path as given.
    if (!installFolder.isEmpty() && IsInside(RealPath(installFolder), RealPath(folder)))
        return QDir::cleanPath(installFolder);
    return QDir::cleanPath(folder);
}

void PathResolver::SetWriteRoots(const QStringList &roots)
{
    QStringList real;
    for (const QString &r : roots)
        if (!r.isEmpty() && !real.contains(RealPath(r)))
            real.append(RealPath(r));
    Policy().roots = real;
    // Clearing all roots also drops the user-chosen files.
    if (real.isEmpty())
        Policy().userChosen.clear();
}

QStringList PathResolver::WriteRoots()
{
    return Policy().roots;
}

void PathResolver::AllowUserChosen(const QString &path)
{
    if (!path.isEmpty())
        Policy().userChosen.append(RealPath(path));
}

bool PathResolver::MayWrite(const QString &path, QString *error)
{
    const WritePolicy &p = Policy();
    // With no roots set, every path may be written.
    if (p.roots.isEmpty())
        return true;
    const QString real = RealPath(path);
    const bool ok = std::any_of(p.roots.cbegin(), p.roots.cend(), [&](const QString &r) { return IsInside(r, real); }) ||
                    p.userChosen.contains(real);
    if (!ok && error)
        *error = QStringLiteral("\"%1\" lies outside the installation folder; it cannot be written.").arg(path);
    return ok;
}

QStringList PathResolver::ListSorted(const QString &folder, const QString &pattern, bool filesOnly)
{
    QDir dir(folder);
    QDir::Filters f = filesOnly ? QDir::Files : (QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    // Entries are filtered by the wildcard turned into a case-insensitive expression that must
    // match the whole name; the listing comes unsorted and the sort below fixes the order.
    for (const QString &e : dir.entryList(f, QDir::NoSort))
        if (re.match(e).hasMatch())
            out.append(e);
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

}  // namespace kv
