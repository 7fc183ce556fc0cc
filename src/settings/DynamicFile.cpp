/*
 * Keeps a settings file of "name=value" lines as a list of lines in memory and writes it back as a
 * whole. Open checks the mode against a rule table, finds the file even where the name's case
 * differs, takes a sharing lock and trial-opens the file, but reads nothing. The first read or
 * write calls LoadCache, which decodes every line into FCache. Look-ups go through a case-folded
 * index of the first line of each name. Writes edit FCache and mark the store changed, and Flush
 * writes all lines back either atomically to the file or to the memory copy. Close flushes first
 * and releases the file only when that flush succeeds.
 */
#include "DynamicFile.h"

#include "AtomicFile.h"
#include "CodePage.h"
#include "PathResolver.h"
#include "StrUtils.h"
#include "TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <charconv>
#include <cmath>

namespace kv {

// The QString is kept as well, so Message() hands back the original text rather than the converted
// what() string.
TSettingsError::TSettingsError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

// What an open mode allows: the access this opener gets, the access other openers may still share,
// and whether the file must exist already.
struct ModeRule {
    Access access;
    Share share;
    bool mustExist;
};

// Modes -4, -5, -6 and -7 are rewritten or handled in Open before this is asked, so they never
// reach the table. Any other number gives nullopt and the open fails. Example: mode 2 reads and
// writes, lets others only read, and creates the file when it is missing.
std::optional<ModeRule> RuleOf(int mode)
{
    switch (mode) {
    case -3: return ModeRule{Access::Read, Share::ReadWrite, true};
    case -2: return ModeRule{Access::Read, Share::Read, true};
    case -1: return ModeRule{Access::ReadWrite, Share::None, false};
    case 0: return ModeRule{Access::Read, Share::ReadWrite, false};
    case 1: return ModeRule{Access::ReadWrite, Share::ReadWrite, false};
    case 2: return ModeRule{Access::ReadWrite, Share::Read, false};
    default: return std::nullopt;
    }
}

// "file:" URLs name local files; a plain name passes unchanged.
QString LocalName(const QString &name)
{
    if (!name.startsWith(u"file:", Qt::CaseInsensitive))
        return name;
    const QString local = QUrl(name).toLocalFile();
    // When QUrl yields no local file, only the five-character "file:" prefix is dropped.
    return local.isEmpty() ? name.mid(5) : local;
}

// The file named, matched without regard to case where the exact name does not exist.
QString LocatePath(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A name that exists as given is used directly, made absolute and cleaned. Only otherwise is
    // the resolver asked; an empty answer makes Open fail.
    if (QFileInfo::exists(name))
        return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
    const QString resolved = PathResolver::Resolve(QDir::currentPath(), name);
    return resolved.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(resolved).absoluteFilePath());
}

bool TryInt64(QStringView s, qint64 &out)
{
    const QString t = s.trimmed().toString();
    bool ok = false;
    // A leading "$" marks hexadecimal, so " $1F " reads as 31; anything else is decimal. On
    // failure, out is not touched.
    const qint64 v = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (ok)
        out = v;
    return ok;
}

bool HasLineBreak(const QString &s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

const QStringList &MarkerLines()
{
    // Built once. Migrate compares each trimmed line to these without regard to case.
    static const QStringList markers = {
        QStringLiteral("[Core_Vendor]"), QStringLiteral("[Objectives_Status]"), QStringLiteral("[Student_Data]"),
        QStringLiteral("[Student_Preferences]"), QStringLiteral("[Evaluation]")};
    return markers;
}

}  // namespace

TDynamicFile::~TDynamicFile()
{
    // Close answers -1 when its flush fails and then leaves the lock held, so the lock and the
    // memory copy are released here instead.
    if (Close() != kDynClosed)
        ReleaseStream();  // changes that cannot be written are dropped with the object
}

QString TDynamicFile::FormatReal(float v)
{
    // Shortest text that reads back as the same single value; never depends on the locale.
    char buf[64];
    // 64 bytes is more than any float needs in the shortest round-trip form; 0.1f becomes "0.1".
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, res.ptr - buf);
}

float TDynamicFile::ParseReal(QStringView text, bool *ok)
{
    QByteArray t = text.trimmed().toLatin1();
    // from_chars does not accept a leading "+", so it is removed here and "+2.5" still reads as
    // 2.5.
    if (t.startsWith('+'))
        t.remove(0, 1);
    float v = 0;
    const char *end = t.constData() + t.size();
    const auto res = std::from_chars(t.constData(), end, v);
    // The whole trimmed text must be consumed and the result must be finite. "1.5x", "" and "inf"
    // all fail and give 0.
    const bool good = !t.isEmpty() && res.ec == std::errc() && res.ptr == end && std::isfinite(v);
    if (ok)
        *ok = good;
    return good ? v : 0.0f;
}

QString TDynamicFile::ToUnicodeForm(const QString &text)
{
    // The text's UTF-8 bytes are turned into characters one byte at a time through the code page,
    // so any Unicode text survives in a code-page file.
    return DecodeCodePage(text.toUtf8());
}

QString TDynamicFile::FromUnicodeForm(const QString &stored)
{
    bool lossless = true;
    // This reverses ToUnicodeForm. It is done only when the code page can hold every character and
    // the resulting bytes form valid UTF-8.
    const QByteArray bytes = EncodeCodePage(stored, &lossless);
    // A hand-written value that is not in the UTF-8 form is taken as it stands.
    if (lossless && LooksLikeUtf8(bytes))
        return QString::fromUtf8(bytes);
    return stored;
}

int TDynamicFile::Open(const QString &fileName, int mode)
{
    // An open store is closed first. If its changes cannot be flushed, it stays open with them and
    // this open fails.
    if (FOpened && Close() != kDynClosed)
        return kDynFail;
    httpmode = false;
    FReadToMemoryOnly = false;
    readonly = false;
    m_lastError.clear();

    QString name = fileName;
    // Mode -4 is mode -3, but the stream is released right after the first load.
    if (mode == -4) {
        FReadToMemoryOnly = true;
        mode = -3;
    }
    // Mode -6, and mode -5 with a "file:/" URL, become a read-only open of the local file. Mode -5
    // with any other name stays -5 and fails in RuleOf.
    if ((mode == -5 && name.startsWith(u"file:/", Qt::CaseInsensitive)) || mode == -6) {
        name = LocalName(name);
        mode = -3;
    }
    // Mode 0 opens for reading only, so it never writes either.
    readonly = mode == -2 || mode == -3 || mode == 0;

    // An empty in-memory store with no file, lock or path. Because FReadToMemoryOnly is set, its
    // changes are never marked and never flushed.
    if (mode == -7) {
        httpmode = true;
        FReadToMemoryOnly = true;
        m_inMemory = true;
        m_memory.clear();
        m_hasStream = true;
        Status = 1;
        FOpened = true;
        return kDynOk;
    }

    const auto rule = RuleOf(mode);  // remote sources (-5) are not offered
    const QString path = LocatePath(name);
    if (!rule || path.isEmpty()) {
        Status = 2;
        m_lastError = QStringLiteral("Cannot open \"%1\"").arg(fileName);
        return kDynFail;
    }
    const bool exists = QFileInfo::exists(path);
    // Modes -2 and -3 (and so also -4, -5 and -6) refuse a missing file. The other modes create
    // it.
    if (!exists && rule->mustExist) {
        Status = 2;
        m_lastError = QStringLiteral("File not found: \"%1\"").arg(path);
        return kDynFail;
    }
    // Permission to write is checked whenever this opener may write, and also when a read-only
    // mode has to create the file.
    if ((rule->access != Access::Read || !exists) && !PathResolver::MayWrite(path, &m_lastError)) {
        Status = 2;
        return kDynFail;
    }
    ShareLock lock;
    // Fails when another opener holds the file with access that this mode's sharing does not
    // allow.
    if (!lock.Acquire(path, rule->access, rule->share)) {
        Status = 2;
        m_lastError = QStringLiteral("\"%1\" is in use").arg(path);
        return kDynFail;
    }
    {
        // A trial open, which makes sure the file can really be opened. NewOnly creates a missing
        // file and fails if it appeared in the meantime. The QFile closes at the end of this
        // block, and the content is read later by LoadCache.
        QFile f(path);
        QIODevice::OpenMode om = rule->access == Access::Read ? QIODevice::ReadOnly : QIODevice::ReadWrite;
        if (!exists)
            om = QIODevice::ReadWrite | QIODevice::NewOnly;
        if (QFileInfo(path).isDir() || !f.open(om)) {
            Status = 2;
            m_lastError = QStringLiteral("Cannot open \"%1\": %2").arg(path, f.errorString());
            return kDynFail;
        }
    }
    // The lock becomes the store's only after every check has passed. On any earlier return, the
    // local lock is released with the object.
    m_lock = std::move(lock);
    m_path = path;
    m_inMemory = false;
    m_memory.clear();
    m_hasStream = true;
    FCache.clear();
    m_indexValid = false;
    FCached = false;
    FDirty = false;
    // Defaults only; LoadCache replaces both with what it finds in the file.
    m_encoding = TextEncoding::CodePage;
    m_hadBom = false;
    Status = 1;
    FOpened = true;
    return kDynOk;
}

void TDynamicFile::ReleaseStream()
{
    m_lock.Release();
    m_memory.clear();
    m_hasStream = false;
}

int TDynamicFile::Close()
{
    // When the flush fails, nothing is reset: the store stays open, dirty and locked.
    if (FOpened && !Flush())
        return -1;
    FCache.clear();
    m_indexValid = false;
    FCached = false;
    FDirty = false;
    ReleaseStream();
    m_inMemory = false;
    m_path.clear();
    Status = 2;
    FOpened = false;
    return kDynClosed;
}

bool TDynamicFile::Flush()
{
    // Nothing is written unless the lines were loaded, changed, and may be written.
    if (readonly || FReadToMemoryOnly || !FOpened || !FDirty || !m_hasStream || !FCached)
        return true;
    QString text;
    // Every line, the last one included, ends in CRLF.
    for (const QString &line : FCache)
        text += line + QStringLiteral("\r\n");
    // Written back in the encoding and BOM that were found on loading.
    const EncodedFile out = EncodeForWrite(text, m_encoding, m_hadBom);
    if (m_inMemory) {
        m_memory = out.bytes;
    } else if (!AtomicWriter::WriteFile(m_path, out.bytes, &m_lastError)) {
        return false;
    }
    m_encoding = out.encoding;
    // After a write, every encoding other than the code page counts as having a BOM for later
    // flushes.
    m_hadBom = out.encoding != TextEncoding::CodePage;
    FDirty = false;
    return true;
}

void TDynamicFile::LoadCache()
{
    // The file is read only once; later changes live in FCache until they are flushed.
    if (FCached)
        return;
    if (!FOpened)
        throw TSettingsError(QStringLiteral("File not opened!"));
    // After a mode -4 load the stream is gone, so any reload, for example after SetCached(false),
    // raises.
    if (!m_hasStream)
        throw TSettingsError(FReadToMemoryOnly ? QStringLiteral("Stream no longer available (FReadToMemoryOnly mode)")
                                               : QStringLiteral("File not opened!"));
    QByteArray bytes;
    if (m_inMemory) {
        bytes = m_memory;
    } else {
        auto data = ReadWholeFile(m_path);
        if (!data)
            throw TSettingsError(QStringLiteral("Cannot read \"%1\"").arg(m_path));
        bytes = *data;
    }
    // No UTF-8 guess: Unicode values are stored as UTF-8 bytes in code-page files, and such
    // a file must not be mistaken for UTF-8 text.
    DecodedLines d = DecodeLines(bytes, false);
    FCache = std::move(d.lines);
    m_indexValid = false;
    m_encoding = d.encoding;
    m_hadBom = d.hadBom;
    FCached = true;
    // Releases the lock and bytes at once. From then on MarkChanged finds no stream, so edits stay
    // in memory only.
    if (FReadToMemoryOnly)
        ReleaseStream();
}

bool TDynamicFile::TryLoadCache()
{
    try {
        LoadCache();
        return true;
    } catch (const TSettingsError &e) {
        m_lastError = e.Message();
        return false;
    }
}

// Gives a copy, so changing it does not change the store.
QStringList TDynamicFile::Lines()
{
    try {
        LoadCache();
    } catch (const TSettingsError &) {
        return {};
    }
    return FCache;
}

int TDynamicFile::IndexOfName(const QString &name) const
{
    // Names compare without regard to case; the index keeps look-ups from walking every line.
    if (!m_indexValid) {
        // Built lazily from FCache. Lines without "=" are skipped, and the first line of a name
        // wins. Example: "Color=1" then "color=2" give {"color": 0}, so the value read is "1". The
        // name is not trimmed: "a =1" is found under "a ", not "a".
        m_index.clear();
        m_index.reserve(FCache.size());
        for (qsizetype i = 0; i < FCache.size(); ++i) {
            const QString &line = FCache[i];
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0)
                if (const QString key = line.left(eq).toCaseFolded(); !m_index.contains(key))
                    m_index.insert(key, int(i));
        }
        m_indexValid = true;
    }
    return m_index.value(name.toCaseFolded(), -1);
}

int TDynamicFile::RemoveValues(const QStringList &names)
{
    if (!TryLoadCache())
        return -1;
    if (names.isEmpty())
        return 0;
    QSet<QString> folded;
    for (const QString &n : names)
        folded.insert(n.toCaseFolded());
    // Removes every matching line, not only the first one. The index and the dirty flag change
    // only when something was removed.
    const qsizetype removed = FCache.removeIf([&](const QString &line) {
        const qsizetype eq = line.indexOf(u'=');
        return eq >= 0 && folded.contains(line.left(eq).toCaseFolded());
    });
    if (removed > 0) {
        m_indexValid = false;
        MarkChanged();
    }
    return int(removed);
}

std::optional<QString> TDynamicFile::Lookup(const QString &name)
{
    LoadCache();
    const int i = IndexOfName(name);
    if (i < 0)
        return std::nullopt;
    const QString &line = FCache[i];
    // Everything after the first "=", so "a=b=c" gives "b=c".
    return line.mid(line.indexOf(u'=') + 1);
}

void TDynamicFile::MarkChanged()
{
    // For a read-only or memory-only store, and for one with no stream, edits are never marked, so
    // Flush never writes them.
    if (!readonly && !FReadToMemoryOnly && m_hasStream)
        FDirty = true;
}

int TDynamicFile::Store(const QString &name, const QString &value)
{
    // Such a name or value would change other lines when the file is read again.
    if (name.isEmpty() || name.contains(u'=') || HasLineBreak(name) || HasLineBreak(value))
        return kDynFail;
    if (!TryLoadCache())
        return kDynFail;
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i < 0)
            return kDynOk;
        // Every line of the name goes, so an emptied name reads as missing.
        for (qsizetype k = FCache.size() - 1; k >= i; --k) {
            const QString &line = FCache[k];
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
                FCache.removeAt(k);
        }
        m_indexValid = false;
    } else if (i >= 0) {
        const QString &line = FCache[i];
        // The name keeps its spelling from the file. "Color=1" stored as ("COLOR", "2") becomes
        // "Color=2". Positions do not move, so the index stays valid.
        const QString updated = line.left(line.indexOf(u'=') + 1) + value;
        // Writing a value that is already there leaves the store unchanged.
        if (updated == line)
            return kDynOk;
        FCache[i] = updated;
    } else {
        FCache.append(name + u'=' + value);
        // A valid index is extended in place, so it need not be rebuilt after an append.
        if (m_indexValid)
            m_index.insert(name.toCaseFolded(), int(FCache.size() - 1));
    }
    MarkChanged();
    return kDynOk;
}

int TDynamicFile::ReadValue(const QString &name, QString &value)
{
    try {
        // Lookup raises when there is nothing to read. That becomes 255, with the reason kept in
        // LastError and value cleared.
        const auto v = Lookup(name);
        value = v.value_or(QString());
        return v ? kDynOk : kDynMissing;
    } catch (const TSettingsError &e) {
        m_lastError = e.Message();
        value.clear();
        return kDynFail;
    }
}

int TDynamicFile::ReadUnicode(const QString &name, QString &value)
{
    const int r = ReadValue(name, value);
    // Only a found value is converted; a missing one stays empty.
    if (r == kDynOk)
        value = FromUnicodeForm(value);
    return r;
}

namespace {

// A missing number reads as 0; one that cannot be read leaves value as it was.
template <typename N>
int ReadNumber(TDynamicFile &f, const QString &name, N &value, bool (*parse)(QStringView, N &))
{
    QString s;
    const int r = f.ReadValue(name, s);
    if (r != kDynOk) {
        // 255 from the string read also leaves value untouched.
        if (r == kDynMissing)
            value = 0;
        return r;
    }
    return parse(s, value) ? kDynOk : kDynFail;
}

}  // namespace

int TDynamicFile::ReadValue(const QString &name, int &value)
{
    return ReadNumber(*this, name, value, TryStrToInt);
}

int TDynamicFile::ReadValue(const QString &name, qint64 &value)
{
    return ReadNumber(*this, name, value, TryInt64);
}

int TDynamicFile::ReadValue(const QString &name, bool &value)
{
    // Any result other than 1 leaves false. "2" reads as true, while "true" does not read as a
    // number and gives 255.
    value = false;
    QString s;
    const int r = ReadValue(name, s);
    if (r != kDynOk)
        return r;
    int i = 0;
    if (!TryStrToInt(s, i))
        return kDynFail;
    value = i != 0;
    return kDynOk;
}

int TDynamicFile::ReadValue(const QString &name, float &value)
{
    QString s;
    const int r = ReadValue(name, s);
    // Text that ParseReal rejects reads as 0, while the result is still 1.
    value = r == kDynOk ? ParseReal(s) : 0.0f;
    return r;
}

int TDynamicFile::ReadValue(const QString &name, QStringList &value)
{
    QString s;
    const int r = ReadValue(name, s);
    value = r == kDynOk ? FromCommaText(s) : QStringList();
    return r;
}

int TDynamicFile::WriteValue(const QString &name, const QString &value)
{
    return Store(name, value);
}

int TDynamicFile::WriteUnicode(const QString &name, const QString &value)
{
    return Store(name, ToUnicodeForm(value));
}

int TDynamicFile::WriteValue(const QString &name, int value)
{
    return Store(name, QString::number(value));
}

int TDynamicFile::WriteValue(const QString &name, qint64 value)
{
    return Store(name, QString::number(value));
}

int TDynamicFile::WriteValue(const QString &name, bool value)
{
    return Store(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TDynamicFile::WriteValue(const QString &name, float value)
{
    // Infinity and NaN are refused, because ParseReal would not read them back.
    if (!std::isfinite(value))
        return kDynFail;
    return Store(name, FormatReal(value));
}

int TDynamicFile::WriteValue(const QString &name, const QStringList &value)
{
    return Store(name, ToCommaText(value));
}

namespace {

// Reads the comma text of name into values with parse; -1 when an item cannot be read.
template <typename T, typename Parse>
int ReadItems(TDynamicFile &f, const QString &name, std::span<T> values, Parse parse)
{
    QString s;
    const int r = f.ReadValue(name, s);
    // On a failed read the array is left as it was.
    if (r == kDynFail)
        return -1;
    if (r == kDynMissing) {
        std::fill(values.begin(), values.end(), T{});
        return 0;
    }
    const QStringList items = FromCommaText(s);
    // Example: five items into an array of three take three; two items into an array of four set
    // the first two, zero the rest, and answer 2.
    const qsizetype n = std::min<qsizetype>(items.size(), qsizetype(values.size()));
    // Items are parsed into a copy first, so one bad item leaves the whole array untouched.
    std::vector<T> parsed(values.size(), T{});
    for (qsizetype i = 0; i < n; ++i) {
        T v{};
        if (!parse(items[i], v))
            return -1;
        parsed[size_t(i)] = v;
    }
    std::copy(parsed.begin(), parsed.end(), values.begin());
    return int(n);
}

}  // namespace

int TDynamicFile::ReadArray(const QString &name, std::span<int> values)
{
    return ReadItems(*this, name, values, [](const QString &s, int &out) { return TryStrToInt(s, out); });
}

int TDynamicFile::ReadArray(const QString &name, std::span<bool> values)
{
    return ReadItems(*this, name, values, [](const QString &s, bool &out) {
        int i = 0;
        if (!TryStrToInt(s, i))
            return false;
        out = i != 0;
        return true;
    });
}

int TDynamicFile::ReadArray(const QString &name, std::span<float> values)
{
    return ReadItems(*this, name, values, [](const QString &s, float &out) {
        // This parse never fails, so an unreadable item becomes 0.
        out = ParseReal(s);
        return true;
    });
}

int TDynamicFile::WriteArray(const QString &name, std::span<const int> values)
{
    QStringList items;
    for (int v : values)
        items.append(QString::number(v));
    return Store(name, ToCommaText(items));
}

int TDynamicFile::WriteArray(const QString &name, std::span<const bool> values)
{
    QStringList items;
    for (bool v : values)
        items.append(v ? QStringLiteral("1") : QStringLiteral("0"));
    return Store(name, ToCommaText(items));
}

int TDynamicFile::WriteArray(const QString &name, std::span<const float> values)
{
    QStringList items;
    for (float v : values) {
        // One non-finite item refuses the whole array, and nothing is stored.
        if (!std::isfinite(v))
            return kDynFail;
        items.append(FormatReal(v));
    }
    return Store(name, ToCommaText(items));
}

std::optional<QStringList> TDynamicFile::GetAllValueNames()
{
    if (!TryLoadCache())
        return std::nullopt;
    QStringList names;
    for (const QString &line : FCache) {
        const qsizetype eq = line.indexOf(u'=');
        // One entry per line, so positions line up with GetAllValues.
        names.append(eq >= 0 ? line.left(eq) : QString());
    }
    return names;
}

std::optional<QStringList> TDynamicFile::GetAllValues()
{
    if (!TryLoadCache())
        return std::nullopt;
    return FCache;
}

void TDynamicFile::Clear()
{
    LoadCache();
    // Emptying a store that is already empty does not mark it changed.
    if (FCache.isEmpty())
        return;
    FCache.clear();
    m_indexValid = false;
    MarkChanged();
}

int TDynamicFile::Migrate(QIODevice &stream, qint64 position)
{
    // When the seek fails, the store is left exactly as it was.
    if (!stream.seek(position))
        return kDynFail;
    const QByteArray data = stream.readAll();
    // From here on, the store has no file and no lock. A later Flush writes into the memory copy
    // only.
    m_lock.Release();
    m_path.clear();
    m_inMemory = true;
    m_memory = data;
    m_hasStream = true;
    FOpened = true;
    Status = 1;
    FCache.clear();
    m_indexValid = false;
    FCached = false;
    FDirty = false;
    LoadCache();
    const QStringList &markers = MarkerLines();
    m_indexValid = false;
    // The store is not marked changed by this removal, so only a later edit makes a flush write
    // the result.
    FCache.removeIf([&](const QString &line) {
        const QString t = line.trimmed();
        return std::any_of(markers.begin(), markers.end(),
                           [&](const QString &m) { return t.compare(m, Qt::CaseInsensitive) == 0; });
    });
    return kDynOk;
}

QByteArray TDynamicFile::GetStream() const
{
    if (!m_hasStream)
        return {};
    if (m_inMemory)
        return m_memory;
    // Read from the file each time, so changes not yet flushed are not included. A failed read
    // gives empty bytes.
    return ReadWholeFile(m_path).value_or(QByteArray());
}

}  // namespace kv
