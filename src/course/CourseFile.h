#pragma once
// Line access to a course file. Reading goes through TStreamFile (encoding, header and crypting
// settled there); the writer collects the lines of a whole course and saves them atomically in
// the encoding the course was read in.
#include "TextCodec.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

namespace kv {

class TStreamFile;

// The next line inside a block ("begin …" … "end …"), trimmed; blank and comment lines are
// skipped. At the end of the file eofError is shown and the answer is false.
bool NextBlockLine(TStreamFile &file, QString &line, const QString &eofError);

// Collects the lines of a course file, each ended by CR LF.
class TCourseFileWriter {
public:
    void AddLine(QStringView line)
    {
        m_text.append(line);
        m_text.append(u"\r\n");
    }
    const QString &Text() const { return m_text; }

    // Encodes the text for a file read in readEncoding and replaces path atomically: a failed
    // save leaves the old file whole. UTF-8 always gets a mark, so a reader that does not guess
    // reads it right. 0 on success, -1 when the file could not be written.
    int SaveTo(const QString &path, TextEncoding readEncoding, QString *error = nullptr) const;

private:
    QString m_text;
};

// A value as it goes into a course line: line breaks become blanks and every ";" and "=" is
// preceded by "%", so the reader gets the value back whole.
QString CourseValue(QStringView value);
// The same for a value that ends its line: the reader trims the line, so characters up to 32
// at the value's end are not written (they would not come back).
QString CourseLineValue(QStringView value);
// A list as one value that SplitFields at "," (and at the other delimiters given) cuts back
// into the same items: those delimiters inside an item get a "%" before them, and a value
// ending in blanks is closed with ";".
QString CourseListValue(const QStringList &items, QStringView delims);

// The fields of a course line as SplitFields cuts them. A field without a "%" before a
// delimiter is a view into the line (no copy); one with, an unescaped copy held here. The line
// must outlive this. With maxFields, only that many fields are cut and the rest of the line
// is not looked at.
class TLineFields {
public:
    explicit TLineFields(const QString &line, QStringView delims = u"=;", qsizetype maxFields = -1);
    qsizetype size() const { return m_fields.size(); }
    QStringView operator[](qsizetype i) const { return m_fields[i]; }
    // Empty past the last field.
    QStringView value(qsizetype i) const { return i < m_fields.size() ? m_fields[i] : QStringView(); }
    // Field i compared without regard to case.
    bool Is(qsizetype i, QStringView word) const
    {
        return i < m_fields.size() && m_fields[i].compare(word, Qt::CaseInsensitive) == 0;
    }
    QStringList ToList() const;

private:
    QVarLengthArray<QStringView, 24> m_fields;
    QStringList m_storage;
};

// A decimal integer as the course readers take it: unreadable text counts as 0.
int CourseInt(QStringView text);

// The error box of the course readers, naming the course file ("en01.cnt: ...").
void ShowCourseError(TStreamFile &file, const QString &text);

}  // namespace kv
