#pragma once
// Line splitting and decoding shared by the settings stores, the text tables and the small
// INI reader of the path definition file.
#include "TextCodec.h"

#include <QByteArrayView>
#include <QStringList>
#include <optional>

namespace kv {

struct DecodedLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::CodePage;
    bool hadBom = false;
};

// CR LF, CR and LF all end a line; a final line break gives no empty last line.
QStringList SplitLines(QStringView text);

// A byte-order mark wins; otherwise the code page, or with guessUtf8 the UTF-8 guess first.
DecodedLines DecodeLines(QByteArrayView bytes, bool guessUtf8);

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString &path);

}  // namespace kv
