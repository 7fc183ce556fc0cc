/*
 * Converts between single bytes and UTF-16 through a fixed Windows-1252 table. Bytes below 0x80
 * and from 0xA0 up map to the code point of the same value, while 0x80..0x9F are looked up in
 * kHigh. Encoding searches that table in reverse and turns characters with no byte into '?'.
 * CodePageCanEncode checks each UTF-16 unit on its own.
 */
#include "CodePage.h"

#include <array>

namespace kv {
namespace {

// 0x80..0x9F of Windows-1252; the unassigned five keep their own value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QChar CodePageToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

int UnicodeToCodePage(char16_t ch)
{
    // U+0080..U+009F are not passed through directly: only the values in kHigh map back, each to
    // the byte it came from.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return 0x80 + i;
    return -1;
}

QString DecodeCodePage(QByteArrayView bytes)
{
    // Every byte maps to exactly one UTF-16 unit, so the output has exactly as many characters as
    // there are input bytes.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = CodePageToUnicode(static_cast<unsigned char>(bytes[i]));
    return out;
}

QByteArray EncodeCodePage(QStringView text, bool *lossless)
{
    QByteArray out;
    out.reserve(text.size());
    bool ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Example: U+00E9 becomes byte 0xE9, while a character outside the BMP becomes one '?' and
        // sets lossless to false.
        const int b = UnicodeToCodePage(text[i].unicode());
        if (b >= 0) {
            out.append(char(b));
            continue;
        }
        ok = false;
        out.append('?');
        // A surrogate pair is one character: one '?' for both halves.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    if (lossless)
        *lossless = ok;
    return out;
}

bool CodePageCanEncode(QStringView text)
{
    // Each surrogate half on its own has no byte, so text with any such character is rejected.
    for (QChar c : text)
        if (UnicodeToCodePage(c.unicode()) < 0)
            return false;
    return true;
}

}  // namespace kv
