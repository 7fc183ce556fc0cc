/*
 * Lookups over the tables of DrillTables.h. Selectors and drill types are found by a
 * case-insensitive linear search, field 1 is tested against the current layout, field 4 is
 * classified by its prefix, and KEYINTRO keys have their "%" escapes turned into code-page
 * characters.
 */
#include "DrillTables.h"

#include "CodePage.h"
#include "StrUtils.h"

namespace kv {

const DrillSelector *FindDrillSelector(QStringView selector)
{
    for (const DrillSelector &s : kDrillSelectors)
        if (s.selector.compare(selector, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool DrillSelectorActive(QStringView selector, QStringView materialBase, QStringView languageId,
                         QStringView alternativeKeyboard)
{
    // The bare selector runs for any layout.
    if (EqualsNoCase(selector, QLatin1String("event")))
        return true;
    // The length test rejects "EVENT_" with nothing after it, so rest below is never empty.
    if (selector.size() <= 6 || !StartsWithNoCase(selector, QLatin1String("event_")))
        return false;
    const QStringView rest = selector.mid(6);
    if (EqualsNoCase(rest, QLatin1String("none")))
        return false;
    // For example, "Event_QWERTZ" runs when materialBase is "qwertz", and "EVENT_ALT" runs when
    // alternativeKeyboard is "alt".
    for (QStringView v : {materialBase, languageId, alternativeKeyboard})
        if (!v.isEmpty() && rest.compare(v, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const DrillType *FindDrillType(QStringView keyword)
{
    for (const DrillType &t : kDrillTypes)
        if (t.keyword.compare(keyword, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

TextSourceKind ClassifyTextSource(QStringView f)
{
    auto starts = [&](QStringView p) { return f.startsWith(p, Qt::CaseInsensitive); };
    // "NIL" and "ASK:*.EXM" must match the whole field, while the others only need to begin it.
    // For example, "file:drill.txt" is File and "NILS" is Other.
    if (starts(kSourceFile))
        return TextSourceKind::File;
    if (f.compare(kSourceNil, Qt::CaseInsensitive) == 0)
        return TextSourceKind::Nil;
    if (starts(kSourcePhysGen))
        return TextSourceKind::PhysGen;
    if (starts(kSourceHomeRow))
        return TextSourceKind::HomeRow;
    if (starts(kSourceKeyBuilder))
        return TextSourceKind::KeyBuilder;
    if (starts(kSourceWordBuilder))
        return TextSourceKind::WordBuilder;
    if (starts(kSourceTouching))
        return TextSourceKind::Touching;
    if (f.compare(kSourceAskTest, Qt::CaseInsensitive) == 0)
        return TextSourceKind::AskTest;
    return TextSourceKind::Other;
}

QString DecodeKeyIntroKeys(QStringView field)
{
    auto hex = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The bound needs two characters after the "%". For example, "a%4Ab" appends byte 74
        // converted by CodePageToUnicode and skips both digits. "%G1", or a "%" near the end, is
        // copied as it stands.
        if (field[i] == u'%' && i + 2 < field.size()) {
            const int hi = hex(field[i + 1]), lo = hex(field[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.append(CodePageToUnicode(static_cast<unsigned char>(hi * 16 + lo)));
                i += 2;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

}  // namespace kv
