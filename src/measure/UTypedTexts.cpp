/*
 * Keeps the word pairs of an exam and converts them to and from a little-endian binary file.
 * ToBytes writes six 32-bit integers, five fixed ones and then the pair count, and then each word
 * as a 32-bit length followed by its UTF-16 units. FromBytes reads this back through Reader, which
 * refuses any read past the end of the data. A fifth header integer of 4 selects the older layout,
 * whose texts have 16-bit lengths and code-page bytes. Load and Save wrap these conversions with
 * file access, Save through AtomicWriter, and both report failures as log texts.
 */
#include "UTypedTexts.h"

#include "AtomicFile.h"
#include "CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace kv {
namespace {

const QChar kSame(11);

void PutInt(QByteArray &out, qint32 v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    out.append(b, 4);
}

void PutText(QByteArray &out, const QString &s)
{
    PutInt(out, qint32(s.size()));
    for (QChar c : s) {
        char b[2];
        qToLittleEndian<quint16>(c.unicode(), b);
        out.append(b, 2);
    }
}

// Reads against the end of the data: a count or length beyond it is refused.
class Reader {
public:
    explicit Reader(QByteArrayView d) : m_d(d) {}
    bool Int(qint32 &v)
    {
        if (m_at + 4 > m_d.size())
            return false;
        v = qFromLittleEndian<qint32>(m_d.data() + m_at);
        m_at += 4;
        return true;
    }
    bool Text(QString &s)
    {
        qint32 n = 0;
        // The length is checked against the bytes that remain before resize, so a damaged length
        // cannot cause a large allocation.
        if (!Int(n) || n < 0 || qint64(n) * 2 > m_d.size() - m_at)
            return false;
        s.resize(n);
        for (qint32 i = 0; i < n; ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(m_d.data() + m_at + 2 * i));
        m_at += qsizetype(n) * 2;
        return true;
    }
    // The older layout: a 16-bit length and length + 1 bytes.
    bool ShortText(QString &s)
    {
        if (m_at + 2 > m_d.size())
            return false;
        const int n = qFromLittleEndian<quint16>(m_d.data() + m_at);
        m_at += 2;
        // The n bytes of text and one more byte must remain; that extra byte is skipped after
        // decoding.
        if (n + 1 > m_d.size() - m_at)
            return false;
        s = DecodeCodePage(m_d.sliced(m_at, n));
        m_at += n + 1;
        return true;
    }

private:
    QByteArrayView m_d;
    qsizetype m_at = 0;
};

}  // namespace

void TTypedTexts::AddWords(const QString &okw, const QString &typed)
{
    WordList.append({okw, typed == okw ? QString(kSame) : typed});
}

std::optional<TWordItem> TTypedTexts::TextOutput(int i) const
{
    if (i < 0 || i >= WordList.size())
        return std::nullopt;
    TWordItem w = WordList[i];
    // The marker is expanded on a copy, so WordList keeps the short form.
    if (w.typed == QString(kSame))
        w.typed = w.okw;
    return w;
}

QByteArray TTypedTexts::ToBytes() const
{
    QByteArray out;
    for (int v : {3, 5, 5, 5, 5})
        PutInt(out, v);
    PutInt(out, qint32(WordList.size()));
    for (const TWordItem &w : WordList) {
        PutText(out, w.okw);
        PutText(out, w.typed);
    }
    return out;
}

bool TTypedTexts::FromBytes(QByteArrayView data)
{
    Clear();
    Reader r(data);
    qint32 head[6];
    for (qint32 &h : head)
        if (!r.Int(h))
            return false;
    const bool old = head[4] == 4;
    const qint32 count = head[5];
    // Each pair takes at least 8 bytes (4 in the older layout).
    if (count < 0 || qint64(count) * (old ? 6 : 8) > data.size())
        return false;
    for (qint32 i = 0; i < count; ++i) {
        TWordItem w;
        if (!(old ? r.ShortText(w.okw) && r.ShortText(w.typed) : r.Text(w.okw) && r.Text(w.typed))) {
            // A partly read list is dropped, so a damaged file always leaves WordList empty.
            Clear();
            return false;
        }
        WordList.append(w);
    }
    return true;
}

bool TTypedTexts::Load(const QString &file, QString *error)
{
    Clear();
    // A missing file is not an error: the list stays empty and true is answered.
    if (!QFileInfo::exists(file))
        return true;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly) && FromBytes(f.readAll()))
        return true;
    if (error)
        *error = QStringLiteral("Data Read error in TypedText.Load, file=") + file;
    return false;
}

bool TTypedTexts::Save(const QString &file, QString *error) const
{
    AtomicWriter w(file);
    if (!w.Open()) {
        if (error)
            *error = QStringLiteral("File Open failed TypedText.Save, file=") + file;
        return false;
    }
    if (!w.Write(ToBytes()) || !w.Commit()) {
        if (error)
            *error = QStringLiteral("Data Write error in TypedText.Save, file=") + file;
        return false;
    }
    return true;
}

}  // namespace kv
