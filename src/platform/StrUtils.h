#pragma once
// Small text and number helpers shared by every file reader and writer.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kv {

// Whether s begins with word (lower-case ASCII) without regard to case: the answer of
// QStringView::startsWith(word, Qt::CaseInsensitive), found quickly while s is ASCII.
bool StartsWithNoCase(QStringView s, QLatin1String word);
inline bool EqualsNoCase(QStringView s, QLatin1String word)
{
    return s.size() == word.size() && (word.isEmpty() || StartsWithNoCase(s, word));
}

// Cuts a line into fields at any character of delims; runs of delimiters give no empty
// fields. When the line holds a "%", a delimiter right after a "%" stays in the field and
// the "%" goes.
QStringList SplitFields(QStringView line, QStringView delims);
// The inverse for one field: "%" before every ";" and "=".
QString EscapeField(QStringView field);
// Fields escaped and joined with delim.
QString JoinFields(const QStringList &fields, QChar delim);

// Removes characters with codes up to 32 at both ends.
QString TrimCtl(QStringView s);
QString TrimCtlLeft(QStringView s);
QString TrimCtlRight(QStringView s);

// Comma text: items separated by "," (or blanks outside quotes); an item holding a blank,
// comma, quote or control character is written in double quotes with inner quotes doubled.
QString ToCommaText(const QStringList &items);
QStringList FromCommaText(QStringView text);

// Round to the nearest integer, halves to the even neighbour.
qint64 RoundHalfEven(double v);
// Cut towards zero.
qint64 Trunc(double v);

// Decimal integer; anything unreadable (or out of range) reads as def.
int StrToIntDef(QStringView s, int def = 0);
qint64 StrToInt64Def(QStringView s, qint64 def = 0);
// Like StrToIntDef, but tells whether the text was a number.
bool TryStrToInt(QStringView s, int &out);

// Dates are day counts since 30 December 1899 with the time of day as the fraction.
double DateTimeToDayCount(const QDateTime &dt);
QDateTime DayCountToDateTime(double days);
double NowDayCount();

}  // namespace kv
