/*
 * Reads and writes the program's data files in three styles built on the TFile base, which holds
 * the descriptor, its ShareLock and the VStatus value that every call checks and updates.
 * TStreamFile reads the whole file into memory at open and serves lines from that copy, with an
 * optional cache of pre-split lines. TTextFile skips a "$" header and then hands out the rest at
 * once or appends lines. TRecFile reads and writes little-endian binary records straight on the
 * descriptor. Each Open takes the share lock before opening the file, and LineEncoder turns each
 * written line into bytes ending in CR LF.
 */
#include "FileObj.h"

#include "CodePage.h"
#include "PathResolver.h"
#include "Services.h"
#include "StrUtils.h"

#include <QFile>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

constexpr int kMaxHeaderLines = 15;

bool IsUtf16(TextEncoding e)
{
    return e == TextEncoding::Utf16LE || e == TextEncoding::Utf16BE;
}

QByteArray NativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// Retries only interruptions; a folder can be opened read-only, so it is refused after the open
// and closed again.
int OpenFd(const QString &path, int flags)
{
    int fd;
    do {
        fd = ::open(NativeName(path).constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

enum class Kind { Missing, File, Folder };

// Checked before a lock is taken, so no lock file is made beside a missing name.
Kind KindOf(const QString &path)
{
    struct stat st;
    if (::stat(NativeName(path).constData(), &st) != 0)
        return Kind::Missing;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
}

qint64 FdSize(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

// Repeats one read or write (op(done) moves the bytes from done on) until n bytes are done or
// it moves none: the bytes done, or -1 when the first call failed.
template <class Op>
qint64 MoveAll(qint64 n, Op op)
{
    // Partial success wins over a later error: for n = 10, a first call moving 6 bytes and a
    // failing second call give 6, which callers see as a short transfer; a call moving 0 bytes
    // (end of file) also stops early.
    qint64 done = 0;
    while (done < n) {
        const ssize_t r = op(done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

qint64 ReadFd(int fd, char *dst, qint64 n)
{
    return MoveAll(n, [&](qint64 done) { return ::read(fd, dst + done, size_t(n - done)); });
}

// at < 0 writes at the descriptor's own offset.
qint64 WriteFd(int fd, const char *src, qint64 n, qint64 at = -1)
{
    // With at given, pwrite leaves the descriptor's own offset alone, so TStreamFile can place
    // each line at ByteGoing.
    return MoveAll(n, [&](qint64 done) {
        return at < 0 ? ::write(fd, src + done, size_t(n - done))
                      : ::pwrite(fd, src + done, size_t(n - done), off_t(at + done));
    });
}

// The whole content of a regular file (devices and pipes are refused: they may never end).
bool ReadWholeFd(int fd, QByteArray &out)
{
    out.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // One byte more than the size sees the end in the same read.
    out.resize(qsizetype(st.st_size) + 1);
    qint64 have = 0;
    for (;;) {
        // If the file grew after fstat, a full buffer doubles and reading goes on: with a recorded
        // size of 100 the buffer is 101, a 100-byte read ends the loop, and 101 bytes read would
        // grow it to 202.
        if (have == out.size())
            out.resize(out.size() * 2);
        const qint64 r = ReadFd(fd, out.data() + have, out.size() - have);
        if (r < 0) {
            out.clear();
            return false;
        }
        have += r;
        if (have < out.size())
            break;
    }
    // Drops the spare room, so out holds exactly the bytes read.
    out.resize(have);
    return true;
}

bool ReadWholeFile(const QString &path, QByteArray &out)
{
    const int fd = OpenFd(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ReadWholeFd(fd, out);
    ::close(fd);
    return ok;
}

// The local path of a name given to a stream: "file:" URLs are converted, web addresses are
// not fetched by this editor (empty answer).
QString StreamPath(const QString &name)
{
    // The web prefixes are looked for anywhere in the name, not only at its start, and any match
    // refuses the name.
    if (name.isEmpty() || name.contains(u"http:/", Qt::CaseInsensitive) ||
        name.contains(u"https:/", Qt::CaseInsensitive))
        return {};
    if (name.startsWith(u"file:/", Qt::CaseInsensitive))
        return QUrl::fromUserInput(name).toLocalFile();
    return name;
}

inline char16_t Utf16At(const char *p, TextEncoding enc)
{
    // The byte order picks which of the two bytes is the low one; p must have two readable bytes.
    const auto lo = static_cast<unsigned char>(p[enc == TextEncoding::Utf16LE ? 0 : 1]);
    const auto hi = static_cast<unsigned char>(p[enc == TextEncoding::Utf16LE ? 1 : 0]);
    return char16_t(lo | (hi << 8));
}

// The line starting at pos: *end is where its text ends; answers where the next line starts.
// CR LF, CR and LF all end a line; with crlfOnly (crypted byte files) only CR LF does.
qint64 LineEnd(QByteArrayView d, qint64 pos, TextEncoding enc, qint64 *end, bool crlfOnly = false)
{
    const char *p = d.data();
    const qint64 n = d.size();
    if (!IsUtf16(enc)) {
        const auto at = [p](const void *found) { return static_cast<const char *>(found) - p; };
        if (crlfOnly) {
            // A CR without a following LF is passed over and the search goes on one byte later;
            // with no CR LF left, the rest of the data is one line.
            for (qint64 i = pos; i < n; ++i) {
                const void *cr = std::memchr(p + i, '\r', size_t(n - i));
                if (!cr)
                    break;
                i = at(cr);
                if (i + 1 < n && p[i + 1] == '\n') {
                    *end = i;
                    return i + 2;
                }
            }
            *end = n;
            return n;
        }
        // Outside crlfOnly the first LF is found, and then any CR before it ends the line earlier:
        // "ab\rcd\n" ends its text at 2 and goes on at 3, while "ab\r\ncd" ends at 2 and goes on
        // at 4.
        const void *lf = std::memchr(p + pos, '\n', size_t(n - pos));
        qint64 i = lf ? at(lf) : n;
        if (const void *cr = std::memchr(p + pos, '\r', size_t(i - pos)))
            i = at(cr);
        *end = i;
        if (i >= n)
            return n;
        return (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? i + 2 : i + 1;
    }
    qint64 i = pos;
    char16_t c = 0;
    // UTF-16 is walked one two-byte unit at a time; the CR LF test needs a whole second unit, so
    // in little-endian "a\0\r\0\n\0" the text ends at 2 and the next line starts at 6.
    while (i + 1 < n) {
        c = Utf16At(p + i, enc);
        if (c == u'\r' || c == u'\n')
            break;
        i += 2;
    }
    if (i + 1 >= n) {
        *end = n;  // an odd last byte stays with the line
        return n;
    }
    *end = i;
    return (c == u'\r' && i + 3 < n && Utf16At(p + i + 2, enc) == u'\n') ? i + 4 : i + 2;
}

QString DecodePlain(QByteArrayView bytes, TextEncoding enc)
{
    if (enc == TextEncoding::CodePage) {
        // Most lines are plain ASCII, which Latin-1 reads the same and fastest.
        unsigned char high = 0;
        // ORs all bytes together, so one test of the high bit tells whether any byte is above 127.
        for (char c : bytes)
            high |= static_cast<unsigned char>(c);
        if (!(high & 0x80))
            return QString::fromLatin1(bytes);
    }
    return DecodeText(bytes, enc);
}

// Crypted bytes: code-page and UTF-8 files are combined byte by byte, Unicode files by UTF-16
// code unit. Line ends are stored plain; with crlfOnly only a CR LF pair is one, and a lone CR
// or LF byte is a combined "P" or "W".
QString Decode(QByteArrayView bytes, TextEncoding enc, bool crypt, bool crlfOnly)
{
    if (!crypt)
        return DecodePlain(bytes, enc);
    if (IsUtf16(enc)) {
        // UTF-16 text is decoded first and then combined unit by unit with kCryptKey, leaving CR
        // and LF units as they are.
        QString s = DecodeText(bytes, enc);
        for (QChar &c : s)
            if (c != u'\r' && c != u'\n')
                c = QChar(char16_t(c.unicode() ^ kCryptKey));
        return s;
    }
    const qsizetype n = bytes.size();
    QByteArray plain(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const char b = bytes[i];
        // With crlfOnly a byte counts as a line end only as part of a CR LF pair, checked from
        // both sides, so a lone CR or LF is combined like any other byte.
        const bool lineEnd = crlfOnly ? (b == '\r' && i + 1 < n && bytes[i + 1] == '\n') ||
                                            (b == '\n' && i > 0 && bytes[i - 1] == '\r')
                                      : (b == '\r' || b == '\n');
        plain[i] = lineEnd ? b : char(static_cast<unsigned char>(b) ^ kCryptKey);
    }
    return DecodePlain(plain, enc);
}

// One line's text; with trim, characters up to 32 go at both ends.
QString LineText(QByteArrayView bytes, TextEncoding enc, bool crypt, bool crlfOnly, bool trim)
{
    // Crypted and UTF-16 lines are decoded whole and trimmed as text; only plain single-byte lines
    // can be trimmed as bytes.
    if (crypt || IsUtf16(enc)) {
        const QString s = Decode(bytes, enc, crypt, crlfOnly);
        return trim ? TrimCtl(s) : s;
    }
    if (trim) {
        // Characters up to 32 are single bytes in the code page and in UTF-8 alike.
        qsizetype from = 0, to = bytes.size();
        while (from < to && static_cast<unsigned char>(bytes[from]) <= 32)
            ++from;
        while (to > from && static_cast<unsigned char>(bytes[to - 1]) <= 32)
            --to;
        bytes = bytes.sliced(from, to - from);
    }
    return DecodePlain(bytes, enc);
}

// UTF-8 when the text holds valid UTF-8 with a multi-byte sequence, else the code page. From
// cryptFrom on (when not negative) the text is looked at decrypted.
TextEncoding GuessEncoding(QByteArrayView data, qint64 cryptFrom)
{
    if (cryptFrom < 0)
        return LooksLikeUtf8(data) ? TextEncoding::Utf8 : TextEncoding::CodePage;
    // The key leaves ASCII bytes ASCII, so line ends need no care here.
    QByteArray plain = data.toByteArray();
    // Works on a copy, so the data passed in stays crypted for the readers that decode it later.
    for (qsizetype i = cryptFrom; i < plain.size(); ++i)
        plain[i] = char(static_cast<unsigned char>(plain[i]) ^ kCryptKey);
    return LooksLikeUtf8(plain) ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

// Folder and wildcard of "folder/pattern" (backslashes allowed).
void SplitPattern(const QString &patternWithFolder, QString &folder, QString &pattern)
{
    QString p = patternWithFolder;
    p.replace(u'\\', u'/');
    const qsizetype slash = p.lastIndexOf(u'/');
    // Examples: "a.txt" gives folder "." and pattern "a.txt", "/a.txt" gives "/" and "a.txt", and
    // "x\\y\\*.dat" gives "x/y" and "*.dat".
    if (slash < 0) {
        folder = QStringLiteral(".");
        pattern = p;
    } else {
        folder = slash == 0 ? QStringLiteral("/") : p.left(slash);
        pattern = p.mid(slash + 1);
    }
}

// Ordinary files: no folders and no hidden (dot) files.
QStringList OrdinaryFiles(const QString &folder, const QString &pattern)
{
    QStringList out;
    for (const QString &n : PathResolver::ListSorted(folder, pattern, true))
        if (!n.startsWith(u'.'))
            out.append(n);
    return out;
}

TFile::PolicyLookup &DefaultPolicy()
{
    // A function-local static, so every TFile shares one lookup, which SetPolicyLookup replaces
    // and which is empty until then.
    static TFile::PolicyLookup lookup;
    return lookup;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QByteArray LineEncoder::Encode(QStringView text, bool atFileStart)
{
    if (encoding == TextEncoding::CodePage) {
        bool ok = true;
        QByteArray b = EncodeCodePage(text, &ok);
        // The code page is kept when it could hold every character, or when non-ASCII bytes were
        // already written in it and a switch would mix encodings in one file; asciiSoFar stays
        // true only while every line written is pure ASCII.
        if (ok || !asciiSoFar) {
            if (asciiSoFar)
                asciiSoFar = std::all_of(b.cbegin(), b.cend(), [](char c) { return (c & 0x80) == 0; });
            b.append("\r\n", 2);
            return b;
        }
        // Only ASCII so far, which UTF-8 reads the same: switch instead of losing characters.
        encoding = TextEncoding::Utf8;
        // The UTF-8 mark is written only at the file's start, so a switch in mid-file adds none.
        QByteArray out = atFileStart ? BomBytes(TextEncoding::Utf8) : QByteArray();
        out += text.toUtf8();
        out.append("\r\n", 2);
        return out;
    }
    QByteArray out;
    if (atFileStart && IsUtf16(encoding))
        out = BomBytes(encoding);  // UTF-16 cannot be read back without its mark
    out += EncodeText(text, encoding);
    // Every line ends with CR LF in the line's own encoding: two bytes in UTF-8 and the code page,
    // four in UTF-16.
    out += EncodeText(u"\r\n", encoding);
    return out;
}

// ---------------------------------------------------------------------------------------------

TFile::~TFile()
{
    TFile::Close();
}

int TFile::Close()
{
    // A second Close changes nothing and answers the status the first one left.
    if (FileHandle < 0)
        return VStatus;
    const int r = ::close(FileHandle);
    FileHandle = -1;
    // The lock is dropped only after the descriptor, so no other holder gets in while the file is
    // still open here.
    m_lock.Release();
    // An interrupted close still counts as closed, since the descriptor is given up either way.
    VStatus = (r == 0 || errno == EINTR) ? 2 : -6;
    return VStatus;
}

qint64 TFile::CalcRecCount(qint64 recLength) const
{
    // Whole records only: a length of 100 with records of 30 gives 3, and the 10 spare bytes are
    // not counted.
    if (recLength <= 0 || FileLength <= 0)
        return 0;
    return FileLength / recLength;
}

bool TFile::CheckFileSize(qint64 recLength) const
{
    if (recLength <= 0 || FileLength < 0)
        return false;
    // An empty file fits any positive record length.
    return FileLength % recLength == 0;
}

void TFile::ResetHeaderFields()
{
    VDurationList.clear();
    VCrypted = false;
    VVersion.clear();
    VLanguage.clear();
    VLongDesc.clear();
    VDescription.clear();
    VAuthor.clear();
    VHeader = false;
    // m_cryptFrom and m_cryptCrLfOnly only matter while VCrypted is set, and ReadHeader sets all
    // three together.
    m_cryptFrom = 0;
    m_cryptCrLfOnly = false;
}

TFile::TextStart TFile::ReadTextStart(QByteArrayView data, bool keepLanguage, bool keepDurationList,
                                      bool utf16ByName)
{
    TextStart start;
    const auto bom = BomEncoding(data, &start.bomLength);
    // Checked only without a mark; a mark always settles the encoding.
    const auto wide = bom ? std::nullopt : Utf16WithoutMark(data);
    // The header's keys are ASCII: a first look in the code page finds "$encode" and the crypting.
    start.encoding = bom ? *bom : wide.value_or(TextEncoding::CodePage);
    ResetHeaderFields();
    qint64 pos = start.bomLength;
    const QString encodeName = ReadHeader(data, pos, start.encoding, keepLanguage, keepDurationList);
    if (!bom && !wide) {
        const bool utf16Word = encodeName.compare(u"utf16", Qt::CaseInsensitive) == 0;
        // A "$encode" of utf16 is obeyed only when the caller allows it through utf16ByName;
        // otherwise the encoding is guessed as for an unnamed one.
        const auto named = utf16Word && !utf16ByName ? std::nullopt : EncodingFromName(encodeName);
        start.named = named.has_value();
        // For a crypted file the guess looks at the text decrypted from the line after the header
        // line that announced it.
        const TextEncoding enc = named ? *named : GuessEncoding(data, VCrypted ? m_cryptFrom : -1);
        if (enc != start.encoding) {
            // The values again, in the file's encoding.
            start.encoding = enc;
            ResetHeaderFields();
            // Restarting at 0 is correct here because this branch only runs when there is no mark.
            pos = 0;
            ReadHeader(data, pos, enc, keepLanguage, keepDurationList);
        }
    }
    // headerEnd is where the first line after the header starts, past "$end" if one was read.
    start.headerEnd = pos;
    return start;
}

QString TFile::ReadHeader(QByteArrayView data, qint64 &pos, TextEncoding enc, bool keepLanguage,
                          bool keepDurationList)
{
    QString encodeName;
    // The header is at most 15 lines. It also ends at the first line not starting with "$", which
    // is left unread, and after "$end", which is consumed.
    for (int count = 0; count < kMaxHeaderLines && pos < data.size(); ++count) {
        qint64 end = 0;
        // The crypt state is checked per line, since a "$fileformat" line earlier in the same
        // header turns on decryption for the lines after it.
        const bool crypt = VCrypted && pos >= m_cryptFrom;
        const qint64 next = LineEnd(data, pos, enc, &end, crypt && m_cryptCrLfOnly);
        const QString line = LineText(data.sliced(pos, end - pos), enc, crypt, m_cryptCrLfOnly, true);
        if (!line.startsWith(u'$'))
            break;
        pos = next;
        if (line.startsWith(u"$end", Qt::CaseInsensitive))
            break;
        // Key and value are split at "=" or ";", so "$version=2.1" and "$version;2.1" set the same
        // field; lines without a value are skipped.
        const QStringList f = SplitFields(line, u"=;");
        if (f.size() < 2)
            continue;
        const QString key = TrimCtl(f[0]).toLower();
        const QString &value = f[1];
        if (key == u"$version")
            VVersion = value;
        else if (key == u"$description")
            VDescription = value;
        else if (key == u"$longdesc")
            VLongDesc = value;
        else if (key == u"$author")
            VAuthor = value;
        else if (key == u"$language" && keepLanguage)
            VLanguage = value.toUpper();
        else if (key == u"$durationlist" && keepDurationList)
            VDurationList = value;
        else if (key == u"$encode")
            encodeName = TrimCtl(value);
        else if (key == u"$fileformat" && TrimCtl(value).compare(u"crypted", Qt::CaseInsensitive) == 0) {
            // Only the lines after this one are stored combined.
            if (!VCrypted) {
                m_cryptFrom = pos;
                // Whether the rest of the file holds any CR LF decides, once for the whole file,
                // if only CR LF pairs count as line ends in crypted lines.
                m_cryptCrLfOnly = data.sliced(pos).indexOf("\r\n") >= 0;
            }
            VCrypted = true;
        }
    }
    return encodeName;
}

qint64 TFile::RawRead(char *, qint64)
{
    // The base class has no data to read, so in a class that does not override this, ReadExact
    // turns it into status -7.
    return -1;
}

qint64 TFile::RawWrite(const char *, qint64)
{
    return -1;
}

qint64 TFile::BytesLeft() const
{
    // With nothing known to be left, ReadRecUnicodeStringAnySize allocates no units and reports a
    // short record.
    return 0;
}

bool TFile::ReadExact(char *dst, qint64 n, qint64 *got)
{
    if (got)
        *got = 0;
    // Reading only goes on while the status is 1, so after an earlier end or error every later
    // read fails at once.
    if (VStatus != 1)
        return false;
    if (n <= 0)
        return true;
    const qint64 r = RawRead(dst, n);
    if (r < 0) {
        VStatus = -7;
        return false;
    }
    if (got)
        *got = r;
    if (r < n) {
        // A short read sets status 0, but got still tells the caller how many bytes arrived.
        VStatus = 0;
        return false;
    }
    return true;
}

int TFile::WriteExact(QByteArrayView bytes)
{
    if (!IsOpen())
        return -1;
    // Status 0, left when a read reached the end, still allows writing; any other status besides 1
    // is answered unchanged.
    if (VStatus != 1 && VStatus != 0)
        return VStatus;
    // A short or failed write sets -5, and since -5 blocks the next WriteExact, callers see the
    // first write failure.
    if (RawWrite(bytes.data(), bytes.size()) != bytes.size())
        VStatus = -5;
    return VStatus;
}

int TFile::ReadRecInteger(int &value)
{
    char b[2];
    // value keeps its old content when the two bytes cannot be read.
    if (ReadExact(b, 2))
        value = qFromLittleEndian<qint16>(b);
    return VStatus;
}

int TFile::ReadRecLongInt(qint32 &value)
{
    char b[4];
    if (ReadExact(b, 4))
        value = qFromLittleEndian<qint32>(b);
    return VStatus;
}

template <int Width, class T, class Conv>
int TFile::ReadRecArray(std::span<T> items, Conv conv)
{
    if (VStatus != 1)
        return VStatus;
    QByteArray buf(qsizetype(items.size() * Width), Qt::Uninitialized);
    qint64 got = 0;
    ReadExact(buf.data(), buf.size(), &got);
    // Only whole items are converted from a short read: five 2-byte items with 7 bytes read fill
    // the first three and leave the others as they were.
    for (qint64 i = 0; i < got / Width; ++i)
        items[size_t(i)] = conv(buf.constData() + Width * i);
    return VStatus;
}

int TFile::ReadRecIntArray(std::span<qint16> items)
{
    return ReadRecArray<2>(items, [](const char *p) { return qFromLittleEndian<qint16>(p); });
}

int TFile::ReadRecWIntArray(std::span<qint32> items)
{
    return ReadRecArray<4>(items, [](const char *p) { return qFromLittleEndian<qint32>(p); });
}

int TFile::ReadRecBoolArray(std::span<bool> items)
{
    return ReadRecArray<1>(items, [](const char *p) { return *p != 0; });
}

int TFile::ReadRecString(QString &text, int capacity)
{
    if (VStatus != 1)
        return VStatus;
    capacity = std::clamp(capacity, 0, 255);
    char buf[256];
    qint64 got = 0;
    // The whole fixed record of capacity + 1 bytes is read even for a short string, so the next
    // record starts in the right place.
    ReadExact(buf, capacity + 1, &got);
    if (got >= 1) {
        // The length byte is not trusted beyond the record or the bytes read.
        const qint64 len = std::min<qint64>({static_cast<unsigned char>(buf[0]), capacity, got - 1});
        text = DecodeCodePage(QByteArrayView(buf + 1, len));
    }
    return VStatus;
}

int TFile::ReadRecString25(QString &text)
{
    return ReadRecString(text, 24);
}

int TFile::ReadRecAnsiString(QString &text, qint64 byteLength)
{
    if (VStatus != 1)
        return VStatus;
    QString out;
    if (byteLength > 0) {
        // The length is read in chunks of 256 bytes, each with its own length byte at the front:
        // 600 bytes are chunks of 256, 256 and 88, while 512 bytes are two chunks and the empty
        // rest ends the loop.
        const qint64 whole = byteLength / 256;
        const int rest = int(byteLength % 256);
        char buf[256];
        // Stops at the first short read, so a wild length costs no more than the file.
        for (qint64 i = 0; i <= whole; ++i) {
            const int size = i < whole ? 256 : rest;
            if (size == 0)
                break;
            qint64 got = 0;
            const bool ok = ReadExact(buf, size, &got);
            if (got >= 1) {
                // Each chunk holds at most size - 1 characters after its length byte.
                const qint64 len = std::min<qint64>({static_cast<unsigned char>(buf[0]), size - 1, got - 1});
                out += DecodeCodePage(QByteArrayView(buf + 1, len));
            }
            if (!ok)
                break;
        }
    }
    text = out;
    return VStatus;
}

int TFile::ReadRecUnicodeStringAnySize(QString &text)
{
    if (VStatus != 1)
        return VStatus;
    char cb[4];
    if (!ReadExact(cb, 4))
        return VStatus;
    // A count of 0 is a valid empty string and keeps status 1.
    const qint32 count = qFromLittleEndian<qint32>(cb);
    if (count <= 0) {
        text.clear();
        if (count < 0)
            VStatus = 0;  // a broken record counts as missing
        return VStatus;
    }
    // Never allocate for more units than the file still holds.
    const qint64 units = std::min<qint64>(count, std::max<qint64>(BytesLeft(), 0) / 2);
    QByteArray buf(qsizetype(units * 2), Qt::Uninitialized);
    qint64 got = 0;
    ReadExact(buf.data(), buf.size(), &got);
    const qint64 have = got / 2;
    QString s(qsizetype(have), Qt::Uninitialized);
    for (qint64 i = 0; i < have; ++i)
        s[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(buf.constData() + 2 * i));
    text = s;
    // For example a count of 1000 with 10 bytes left allocates 5 units, reads them, and then sets
    // status 0 because fewer than count arrived.
    if (have < count && VStatus == 1)
        VStatus = 0;
    return VStatus;
}

QStringList TFile::FileNamesListNoUpper(const QString &patternWithFolder)
{
    QString folder, pattern;
    SplitPattern(patternWithFolder, folder, pattern);
    QStringList out;
    for (const QString &n : OrdinaryFiles(folder, pattern)) {
        const qsizetype dot = n.indexOf(u'.');
        // The name is cut at its first dot, so "a.b.txt" becomes "a".
        out.append(dot < 0 ? n : n.left(dot));
    }
    return out;
}

QStringList TFile::FileNamesList(const QString &patternWithFolder)
{
    const QString letters = T(13);
    auto cap = [&](QString &s, qsizetype i) {
        if (i < 0 || i >= s.size())
            return;
        const QChar c = s[i];
        // Only ASCII lower-case letters that also appear in T(13) are raised; other characters
        // keep their lowered form.
        if (c >= u'a' && c <= u'z' && letters.contains(c, Qt::CaseInsensitive))
            s[i] = c.toUpper();
    };
    QStringList out = FileNamesListNoUpper(patternWithFolder);
    for (QString &s : out) {
        // The whole name is lowered first; then the first character and the one after the first
        // blank are raised when allowed.
        s = s.toLower();
        cap(s, 0);
        const qsizetype blank = s.indexOf(u' ');
        if (blank >= 0)
            cap(s, blank + 1);
    }
    return out;
}

QStringList TFile::FileNamesListHTTP(const QString &pattern, const QString &folder, const PolicyLookup &policy)
{
    const QString listed = policy ? policy(pattern) : QString();
    // A non-empty answer from the lookup replaces the folder listing entirely and is split at
    // commas.
    if (!listed.isEmpty())
        return SplitFields(listed, u",");
    QString path = folder;
    // A slash is added only when the folder lacks a trailing separator of either kind, so "data"
    // and "data/" both list "data/" followed by the pattern.
    if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    return FileNamesList(path + pattern);
}

QStringList TFile::FileNamesListHTTP(const QString &pattern, const QString &folder)
{
    return FileNamesListHTTP(pattern, folder, DefaultPolicy());
}

void TFile::SetPolicyLookup(PolicyLookup lookup)
{
    DefaultPolicy() = std::move(lookup);
}

bool TFile::DeleteFiles(const QString &patternWithFolder)
{
    QString folder, pattern;
    SplitPattern(patternWithFolder, folder, pattern);
    bool ok = true;
    // Every matching file is tried even after a failure; the result is false if any removal
    // failed.
    for (const QString &n : OrdinaryFiles(folder, pattern))
        if (!QFile::remove(folder + u'/' + n))
            ok = false;
    return ok;
}

// ---------------------------------------------------------------------------------------------

TStreamFile::~TStreamFile()
{
    TStreamFile::Close();
}

int TStreamFile::Close()
{
    // The base Close gives up the descriptor and the lock; the in-memory copy and the split cache
    // are then freed.
    const int r = TFile::Close();
    m_data = QByteArray();
    DropSplit();
    m_readable = false;
    m_size = 0;
    FReader = false;
    return r;
}

int TStreamFile::Open(const QString &name, int pMode, bool BinaryMode)
{
    // Status -3 leaves the file that is already open untouched.
    if (IsOpen())
        return -3;
    VName = name;
    VReadErrors = 0;
    ResetHeaderFields();
    m_data.clear();
    DropSplit();
    FReader = false;
    ByteGoing = 0;
    FEncoding = TextEncoding::CodePage;
    m_encodingNamed = false;
    m_hadBom = false;
    m_writer = LineEncoder();

    // All state was reset above before any check, so a failed open leaves nothing from an earlier
    // file.
    const QString path = StreamPath(name);
    if (path.isEmpty())
        return VStatus = -1;
    const Kind kind = KindOf(path);
    // Only pMode 2 may create a file; a missing name in another mode fails before any lock is
    // taken.
    if (kind == Kind::Folder || (kind == Kind::Missing && pMode != 2))
        return VStatus = -1;
    const Access access = pMode == 2 ? Access::ReadWrite : pMode == 3 ? Access::Write : Access::Read;
    if (access != Access::Read && !PathResolver::MayWrite(path))
        return VStatus = -1;
    // Every stream open shares both reading and writing, so it is refused only by a holder whose
    // own sharing denies this access.
    if (!m_lock.Acquire(path, access, Share::ReadWrite))
        return VStatus = -1;
    int flags = O_RDONLY;
    if (pMode == 2)
        flags = O_RDWR | O_CREAT | O_TRUNC;
    else if (pMode == 3)
        flags = O_WRONLY;
    FileHandle = OpenFd(path, flags);
    m_readable = pMode != 3;
    // Read modes load the whole file now, and later reads use m_data, not the descriptor; pMode 2
    // truncates, so its copy starts empty, and pMode 3 keeps none.
    if (FileHandle >= 0 && pMode != 2 && pMode != 3 && !ReadWholeFd(FileHandle, m_data)) {
        ::close(FileHandle);
        FileHandle = -1;
    }
    if (FileHandle < 0) {
        m_lock.Release();
        return VStatus = -1;
    }
    // A write-only stream knows its size only from the descriptor, and a failing fstat counts as
    // 0.
    m_size = pMode == 3 ? std::max<qint64>(FdSize(FileHandle), 0) : m_data.size();
    FileLength = m_size;
    // Only an empty file may switch from the code page to UTF-8 on its first non-ASCII line.
    m_writer.asciiSoFar = m_size == 0;
    VStatus = 1;
    if (BinaryMode)
        return VStatus;

    // The header is read here only to settle the encoding and the fields; the language is kept and
    // the duration list is not.
    const TextStart start = ReadTextStart(m_data, true, false);
    FEncoding = start.encoding;
    m_encodingNamed = start.named;
    m_hadBom = start.bomLength > 0;
    m_writer.encoding = FEncoding;
    // The caller reads the file from its first line, header lines included.
    ByteGoing = 0;
    FReader = false;
    return VStatus;
}

void TStreamFile::SetEncoding(TextEncoding enc)
{
    DropSplit();
    // A chosen encoding counts as named, so ReadAll then uses it instead of sniffing.
    FEncoding = enc;
    m_encodingNamed = true;
    m_writer.encoding = enc;
    // The next NextLine starts a new reader in this encoding.
    FReader = false;
}

qint64 TStreamFile::StreamSize() const
{
    // Write-only streams hold no data, so their size is tracked in m_size instead.
    return m_readable ? m_data.size() : m_size;
}

bool TStreamFile::IsEOF() const
{
    return !IsOpen() || ByteGoing >= StreamSize();
}

void TStreamFile::DropSplit()
{
    std::vector<SplitLine>().swap(m_split);
    m_splitNext = 0;
}

qsizetype TStreamFile::SplitLines()
{
    DropSplit();
    // Only from where a reader of a fresh file starts, so the mark skip is settled the same way.
    if (VStatus != 1 || !m_readable || ByteGoing != 0 || FReader)
        return 0;
    std::vector<SplitLine> lines;
    QString line;
    for (;;) {
        const qint64 from = ByteGoing;
        if (NextLine(line, true) != 1)
            break;
        // Each cached line keeps where it started and where the next one starts, so NextLine can
        // check that it still stands at that place.
        lines.push_back({from, ByteGoing, std::move(line)});
    }
    // m_readerEncoding is what the first NextLine settled after looking for a mark, and the cached
    // lines hold only for that encoding.
    m_splitEncoding = m_readerEncoding;
    // The loop ended by running out of data, which set status 0; the stream is put back exactly as
    // it was before the split.
    VStatus = 1;
    ByteGoing = 0;
    FReader = false;
    m_split = std::move(lines);
    return qsizetype(m_split.size());
}

int TStreamFile::NextLine(QString &line, bool trim)
{
    if (m_splitNext < m_split.size() && VStatus == 1) {
        // A split line is the one the bytes give only where its reader stood: the same place,
        // and the same encoding once the mark is skipped.
        SplitLine &next = m_split[m_splitNext];
        // The first cached line fits only a reader not yet started, whose mark skip will land
        // where the split's did; later ones need the reader already running in the split's
        // encoding.
        if (ByteGoing == next.from &&
            (m_splitNext == 0 ? !FReader : FReader && m_readerEncoding == m_splitEncoding)) {
            ++m_splitNext;
            // Cached lines were trimmed when split, so an untrimmed read only passes over its
            // entry and decodes the bytes itself below.
            if (trim) {
                FReader = true;
                m_readerEncoding = m_splitEncoding;
                ByteGoing = next.next;
                line = std::move(next.text);
                // The cache is freed as soon as its last line is handed out.
                if (m_splitNext == m_split.size())
                    DropSplit();
                return 1;
            }
        }
    }
    line.clear();
    if (VStatus != 1)
        return 0;
    if (!FReader) {
        FReader = true;
        m_readerEncoding = FEncoding;
        int bomLength = 0;
        // A mark is looked for only when reading from the start, and its encoding then overrides
        // FEncoding for this reader.
        if (ByteGoing <= 0 && m_readable) {
            if (auto bom = BomEncoding(m_data, &bomLength)) {
                m_readerEncoding = *bom;
                ByteGoing = bomLength;
            }
        }
    }
    if (ByteGoing < 0)
        ByteGoing = 0;
    // Running off the end, or reading a write-only stream, sets status 0, and since any status
    // other than 1 stops NextLine above, later calls also answer 0.
    if (!m_readable || ByteGoing >= m_data.size()) {
        VStatus = 0;
        return 0;
    }
    const qint64 start = ByteGoing;
    const bool crypt = VCrypted && start >= m_cryptFrom;
    qint64 end = 0;
    ByteGoing = LineEnd(m_data, start, m_readerEncoding, &end, crypt && m_cryptCrLfOnly);
    line = LineText(QByteArrayView(m_data).sliced(start, end - start), m_readerEncoding, crypt, m_cryptCrLfOnly,
                    trim);
    return 1;
}

int TStreamFile::NextLineLong(QByteArray &line)
{
    QString s;
    const int r = NextLine(s);
    // The decoded line is encoded back with EncodeCodePage, whatever encoding the file has.
    line = EncodeCodePage(s);
    return r;
}

int TStreamFile::AddLine(QStringView text)
{
    if (!IsOpen() || VStatus == -5)
        return -1;  // a failed write sticks, so callers can still report it at the end
    if (ByteGoing < 0)
        ByteGoing = 0;
    DropSplit();  // the bytes change under the lines split from them
    // The mark is written only into an empty stream at its start; writing at position 0 of a file
    // with content adds none.
    const QByteArray bytes = m_writer.Encode(text, ByteGoing == 0 && StreamSize() == 0);
    FEncoding = m_writer.encoding;
    // Bytes go to ByteGoing through pwrite, so a line may overwrite bytes in the middle of the
    // file instead of appending.
    const qint64 w = WriteFd(FileHandle, bytes.constData(), bytes.size(), ByteGoing);
    if (w > 0) {
        if (m_readable) {
            // The in-memory copy is patched with the same bytes, so later reads and splits of a
            // readable stream see the written line.
            if (ByteGoing + w > m_data.size())
                m_data.resize(ByteGoing + w);
            std::copy_n(bytes.constData(), w, m_data.data() + ByteGoing);
        }
        ByteGoing += w;
        m_size = std::max(m_size, ByteGoing);
    }
    // A partial write still moved the position by what was written, and -5 then blocks every later
    // AddLine.
    if (w != bytes.size()) {
        VStatus = -5;
        return -1;
    }
    return 1;
}

int TStreamFile::AddLongLine(const QByteArray &narrow)
{
    return AddLine(DecodeCodePage(narrow));
}

int TStreamFile::ReadAll(QString &text)
{
    text.clear();
    if (!IsOpen())
        return -1;
    if (!m_readable)
        return -7;
    int bomLength = 0;
    TextEncoding enc;
    // The whole file is decoded from its start whatever ByteGoing is, and the position is not
    // moved.
    if (auto bom = BomEncoding(m_data, &bomLength))
        enc = *bom;
    else
        enc = m_encodingNamed ? FEncoding : SniffEncoding(m_data);
    // Only the mark is skipped; header lines are part of the text.
    text = DecodeText(QByteArrayView(m_data).sliced(bomLength), enc);
    return 1;
}

int TStreamFile::ReadAll(QByteArray &narrow)
{
    QString s;
    const int r = ReadAll(s);
    narrow = EncodeCodePage(s);
    return r;
}

// Works on its own path and its own lock, apart from any file this object has open; the lock is
// released when the function returns.
int TStreamFile::StringsLoadFromFile(QStringList &list, const QString &name)
{
    const QString path = StreamPath(name);
    if (path.isEmpty() || KindOf(path) != Kind::File)
        return -1;
    ShareLock lock;
    if (!lock.Acquire(path, Access::Read, Share::ReadWrite))
        return -1;
    QByteArray data;
    if (!ReadWholeFile(path, data))
        return -1;
    int bomLength = 0;
    TextEncoding enc;
    // A mark wins, then an encoding named on this object unless it is the code page, then a check
    // for UTF-8.
    if (auto bom = BomEncoding(data, &bomLength))
        enc = *bom;
    else if (m_encodingNamed && FEncoding != TextEncoding::CodePage)
        enc = FEncoding;
    else
        enc = LooksLikeUtf8(data) ? TextEncoding::Utf8 : TextEncoding::CodePage;
    // Lines are appended to list without clearing it, and no header or crypting is applied: every
    // line, "$" lines included, is decoded as it is.
    for (qint64 pos = bomLength; pos < data.size();) {
        qint64 end = 0;
        const qint64 next = LineEnd(data, pos, enc, &end);
        list.append(DecodeText(QByteArrayView(data).sliced(pos, end - pos), enc));
        pos = next;
    }
    return 1;
}

int TStreamFile::GotoRecord(qint64 recLength, qint64 index)
{
    qint64 pos = 0;
    // An overflowing product is refused; otherwise a record length of 40 at index 3 moves to byte
    // 120.
    if (__builtin_mul_overflow(recLength, index, &pos))
        return -1;
    return GotoBytePosition(pos);
}

int TStreamFile::GotoBytePosition(qint64 pos)
{
    if (pos < 0)
        return -1;
    // A position past the data is allowed; the next read there finds the end.
    ByteGoing = pos;
    FReader = false;  // a new line reader starts here
    return 1;
}

qint64 TStreamFile::RawRead(char *dst, qint64 n)
{
    if (!m_readable)
        return -1;
    if (ByteGoing < 0)
        ByteGoing = 0;
    // The count is clamped at both ends, so a position past the data reads 0 bytes rather than a
    // negative count.
    const qint64 got = std::clamp<qint64>(m_data.size() - ByteGoing, 0, n);
    std::copy_n(m_data.constData() + ByteGoing, got, dst);
    ByteGoing += got;
    return got;
}

qint64 TStreamFile::BytesLeft() const
{
    return std::max<qint64>(StreamSize() - ByteGoing, 0);
}

// ---------------------------------------------------------------------------------------------

TTextFile::~TTextFile()
{
    TTextFile::Close();
}

int TTextFile::Close()
{
    const int r = TFile::Close();
    m_data = QByteArray();
    return r;
}

// Unlike TStreamFile, this does not mark the encoding as named; it changes the encoding of lines
// written from now on.
void TTextFile::SetEncoding(TextEncoding enc)
{
    FEncoding = enc;
    m_writer.encoding = enc;
}

int TTextFile::Open(const QString &name, int mode)
{
    if (IsOpen())
        return -3;
    VName = name;
    ResetHeaderFields();
    m_data.clear();
    ByteGoing = 0;
    FEncoding = FDetectedEncoding = TextEncoding::CodePage;
    m_writer = LineEncoder();
    m_padUnit = false;

    const Kind kind = KindOf(name);
    // Mode 2 creates or empties the file and denies other holders any access; mode 3 appends to an
    // existing file and lets others read meanwhile.
    if (mode == 2 || mode == 3) {
        const bool create = mode == 2;
        if (kind == Kind::Folder || (kind == Kind::Missing && !create) || !PathResolver::MayWrite(name))
            return VStatus = -2;
        if (!m_lock.Acquire(name, Access::Write, create ? Share::None : Share::Read))
            return VStatus = -2;
        FileHandle = OpenFd(name, create ? (O_WRONLY | O_CREAT | O_TRUNC) : O_WRONLY);
        if (FileHandle < 0) {
            m_lock.Release();
            return VStatus = -2;
        }
        if (!create) {
            // Appending starts at the current end, and ByteGoing holds that size.
            const off_t end = ::lseek(FileHandle, 0, SEEK_END);
            ByteGoing = end > 0 ? qint64(end) : 0;
            // Appended lines continue in the encoding a reader of the file settles on, its
            // "$encode" line included; a named encoding is never switched.
            QByteArray existing;
            // The content is read again by name, through a separate open, only to settle the
            // encoding.
            ReadWholeFile(name, existing);
            const TextStart start = ReadTextStart(existing, false, false, false);
            ResetHeaderFields();
            // FDetectedEncoding reports what the bytes look like: when a "$encode" line named the
            // encoding it is sniffed separately, otherwise it is the one settled.
            FDetectedEncoding = start.named ? SniffEncoding(existing) : start.encoding;
            FEncoding = start.encoding;
            m_writer.encoding = FEncoding;
            // A named encoding is never switched to UTF-8, and a file with any non-ASCII byte
            // keeps the encoding it was read in.
            m_writer.asciiSoFar = !start.named && std::all_of(existing.cbegin(), existing.cend(),
                                                              [](char c) { return (c & 0x80) == 0; });
            // A UTF-16 file cut at an odd byte is padded, so appended units stay aligned.
            m_padUnit = IsUtf16(FEncoding) && ByteGoing % 2 != 0;
        }
        FileLength = ByteGoing;
        return VStatus = 1;
    }

    // A missing file answers -1, while a folder or a refused lock answers -2.
    if (kind == Kind::Missing)
        return VStatus = -1;
    // Sharing only reading refuses the open while another holder writes, and keeps writers out
    // while it is open.
    if (kind == Kind::Folder || !m_lock.Acquire(name, Access::Read, Share::Read))
        return VStatus = -2;
    FileHandle = OpenFd(name, O_RDONLY);
    if (FileHandle >= 0 && !ReadWholeFd(FileHandle, m_data)) {
        ::close(FileHandle);
        FileHandle = -1;
    }
    if (FileHandle < 0) {
        m_lock.Release();
        return VStatus = -2;
    }
    FileLength = m_data.size();

    const TextStart start = ReadTextStart(m_data, false, true, false);
    FDetectedEncoding = start.named ? SniffEncoding(m_data) : start.encoding;
    // Reading goes on from the first line after the header; the duration list is kept, the
    // language is not.
    ByteGoing = start.headerEnd;
    FEncoding = start.encoding;
    m_writer.encoding = FEncoding;
    // A header counts as present only when it set "$version".
    VHeader = !VVersion.isEmpty();
    return VStatus = 1;
}

int TTextFile::ReadAll(QString &text)
{
    text.clear();
    if (VStatus != 1)
        return VStatus;
    // Reading past the end sets status 0 and leaves the text empty.
    if (ByteGoing >= m_data.size()) {
        VStatus = 0;
        return VStatus;
    }
    // The header ends before any crypted line, so the whole rest is combined.
    text = Decode(QByteArrayView(m_data).sliced(ByteGoing), FEncoding, VCrypted, m_cryptCrLfOnly);
    // Everything is handed out at once, so a second call answers 0.
    ByteGoing = m_data.size();
    return VStatus;
}

int TTextFile::ReadAll(QByteArray &narrow)
{
    QString s;
    const int r = ReadAll(s);
    narrow = EncodeCodePage(s);
    return r;
}

int TTextFile::AddLine(QStringView text)
{
    if (!IsOpen())
        return -1;
    if (VStatus != 1 && VStatus != 0)
        return VStatus;
    // The mark is written only while the write position is 0: in a created file, or an empty one
    // opened for appending.
    QByteArray bytes = m_writer.Encode(text, ByteGoing == 0);
    FEncoding = m_writer.encoding;
    // The padding byte goes before the first line only and is dropped once any bytes are written;
    // a 7-byte UTF-16 file gets one zero byte, so the line starts at byte 8.
    if (m_padUnit)
        bytes.prepend('\0');
    // Writes at the descriptor's own offset, which for appending is the end, since the lseek at
    // open moved it there.
    const qint64 w = WriteFd(FileHandle, bytes.constData(), bytes.size());
    if (w > 0) {
        ByteGoing += w;
        m_padUnit = false;
    }
    if (w != bytes.size())
        VStatus = -5;
    return VStatus;
}

// ---------------------------------------------------------------------------------------------

TRecFile::~TRecFile()
{
    TFile::Close();
}

int TRecFile::Open(const QString &name, int mode, int ExtraMode)
{
    if (IsOpen())
        return -3;
    VName = name;
    const Kind kind = KindOf(name);
    if (kind == Kind::Folder) {
        FileLength = -1;
        return VStatus = -2;
    }
    // Mode 5 ignores ExtraMode: it creates or empties the file with read and write access and
    // shares nothing.
    if (mode == 5) {
        // The lock comes first: a file held by someone else must not be emptied.
        if (PathResolver::MayWrite(name) && m_lock.Acquire(name, Access::ReadWrite, Share::None)) {
            FileHandle = OpenFd(name, O_RDWR | O_CREAT | O_TRUNC);
            if (FileHandle < 0)
                m_lock.Release();
        }
        if (FileHandle < 0) {
            FileLength = -1;
            return VStatus = -2;
        }
        FileLength = 0;
        return VStatus = 1;
    }
    if (kind == Kind::Missing) {
        FileLength = -1;
        return VStatus = -1;
    }
    Access access = Access::ReadWrite;
    Share share = Share::ReadWrite;
    // ExtraMode -2 reads and lets others only read, -1 reads and writes alone, and -6 reads
    // alongside anyone; any other value reads and writes while sharing both.
    switch (ExtraMode) {
    case -2: access = Access::Read; share = Share::Read; break;
    case -1: access = Access::ReadWrite; share = Share::None; break;
    case -6: access = Access::Read; share = Share::ReadWrite; break;
    default: break;
    }
    // Read-only opens skip the write check, so a file outside writable places can still be read.
    if ((access == Access::Read || PathResolver::MayWrite(name)) && m_lock.Acquire(name, access, share)) {
        FileHandle = OpenFd(name, access == Access::Read ? O_RDONLY : O_RDWR);
        if (FileHandle < 0)
            m_lock.Release();
    }
    if (FileHandle < 0) {
        FileLength = -1;
        return VStatus = -2;
    }
    // FileLength is the size at open and is not updated by later writes.
    FileLength = std::max<qint64>(FdSize(FileHandle), 0);
    return VStatus = 1;
}

qint64 TRecFile::RawRead(char *dst, qint64 n)
{
    // Reads at the descriptor's offset, which GotoBytePosition moves.
    return ReadFd(FileHandle, dst, n);
}

qint64 TRecFile::RawWrite(const char *src, qint64 n)
{
    return WriteFd(FileHandle, src, n);
}

qint64 TRecFile::BytesLeft() const
{
    if (FileHandle < 0)
        return 0;
    const qint64 size = FdSize(FileHandle);
    const off_t at = ::lseek(FileHandle, 0, SEEK_CUR);
    // Any failing query, or an offset past the end, counts as nothing left.
    return (size < 0 || at < 0) ? 0 : std::max<qint64>(size - at, 0);
}

int TRecFile::GotoRecord(qint64 recLength, qint64 index)
{
    qint64 pos = 0;
    if (__builtin_mul_overflow(recLength, index, &pos))
        return -1;
    return GotoBytePosition(pos);
}

int TRecFile::GotoBytePosition(qint64 pos)
{
    // A negative position is refused before seeking; seeking past the end is allowed.
    if (FileHandle < 0 || pos < 0 || ::lseek(FileHandle, off_t(pos), SEEK_SET) < 0)
        return -1;
    return 1;
}

int TRecFile::WriteRecInteger(int value)
{
    // Values outside the 16-bit range are refused rather than narrowed; a closed file answers -1,
    // and an earlier error status stays as it was.
    if (value < -32768 || value > 32767) {
        if (!IsOpen())
            return -1;
        if (VStatus == 1 || VStatus == 0)
            VStatus = -5;  // refused: a narrowed value would corrupt the record silently
        return VStatus;
    }
    char b[2];
    qToLittleEndian<qint16>(qint16(value), b);
    return WriteExact(QByteArrayView(b, 2));
}

int TRecFile::WriteRecLongInt(qint32 value)
{
    char b[4];
    qToLittleEndian<qint32>(value, b);
    return WriteExact(QByteArrayView(b, 4));
}

int TRecFile::WriteRecIntArray(std::span<const qint16> items)
{
    QByteArray buf(qsizetype(items.size() * 2), Qt::Uninitialized);
    for (size_t i = 0; i < items.size(); ++i)
        qToLittleEndian<qint16>(items[i], buf.data() + 2 * i);
    return WriteExact(buf);
}

int TRecFile::WriteRecWIntArray(std::span<const qint32> items)
{
    QByteArray buf(qsizetype(items.size() * 4), Qt::Uninitialized);
    for (size_t i = 0; i < items.size(); ++i)
        qToLittleEndian<qint32>(items[i], buf.data() + 4 * i);
    return WriteExact(buf);
}

int TRecFile::WriteRecBoolArray(std::span<const bool> items)
{
    QByteArray buf(qsizetype(items.size()), Qt::Uninitialized);
    for (size_t i = 0; i < items.size(); ++i)
        buf[qsizetype(i)] = items[i] ? 1 : 0;
    return WriteExact(buf);
}

namespace {
// A short string record: length byte, the characters, zeros up to the capacity.
QByteArray ShortString(QStringView text, int capacity)
{
    const QByteArray chars = EncodeCodePage(text).left(capacity);
    QByteArray rec(capacity + 1, '\0');
    // For example "abc" with capacity 24 gives 25 bytes: the length 3, the three characters and 21
    // zeros; longer text is cut to capacity bytes of its encoded form.
    rec[0] = char(chars.size());
    std::copy(chars.cbegin(), chars.cend(), rec.begin() + 1);
    return rec;
}
}  // namespace

int TRecFile::WriteRecString(QStringView text)
{
    return WriteExact(ShortString(text, 255));
}

int TRecFile::WriteRecString25(QStringView text)
{
    return WriteExact(ShortString(text, 24));
}

int TRecFile::WriteRecStringAnySize(QStringView text)
{
    const QByteArray chars = EncodeCodePage(text).left(255);
    // The capacity is the encoded length itself, at most 255, so this record has no zero padding
    // and "abc" takes 4 bytes.
    return WriteExact(ShortString(text, int(chars.size())));
}

int TRecFile::WriteRecUnicodeStringAnySize(QStringView text)
{
    // A 32-bit count of UTF-16 units comes first, then each unit in little-endian order, the
    // layout ReadRecUnicodeStringAnySize reads back.
    const qint64 count = std::min<qint64>(text.size(), 0x7FFFFFFF);
    QByteArray buf(qsizetype(4 + 2 * count), Qt::Uninitialized);
    qToLittleEndian<qint32>(qint32(count), buf.data());
    for (qint64 i = 0; i < count; ++i)
        qToLittleEndian<quint16>(text[qsizetype(i)].unicode(), buf.data() + 4 + 2 * i);
    return WriteExact(buf);
}

}  // namespace kv
