/*
 * Turns raw bytes into lines of text. DecodeLines picks the encoding (a byte-order mark first,
 * then an optional UTF-8 guess, else the code-page default), decodes past the mark and splits with
 * SplitLines. ReadWholeFile supplies the bytes and answers nothing on any open or read error.
 */
#include "TextLines.h"

#include <QFile>

namespace kv {

QStringList SplitLines(QStringView text)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        out.append(text.mid(start, i - start).toString());
        // A CR directly followed by LF is one break: "a\r\nb\n" gives "a" and "b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A remainder after the last break is kept; "\n" alone still gives one empty line.
    if (start < n)
        out.append(text.mid(start).toString());
    return out;
}

DecodedLines DecodeLines(QByteArrayView bytes, bool guessUtf8)
{
    DecodedLines d;
    int bomLength = 0;
    if (auto enc = BomEncoding(bytes, &bomLength)) {
        d.encoding = *enc;
        d.hadBom = true;
    } else if (guessUtf8 && LooksLikeUtf8(bytes)) {
        d.encoding = TextEncoding::Utf8;
    }
    // bomLength stays 0 without a mark, so the whole buffer is decoded.
    d.lines = SplitLines(DecodeText(bytes.sliced(bomLength), d.encoding));
    return d;
}

std::optional<QByteArray> ReadWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = f.readAll();
    // An error during the read, not only at open, also counts as unreadable.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

}  // namespace kv
