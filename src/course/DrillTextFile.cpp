/*
 * Reads, shows, normalises and writes the text file of a drill. ReadDrillText decodes the bytes
 * using a byte-order mark or an "$encode" head line, then splits the leading "$" lines off as
 * head. ShowDrillLines and NormaliseDrillLines convert between file lines and editing-area lines.
 * WriteDrillText puts the head back in front and writes in the encoding that was read, so it needs
 * the DrillTextFile that ReadDrillText filled for the same path.
 */
#include "DrillTextFile.h"

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace kv::app {
namespace {

QStringList SplitLines(const QString &text)
{
    QString t = text;
    // CR LF is replaced first so it becomes a single line end; a lone CR is replaced after.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    // The line end of the last line starts no new line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString TrimBlanksAndTabs(const QString &s)
{
    qsizetype b = 0, e = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Single blanks between the words and one after the last.
QString JoinWords(const QString &line)
{
    QString out;
    // SkipEmptyParts swallows runs of blanks, so "  a  b" becomes "a b " and an all-blank line
    // becomes "". Tabs are not separators.
    for (const QString &piece : line.split(u' ', Qt::SkipEmptyParts))
        out += piece + u' ';
    return out;
}

} // namespace

bool ReadDrillText(const QString &path, DrillTextFile *out, QString *error)
{
    *out = DrillTextFile();
    if (!QFileInfo(path).isFile()) {
        if (QFileInfo::exists(path)) {
            if (error)
                *error = path + QStringLiteral(" is not a file");
            return false;
        }
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    out->exists = true;
    int bom = 0;
    TextEncoding enc = SniffEncoding(data, &bom);
    out->hadBom = bom > 0;
    // The mark's bytes are sliced off before decoding.
    QStringList lines = SplitLines(DecodeText(QByteArrayView(data).sliced(bom), enc));
    qsizetype headLines = 0;
    while (headLines < lines.size() && lines[headLines].startsWith(u'$'))
        ++headLines;
    // Without a mark, an "$encode" line names the encoding of the whole file.
    if (!out->hadBom) {
        for (qsizetype i = 0; i < headLines; ++i) {
            const QString &h = lines[i];
            if (!h.startsWith(QStringLiteral("$encode"), Qt::CaseInsensitive))
                continue;
            const qsizetype eq = h.indexOf(u'=');
            // The eq > 0 test rejects a line without "=". Only the first "$encode" head line is
            // looked at, and the whole data is decoded again in the named encoding.
            if (const auto named = EncodingFromName(QStringView(h).mid(eq + 1).trimmed()); eq > 0 && named) {
                enc = *named;
                lines = SplitLines(DecodeText(data, enc));
            }
            break;
        }
    }
    out->encoding = enc;
    out->head = lines.mid(0, headLines);
    out->lines = lines.mid(headLines);
    return true;
}

QStringList ShowDrillLines(const QStringList &fileLines)
{
    QStringList out;
    out.reserve(fileLines.size());
    for (const QString &l : fileLines)
        out << (l.startsWith(kSourceMarker) ? kSourcePrefix + l.mid(kSourceMarker.size()) : l);
    return out;
}

QStringList NormaliseDrillLines(const QStringList &shown, bool key2, bool wraps)
{
    QStringList words;
    words.reserve(shown.size());
    for (const QString &l : shown)
        words << JoinWords(l);
    // Lines that hold nothing but blanks at the end are no part of the text.
    while (!words.isEmpty() && words.back().isEmpty())
        words.removeLast();

    QStringList out;
    out.reserve(words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString line = words[i];
        // A text that does not wrap loses every trailing blank.
        bool trim = !wraps;
        if (key2)
            trim = trim || line.endsWith(QStringLiteral("$loop$ "));
        else
            trim = trim || line.endsWith(QStringLiteral("- ")) ||
                   (i + 1 < words.size() && words[i + 1].startsWith(u'-'));
        if (trim)
            line = TrimBlanksAndTabs(line);
        if (line.startsWith(kSourcePrefix))
            line = kSourceMarker + line.mid(kSourcePrefix.size());
        out << line;
    }
    if (out.isEmpty())
        out << QStringLiteral("(empty file)");
    return out;
}

bool WriteDrillText(const QString &path, const QStringList &lines, const DrillTextFile &read, QString *error)
{
    QString text;
    for (const QString &l : read.head)
        text += l + QStringLiteral("\r\n");
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    // A file that was not there is written in the code page without a mark.
    const EncodedFile file = read.exists ? EncodeForWrite(text, read.encoding, read.hadBom)
                                         : EncodeForWrite(text, TextEncoding::CodePage, false);
    return AtomicWriter::WriteFile(path, file.bytes, error);
}

} // namespace kv::app
