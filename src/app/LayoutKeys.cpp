/*
 * Lists the characters of a key string that a layout finds through neither its key lookup nor its
 * accent lookup, and wraps them in a translated note.
 */
#include "LayoutKeys.h"

#include "KeyDataExt.h"

#include <QCoreApplication>

namespace kv::app {

QString KeysNotOnLayout(const QString &keys, const TKeyDataExt &layout)
{
    QString missing;
    for (const QChar c : keys) {
        // Codes up to 32 and repeats are skipped, so "abba" on a layout lacking b gives "b".
        if (c.unicode() <= 32 || missing.contains(c))
            continue;
        const QString key(c);
        TKeyInfoExt *control = nullptr;
        QChar base;
        if (!layout.getKeyInfo(key) && !layout.LookupAccent(key, &control, &base))
            missing += c;
    }
    return missing;
}

QString NotOnLayoutNote(const QString &keys, const TKeyDataExt *layout)
{
    const QString missing = layout ? KeysNotOnLayout(keys, *layout) : QString();
    return missing.isEmpty() ? QString()
                             : QCoreApplication::translate("LayoutKeys", "Not on this layout: %1").arg(missing);
}

} // namespace kv::app
