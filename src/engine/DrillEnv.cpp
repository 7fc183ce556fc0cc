/*
 * Default bodies of three environment hooks: a key pattern generated on the active layout from a
 * finger list and a row, the course's new-keys repetitions, and a review builder that is by
 * default none.
 */
#include "DrillEnv.h"

#include "Builder.h"
#include "Contents.h"
#include "KeyDataExt.h"

#include <QStringList>

namespace kv {

QString IDrillEnvironment::PhysicalPattern(const QString &fingers, int row, int length)
{
    const TKeyDataExt *keys = KeyData();
    if (!keys)
        return {};
    QList<int> list;
    // Fields that don't parse as integers are dropped, so "1, x,3" gives fingers 1 and 3; with
    // both fingers and a row the finger-row pattern wins.
    for (const QString &part : fingers.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int finger = part.trimmed().toInt(&ok);
        if (ok)
            list.append(finger);
    }
    if (!list.isEmpty() && row >= 0)
        return keys->GenerateFingerRowPattern(list, row, length);
    if (!list.isEmpty())
        return keys->GenerateFingerPattern(list, length);
    if (row >= 0)
        return keys->GenerateRowPattern(row, length);
    return {};
}

int IDrillEnvironment::NewKeysLoops() const
{
    const TContents *course = Course();
    return course ? course->newkeysloops : 0;
}

std::unique_ptr<TRevisionBuilder> IDrillEnvironment::MakeRevisionBuilder(const TKeyDataExt *keys)
{
    Q_UNUSED(keys);
    return nullptr;
}

}  // namespace kv
