/*
 * Converts between code points and the two byte forms layout files use, UTF-8 and Windows-1252,
 * and parses small decimal numbers. EncodeFileText writes code page bytes unless a character has
 * no byte, then writes the whole text as UTF-8 with a byte-order mark. DecodeFileText reverses
 * this by trying the mark, an "$encode" header and multi-byte UTF-8 before the code page, and each
 * UTF-8 path falls back to the code page when strict FromUtf8 rejects the bytes.
 */
#include "Text.h"

#include <array>

namespace kbdgen {

namespace {

// Code points for bytes 0x80 to 0x9F, indexed by byte minus 0x80; Cp1252ToUnicode reads it forward
// and UnicodeToCp1252 searches it backward, so both directions share one table.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each multi-byte sequence makes the decoded string shorter than the input, so unequal sizes mean
// at least one occurred; pure ASCII gives equal sizes and is left to the code page.
bool IsValidUtf8WithMultiByte(std::string_view bytes) {
    auto decoded = FromUtf8(bytes);
    if (!decoded)
        return false;
    return decoded->size() != bytes.size();
}

}  // namespace

void AppendUtf8(std::string &out, char32_t cp) {
    // Picks the sequence length by range; e.g. U+00E9 gives 0xC0|(0xE9>>6)=0xC3, then
    // 0x80|(0xE9&0x3F)=0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text)
        AppendUtf8(out, cp);
    return out;
}

std::optional<std::u32string> FromUtf8(std::string_view bytes) {
    std::u32string out;
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        int extra;
        char32_t cp;
        // The lead byte gives the count of continuation bytes and its payload bits; a stray
        // continuation byte or a byte from 0xF8 up fails here.
        if (b < 0x80) {
            extra = 0;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return std::nullopt;
        }
        // Rejects a sequence cut off by the end of input before its continuation bytes are read.
        if (i + extra >= bytes.size() && extra > 0)
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point each length may hold: C0 80 decodes to zero, below the two-byte
        // minimum, and is rejected, as are values above 0x10FFFF and UTF-16 surrogates.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out += cp;
        i += extra + 1;
    }
    return out;
}

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// Code points 0x80 to 0x9F are only found through the table, because those bytes stand for the
// table's characters.
int UnicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

std::u32string FromCp1252(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out += Cp1252ToUnicode(static_cast<unsigned char>(c));
    return out;
}

std::string EncodeFileText(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    // One character without a byte discards the bytes built so far, so the output never mixes
    // encodings.
    for (char32_t cp : text) {
        int b = UnicodeToCp1252(cp);
        if (b < 0)
            return "\xEF\xBB\xBF" + ToUtf8(text);
        out += static_cast<char>(b);
    }
    return out;
}

std::u32string DecodeFileText(std::string_view bytes, std::string *encodingName) {
    auto name = [&](const char *n) {
        if (encodingName)
            *encodingName = n;
    };
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        name("utf-8 with mark");
        auto text = FromUtf8(bytes.substr(3));
        return text ? *text : FromCp1252(bytes.substr(3));
    }
    // Header lines come first; only an "$encode" line among them can name UTF-8.
    size_t pos = 0;
    // Scans at most 15 consecutive lines starting with "$"; the first other line ends the search.
    // Lowercasing and dropping blanks lets "$Encode = UTF-8" match.
    for (int n = 0; n < 15 && pos < bytes.size() && bytes[pos] == '$'; ++n) {
        size_t end = bytes.find_first_of("\r\n", pos);
        std::string line(bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        for (auto &c : line)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        std::string compact;
        for (char c : line)
            if (c != ' ' && c != '\t')
                compact += c;
        if (compact == "$encode=utf8" || compact == "$encode=utf-8") {
            name("utf-8 by header");
            auto text = FromUtf8(bytes);
            return text ? *text : FromCp1252(bytes);
        }
        if (end == std::string_view::npos)
            break;
        // Skips the whole run of CR and LF, so blank lines between headers do not end the scan.
        pos = bytes.find_first_not_of("\r\n", end);
        if (pos == std::string_view::npos)
            break;
    }
    if (IsValidUtf8WithMultiByte(bytes)) {
        name("utf-8 without mark");
        return *FromUtf8(bytes);
    }
    name("windows-1252");
    return FromCp1252(bytes);
}

std::u32string ToLower(std::u32string_view text) {
    std::u32string out(text);
    for (auto &c : out)
        if (c >= U'A' && c <= U'Z')
            c = c - U'A' + U'a';
    return out;
}

// Accepts an optional sign and then digits only; empty text or a lone sign fails. Accumulation
// stops once the magnitude passes 0x7FFFFFFF, so long digit strings fail instead of overflowing.
bool ParseInt(std::u32string_view text, int &value) {
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == U'+' || text[0] == U'-') {
        negative = text[0] == U'-';
        i = 1;
    }
    if (i >= text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < U'0' || text[i] > U'9')
            return false;
        v = v * 10 + (text[i] - U'0');
        if (v > 0x7FFFFFFFLL)
            return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

}  // namespace kbdgen
