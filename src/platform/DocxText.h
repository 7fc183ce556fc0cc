#pragma once
// The plain text of a word-processing document (".docx"): "word/document.xml" is taken from
// the zip archive (stored or deflated) and its runs, tabs, breaks and paragraph ends are read.
// Entry sizes and the inflated output are capped, so a small file cannot claim large memory.
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kv {

constexpr qint64 kMaxDocxXmlBytes = 64 * 1024 * 1024;

// The raw bytes of one entry of a zip archive; none when it is missing, damaged or too large.
std::optional<QByteArray> ZipEntry(QByteArrayView zip, QStringView name, qint64 maxBytes = kMaxDocxXmlBytes);
// None when the document's text cannot be read.
std::optional<QString> DocxToPlainText(QByteArrayView docx);

}  // namespace kv
