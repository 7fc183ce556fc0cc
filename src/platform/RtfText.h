#pragma once
// The plain text of a rich-text (RTF) document, read by a small reader of our own: text,
// paragraph and line breaks, tabs, "\'hh" bytes through the code page and "\uN" characters;
// font, colour and style tables, document information, pictures and "\*" destinations are
// skipped, every other control word is dropped.
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kv {

// None when the data is no RTF (it does not start with "{\rtf").
std::optional<QString> RtfToPlainText(QByteArrayView rtf);

}  // namespace kv
