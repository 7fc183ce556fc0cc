#pragma once
// The "system code page": Windows-1252 through our own table, so every byte round-trips
// (the five unassigned bytes map to the C1 control characters of the same value).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kv {

QChar CodePageToUnicode(unsigned char byte);
// 0..255, or -1 when the character has no byte in the code page.
int UnicodeToCodePage(char16_t ch);

QString DecodeCodePage(QByteArrayView bytes);
// Unrepresentable characters become '?'; *lossless tells whether that happened.
QByteArray EncodeCodePage(QStringView text, bool *lossless = nullptr);
bool CodePageCanEncode(QStringView text);

}  // namespace kv
