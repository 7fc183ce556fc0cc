/*
 * Text and number helpers for the file readers and writers: field splitting and "%" escaping,
 * trimming of control characters, quoted comma text, rounding, integer parsing and day-count
 * dates. The functions share no state and each returns a fresh string or value. SplitFields undoes
 * EscapeField when the delimiters are ";" and "=", and FromCommaText reads the quoting that
 * ToCommaText writes.
 */
#include "StrUtils.h"

#include <cmath>
#include <limits>

namespace kv {

QStringList SplitFields(QStringView line, QStringView delims)
{
    // Fields are taken as runs of the line; only "%" before a delimiter, which keeps the
    // delimiter in the field, needs a field built piece by piece.
    QStringList out;
    QString cur;
    bool have = false;
    qsizetype run = 0;  // start of the part of the field not yet in cur
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        if (!delims.contains(c)) {
            have = true;
            continue;
        }
        // have is set only by an earlier character, so i - 1 is in range. The "%" is left out of
        // the slice and the delimiter is appended in its place: "a%;b;c" split at ";" gives "a;b"
        // and "c".
        if (have && line[i - 1] == u'%') {
            cur.append(line.sliced(run, i - 1 - run)).append(c);
            run = i + 1;
            continue;
        }
        if (have) {
            cur.append(line.sliced(run, i - run));
            out.append(std::move(cur));
            cur = QString();
            have = false;
        }
        // Moving run past the delimiter without adding anything is what turns a run of delimiters
        // into no empty fields.
        run = i + 1;
    }
    // The last field has no delimiter after it, so it is flushed here together with any escaped
    // pieces already in cur.
    if (have)
        out.append(cur.append(line.sliced(run)));
    return out;
}

bool StartsWithNoCase(QStringView s, QLatin1String word)
{
    if (word.isEmpty())
        return s.startsWith(word, Qt::CaseInsensitive);  // Qt's rule for null and empty text
    // A shorter s cannot begin with word, and this check also keeps s[i] in range in the loop.
    if (s.size() < word.size())
        return false;
    // Only s is folded, because word is taken as lower case already. 'A'..'Z' gain 32, and the
    // first non-ASCII character hands the whole question to Qt.
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = s[i].unicode();
        if (c >= 0x80)
            return s.startsWith(word, Qt::CaseInsensitive);  // case folding beyond ASCII
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        if (c != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

QString EscapeField(QStringView field)
{
    QString out;
    // The extra 4 is room for a few escapes; more than that still fits, because append grows the
    // string.
    out.reserve(field.size() + 4);
    for (QChar c : field) {
        if (c == u';' || c == u'=')
            out.append(u'%');
        out.append(c);
    }
    return out;
}

QString JoinFields(const QStringList &fields, QChar delim)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out.append(delim);
        out.append(EscapeField(fields[i]));
    }
    return out;
}

QString TrimCtlLeft(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && s[b].unicode() <= 32)
        ++b;
    return s.mid(b).toString();
}

QString TrimCtlRight(QStringView s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1].unicode() <= 32)
        --e;
    return s.left(e).toString();
}

QString TrimCtl(QStringView s)
{
    // Both ends are trimmed in one pass. e > b keeps the right scan from crossing the left one, so
    // text made only of blanks gives "".
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b).toString();
}

QString ToCommaText(const QStringList &items)
{
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out.append(u',');
        const QString &it = items[i];
        // An empty item is quoted so it reads back as an item instead of vanishing. The items a b
        // and x"y are written as "a b","x""y".
        bool quote = it.isEmpty();
        for (QChar c : it)
            if (c.unicode() <= 32 || c == u',' || c == u'"') {
                quote = true;
                break;
            }
        if (quote) {
            QString q = it;
            q.replace(u"\""_qs, u"\"\""_qs);
            out.append(u'"').append(q).append(u'"');
        } else {
            out.append(it);
        }
    }
    return out;
}

QStringList FromCommaText(QStringView text)
{
    // A NUL ends the text (a damaged file); past it nothing would ever be consumed.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text = text.left(nul);
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        // Blanks and control characters between items are skipped. A blank with no comma also
        // separates items, so "a b" reads as two items.
        while (i < n && text[i].unicode() <= 32 && text[i].unicode() > 0)
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // A doubled quote inside quotes stands for one quote; a single quote closes
                    // the item.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.append(text[i++]);
            }
            // Anything glued to the closing quote belongs to the item.
            while (i < n && text[i].unicode() > 32 && text[i] != u',')
                item.append(text[i++]);
        } else {
            while (i < n && text[i].unicode() > 32 && text[i] != u',')
                item.append(text[i++]);
        }
        out.append(item);
        skipBlanks();
        // For `a, "b c" ,` the items are "a", "b c" and a final empty one, because the comma is
        // followed only by blanks.
        if (i < n && text[i] == u',') {
            ++i;
            skipBlanks();
            if (i >= n)
                out.append(QString());  // a trailing comma ends an empty item
        }
    }
    return out;
}

qint64 RoundHalfEven(double v)
{
    // std::nearbyint follows the current rounding mode, which is round-half-to-even by default:
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<qint64>(std::nearbyint(v));
}

qint64 Trunc(double v)
{
    return static_cast<qint64>(std::trunc(v));
}

bool TryStrToInt(QStringView s, int &out)
{
    bool ok = false;
    const QString t = s.trimmed().toString();
    int v = 0;
    if (t.startsWith(u'$'))
        v = t.mid(1).toInt(&ok, 16);  // hexadecimal with a dollar sign, as older files write it
    else
        v = t.toInt(&ok, 10);
    if (ok)
        out = v;
    return ok;
}

int StrToIntDef(QStringView s, int def)
{
    int v = def;
    return TryStrToInt(s, v) ? v : def;
}

qint64 StrToInt64Def(QStringView s, qint64 def)
{
    bool ok = false;
    // Only decimal is read here; the "$" form is not.
    const qint64 v = s.trimmed().toLongLong(&ok, 10);
    return ok ? v : def;
}

double DateTimeToDayCount(const QDateTime &dt)
{
    const QDate d = dt.date();
    // 1 January 1900 at 12:00 is 2 days plus the fraction 0.5, giving 2.5. Dates before the start
    // give negative whole days with a positive fraction added.
    const qint64 days = QDate(1899, 12, 30).daysTo(d);
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return double(days) + frac;
}

QDateTime DayCountToDateTime(double days)
{
    // floor rather than trunc, so -0.75 splits into day -1 and a quarter-day, the inverse of
    // DateTimeToDayCount.
    const double whole = std::floor(days);
    const double frac = days - whole;
    const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    const int ms = static_cast<int>(std::llround(frac * 86400000.0));
    // Rounding a fraction just under 1 can give 86400000 ms, which is not a time of day, so it is
    // held to the last millisecond.
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999)));
}

double NowDayCount()
{
    return DateTimeToDayCount(QDateTime::currentDateTime());
}

}  // namespace kv
