/*
 * Expands a course's "new keys" values into characters and joins the expanded levels a learner has
 * reached. The SCAN and HOMEROW forms ask the layout interface, and scan codes fall back to the
 * system keyboard when no layout is given.
 */
#include "KeyLevels.h"

#include "Services.h"
#include "StrUtils.h"
#include "SystemKeyboard.h"

#include <algorithm>

namespace kv {

std::optional<QString> ExpandKeyLevel(const QString &keys, IKeyLevelKeyboard *kb)
{
    // The prefix test ignores case, so "scan:" works too. Items that fail to parse as integers
    // after trimming are dropped, so "SCAN:16,x,17" yields codes 16 and 17.
    if (keys.left(5).compare(QStringLiteral("SCAN:"), Qt::CaseInsensitive) == 0) {
        QList<int> codes;
        for (const QString &item : keys.mid(5).split(u',')) {
            int code = 0;
            if (TryStrToInt(TrimCtl(item), code))
                codes.append(code);
        }
        if (kb)
            return kb->GetKeysByScanCodes(codes);
        QString level;
        for (int code : codes)
            level += SystemKeyboard().ScanCodeToChar(code, ShiftNone);
        return level;
    }
    if (keys == u"HOMEROW") {
        QString level = kb ? kb->HomeRow() : QString();
        if (level.isEmpty())
            return std::nullopt;
        return level;
    }
    if (keys == u"SEMICOLON") {
        const QChar r = kb ? kb->SemicolonReplacement() : QChar();
        return r.isNull() ? QStringLiteral(";") : QString(r);
    }
    return keys;
}

QString StudiedKeysOf(const QStringList &levels, int level)
{
    if (levels.isEmpty())
        return T(12);
    QString keys;
    // Clamping keeps the count inside 0..size: level 0 or below gives an empty string, and level 5
    // with three levels joins all three.
    const qsizetype last = std::clamp<qsizetype>(level, 0, levels.size());
    for (qsizetype i = 0; i < last; ++i)
        keys += levels[i];
    return keys;
}

}  // namespace kv
