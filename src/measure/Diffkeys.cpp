/*
 * Keeps error statistics per key: a character with a code-page byte 33..255 counts in a fixed
 * array, and other characters from 256 up count in a map. AddErrorInfo only raises the pending Tm
 * counters. CombineInfo folds those into the visible counts, weighting the older base down by how
 * much new practice there was. Every change calls Stale, and the cached rankings are rebuilt
 * lazily on the next read. Save and Load carry the array as a 16-bit block, LoadUnicode and
 * SaveUnicode carry the map as text, and ReviewIndexes weights the top-ranked keys.
 */
#include "Diffkeys.h"

#include "CodePage.h"
#include "StrUtils.h"

#include <QtEndian>

#include <algorithm>
#include <climits>

namespace kv {
namespace {

constexpr int kFirst = 33;
// Slot b is stored at offset b - kFirst in each saved array, so 255 - 33 + 1 gives 223 entries.
constexpr int kCount = 223;  // codes 33..255

// The caller adds in 64 bits and this saturates, so a counter already at INT_MAX stays there
// instead of wrapping.
int ClampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

int Clamp16(qint64 v)
{
    return int(std::clamp<qint64>(v, -32768, 32767));
}

}  // namespace

// A limit of 0 or below falls back to 8. Rankings are restricted to the default characters from
// the start.
TDifficultKeys::TDifficultKeys(int combLimit) : m_combLimit(combLimit > 0 ? combLimit : 8)
{
    SetLimitedChars(DefaultLimitedChars());
}

QString TDifficultKeys::DefaultLimitedChars()
{
    QString s = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The letters of the code page's upper half.
    for (int b : {0x83, 0x88, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA})
        s += CodePageToUnicode(uchar(b));
    for (int b = 0xC0; b <= 0xFF; ++b)
        if (b != 0xD7 && b != 0xF7)
            s += CodePageToUnicode(uchar(b));
    return s;
}

void TDifficultKeys::SetLimitedChars(const QString &chars)
{
    m_limited.clear();
    for (QChar c : chars)
        m_limited.insert(c.unicode());
    // An empty set turns the restriction off, and then InLimited answers true for every character.
    m_useLimited = !m_limited.empty();
    Stale();
}

QString TDifficultKeys::LimitedChars() const
{
    QString s;
    for (char16_t c : m_limited)
        s += QChar(c);
    return s;
}

bool TDifficultKeys::InLimited(QChar ch) const
{
    return !m_useLimited || m_limited.count(ch.unicode()) > 0;
}

// Any code-page value below 33, negative ones included, means the character has no array slot.
int TDifficultKeys::Slot(QChar ch)
{
    const int b = UnicodeToCodePage(ch.unicode());
    return b >= kFirst ? b : -1;
}

// A character below 256 without a slot is never found, because nothing inserts such codes into the
// map.
TKeyCounters *TDifficultKeys::Find(QChar ch)
{
    if (const int s = Slot(ch); s >= 0)
        return &m_keys[s];
    auto it = m_unicode.find(ch.unicode());
    return it == m_unicode.end() ? nullptr : &it->second;
}

const TKeyCounters *TDifficultKeys::Find(QChar ch) const
{
    return const_cast<TDifficultKeys *>(this)->Find(ch);
}

TKeyCounters TDifficultKeys::Counters(QChar ch) const
{
    const TKeyCounters *c = Find(ch);
    return c ? *c : TKeyCounters{};
}

// A character below 256 without a slot is dropped without notice, yet the ranking is still marked
// stale.
void TDifficultKeys::SetCounters(QChar ch, const TKeyCounters &c)
{
    if (const int s = Slot(ch); s >= 0)
        m_keys[s] = c;
    else if (ch.unicode() >= 256)
        m_unicode[ch.unicode()] = c;
    Stale();
}

void TDifficultKeys::Clear()
{
    m_keys.fill(TKeyCounters{});
    m_unicode.clear();
    Stale();
}

void TDifficultKeys::AddErrorInfo(QChar ch, bool hasError)
{
    TKeyCounters *c = nullptr;
    if (const int s = Slot(ch); s >= 0)
        c = &m_keys[s];
    else if (ch.unicode() >= 256)
        c = &m_unicode[ch.unicode()];
    if (!c)
        return;
    c->TmSampleHits = ClampInt(qint64(c->TmSampleHits) + 1);
    if (hasError)
        c->TmErrorHits = ClampInt(qint64(c->TmErrorHits) + 1);
    Stale();
}

// For the dictionary, the percentage of errors has a floor of 1, so 0 errors in 20 samples gives 1
// and 3 in 20 gives 15. For array keys, the index is 400*E/S, so E=2, S=8 gives 100. When there
// are errors and fewer than 10 total hits, it is scaled by T/10, so T=5 gives 50. Nothing here
// caps the index; Combine does that.
double TDifficultKeys::IndexOf(const TKeyCounters &c, bool dictionary)
{
    if (dictionary) {
        if (c.TotalHits <= 0 || c.SampleHits <= 0)
            return 0;
        return std::max(1.0, double(c.ErrorHits) * 100.0 / c.SampleHits);
    }
    if (c.SampleHits == 0)
        return 0;
    // One division of exact products, so equal ratios give equal indexes and ties go by code.
    // Rarely typed keys count less.
    if (double(c.ErrorHits) / c.SampleHits > 0 && c.TotalHits < 10)
        return 400.0 * c.ErrorHits * c.TotalHits / (10.0 * c.SampleHits);
    return 400.0 * c.ErrorHits / c.SampleHits;
}

double TDifficultKeys::GetIndex(QChar ch) const
{
    if (const int s = Slot(ch); s >= 0) {
        // Array keys outside the restriction count as 0, except comma and full stop.
        if (m_useLimited && !InLimited(ch) && ch != u',' && ch != u'.')
            return 0;
        return IndexOf(m_keys[s], false);
    }
    if (ch.unicode() < 256)
        return 0;
    auto it = m_unicode.find(ch.unicode());
    return it == m_unicode.end() ? 0 : IndexOf(it->second, true);
}

// g is the weight left to the base counts. With L=8 and 2 pending samples, g=0.75, so a base of 40
// samples becomes 30 + 2 = 32. A total above 29000 drops back to 25000.
void TDifficultKeys::Combine(TKeyCounters &c, bool dictionary) const
{
    const int L = m_combLimit;
    const int tm = c.TmSampleHits;
    const double g = std::max(0.0, double(L - tm) / L);
    qint64 total = qint64(c.OrigTotalHits) + tm;
    if (total > 29000)
        total = 25000;
    c.TotalHits = ClampInt(total);
    c.SampleHits = ClampInt(RoundHalfEven(c.OrigSampleHits * g) + tm);
    c.ErrorHits = ClampInt(RoundHalfEven(c.OrigErrorHits * g) + c.TmErrorHits);
    // The caps bring the index back to exactly 100. For the dictionary, E=S gives 100. For array
    // keys, E = 10S/(4t), which in either branch of IndexOf yields 100. T is never 0 here, because
    // with T=0 the index is 0 and this branch is not taken.
    if (IndexOf(c, dictionary) > 100) {
        // Errors that bring the index back to 100, from the exact ratio rather than through
        // the rounded index.
        if (dictionary) {
            c.ErrorHits = c.SampleHits;
        } else {
            const int t = c.TotalHits < 10 ? c.TotalHits : 10;
            c.ErrorHits = ClampInt(RoundHalfEven(double(c.SampleHits) * 10.0 / (4.0 * t)));
        }
    }
    c.LastSampleHits = tm;
    // Only when the pending samples exceed L (so g is 0) do the combined counts become the new
    // base and the pending counters restart. Otherwise the base and the pending counters stay as
    // they are, so calling CombineInfo again gives the same counts and does not decay them twice.
    if (tm > L) {
        c.OrigTotalHits = c.TotalHits;
        c.OrigSampleHits = c.SampleHits;
        c.OrigErrorHits = c.ErrorHits;
        c.TmSampleHits = 0;
        c.TmErrorHits = 0;
    }
}

void TDifficultKeys::CombineInfo()
{
    // Only keys with pending samples are recombined; the others keep their counts.
    for (int b = kFirst; b < 256; ++b)
        if (m_keys[b].TmSampleHits >= 1)
            Combine(m_keys[b], false);
    for (auto &[code, c] : m_unicode)
        if (c.TmSampleHits >= 1)
            Combine(c, true);
    Stale();
}

const QList<TDifficultKeys::Ranked> &TDifficultKeys::SingleByte() const
{
    Merged();
    return m_single;
}

// One rebuild fills both lists. The single-byte list holds every seen key in the restriction,
// including index 0. The merged list holds only keys with a positive index, with dictionary
// entries added. Because a key must also pass InLimited, a comma or full stop outside the
// restriction is left out of both, even though GetIndex exempts them.
const QList<TDifficultKeys::Ranked> &TDifficultKeys::Merged() const
{
    if (m_rankValid)
        return m_merged;
    // Sorted by index, highest first; equal indexes by code (the byte for single-byte keys).
    struct Entry {
        Ranked r;
        int code;
    };
    auto order = [](const Entry &a, const Entry &b) {
        return a.r.index != b.r.index ? a.r.index > b.r.index : a.code < b.code;
    };
    std::vector<Entry> single, merged;
    for (int b = kFirst; b < 256; ++b) {
        const TKeyCounters &c = m_keys[b];
        const QChar ch = CodePageToUnicode(uchar(b));
        if (c.TotalHits > 0 && c.SampleHits > 0 && InLimited(ch)) {
            const Entry e{{ch, GetIndex(ch)}, b};
            single.push_back(e);
            if (e.r.index > 0)
                merged.push_back(e);
        }
    }
    for (const auto &[code, c] : m_unicode) {
        const double idx = IndexOf(c, true);
        if (idx > 0 && InLimited(QChar(code)))
            merged.push_back({{QChar(code), idx}, int(code)});
    }
    // The comparison already breaks ties by code; stable_sort keeps it deterministic anyway.
    std::stable_sort(single.begin(), single.end(), order);
    std::stable_sort(merged.begin(), merged.end(), order);
    m_single.clear();
    m_merged.clear();
    for (const Entry &e : single)
        m_single.append(e.r);
    for (const Entry &e : merged)
        m_merged.append(e.r);
    m_rankValid = true;
    return m_merged;
}

int TDifficultKeys::RankedCount() const
{
    return int(Merged().size());
}

QChar TDifficultKeys::Chars(int i) const
{
    const auto &m = Merged();
    // Positions count from 1, so 0 and positions past the end both give the null character.
    return i >= 1 && i <= m.size() ? m[i - 1].ch : QChar();
}

double TDifficultKeys::Indexes(int i) const
{
    const auto &m = Merged();
    return i >= 1 && i <= m.size() ? m[i - 1].index : 0;
}

int TDifficultKeys::LastSample(int i) const
{
    const auto &m = Merged();
    return i >= 1 && i <= m.size() ? Counters(m[i - 1].ch).LastSampleHits : 0;
}

QString TDifficultKeys::GetDifficultKeys(int amount, int mode) const
{
    QString out;
    for (const Ranked &r : Merged()) {
        if (out.size() >= amount || r.index == 0 || r.ch.isNull())
            break;
        // Mode 1 keeps characters equal to their lower-case form, which includes digits and
        // punctuation. Mode 2 keeps those equal to their upper-case form. Skipped keys do not
        // count toward amount.
        if ((mode == 1 && r.ch != r.ch.toLower()) || (mode == 2 && r.ch != r.ch.toUpper()))
            continue;
        out += r.ch;
    }
    return out;
}

QByteArray TDifficultKeys::GetDifficultKeysCP(int amount, int mode) const
{
    QByteArray out;
    // Characters without a code-page byte are dropped, so the result can be shorter than amount.
    for (QChar c : GetDifficultKeys(amount, mode))
        if (const int b = UnicodeToCodePage(c.unicode()); b >= 0)
            out += char(b);
    return out;
}

QString TDifficultKeys::GetUnicodeDifficultKeys(int amount) const
{
    QString out;
    for (const Ranked &r : Merged()) {
        if (out.size() >= amount)
            break;
        // Only keys without an array slot are taken, in ranking order.
        if (Slot(r.ch) < 0)
            out += r.ch;
    }
    return out;
}

double TDifficultKeys::GradeValue() const
{
    // The single-byte list includes keys with index 0, so error-free keys lower the average.
    const auto &s = SingleByte();
    const qsizetype n = std::min<qsizetype>(50, s.size());
    if (n == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += s[i].index;
    return sum / n;
}

TGaugeColour TDifficultKeys::GaugeColour(double index)
{
    // Index 66 or more takes the high colour, below 33 the low colour, and anything in between the
    // middle colour.
    if (index >= HighRangeLimit)
        return {255, 1, 79};
    if (index < MedRangeLimit)
        return {167, 180, 247};
    return {255, 210, 29};
}

// The block holds totals, samples and errors as three arrays of 223 little-endian 16-bit values.
// This combines first, so saving changes the counters. Dictionary keys are not in the block.
QByteArray TDifficultKeys::Save()
{
    CombineInfo();
    QByteArray out(kKeySetBytes, '\0');
    auto put = [&](int array, int b, int v) {
        qToLittleEndian<qint16>(qint16(v), out.data() + (array * kCount + (b - kFirst)) * 2);
    };
    for (int b = kFirst; b < 256; ++b) {
        const TKeyCounters &c = m_keys[b];
        qint64 s = c.SampleHits, e = c.ErrorHits;
        // Beyond 16 bits the two are scaled together, so the key keeps its error rate.
        const qint64 big = std::max(std::abs(s), std::abs(e));
        if (big > 32767) {
            // With S=40000 and E=10000, big is 40000, so S becomes 32767 and E becomes 8192,
            // keeping the one-in-four rate. The total is only clamped.
            s = RoundHalfEven(double(s) * 32767.0 / big);
            e = RoundHalfEven(double(e) * 32767.0 / big);
        }
        put(0, b, Clamp16(c.TotalHits));
        put(1, b, Clamp16(s));
        put(2, b, Clamp16(e));
    }
    return out;
}

void TDifficultKeys::Load(QByteArrayView block)
{
    auto get = [&](int array, int b) -> int {
        const qsizetype at = (array * kCount + (b - kFirst)) * 2;
        // Bytes past the end of a short block read as 0.
        return at + 2 <= block.size() ? qFromLittleEndian<qint16>(block.data() + at) : 0;
    };
    for (int b = kFirst; b < 256; ++b) {
        TKeyCounters &c = m_keys[b];
        // The loaded counts become the base, and the pending and last-sample counters start at 0.
        c = TKeyCounters{};
        c.TotalHits = c.OrigTotalHits = get(0, b);
        c.SampleHits = c.OrigSampleHits = get(1, b);
        c.ErrorHits = c.OrigErrorHits = get(2, b);
    }
    Stale();
}

bool TDifficultKeys::LoadUnicode(const QString &text)
{
    const QString t = TrimCtl(text);
    if (t.isEmpty())
        return false;
    m_unicode.clear();
    for (const QString &entry : t.split(u';')) {
        if (entry.isEmpty())
            continue;
        const QStringList f = entry.split(u',');
        int code = 0;
        // An entry needs the code plus nine counters. Counters that do not parse become 0, and a
        // later entry for the same code overwrites an earlier one.
        if (f.size() <= 9 || !TryStrToInt(f[0], code))
            continue;
        // Keys of the arrays are counted there; a dictionary copy would count them twice.
        if (code < 256 || code > 0xFFFF || Slot(QChar(char16_t(code))) >= 0)
            continue;
        TKeyCounters c;
        int *fields[] = {&c.TotalHits,      &c.SampleHits,     &c.ErrorHits,     &c.LastSampleHits, &c.OrigTotalHits,
                         &c.OrigSampleHits, &c.OrigErrorHits, &c.TmSampleHits, &c.TmErrorHits};
        for (int i = 0; i < 9; ++i)
            *fields[i] = StrToIntDef(f[i + 1], 0);
        m_unicode[char16_t(code)] = c;
    }
    Stale();
    return true;
}

QString TDifficultKeys::SaveUnicode() const
{
    QStringList entries;
    for (const auto &[code, c] : m_unicode) {
        // Keys with no total hits are not written. Entries come out in code order, and the fields
        // are in the order LoadUnicode reads them.
        if (c.TotalHits <= 0)
            continue;
        entries.append(QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
                           .arg(int(code))
                           .arg(c.TotalHits)
                           .arg(c.SampleHits)
                           .arg(c.ErrorHits)
                           .arg(c.LastSampleHits)
                           .arg(c.OrigTotalHits)
                           .arg(c.OrigSampleHits)
                           .arg(c.OrigErrorHits)
                           .arg(c.TmSampleHits)
                           .arg(c.TmErrorHits));
    }
    return entries.join(u';');
}

namespace {

int Weighted(const TDifficultKeys &k, const QString &keys, int count, int heavy)
{
    double sum = 0;
    for (int i = 0; i < keys.size() && i < count; ++i)
        sum += k.GetIndex(keys[i]) * (i < heavy ? 1.35 : 0.65);
    return int(RoundHalfEven(sum / count));
}

}  // namespace

TReviewIndexes ReviewIndexes(const TDifficultKeys *keys, bool screenshot)
{
    TReviewIndexes r;
    if (keys) {
        r.KeyIndex = Weighted(*keys, keys->GetDifficultKeys(8, 1), 8, 4);
        r.CapitalIndex = Weighted(*keys, keys->GetDifficultKeys(6, 2), 6, 3);
        double sum = 0;
        // Positions past the end of the ranking add 0.
        for (int i = 1; i <= 8; ++i)
            sum += keys->Indexes(i) * (i <= 4 ? 1.35 : 0.65);
        r.DifficultyIndex = int(RoundHalfEven(sum / 8));
    }
    // Without a key set, every index is 0, and the composite is also 0 unless screenshot is set.
    r.CompositeIndex = screenshot ? 72 : int(RoundHalfEven(0.7 * r.KeyIndex + 0.3 * r.CapitalIndex));
    return r;
}

}  // namespace kv
