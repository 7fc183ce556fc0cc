/*
 * Works out the text encoding of a data file's bytes and converts between bytes and QString in
 * that encoding. SniffEncoding tries, in order, a byte-order mark, UTF-16 told by its zero bytes
 * and a strict UTF-8 check, then falls back to the code page. Its bomLength tells the reader how
 * many leading bytes to skip before DecodeText. EncodeText goes the other way. EncodeForWrite
 * builds a whole file: it adds the mark that UTF-16 needs, and that UTF-8 needs when it was read
 * with one, and switches a code-page file to UTF-8 when the code page cannot hold the text.
 */
#include "TextCodec.h"

#include "CodePage.h"

#include <QStringDecoder>

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace kv {

std::optional<TextEncoding> BomEncoding(QByteArrayView d, int *bomLength)
{
    auto u = [&](int i) { return static_cast<unsigned char>(d[i]); };
    int len = 0;
    std::optional<TextEncoding> enc;
    if (d.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) {
        enc = TextEncoding::Utf8;
        len = 3;
    } else if (d.size() >= 2 && u(0) == 0xFF && u(1) == 0xFE) {
        enc = TextEncoding::Utf16LE;
        len = 2;
    } else if (d.size() >= 2 && u(0) == 0xFE && u(1) == 0xFF) {
        enc = TextEncoding::Utf16BE;
        len = 2;
    }
    // The length is written even with no mark, as 0, so callers can always skip *bomLength bytes.
    if (bomLength)
        *bomLength = len;
    return enc;
}

QByteArray BomBytes(TextEncoding enc)
{
    switch (enc) {
    case TextEncoding::Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf16LE: return QByteArray("\xFF\xFE", 2);
    case TextEncoding::Utf16BE: return QByteArray("\xFE\xFF", 2);
    case TextEncoding::CodePage: break;
    }
    return {};
}

std::optional<TextEncoding> EncodingFromName(QStringView name)
{
    const QString n = name.trimmed().toString().toLower();
    if (n == u"utf8" || n == u"utf-8")
        return TextEncoding::Utf8;
    if (n == u"ansi" || n == u"ascii")
        return TextEncoding::CodePage;
    if (n == u"unicode" || n == u"utf16")
        return TextEncoding::Utf16LE;
    return std::nullopt;
}

bool LooksLikeUtf8(QByteArrayView d)
{
    bool multi = false;
    const qsizetype n = d.size();
    const char *p = d.data();
    for (qsizetype i = 0; i < n;) {
        // Course files are mostly ASCII: eight bytes at a time while they are.
        if (i + 8 <= n) {
            quint64 word;
            // memcpy reads the eight bytes without needing them aligned; the mask keeps the high
            // bit of each byte, so a zero result means all eight are ASCII.
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = static_cast<unsigned char>(d[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, 0xF5 and up lie past
        // U+10FFFF, and a stray continuation byte is no lead at all, so all of these fail here.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the data fails: its last continuation byte would be at
        // i + extra.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(d[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        multi = true;
        i += extra + 1;
    }
    // Pure ASCII and empty data give false, so they are read as the code page.
    return multi;
}

std::optional<TextEncoding> Utf16WithoutMark(QByteArrayView d)
{
    // The start is enough: a header or the first lines.
    const qsizetype n = std::min<qsizetype>(d.size(), 4096) & ~qsizetype(1);
    if (n < 4)
        return std::nullopt;
    qsizetype evenZero = 0, oddZero = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        evenZero += d[i] == 0;
        oddZero += d[i + 1] == 0;
    }
    const qsizetype pairs = n / 2;
    // Little-endian when at least half the odd bytes are zero and under an eighth of the even
    // ones: "AB" as 41 00 42 00 has two zeros in two odd bytes and none in the even ones.
    if (oddZero * 2 >= pairs && evenZero * 8 < pairs)
        return TextEncoding::Utf16LE;
    if (evenZero * 2 >= pairs && oddZero * 8 < pairs)
        return TextEncoding::Utf16BE;
    return std::nullopt;
}

TextEncoding SniffEncoding(QByteArrayView data, int *bomLength)
{
    if (auto enc = BomEncoding(data, bomLength))
        return *enc;
    if (auto enc = Utf16WithoutMark(data))
        return *enc;
    return LooksLikeUtf8(data) ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

QString DecodeText(QByteArrayView data, TextEncoding enc)
{
    switch (enc) {
    case TextEncoding::CodePage: return DecodeCodePage(data);
    case TextEncoding::Utf8: return QString::fromUtf8(data);
    case TextEncoding::Utf16LE: {
        QStringDecoder dec(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return dec.decode(data);
    }
    case TextEncoding::Utf16BE: {
        QStringDecoder dec(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return dec.decode(data);
    }
    }
    return {};
}

QByteArray EncodeText(QStringView text, TextEncoding enc, bool *lossless)
{
    if (enc == TextEncoding::CodePage)
        return EncodeCodePage(text, lossless);
    // The Unicode forms can hold every character, so the result is reported lossless.
    if (lossless)
        *lossless = true;
    if (enc == TextEncoding::Utf8)
        return text.toUtf8();
    QStringEncoder e(enc == TextEncoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                     QStringEncoder::Flag::Stateless);
    return e.encode(text);
}

EncodedFile EncodeForWrite(QStringView text, TextEncoding readEncoding, bool hadBom)
{
    if (readEncoding == TextEncoding::CodePage) {
        bool ok = true;
        QByteArray bytes = EncodeCodePage(text, &ok);
        if (ok)
            return {TextEncoding::CodePage, bytes};
        // The fallback reports Utf8 as its encoding, so the caller learns that the file changed
        // form.
        return {TextEncoding::Utf8, BomBytes(TextEncoding::Utf8) + text.toUtf8()};
    }
    QByteArray bytes = EncodeText(text, readEncoding);
    // UTF-16 always needs its mark to be read back; UTF-8 keeps one only when it had one.
    if (hadBom || readEncoding != TextEncoding::Utf8)
        bytes.prepend(BomBytes(readEncoding));
    return {readEncoding, bytes};
}

}  // namespace kv
