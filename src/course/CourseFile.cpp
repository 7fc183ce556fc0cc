#include "CourseFile.h"

#include "AtomicFile.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "Services.h"
#include "StrUtils.h"

#include <QFile>

#include <cstring>

namespace kv {

namespace {

constexpr unsigned char kCourseCryptKey = 0x5D;
constexpr int kMaxHeaderLines = 15;

// UTF-8 when the bytes are UTF-8 with a multi-byte sequence, else the code page. The ASCII
// part before the first high byte cannot change the answer, so the check starts there.
TextEncoding GuessEncoding(const QByteArray &data)
{
    const char *d = data.constData();
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n && static_cast<unsigned char>(d[i]) < 0x80)
        ++i;
    if (i == n)
        return TextEncoding::CodePage;
    return LooksLikeUtf8(QByteArrayView(d + i, n - i)) ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

}  // namespace

int TCourseFileReader::Open(const QString &path)
{
    Close();
    m_name = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_status = -1;
        return m_status;
    }
    // One read of the whole file (a course is small); a file that grows meanwhile reads on.
    QByteArray bytes(f.size(), Qt::Uninitialized);
    const qint64 got = f.read(bytes.data(), bytes.size());
    if (got < 0) {
        m_status = -1;
        return m_status;
    }
    bytes.truncate(got);
    if (!f.atEnd())
        bytes += f.readAll();
    if (f.error() != QFileDevice::NoError) {
        m_status = -1;
        return m_status;
    }
    Prepare(std::move(bytes));
    return m_status;
}

void TCourseFileReader::OpenBytes(const QByteArray &bytes, const QString &name)
{
    Close();
    m_name = name;
    Prepare(bytes);
}

void TCourseFileReader::Close()
{
    m_data.clear();
    m_pos = 0;
    m_lineNumber = 0;
    m_status = -1;
    m_open = false;
    m_decrypted = false;
    m_hadBom = false;
    m_fileEncoding = m_lineEncoding = TextEncoding::CodePage;
    Language.clear();
    Version.clear();
    LongDesc.clear();
    Description.clear();
    Author.clear();
    Crypted = false;
}

void TCourseFileReader::Prepare(QByteArray bytes)
{
    int bomLength = 0;
    const auto bom = BomEncoding(bytes, &bomLength);
    m_hadBom = bom.has_value();
    if (bomLength)
        bytes.remove(0, bomLength);
    m_data = std::move(bytes);

    std::optional<TextEncoding> enc = bom;
    if (enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE)
        m_data = DecodeText(m_data, *enc).toUtf8();  // lines are cut from UTF-8 bytes

    // The header's keys are ASCII: a first look in the code page finds "$encode" and the crypting.
    const QString named = ScanHeader(TextEncoding::CodePage, true);
    if (!enc) {
        enc = EncodingFromName(named);
        if (enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE)
            m_data = DecodeText(m_data, *enc).toUtf8();
        else if (!enc)
            enc = GuessEncoding(m_data);
    }
    m_fileEncoding = *enc;
    m_lineEncoding = (m_fileEncoding == TextEncoding::CodePage) ? TextEncoding::CodePage : TextEncoding::Utf8;
    if (m_lineEncoding != TextEncoding::CodePage)
        ScanHeader(m_lineEncoding, true);  // the values again, in the file's encoding

    m_pos = 0;
    m_lineNumber = 0;
    m_open = true;
    m_status = 0;
}

qsizetype TCourseFileReader::LineEnd(qsizetype from, qsizetype *next) const
{
    const char *d = m_data.constData();
    const qsizetype n = m_data.size();
    const void *lf = std::memchr(d + from, '\n', size_t(n - from));
    qsizetype i = lf ? static_cast<const char *>(lf) - d : n;
    if (const void *cr = std::memchr(d + from, '\r', size_t(i - from)))
        i = static_cast<const char *>(cr) - d;
    if (i >= n) {
        *next = n;
        return n;
    }
    *next = (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n') ? i + 2 : i + 1;
    return i;
}

QString TCourseFileReader::DecodeLine(qsizetype from, qsizetype to) const
{
    const QByteArrayView v(m_data.constData() + from, to - from);
    if (m_lineEncoding != TextEncoding::CodePage)
        return QString::fromUtf8(v);
    // Most lines are plain ASCII, which reads the same in every encoding.
    unsigned char high = 0;
    for (char c : v)
        high |= static_cast<unsigned char>(c);
    return (high & 0x80) ? DecodeCodePage(v) : QString::fromLatin1(v);
}

void TCourseFileReader::TrimRange(qsizetype &from, qsizetype &to) const
{
    // Characters up to 32 are single bytes in the code page and in UTF-8 alike.
    const char *d = m_data.constData();
    while (from < to && static_cast<unsigned char>(d[from]) <= 32)
        ++from;
    while (to > from && static_cast<unsigned char>(d[to - 1]) <= 32)
        --to;
}

QString TCourseFileReader::ScanHeader(TextEncoding lineEncoding, bool decrypt)
{
    const TextEncoding keep = m_lineEncoding;
    m_lineEncoding = lineEncoding;
    Language.clear();
    Version.clear();
    LongDesc.clear();
    Description.clear();
    Author.clear();
    QString named;
    qsizetype pos = 0;
    for (int count = 0; count < kMaxHeaderLines && pos < m_data.size(); ++count) {
        qsizetype next = 0;
        const qsizetype end = LineEnd(pos, &next);
        const QString line = TrimCtl(DecodeLine(pos, end));
        pos = next;
        if (line.left(4).compare(u"$end", Qt::CaseInsensitive) == 0 || !line.startsWith(u'$'))
            break;
        const QStringList f = SplitFields(line, u"=;");
        if (f.size() < 2)
            continue;
        const QString key = f[0].toLower();
        const QString &value = f[1];
        if (key == u"$language")
            Language = value.toUpper();
        else if (key == u"$version")
            Version = value;
        else if (key == u"$longdesc")
            LongDesc = value;
        else if (key == u"$description")
            Description = value;
        else if (key == u"$author")
            Author = value;
        else if (key == u"$encode")
            named = TrimCtl(value).toLower();
        else if (key == u"$fileformat" && value.compare(u"crypted", Qt::CaseInsensitive) == 0) {
            Crypted = true;
            if (decrypt && !m_decrypted)
                Decrypt(pos);
        }
    }
    m_lineEncoding = keep;
    return named;
}

void TCourseFileReader::Decrypt(qsizetype from)
{
    m_decrypted = true;
    // A crypted "P" or "W" is a CR or LF byte, so where the file ends its lines with CR LF only
    // that pair ends a crypted line.
    const bool crlfOnly = m_data.indexOf("\r\n", from) >= 0;
    QByteArray out = m_data.left(from);
    out.reserve(m_data.size() + 16);
    const char *d = m_data.constData();
    const qsizetype n = m_data.size();
    qsizetype i = from;
    while (i < n) {
        qsizetype end = i, next = n;
        if (crlfOnly) {
            const qsizetype k = m_data.indexOf("\r\n", i);
            end = k < 0 ? n : k;
            next = k < 0 ? n : k + 2;
        } else {
            end = LineEnd(i, &next);
        }
        for (qsizetype k = i; k < end; ++k)
            out.append(char(static_cast<unsigned char>(d[k]) ^ kCourseCryptKey));
        if (next > end)
            out.append("\r\n");
        i = next;
    }
    m_data = std::move(out);
}

bool TCourseFileReader::NextLine(QString &line, bool trim)
{
    if (Eof())
        return false;
    qsizetype next = 0;
    qsizetype from = m_pos;
    qsizetype end = LineEnd(m_pos, &next);
    if (trim)
        TrimRange(from, end);
    line = DecodeLine(from, end);
    m_pos = next;
    ++m_lineNumber;
    return true;
}

int TCourseFileWriter::SaveTo(const QString &path, TextEncoding readEncoding, bool hadBom, QString *error) const
{
    const EncodedFile enc = EncodeForWrite(m_text, readEncoding, hadBom);
    return AtomicWriter::WriteFile(path, enc.bytes, error) ? 0 : -1;
}

QString CourseValue(QStringView value)
{
    QString out;
    out.reserve(value.size() + 4);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out.append(u' ');
            continue;
        }
        if (c == u';' || c == u'=')
            out.append(u'%');
        out.append(c);
    }
    return out;
}

TLineFields::TLineFields(const QString &line, QStringView delims)
{
    const QChar *d = line.constData();
    const qsizetype n = line.size();
    const bool two = delims.size() == 2;
    const QChar a = delims.isEmpty() ? QChar() : delims[0], b = two ? delims[1] : a;
    auto isDelim = [&](QChar c) { return two ? (c == a || c == b) : delims.contains(c); };
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isDelim(d[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !isDelim(d[i])) {
            if (d[i] == u'%') {
                // Escaped delimiters: the fields are unescaped copies.
                m_fields.clear();
                m_storage = SplitFields(line, delims);
                for (const QString &f : std::as_const(m_storage))
                    m_fields.append(f);
                return;
            }
            ++i;
        }
        if (i > start)
            m_fields.append(QStringView(d + start, i - start));
    }
}

QStringList TLineFields::ToList() const
{
    QStringList out;
    out.reserve(m_fields.size());
    for (QStringView f : m_fields)
        out.append(f.toString());
    return out;
}

int CourseInt(QStringView text)
{
    // Plain short numbers are most of them; anything else takes the general way.
    if (!text.isEmpty() && text.size() <= 9) {
        int v = 0;
        bool plain = true;
        for (QChar c : text) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        if (plain)
            return v;
    }
    return StrToIntDef(text, 0);
}

void ShowCourseError(const QString &text)
{
    Dialogs().Message(T(1), text, DlgIcon::Error);
}

}  // namespace kv
