/*
 * Writes results as CSV: a fixed header row, then one row per readable result, limited to one
 * course when course isn't empty. Rows end in CRLF and the text goes out as UTF-8 bytes. Fields
 * that don't apply to a result's format are left empty, and each field goes through CsvField.
 */
#include "ResultsCsv.h"

#include "StrUtils.h"
#include "UResults.h"

#include <QStringList>

namespace kv {

QString ResultsCsvHeader()
{
    return QStringLiteral(
        "entry,course,lesson,exercise,drill,name,format,subtype,date,checked,completed,passed,"
        "duration_s,typing_time_s,full_time_s,gross_cpm,net_cpm,accuracy_pct,errors,score,test_name");
}

// Quotes only fields holding a comma, quote, CR or LF, doubling inner quotes: a"b,c becomes
// "a""b,c".
QString CsvField(const QString &text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    QString t = text;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

namespace {

QString Num(int v)
{
    return QString::number(v);
}

QString Bool(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

QByteArray ResultsCsv(const TResults &results, const QString &course)
{
    QString out = ResultsCsvHeader() + QStringLiteral("\r\n");
    for (const auto &item : results.ResultList) {
        const TResultItem &r = *item;
        if (!r.Readable())
            continue;
        // The course is compared case-insensitively; an empty course keeps every course.
        if (!course.isEmpty() && r.Course.compare(course, Qt::CaseInsensitive) != 0)
            continue;
        // Status fields only for formats other than empty and STD, speeds only for TEXT and TEST,
        // the score only for GAME; lesson, exercise and drill stay empty for NAME ids.
        const bool hasStatus = !r.DataFormat.isEmpty() && r.DataFormat != u"STD";
        const bool hasSpeeds = r.DataFormat == u"TEXT" || r.DataFormat == u"TEST";
        const bool isGame = r.DataFormat == u"GAME";
        const bool bookmark = r.IDFormat != u"NAME";
        QStringList f;
        // The 21 fields must follow the header's column order; negative Errors and a test name of
        // "-" give empty fields.
        f << Num(r.UniqueID) << r.Course << (bookmark ? Num(r.Lesson) : QString())
          << (bookmark ? Num(r.Exercise) : QString()) << (bookmark ? Num(r.Event) : QString()) << r.IDName
          << r.DataFormat << r.SubType << DayCountToDateTime(r.DateTime).toString(Qt::ISODate) << Bool(r.Checked)
          << (hasStatus ? Bool(r.Completed) : QString()) << (hasStatus ? Bool(r.Passed) : QString()) << Num(r.Duration)
          << (hasStatus ? Num(r.TypingTime) : QString()) << (hasStatus ? Num(r.FullTime) : QString())
          << (hasSpeeds ? Num(r.GrossSpeed) : QString()) << (hasSpeeds ? Num(r.NetSpeed) : QString())
          << (hasSpeeds ? Num(r.Accuracy) : QString()) << (r.Errors >= 0 ? Num(r.Errors) : QString())
          << (isGame ? Num(r.Score) : QString())
          << (r.DataFormat == u"TEST" && r.TestName != u"-" ? r.TestName : QString());
        for (QString &field : f)
            field = CsvField(field);
        out += f.join(u',') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

}  // namespace kv
