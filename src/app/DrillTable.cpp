/*
 * Builds the editor's drill type and layout lists once, from the course library's tables
 * kDrillTypes and kDrillSelectors, and answers position and caption lookups against them. Lookups
 * are linear scans; types match their keyword in any case, layouts match their key exactly.
 */
#include "DrillTable.h"

#include "DrillTables.h"

#include <QCoreApplication>

namespace kv::app {

// Only the first kEditorDrillTypeCount entries of kDrillTypes are copied, so position i here is
// entry i of kDrillTypes, which DrillTypeCaption relies on. List captions stay untranslated;
// DrillTypeCaption translates when asked.
const std::vector<DrillTypeInfo> &DrillTypes()
{
    // The editor's type list is the head of the course library's keyword table.
    static const std::vector<DrillTypeInfo> types = [] {
        std::vector<DrillTypeInfo> out;
        for (int i = 0; i < kEditorDrillTypeCount; ++i)
            out.push_back({kDrillTypes[size_t(i)].keyword.toString(), QString::fromLatin1(kDrillTypes[size_t(i)].caption)});
        return out;
    }();
    return types;
}

const std::vector<DrillLayoutInfo> &DrillLayouts()
{
    static const std::vector<DrillLayoutInfo> layouts = [] {
        std::vector<DrillLayoutInfo> out;
        for (const DrillSelector &s : kDrillSelectors)
            out.push_back({s.selector.toString(), QString::fromLatin1(s.caption)});
        return out;
    }();
    return layouts;
}

// Empty keywords return -1 before any scan; otherwise the first case-insensitive match wins.
int DrillTypeIndex(const QString &keyword)
{
    if (keyword.isEmpty())
        return -1;
    const auto &types = DrillTypes();
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].keyword.compare(keyword, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString DrillTypeCaption(const QString &keyword)
{
    const int i = DrillTypeIndex(keyword);
    // An unknown keyword such as "XYZ" gets the translated "Drill %1" filled in, giving "Drill
    // XYZ" untranslated.
    return i >= 0 ? QCoreApplication::translate("DrillTables", kDrillTypes[size_t(i)].caption)
                  : QCoreApplication::translate("DrillTables", "Drill %1").arg(keyword);
}

int DrillLayoutIndex(const QString &key)
{
    const auto &layouts = DrillLayouts();
    for (size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i].key == key)
            return int(i);
    return -1;
}

} // namespace kv::app
