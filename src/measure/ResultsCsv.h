#pragma once
// The results of a profile as CSV for teachers: UTF-8, RFC 4180 (quoted where needed, CR LF
// line ends), one row per readable entry, units in the column names.
#include <QByteArray>
#include <QString>

namespace kv {

class TResults;

// The header row's columns, in order.
QString ResultsCsvHeader();
// course empty: every course; else only that course's entries (compared without regard to case).
QByteArray ResultsCsv(const TResults &results, const QString &course = QString());
// One field as RFC 4180 writes it.
QString CsvField(const QString &text);

}  // namespace kv
