#pragma once
// Line access to a course file: the reader settles the encoding (mark, "$encode" header, UTF-8
// guess), reads the header and undoes the crypting of crypted files; the writer collects the
// lines of a whole course and saves them atomically in the encoding the course was read in.
#include "TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

namespace kv {

class TCourseFileReader {
public:
    // 0 when read; -1 when the file is missing or cannot be read.
    int Open(const QString &path);
    // The same over bytes already in memory.
    void OpenBytes(const QByteArray &bytes, const QString &name = QString());
    void Close();

    bool IsOpen() const { return m_open; }
    int Status() const { return m_status; }
    bool Eof() const { return !m_open || m_pos >= m_data.size(); }
    // The next line, line end removed; false at the end. Reading starts at the first line of
    // the file, header lines included. With trim, characters up to 32 go at both ends.
    bool NextLine(QString &line, bool trim = false);
    int LineNumber() const { return m_lineNumber; }
    QString FileName() const { return m_name; }

    TextEncoding Encoding() const { return m_fileEncoding; }
    bool HadBom() const { return m_hadBom; }

    // Header values ("$language", "$version", "$longdesc", "$description", "$author").
    QString Language;
    QString Version;
    QString LongDesc;
    QString Description;
    QString Author;
    bool Crypted = false;

private:
    void Prepare(QByteArray bytes);
    // Reads the header lines; with decrypt, a "$fileformat=crypted" line undoes the crypting
    // of everything after it. Answers the "$encode" name found.
    QString ScanHeader(TextEncoding lineEncoding, bool decrypt);
    void Decrypt(qsizetype from);
    // End of the line starting at from (CR, LF or CR LF); *next is the start of the next line.
    qsizetype LineEnd(qsizetype from, qsizetype *next) const;
    QString DecodeLine(qsizetype from, qsizetype to) const;
    void TrimRange(qsizetype &from, qsizetype &to) const;

    QByteArray m_data;  // mark removed; UTF-16 files are held as UTF-8
    QString m_name;
    qsizetype m_pos = 0;
    int m_lineNumber = 0;
    int m_status = -1;
    bool m_open = false;
    bool m_decrypted = false;
    bool m_hadBom = false;
    TextEncoding m_fileEncoding = TextEncoding::CodePage;
    TextEncoding m_lineEncoding = TextEncoding::CodePage;
};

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
    // save leaves the old file whole. 0 on success, -1 when the file could not be written.
    int SaveTo(const QString &path, TextEncoding readEncoding, bool hadBom, QString *error = nullptr) const;

private:
    QString m_text;
};

// A value as it goes into a course line: line breaks become blanks and every ";" and "=" is
// preceded by "%", so the reader gets the value back whole.
QString CourseValue(QStringView value);

// The fields of a course line as SplitFields cuts them. Without a "%" in the line they are
// views into it (no copies); with one, unescaped copies held here. The line must outlive this.
class TLineFields {
public:
    explicit TLineFields(const QString &line, QStringView delims = u"=;");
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

// The error box of the course readers.
void ShowCourseError(const QString &text);

}  // namespace kv
