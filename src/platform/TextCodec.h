#pragma once
// Text encodings of data files: byte-order marks, "$encode" names, and the UTF-8 guess for
// files written on Linux without a mark.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kv {

enum class TextEncoding { CodePage, Utf8, Utf16LE, Utf16BE };

// The encoding a byte-order mark at the start names, with the mark's length.
std::optional<TextEncoding> BomEncoding(QByteArrayView data, int *bomLength = nullptr);
QByteArray BomBytes(TextEncoding enc);

// The value of an "$encode" header line: "utf8"/"utf-8", "ansi"/"ascii", "unicode"/"utf16".
// Anything else is unknown.
std::optional<TextEncoding> EncodingFromName(QStringView name);

// Valid UTF-8 that holds at least one multi-byte sequence.
bool LooksLikeUtf8(QByteArrayView data);

// UTF-16 written without a mark, told by its zero bytes: text of Latin letters in UTF-16 has
// a zero in every other byte, which no code-page or UTF-8 text has.
std::optional<TextEncoding> Utf16WithoutMark(QByteArrayView data);

// Mark first, then UTF-16 by its zero bytes, then the UTF-8 guess, else the code page. *bomLength is the mark to skip.
TextEncoding SniffEncoding(QByteArrayView data, int *bomLength = nullptr);

QString DecodeText(QByteArrayView data, TextEncoding enc);
QByteArray EncodeText(QStringView text, TextEncoding enc, bool *lossless = nullptr);

// For whole-file writers: the file keeps the encoding it was read in, but a text the code
// page cannot hold goes out as UTF-8 with a mark rather than losing characters.
struct EncodedFile {
    TextEncoding encoding;
    QByteArray bytes;  // mark included where one is needed
};
EncodedFile EncodeForWrite(QStringView text, TextEncoding readEncoding, bool hadBom);

}  // namespace kv
