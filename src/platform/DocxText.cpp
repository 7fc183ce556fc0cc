/*
 * Extracts "word/document.xml" from a zip archive held in memory and turns its XML into plain
 * text. ZipEntry finds the end record and walks the central directory to the named entry. It then
 * follows the entry to its local header and returns the bytes, either stored as they are or passed
 * through Inflate. DocxToPlainText streams the XML, keeping only character data inside w:t
 * elements and adding tabs and newlines for tab, break and paragraph elements.
 */
#include "DocxText.h"

#include <QXmlStreamReader>

#include <zlib.h>

namespace kv {

namespace {

// Little-endian, as every zip field is; callers check the bounds before reading.
quint32 U16(QByteArrayView d, qsizetype at)
{
    return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8;
}

quint32 U32(QByteArrayView d, qsizetype at)
{
    return U16(d, at) | U16(d, at + 2) << 16;
}

std::optional<QByteArray> Inflate(QByteArrayView raw, qint64 expected, qint64 maxBytes)
{
    z_stream z{};
    // Negative window bits ask zlib for raw deflate data without a header, which is how zip stores
    // deflated entries.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out;
    out.reserve(qsizetype(std::min<qint64>(expected, maxBytes)));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.data()));
    z.avail_in = uInt(raw.size());
    char buffer[64 * 1024];
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END)
            break;
        const qsizetype got = qsizetype(sizeof buffer - z.avail_out);
        // The cap is checked per chunk, so output stops before growing past maxBytes even if the
        // entry's declared size understated it.
        if (out.size() + got > maxBytes) {
            r = Z_MEM_ERROR;
            break;
        }
        out.append(buffer, got);
        if (r == Z_OK && got == 0 && z.avail_in == 0)
            break;  // the data ended before the stream did
    }
    inflateEnd(&z);
    // Both a damaged stream and the size cap end here as no result, never as partial text.
    if (r != Z_STREAM_END)
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<QByteArray> ZipEntry(QByteArrayView zip, QStringView name, qint64 maxBytes)
{
    const qsizetype n = zip.size();
    if (n < 22)
        return std::nullopt;
    // The end record sits at the end, behind a comment of at most 65535 bytes.
    qsizetype end = -1;
    // Scans backwards from the last place a 22-byte end record fits, at most 65535 bytes further;
    // the at >= 0 test stops it at the start of a small archive.
    for (qsizetype at = n - 22; at >= 0 && at >= n - 22 - 65535; --at)
        if (U32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        return std::nullopt;
    // The entry count and the central directory's start offset, both taken from the end record.
    const quint32 count = U16(zip, end + 10);
    qint64 at = U32(zip, end + 16);
    const QByteArray want = name.toUtf8();
    for (quint32 i = 0; i < count; ++i) {
        // Every record is checked for bounds and signature before its fields are read, so a wrong
        // offset or count ends the search instead of reading past the data.
        if (at < 0 || at + 46 > n || U32(zip, at) != 0x02014b50)
            return std::nullopt;
        const quint32 method = U16(zip, at + 10);
        const qint64 packed = U32(zip, at + 20), size = U32(zip, at + 24);
        const qint64 nameLen = U16(zip, at + 28), extraLen = U16(zip, at + 30), commentLen = U16(zip, at + 32);
        const qint64 local = U32(zip, at + 42);
        if (at + 46 + nameLen > n)
            return std::nullopt;
        const QByteArrayView entryName = zip.sliced(at + 46, nameLen);
        // The next record's offset is computed before the name test, so continue moves past the
        // name, extra field and comment.
        at += 46 + nameLen + extraLen + commentLen;
        if (entryName != want)
            continue;
        if (size > maxBytes || local + 30 > n || U32(zip, local) != 0x04034b50)
            return std::nullopt;
        const qint64 data = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
        // Written as packed > n - data, so the sum of two large values cannot overflow.
        if (data > n || packed > n - data)
            return std::nullopt;
        const QByteArrayView raw = zip.sliced(data, packed);
        if (method == 0)
            return raw.toByteArray();
        if (method == 8)
            return Inflate(raw, size, maxBytes);
        // Methods other than stored and deflated are not read.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> DocxToPlainText(QByteArrayView docx)
{
    const std::optional<QByteArray> xml = ZipEntry(docx, u"word/document.xml");
    if (!xml)
        return std::nullopt;
    QXmlStreamReader r(*xml);
    QString out;
    // Character data outside w:t elements is ignored.
    bool inText = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            if (r.qualifiedName() == u"w:t")
                inText = true;
            else if (r.qualifiedName() == u"w:tab")
                out += u'\t';
            else if (r.qualifiedName() == u"w:br" || r.qualifiedName() == u"w:cr")
                out += u'\n';
            break;
        // Each paragraph end adds one newline, so two paragraphs "A" and "B" give "A\nB\n".
        case QXmlStreamReader::EndElement:
            if (r.qualifiedName() == u"w:t")
                inText = false;
            else if (r.qualifiedName() == u"w:p")
                out += u'\n';
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                out += r.text();
            break;
        default:
            break;
        }
    }
    // Malformed XML rejects the whole document, even when text was already collected.
    if (r.hasError())
        return std::nullopt;
    return out;
}

}  // namespace kv
