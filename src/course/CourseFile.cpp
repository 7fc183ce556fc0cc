/*
 * Helpers for the lines of a course file. CourseValue and CourseListValue put a "%" before
 * delimiters so that a value survives a line, and TLineFields cuts a line at its delimiters and
 * removes those escapes. CourseInt reads numbers with a fast path for plain digits. NextBlockLine
 * walks the lines inside a block, and ShowCourseError reports a failure against the file's name.
 */
#include "CourseFile.h"

#include "AtomicFile.h"
#include "Dialogs.h"
#include "FileObj.h"
#include "Services.h"
#include "StrUtils.h"
#include <QCoreApplication>

namespace kv {

bool NextBlockLine(TStreamFile &file, QString &line, const QString &eofError)
{
    for (;;) {
        // Any answer from NextLine other than 1 ends the block the same way as the end of the
        // file: the error is shown and counted.
        if (file.IsEOF() || file.NextLine(line, true) != 1) {
            ShowCourseError(file, eofError);
            return false;
        }
        // at(): front() would copy a line a drill parsed ahead shares
        if (!line.isEmpty() && line.at(0) != u'\'')
            return true;
    }
}

int TCourseFileWriter::SaveTo(const QString &path, TextEncoding readEncoding, QString *error) const
{
    const EncodedFile enc = EncodeForWrite(m_text, readEncoding, true);
    return AtomicWriter::WriteFile(path, enc.bytes, error) ? 0 : -1;
}

// A CR LF pair becomes a single blank, as does a lone CR or LF. For example, "a=b\r\nc" becomes
// "a%=b c".
QString CourseValue(QStringView value)
{
    QString out;
    out.reserve(value.size() + 4);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out.append(u' ');
            continue;
        }
        if (c == u';' || c == u'=')
            out.append(u'%');
        out.append(c);
    }
    return out;
}

QString CourseLineValue(QStringView value)
{
    return TrimCtlRight(CourseValue(value));
}

// Example: items {"a,b", "c "} with delims ";" give "a%,b,c " after escaping, and the closing ";"
// makes "a%,b,c ;".
QString CourseListValue(const QStringList &items, QStringView delims)
{
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out.append(u',');
        for (QChar c : items[i]) {
            if (c == u',' || delims.contains(c))
                out.append(u'%');
            out.append(c);
        }
    }
    // Blanks at the end belong to the last item: ";" keeps them from the reader's trimming.
    out = CourseValue(out);
    // The closing ";" is appended after CourseValue, so it is not escaped and the reader cuts the
    // value there.
    if (!out.isEmpty() && out.back().unicode() <= 32)
        out.append(u';');
    return out;
}

// A run of delimiters, including any at the start, is skipped, so no field is ever empty: "a;;b"
// gives "a" and "b". An escaped field such as "x%;y;z" gives "x;y" and then "z".
TLineFields::TLineFields(const QString &line, QStringView delims, qsizetype maxFields)
{
    const QChar *d = line.constData();
    const qsizetype n = line.size();
    const bool two = delims.size() == 2;
    const QChar a = delims.isEmpty() ? QChar() : delims[0], b = two ? delims[1] : a;
    auto isDelim = [&](QChar c) { return two ? (c == a || c == b) : delims.contains(c); };
    qsizetype i = 0;
    // The default maxFields of -1 never equals the size, so the whole line is cut.
    while (i < n && m_fields.size() != maxFields) {
        while (i < n && isDelim(d[i]))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        // A "%" before a delimiter keeps the delimiter in the field: such a field is an
        // unescaped copy, the others stay views of the line.
        QString built;
        bool escaped = false;
        qsizetype run = start;
        for (; i < n; ++i) {
            if (!isDelim(d[i]))
                continue;
            // The check i > run keeps a "%" that belongs to an escape already handled from
            // counting again.
            if (i > run && d[i - 1] == u'%') {
                built.append(QStringView(d + run, i - 1 - run)).append(d[i]);
                escaped = true;
                run = i + 1;
                continue;
            }
            break;
        }
        if (escaped) {
            built.append(QStringView(d + run, i - run));
            m_storage.append(std::move(built));
            m_fields.append(QStringView(m_storage.back()));
        } else {
            m_fields.append(QStringView(d + start, i - start));
        }
    }
}

QStringList TLineFields::ToList() const
{
    QStringList out;
    out.reserve(m_fields.size());
    for (QStringView f : m_fields)
        out.append(f.toString());
    return out;
}

// At most 9 digits cannot overflow an int (999,999,999 < 2^31). Signs, blanks and longer numbers
// go to StrToIntDef, with 0 for unreadable text.
int CourseInt(QStringView text)
{
    // Plain short numbers are most of them; anything else takes the general way.
    if (!text.isEmpty() && text.size() <= 9) {
        int v = 0;
        bool plain = true;
        for (QChar c : text) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        if (plain)
            return v;
    }
    return StrToIntDef(text, 0);
}

void ShowCourseError(TStreamFile &file, const QString &text)
{
    // The read error is counted even though only a message follows. The name is what comes after
    // the last "/", for example "/c/en01.cnt" gives "en01.cnt: …". An empty name shows the text
    // alone.
    ++file.VReadErrors;
    const QString name = file.VName.mid(file.VName.lastIndexOf(u'/') + 1);
    Dialogs().Message(QCoreApplication::translate("CourseFile", "Course File"), name.isEmpty() ? text : name + QStringLiteral(": ") + text, DlgIcon::Error);
}

}  // namespace kv
