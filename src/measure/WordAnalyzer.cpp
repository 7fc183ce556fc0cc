/*
 * Keeps a fixed ring of 2000 word slots with each word's recent difficulty values, and the word
 * currently being typed. Add writes into the next ring slot and, once the ring has wrapped, skips
 * slots whose usage exceeds the wrap count; AddOrUpdate first looks for the word among the leading
 * used slots. Each slot keeps a circular buffer of up to ten difficulty values, and
 * GetProblemPercentage turns that buffer into a weighted score. Save orders the words by score
 * plus usage and writes 282-byte records. Each word is hex-scrambled with a key chained from the
 * previous word, the first key coming from the path tail. LoadV11 undoes that chain in the same
 * order, while LoadV10 reads plain records. TWord collects typed characters and counts corrections
 * made with backspace.
 */
#include "WordAnalyzer.h"

#include "CodePage.h"
#include "Diffkeys.h"
#include "StrUtils.h"
#include "TextCodec.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace kv {
namespace {

// Only A–Z are folded; bytes from 0x80 up stay unchanged, so words and keys are case-folded for
// ASCII letters only.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

QByteArray LowerAscii(const QByteArray &s)
{
    QByteArray out = s;
    for (char &c : out)
        c = LowerAscii(c);
    return out;
}

// Keeps repeated increments of usage and ring values at 32767 instead of wrapping negative.
qint16 Sat16(int v)
{
    return qint16(std::clamp(v, -32768, 32767));
}

}  // namespace

void TWordList::Clear()
{
    // An empty word marks a slot unused; the default Slot also sets ringPos to 1.
    m_slots.assign(kSlots, Slot{});
    Int_Counter = 0;
    WentOverRing = 0;
    dirty = false;
}

int TWordList::Count() const
{
    // Retired "-" words count as used here, since only empty words are skipped.
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const Slot &s) { return !s.word.isEmpty(); }));
}

int TWordList::Add(const QByteArray &word, int difficulty, int source)
{
    // Int_Counter is 1-based, and 0 means nothing has been added yet; after slot 2000 it returns
    // to 1 and WentOverRing counts the wraps.
    if (++Int_Counter > kSlots) {
        Int_Counter = 1;
        ++WentOverRing;
    }
    if (WentOverRing > 0) {
        // Often met words survive more rounds of the ring.
        int at = Int_Counter;
        // Each time the scan reaches the end, the threshold rises by one and the scan restarts at
        // slot 1, so the loop ends once the threshold exceeds the usage of the slots it checks.
        // Example: with WentOverRing 1, slot 5 usage 3 and slot 6 usage 0, counter 5 moves on to
        // 6.
        for (;;) {
            while (at < kSlots && m_slots[at - 1].usage > WentOverRing)
                ++at;
            if (at < kSlots)
                break;
            ++WentOverRing;
            at = 1;
        }
        Int_Counter = at;
    }
    Slot &s = m_slots[Int_Counter - 1];
    // The whole slot is reset, so usage and ring values of the word it replaces do not carry over;
    // the difficulty goes to position 1, which is the default ringPos.
    s = Slot{};
    s.flags = qint16(source);
    s.word = word.left(255);
    s.ring[0] = Sat16(difficulty);
    dirty = true;
    return Int_Counter;
}

int TWordList::AddOrUpdate(const QByteArray &word, int difficulty, bool forced, int source)
{
    // The scan stops at the first empty slot, so only the leading run of used slots is searched.
    for (int i = 0; i < kSlots && !m_slots[i].word.isEmpty(); ++i) {
        Slot &s = m_slots[i];
        if (s.word != word)
            continue;
        // Source bits accumulate in flags; source 8 only adds its bit and records no difficulty.
        // Clearing bit 8 with forced makes Save write the word again.
        s.flags = qint16(s.flags | source);
        if (source != 8) {
            s.usage = Sat16(s.usage + 1);
            // ringPos cycles 1..10 and always points at the newest value: from 10 it goes back to
            // 1.
            s.ringPos = s.ringPos >= 10 ? 1 : qint16(s.ringPos + 1);
            s.ring[s.ringPos - 1] = Sat16(difficulty);
            if (forced)
                s.flags = qint16(s.flags & ~8);
        }
        dirty = true;
        return i + 1;
    }
    return Add(word, difficulty, source);
}

int TWordList::GetProblemPercentage(int slot) const
{
    if (slot < 1 || slot > kSlots)
        return 0;
    const Slot &s = m_slots[slot - 1];
    int pos = s.ringPos >= 1 && s.ringPos <= 10 ? s.ringPos : 1;
    qint64 sum = 0;
    // Walks back from the newest value with weights 7 down to 1, wrapping from position 1 to 10.
    // The weights sum to 28, so seven values of 3 give 84 and score 100. Seven values of 1 give
    // 28/84·100 = 33.3, which scores 33. Scores above 100 are capped, but negative sums are not
    // raised.
    for (int weight = 7; weight >= 1; --weight) {
        sum += qint64(weight) * s.ring[pos - 1];
        pos = pos <= 1 ? 10 : pos - 1;
    }
    return int(std::min<qint64>(100, RoundHalfEven(double(sum) / 84.0 * 100.0)));
}

QByteArray TWordList::PathKey(const QString &path)
{
    QString windows = path;
    // Separators are turned into backslashes, so "/" and "\" forms of the same path give the same
    // key.
    windows.replace(u'/', u'\\');
    return EncodeCodePage(windows.right(12));
}

// Each byte is lowered, XORed with the key byte at the same index modulo the key length, and
// written as two lowercase hex digits. With an empty key only the lowering and hex step apply, so
// 'A' becomes "61". The result is cut to 240 hex digits, which is 120 word bytes.
QByteArray TWordList::Scramble(const QByteArray &word, const QByteArray &key)
{
    QByteArray out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        uchar c = uchar(LowerAscii(word[i]));
        if (!key.isEmpty())
            c ^= uchar(key[i % key.size()]);
        out += QByteArray::number(c, 16).rightJustified(2, '0');
    }
    return out.left(240);
}

QByteArray TWordList::Unscramble(const QByteArray &hex, const QByteArray &key)
{
    QByteArray out;
    // Reads whole pairs only, so an odd trailing digit is dropped; a pair that is not hex parses
    // as 0. The XORed byte is lowered again.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        bool ok = false;
        uchar c = uchar(hex.mid(i, 2).toUInt(&ok, 16));
        const qsizetype n = i / 2;
        if (!key.isEmpty())
            c ^= uchar(key[n % key.size()]);
        out += LowerAscii(char(c));
    }
    return out;
}

TWordList::Slot TWordList::ReadRecord(const char *p)
{
    // Record layout: flags at 0, the length byte at 2, up to 255 word bytes from 3, ringPos at
    // 258, usage at 260, and ten ring values at 262..281, which makes 282 bytes. A ringPos outside
    // 1..10 is reset to 1, so later ring indexing stays in bounds.
    Slot s;
    s.flags = qFromLittleEndian<qint16>(p);
    const int len = uchar(p[2]);
    s.word = QByteArray(p + 3, len);
    s.ringPos = qFromLittleEndian<qint16>(p + 258);
    if (s.ringPos < 1 || s.ringPos > 10)
        s.ringPos = 1;
    s.usage = qFromLittleEndian<qint16>(p + 260);
    for (int i = 0; i < 10; ++i)
        s.ring[i] = qFromLittleEndian<qint16>(p + 262 + 2 * i);
    return s;
}

void TWordList::WriteRecord(char *p, const Slot &s, const QByteArray &word)
{
    // Zero-filling first leaves the unused part of the word area at zero.
    std::fill(p, p + kRecordBytes, '\0');
    qToLittleEndian<qint16>(s.flags, p);
    const QByteArray w = word.left(255);
    p[2] = char(w.size());
    std::copy(w.begin(), w.end(), p + 3);
    qToLittleEndian<qint16>(s.ringPos, p + 258);
    qToLittleEndian<qint16>(s.usage, p + 260);
    for (int i = 0; i < 10; ++i)
        qToLittleEndian<qint16>(s.ring[i], p + 262 + 2 * i);
}

QByteArray TWordList::Save(const QString &path, int limit) const
{
    // A limit of 0 or less, or one above the slot count, means no limit.
    if (limit <= 0 || limit > kSlots)
        limit = kSlots;
    int n = std::min(WentOverRing > 0 ? kSlots : Int_Counter, limit);
    struct Entry {
        QByteArray key;
        int slot;
    };
    std::vector<Entry> used;
    for (int i = 0; i < kSlots; ++i) {
        const Slot &s = m_slots[i];
        // Empty slots, retired "-" words and words flagged with bit 8 are not written.
        if (s.word.isEmpty() || s.word == "-" || (s.flags & 8))
            continue;
        used.push_back({QByteArray::number(GetProblemPercentage(i + 1) + s.usage), i});
    }
    // The key is decimal text compared as bytes, so "100" sorts before "20". The stable sort keeps
    // slot order among equal keys, and the first n entries are written.
    std::stable_sort(used.begin(), used.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    n = std::min<int>(n, int(used.size()));
    QByteArray out(4 + qsizetype(n) * kRecordBytes, '\0');
    qToLittleEndian<qint32>(n, out.data());
    QByteArray key = PathKey(path);
    for (int k = 0; k < n; ++k) {
        const Slot &s = m_slots[used[k].slot];
        WriteRecord(out.data() + 4 + qsizetype(k) * kRecordBytes, s, Scramble(s.word, key));
        // The next word is scrambled with this one, as it reads back.
        key = LowerAscii(s.word.left(120));
    }
    return out;
}

qsizetype TWordList::LoadV11(QByteArrayView data, const QString &path)
{
    Clear();
    if (data.size() < 4)
        return 0;
    const qint32 n = qFromLittleEndian<qint32>(data.data());
    // Never more records than the store has slots, whatever the count says.
    const int want = std::clamp<qint32>(n, 0, kSlots);
    qsizetype at = 4;
    int read = 0;
    QByteArray key = PathKey(path);
    while (read < want && at + kRecordBytes <= data.size()) {
        Slot s = ReadRecord(data.data() + at);
        s.word = Unscramble(s.word, key);
        // Each record unscrambles the next one, as in Save, so a damaged record also garbles every
        // later word.
        key = s.word;
        m_slots[read++] = s;
        at += kRecordBytes;
    }
    Int_Counter = read;
    return at;
}

qsizetype TWordList::LoadV10(QByteArrayView data)
{
    // These records are not scrambled. Only a full set of 2000 records can be followed by an
    // 8-byte trailer holding the ring counter and the wrap count; both values are clamped.
    Clear();
    qsizetype at = 0;
    int read = 0;
    while (read < kSlots && at + kRecordBytes <= data.size()) {
        m_slots[read++] = ReadRecord(data.data() + at);
        at += kRecordBytes;
    }
    Int_Counter = read;
    if (read == kSlots && at + 8 <= data.size()) {
        Int_Counter = std::clamp<qint32>(qFromLittleEndian<qint32>(data.data() + at), 0, kSlots);
        WentOverRing = std::max<qint32>(0, qFromLittleEndian<qint32>(data.data() + at + 4));
        at += 8;
    }
    return at;
}

void TWord::AddChar(QChar ch)
{
    // Tab, CR and space never enter the word. The first real character after backspacing ends that
    // correction. It is reported as an error only when fewer than 4 backspaces came before it and
    // Keys yields a set. Each ended correction adds one to BackspaceProblemIndex.
    if (ch == u'\t' || ch == u'\r' || ch == u' ')
        return;
    Str_Word += ch;
    if (BackSpacing > 0) {
        if (BackSpacing < 4)
            if (TDifficultKeys *k = Keys ? Keys() : nullptr)
                k->AddErrorInfo(ch, true);
        BackSpacing = 0;
        ++BackspaceProblemIndex;
    }
}

void TWord::DelChar()
{
    // Backspace on an empty word is ignored and does not count. Emptying the word after more than
    // two backspaces also resets the problem indices: "abc" with three backspaces is cleared,
    // while "ab" with two keeps its indices.
    if (Str_Word.isEmpty())
        return;
    Str_Word.chop(1);
    ++BackSpacing;
    if (Str_Word.isEmpty() && BackSpacing > 2)
        clear();
}

void TWord::clear()
{
    Str_Word.clear();
    RhythmProblemIndex = BackspaceProblemIndex = AccuracyProblemIndex = 0;
    BackSpacing = 0;
}

bool TWordList::LoadWordFile(const QString &wordFile, int dif)
{
    // "0" and names starting with "-stud-" or "-none-" are treated as no file.
    if (wordFile == u"0" || wordFile.startsWith(u"-stud-") || wordFile.startsWith(u"-none-"))
        return false;
    QFile f(wordFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    int bom = 0;
    // The sniffed byte-order mark is skipped before decoding. Each trimmed, non-empty line is
    // encoded into the code page and added with source 1 through AddOrUpdate, so repeated lines
    // update a slot instead of adding one.
    const TextEncoding enc = SniffEncoding(bytes, &bom);
    const QString text = DecodeText(QByteArrayView(bytes).sliced(bom), enc);
    for (const QString &line : text.split(u'\n')) {
        const QString w = TrimCtl(line);
        if (!w.isEmpty())
            AddOrUpdate(EncodeCodePage(w), dif, false, 1);
    }
    return true;
}

}  // namespace kv
