#include "PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kv {

bool PathResolver::IsForeignAbsolute(QStringView name)
{
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return true;
    return name.startsWith(u"\\\\") || name.startsWith(u"//");
}

namespace {

QStringList Components(QStringView name)
{
    QString n = name.toString();
    n.replace(u'\\', u'/');
    return n.split(u'/', Qt::SkipEmptyParts);
}

// The entry of dir named like comp: exact first, then without regard to case (sorted, so a
// folder holding both "A" and "a" always answers the same).
QString MatchEntry(const QString &dir, const QString &comp)
{
    if (QFileInfo::exists(dir + u'/' + comp))
        return comp;
    QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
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
    const bool absolute = name.startsWith(u'/') || (name.startsWith(u'\\') && !name.startsWith(u"\\\\"));
    QString cur = absolute ? QStringLiteral("/") : QDir::cleanPath(base);
    const QStringList comps = Components(name);
    bool exists = true;
    for (const QString &comp : comps) {
        if (comp == u".")
            continue;
        if (comp == u"..") {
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
        cur = cur == u"/" ? u'/' + next : cur + u'/' + next;
    }
    return QDir::cleanPath(cur);
}

bool PathResolver::Find(const QString &base, QStringView name, QString *found)
{
    const QString p = Resolve(base, name);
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
    return p.startsWith(r.endsWith(u'/') ? r : r + u'/');
}

QString PathResolver::ConfineWrite(const QString &root, const QString &base, QStringView name, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("No file name given."));
    if (IsForeignAbsolute(name))
        return fail(QStringLiteral("The file name \"%1\" points to another computer or drive; it cannot be written here.").arg(name));
    const QString p = Resolve(base, name);
    if (p.isEmpty() || !IsInside(root, p))
        return fail(QStringLiteral("The file name \"%1\" lies outside the installation folder; it cannot be written.").arg(name));
    if (error)
        error->clear();
    return p;
}

QStringList PathResolver::ListSorted(const QString &folder, const QString &pattern, bool filesOnly)
{
    QDir dir(folder);
    QDir::Filters f = filesOnly ? QDir::Files : (QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList out;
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
