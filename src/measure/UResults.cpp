/*
 * Reads and writes results as ";"-separated texts, kept under the keys "Re" + number in a
 * profile's settings, and keeps the store that holds one result per exercise or name.
 * TResultItem::FromText splits a text into fields, unescaping "%;" only when a "%" occurs, and
 * fills the members by position according to IDFormat and DataFormat; on bad input it keeps the
 * text in RawText with a negative LoadStatus. ToText writes the same layout back. TResults::Load
 * gathers the keys up to ReCnt in number order. Save renumbers the entries from 0, removes higher
 * keys and keeps each entry's former number in m_textId, so that Saved, once the file is written,
 * renames the ".TT" typed-text files to match. AddResult replaces an entry only when the new
 * result ranks higher or ties under extra conditions; the queries skip unreadable entries and
 * order their lists with an exchange sort.
 */
#include "UResults.h"

#include "DynamicSettings.h"
#include "StrUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <climits>

namespace kv {
namespace {

// Fields are separated by ";". Inside a field ";" is written "%;", and a field that ends in
// "%" (and blanks) gets one more blank so its "%" does not take the separator along.
QString EscapeResultField(const QString &f)
{
    QString out = f;
    out.replace(u';', QStringLiteral("%;"));
    // Blanks after the "%" are looked past, so "5% " also gains a blank and becomes "5%  ";
    // SplitResultFields removes exactly one blank again.
    qsizetype end = out.size();
    while (end > 0 && out[end - 1] == u' ')
        --end;
    // Without the blank, "5%" followed by the separator would read back as "%;", an escaped ";",
    // and two fields would merge.
    if (end > 0 && out[end - 1] == u'%')
        out += u' ';
    return out;
}

// Empty fields are kept, so later fields never move.
QStringList SplitResultFields(QStringView text)
{
    QStringList fields;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only a "%" directly before ";" is an escape, and both characters are consumed; any other
        // "%" stays as it is.
        if (c == u'%' && i + 1 < text.size() && text[i + 1] == u';') {
            cur += u';';
            ++i;
        } else if (c == u';') {
            fields.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no separator after it, so an empty text still yields one empty field, and
    // t[0] in FromText always exists.
    fields.append(cur);
    for (QString &f : fields) {
        qsizetype end = f.size();
        while (end > 0 && f[end - 1] == u' ')
            --end;
        // Only a field whose trailing blanks follow a "%" loses one blank; "5%" without blanks
        // stays unchanged.
        if (end < f.size() && end > 0 && f[end - 1] == u'%')
            f.chop(1);
    }
    return fields;
}

QString FormatDay(double v)
{
    // Every digit of the double, with "." whatever the locale.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}

int StatusCode(bool completed, bool passed)
{
    // Completed and passed gives 4, completed only 2, passed only 3, neither 0; FromText also
    // reads 1 as both, which is never written here.
    return completed && passed ? 4 : completed ? 2 : passed ? 3 : 0;
}

// Plain decimal numbers without allocating; anything else as the shared reader takes it.
bool ParseInt(QStringView s, int &out)
{
    const qsizetype n = s.size();
    const bool minus = n > 0 && s[0] == u'-';
    // At most ten characters, so even "9999999999" fits the qint64 sum; a lone "-", longer texts
    // and any non-digit go to TryStrToInt.
    if (n > 0 && n <= 10 && !(minus && n == 1)) {
        qint64 v = 0;
        bool plain = true;
        for (qsizetype i = minus ? 1 : 0; i < n && plain; ++i) {
            const char16_t u = s[i].unicode();
            plain = u >= u'0' && u <= u'9';
            v = v * 10 + (u - u'0');
        }
        // Example: "2147483648" is all digits but above INT_MAX, so the shared reader decides.
        if (plain && v <= qint64(INT_MAX) + (minus ? 1 : 0)) {
            out = int(minus ? -v : v);
            return true;
        }
    }
    return TryStrToInt(s, out);
}

// A day count with "." whatever the locale; unreadable: 0.
double ParseDay(QStringView s)
{
    char buf[64];
    if (s.size() < qsizetype(sizeof buf)) {
        bool ascii = true;
        for (qsizetype i = 0; i < s.size() && ascii; ++i) {
            ascii = s[i].unicode() < 128;
            buf[i] = char(s[i].unicode());
        }
        double v = 0;
        const auto r = std::from_chars(buf, buf + s.size(), v);
        if (ascii && r.ec == std::errc() && r.ptr == buf + s.size())
            return v;
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0;
}

bool IsKey(QStringView name, qsizetype *number)
{
    // Example: "Re12" gives 12 and "re7" gives 7, while "ReCnt" and "Re" are not keys, because at
    // least one character must follow "Re" and all of them must be digits.
    if (name.size() < 3 || name.left(2).compare(u"Re", Qt::CaseInsensitive) != 0)
        return false;
    qsizetype n = 0;
    for (qsizetype i = 2; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // Stopping once n exceeds 100000000 keeps it at most 1000000009, so the int casts in
        // TResults::Load stay in range.
        if (u < u'0' || u > u'9' || n > 100000000)
            return false;
        n = n * 10 + (u - u'0');
    }
    *number = n;
    return true;
}

// The short texts of almost every entry, shared instead of copied per entry.
QString Shared(QStringView v)
{
    static const QString known[] = {QStringLiteral("BKM"),  QStringLiteral("NAME"), QStringLiteral("STD"),
                                    QStringLiteral("TIME"), QStringLiteral("TEXT"), QStringLiteral("TEST"),
                                    QStringLiteral("GAME"), QStringLiteral("0"),    QStringLiteral("CT"),
                                    QStringLiteral("C2"),   QStringLiteral("NK"),   QStringLiteral("KB"),
                                    QStringLiteral("KT"),   QStringLiteral("KR"),   QStringLiteral("KS"),
                                    QStringLiteral("PG"),   QStringLiteral("REV"),  QString()};
    // Returning the static string lets entries with the same format text share one implicitly
    // shared buffer; an empty view matches the last, empty QString.
    for (const QString &k : known)
        if (v == k)
            return k;
    return v.toString();
}

bool SameExercise(const TResultItem &a, const QString &course, int lesson, int exercise)
{
    // The course is compared exactly, case included; entries that failed to load never match.
    return a.Lesson == lesson && a.Exercise == exercise && a.Readable() && a.Course == course;
}

// The exchange sort over keys (swap when the earlier key is greater): its order of equal
// keys is part of what the views show.
template <typename Key>
void ExchangeSort(QList<TResultItem *> &items, Key (*key)(const TResultItem *))
{
    std::vector<std::pair<Key, TResultItem *>> v;
    v.reserve(size_t(items.size()));
    for (TResultItem *r : items)
        v.emplace_back(key(r), r);
    // For each i, every later smaller key is swapped in, so position i ends with the minimum.
    // Equal keys can change order: keys 2a, 2b, 1 become 1, 2b, 2a, because swapping 1 forward
    // sends 2a behind 2b.
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (v[i].first > v[j].first)
                std::swap(v[i], v[j]);
    for (size_t i = 0; i < v.size(); ++i)
        items[qsizetype(i)] = v[i].second;
}

bool IsTextOrTest(const TResultItem &r)
{
    return r.DataFormat == u"TEXT" || r.DataFormat == u"TEST";
}

int ValueOf(const TResultItem &r, const QString &type)
{
    // The type is matched without regard to case; an unknown type gives 0, which GetSortedValues
    // then leaves out.
    const QString t = type.toUpper();
    if (t == u"NETSPEED")
        return r.NetSpeed;
    if (t == u"GROSSSPEED")
        return r.GrossSpeed;
    if (t == u"ACCURACY")
        return r.Accuracy;
    if (t == u"RHYTHM")
        return r.Rhythm;
    if (t == u"EFFICIENCY")
        return r.Efficiency;
    if (t == u"DIFFINDEX")
        return r.DiffIndex;
    return 0;
}

}  // namespace

// --- TResultItem

void TResultItem::Reset()
{
    // Assigning a fresh item clears every other member, LoadStatus and m_textId included.
    const int id = UniqueID;
    *this = TResultItem(id);
}

void TResultItem::CopyFrom(const TResultItem &other)
{
    // The receiving entry keeps its own number and its ".TT" file number, so the renaming in
    // TResults::Saved still finds its file.
    const int id = UniqueID;
    const int textId = m_textId;
    *this = other;
    UniqueID = id;
    m_textId = textId;
}

QString TResultItem::ToText() const
{
    if (!Readable())
        return RawText;
    // Before the common part, "BKM" adds course, lesson, exercise, event and one 0 (common part
    // from field 6), "NAME" adds the name and two 0s (from field 4), and any other format adds
    // nothing (from field 1); FromText reads with these offsets.
    QStringList f{IDFormat};
    if (IDFormat == u"BKM")
        f << Course << QString::number(Lesson) << QString::number(Exercise) << QString::number(Event)
          << QStringLiteral("0");
    else if (IDFormat == u"NAME")
        f << IDName << QStringLiteral("0") << QStringLiteral("0");
    // The common part is the checked flag, day, duration, subtype, a 0, cumulative typing time and
    // the data format, at offsets b to b + 6 in FromText.
    f << QString::number(Checked ? 1 : 0) << FormatDay(DateTime) << QString::number(Duration) << SubType
      << QStringLiteral("0") << QString::number(CumulativeTypingTime) << DataFormat;
    // Status, typing time, full time and two 0s; FromText reads the status at b + 7 and continues
    // at b + 12.
    if (!DataFormat.isEmpty() && DataFormat != u"STD")
        f << QString::number(StatusCode(Completed, Passed)) << QString::number(TypingTime)
          << QString::number(FullTime) << QStringLiteral("0") << QStringLiteral("0");
    if (DataFormat == u"GAME")
        f << QString::number(Score) << QStringLiteral("0") << QStringLiteral("0");
    // Five values, DiffIndex, the test name slot (a "0" for TEXT), then hits, errors and error
    // factor from c + 7.
    if (IsTextOrTest(*this)) {
        for (int v : {GrossSpeed, NetSpeed, Accuracy, Rhythm, Efficiency, DiffIndex})
            f << QString::number(v);
        // An empty test name is written as "-", and FromText also reads an empty name as "-".
        f << (DataFormat == u"TEST" ? (TestName.isEmpty() ? QStringLiteral("-") : TestName) : QStringLiteral("0"));
        f << QString::number(GrossHits) << QString::number(Errors) << QString::number(ErrorFactor);
    }
    QStringList escaped;
    for (const QString &s : f)
        escaped << EscapeResultField(s);
    return escaped.join(u';');
}

int TResultItem::FromText(int id, QStringView text)
{
    // UniqueID is set first because Reset keeps it.
    UniqueID = id;
    Reset();
    // Views into the text; only an entry with "%" needs fields of its own.
    QStringList escaped;
    QVarLengthArray<QStringView, 40> t;
    // Without any "%" there is nothing to unescape, so the fields are views into text itself;
    // otherwise they view the strings held by escaped, which lives until the return.
    if (text.contains(u'%')) {
        escaped = SplitResultFields(text);
        for (const QString &f : escaped)
            t.append(f);
    } else {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == u';') {
                t.append(text.sliced(start, i - start));
                start = i + 1;
            }
    }
    auto has = [&](qsizetype i) { return i < t.size(); };
    auto integer = [&](qsizetype i, int &out) { return has(i) && ParseInt(t[i], out); };
    // The failed entry keeps the whole text, so ToText writes it back unchanged; -1 marks a broken
    // identifying part, -2 a broken data part.
    auto fail = [&](int code) {
        Reset();
        LoadStatus = code;
        RawText = text.toString();
        return code;
    };

    IDFormat = Shared(t[0]);
    qsizetype b = 1;
    if (IDFormat == u"BKM") {
        // Field 5 is the written 0 and is not read; the common part begins at 6.
        if (!has(4) || !integer(2, Lesson) || !integer(3, Exercise) || !integer(4, Event))
            return fail(-1);
        // Entries of one course follow each other: they share its name.
        thread_local QString lastCourse;
        if (t[1] != lastCourse)
            lastCourse = t[1].toString();
        Course = lastCourse;
        b = 6;
    } else if (IDFormat == u"NAME") {
        if (!has(1))
            return fail(-1);
        IDName = t[1].toString();
        b = 4;
    }
    if (!has(b))
        return fail(-1);
    Checked = t[b] == u"1";

    if (!has(b + 6))
        return fail(-2);
    // An unreadable day gives 0 rather than a failure; field b + 4 is the written 0 and is
    // skipped.
    DateTime = ParseDay(t[b + 1]);
    if (!integer(b + 2, Duration) || !integer(b + 5, CumulativeTypingTime))
        return fail(-2);
    SubType = Shared(t[b + 3]);
    DataFormat = Shared(t[b + 6]);
    qsizetype c = b + 7;
    if (!DataFormat.isEmpty() && DataFormat != u"STD") {
        if (!has(c + 2))
            return fail(-2);
        const QStringView s = t[c];
        // Status 1 and 4 both mean completed and passed; any other text leaves both false.
        Completed = s == u"1" || s == u"4" || s == u"2";
        Passed = s == u"1" || s == u"4" || s == u"3";
        if (!integer(c + 1, TypingTime))
            return fail(-2);
        FullTime = StrToIntDef(t[c + 2], 0);
        // Example: for "BKM" b is 6, so status, typing time and full time are fields 13 to 15, and
        // c becomes 18, past two unread 0s.
        c = b + 12;
    }
    qsizetype f = c;
    if (DataFormat == u"GAME") {
        if (!integer(c, Score))
            return fail(-2);
        f = c + 3;
    } else if (IsTextOrTest(*this)) {
        int *values[] = {&GrossSpeed, &NetSpeed, &Accuracy, &Rhythm, &Efficiency};
        for (int i = 0; i < 5; ++i)
            if (!integer(c + i, *values[i]))
                return fail(-2);
        // A "-" in the DiffIndex field is accepted and leaves DiffIndex at 0.
        if (!has(c + 5) || (t[c + 5] != u"-" && !integer(c + 5, DiffIndex)))
            return fail(-2);
        if (DataFormat == u"TEST") {
            if (!has(c + 6))
                return fail(-2);
            TestName = t[c + 6].isEmpty() ? QStringLiteral("-") : t[c + 6].toString();
        }
        f = c + 7;
    }
    int *tail[] = {&GrossHits, &Errors, &ErrorFactor};
    for (int i = 0; i < 3; ++i)
        *tail[i] = !has(f + i) ? -1 : ParseInt(t[f + i], *tail[i]) ? *tail[i] : 0;
    return UniqueID;
}

int TResultItem::Load(int id, TDynamicSettings &file)
{
    int found = 0;
    const QString text = file.GetSettingSS(QStringLiteral("Re%1").arg(id), &found);
    // Any value of found other than 1 counts as missing; the entry is emptied and -3 answered.
    if (found != 1) {
        UniqueID = id;
        Reset();
        return -3;
    }
    return FromText(id, text);
}

void TResultItem::Save(int position, TDynamicSettings &file) const
{
    file.SetSetting(QStringLiteral("Re%1").arg(position), ToText());
}

// --- TResults

void TResults::Clear()
{
    ResultList.clear();
    highestID = 0;
    m_maxId = -1;
}

QString TResults::TypedTextFile(int id) const
{
    // Example: id 7 gives the base followed by ".TT7"; without a base the name is empty, and
    // Assign and Saved do nothing.
    return m_base.isEmpty() ? QString() : m_base + QStringLiteral(".TT%1").arg(id);
}

void TResults::Load(TDynamicSettings &profile)
{
    Clear();
    // Without a settings file the store stays empty and the profile base keeps its earlier value.
    if (!profile.DynamicFile)
        return;
    m_base = profile.DynamicFile->FileName();
    // The ".usr" extension is cut whatever its case, giving the base for the ".TT" files.
    if (m_base.endsWith(u".usr", Qt::CaseInsensitive))
        m_base.chop(4);
    const std::optional<QStringList> lines = profile.DynamicFile->GetAllValues();
    if (!lines)
        return;
    // One pass over the lines: the count and the entries present, in number order. Keys
    // beyond the count are left over from older saves.
    std::vector<std::pair<qsizetype, QStringView>> entries;
    std::optional<int> count;
    for (const QString &line : *lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView name = QStringView(line).left(eq);
        qsizetype n = 0;
        if (IsKey(name, &n))
            entries.emplace_back(n, QStringView(line).mid(eq + 1));
        else if (!count && name.compare(u"ReCnt", Qt::CaseInsensitive) == 0)
            count = StrToIntDef(QStringView(line).mid(eq + 1), 0);
    }
    // A missing count reads as 0; a negative one means no entries.
    if (count.value_or(0) < 0)
        return;
    // In number order; of two lines of one name the first counts, as for any setting.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto &[n, text] = entries[i];
        // ReCnt holds the highest number, not the count: ReCnt=2 keeps Re0 to Re2, and a missing
        // ReCnt keeps only Re0.
        if (n > count.value_or(0))
            break;
        if (i > 0 && entries[i - 1].first == n)
            continue;
        auto item = std::make_unique<TResultItem>();
        // The result of FromText is not checked: an unreadable entry is still kept, with its
        // LoadStatus and raw text.
        item->FromText(int(n), text);
        // The loaded number is also the number of the entry's ".TT" file until Save renumbers it.
        item->m_textId = int(n);
        highestID = std::max(highestID, int(n));
        m_maxId = std::max(m_maxId, int(n));
        ResultList.push_back(std::move(item));
    }
}

void TResults::Save(TDynamicSettings &profile)
{
    const int count = int(ResultList.size());
    // The highest number is written, so an empty store writes -1, which Load reads as no entries.
    profile.SetSetting(QStringLiteral("ReCnt"), count - 1);
    for (int p = 0; p < count; ++p) {
        TResultItem &item = *ResultList[size_t(p)];
        // An entry with no recorded file number takes its current UniqueID as one before that is
        // replaced by the position.
        if (item.m_textId < 0)
            item.m_textId = item.UniqueID;
        // Entries are renumbered by position; their ".TT" files are renamed only in Saved, so
        // m_textId keeps the old number until then.
        item.UniqueID = p;
        item.Save(p, profile);
    }
    // highestID never drops below 0, while m_maxId is -1 for an empty list.
    highestID = std::max(0, count - 1);
    m_maxId = count - 1;
    // Entries of higher numbers would come back at the next load.
    if (profile.DynamicFile) {
        QStringList stale;
        for (const QString &name : profile.DynamicFile->GetAllValueNames().value_or(QStringList())) {
            qsizetype n = 0;
            if (IsKey(name, &n) && n >= count)
                stale.append(name);
        }
        profile.DynamicFile->RemoveValues(stale);
    }
}

void TResults::Saved(TDynamicSettings &, bool written)
{
    // When the file was not written, m_textId is left as it is, so a later successful save still
    // renames.
    if (!written || m_base.isEmpty())
        return;
    // Through temporary names, so two entries that swap numbers keep their texts.
    std::vector<std::pair<QString, TResultItem *>> moved;
    for (auto &item : ResultList) {
        if (item->m_textId < 0 || item->m_textId == item->UniqueID)
            continue;
        const QString from = TypedTextFile(item->m_textId);
        const QString temp = from + QStringLiteral(".renumber");
        // A temporary file left over from an earlier run is cleared first.
        QFile::remove(temp);
        // Example: entries 3 and 5 that swap numbers both go to ".renumber" names first and then
        // to their new names, so neither overwrites the other.
        if (QFileInfo::exists(from) && QFile::rename(from, temp))
            moved.emplace_back(temp, item.get());
        item->m_textId = item->UniqueID;
    }
    for (const auto &[temp, item] : moved) {
        const QString to = TypedTextFile(item->UniqueID);
        // QFile::rename fails when the target exists, so any old file under the new number is
        // removed first.
        QFile::remove(to);
        QFile::rename(temp, to);
    }
}

int TResults::NextId() const
{
    // Never the number of an entry that is already there.
    return std::max(int(ResultList.size()), m_maxId + 1);
}

void TResults::Assign(TResultItem &to, const TResultItem &from)
{
    to.CopyFrom(from);
    if (from.DataFormat != u"TEST" || m_base.isEmpty())
        return;
    // The receiving entry's file number on disk, which may still differ from its UniqueID before
    // Saved.
    const int target = to.m_textId >= 0 ? to.m_textId : to.UniqueID;
    if (from.UniqueID == target)
        return;
    // The incoming result's typed texts are looked up under its own UniqueID.
    const QString src = TypedTextFile(from.UniqueID);
    if (!QFileInfo::exists(src))
        return;
    const QString dst = TypedTextFile(target);
    // The receiving entry's old typed texts are deleted so the rename can take their place.
    QFile::remove(dst);
    QFile::rename(src, dst);
}

int TResults::GetResultPriority(const TResultItem *r)
{
    if (!r)
        return 0;
    // Later tests override earlier ones: TEXT with C2 gives 7, TEXT with CT 8, TIME with NK 2,
    // TIME with KB 5, and any entry with REV 4; unknown formats stay 0.
    int p = 0;
    if (r->DataFormat == u"STD")
        p = 1;
    else if (r->DataFormat == u"TIME")
        p = 3;
    else if (r->DataFormat == u"GAME")
        p = 4;
    else if (r->DataFormat == u"TEXT")
        p = 5;
    else if (r->DataFormat == u"TEST")
        p = 10;
    if (r->DataFormat == u"TEXT" && r->SubType == u"C2")
        p = 7;
    if (r->DataFormat == u"TEXT" && r->SubType == u"CT")
        p = 8;
    if (r->DataFormat == u"TIME" && r->SubType == u"NK")
        p = 2;
    if (r->DataFormat == u"TIME" && r->SubType == u"KB")
        p = 5;
    if (r->SubType == u"REV")
        p = 4;
    return p;
}

void TResults::AddResult(const TResultItem &result)
{
    int at = -1;
    // A result with any other IDFormat is never looked up and is always appended.
    if (result.IDFormat == u"NAME")
        at = GetResultIndex(result.IDName);
    else if (result.IDFormat == u"BKM")
        at = GetResultIndex(result.Course, result.Lesson, result.Exercise);
    if (at < 0) {
        // NextId keeps the new number apart from every number in the list, and the entry's ".TT"
        // number starts equal to it.
        auto item = std::make_unique<TResultItem>(NextId());
        item->m_textId = item->UniqueID;
        m_maxId = std::max(m_maxId, item->UniqueID);
        Assign(*item, result);
        ResultList.push_back(std::move(item));
    } else {
        TResultItem &old = *ResultList[size_t(at)];
        const int pNew = GetResultPriority(&result);
        const int pOld = GetResultPriority(&old);
        bool replace = pNew > pOld;
        // On equal priority, a TEXT or TEST result must have a nonzero gross speed, the new result
        // must not lose a check mark, and its event must not be older.
        if (pNew == pOld)
            replace = (!IsTextOrTest(result) || result.GrossSpeed != 0) && (result.Checked || !old.Checked) &&
                      result.Event >= old.Event;
        if (replace) {
            Assign(old, result);
            // A replaced entry moves to the end, so the list runs from least to most recently
            // changed.
            auto item = std::move(ResultList[size_t(at)]);
            ResultList.erase(ResultList.begin() + at);
            ResultList.push_back(std::move(item));
        }
    }
    highestID = std::max(highestID, int(ResultList.size()) - 1);
}

int TResults::GetResultIndex(const QString &idName) const
{
    for (size_t i = 0; i < ResultList.size(); ++i)
        if (ResultList[i]->Readable() && ResultList[i]->IDName == idName)
            return int(i);
    return -1;
}

TResultItem *TResults::GetResult(const QString &idName) const
{
    const int i = GetResultIndex(idName);
    return i < 0 ? nullptr : ResultList[size_t(i)].get();
}

int TResults::GetResultIndex(const QString &course, int lesson, int exercise) const
{
    for (size_t i = 0; i < ResultList.size(); ++i)
        if (SameExercise(*ResultList[i], course, lesson, exercise))
            return int(i);
    return -1;
}

TResultItem *TResults::GetResult(const QString &course, int lesson, int exercise) const
{
    const int i = GetResultIndex(course, lesson, exercise);
    return i < 0 ? nullptr : ResultList[size_t(i)].get();
}

QList<TResultItem *> TResults::GetResultList(const TResultItem &cond, bool orderByTime, bool orderByNumbers) const
{
    QList<TResultItem *> out;
    // Walking backwards puts the most recently added or replaced entries first before sorting.
    for (auto it = ResultList.rbegin(); it != ResultList.rend(); ++it) {
        TResultItem *r = it->get();
        if (!r->Readable())
            continue;
        // Empty condition texts match anything, and TypingTime is a minimum; a default TResultItem
        // has DataFormat "STD", so callers that want every format clear it.
        if ((!cond.IDFormat.isEmpty() && cond.IDFormat != r->IDFormat) ||
            (!cond.DataFormat.isEmpty() && cond.DataFormat != r->DataFormat) ||
            (!cond.Course.isEmpty() && cond.Course != r->Course) || r->TypingTime < cond.TypingTime)
            continue;
        out.append(r);
    }
    if (orderByTime)
        ExchangeSort<double>(out, [](const TResultItem *r) { return r->DateTime; });
    else if (!cond.Course.isEmpty() || orderByNumbers)
        ExchangeSort<qint64>(out, [](const TResultItem *r) {
            // The lesson fills the upper 32 bits and the exercise, shifted by -INT_MIN into 0 to
            // 4294967295, fills the lower ones, so negative exercises sort before positive ones
            // within a lesson.
            return qint64(r->Lesson) * (qint64(1) << 32) + (qint64(r->Exercise) - INT_MIN);
        });
    else
        ExchangeSort<double>(out, [](const TResultItem *r) { return -r->DateTime; });  // newest first
    return out;
}

QList<TResultItem *> TResults::GetCourseResults(const QString &course, bool orderByTime) const
{
    TResultItem cond;
    cond.DataFormat.clear();
    cond.IDFormat = QStringLiteral("BKM");
    cond.Course = course;
    return GetResultList(cond, orderByTime, false);
}

QList<TResultItem *> TResults::GetTestResults(bool orderByTime) const
{
    TResultItem cond;
    cond.DataFormat = QStringLiteral("TEST");
    // Only tests with a typing time of at least 10 are listed.
    cond.TypingTime = 10;
    return GetResultList(cond, orderByTime, false);
}

TResultItem *TResults::GetLastTestResult() const
{
    const QList<TResultItem *> l = GetTestResults(true);
    // The list is ascending by date, so the last entry is the newest.
    return l.isEmpty() ? nullptr : l.last();
}

bool TResults::ExerciseChecked(const QString &course, int lesson, int exercise) const
{
    const TResultItem *r = GetResult(course, lesson, exercise);
    return r && r->Checked;
}

void TResults::MarkExerciseUnChecked(const TResultItem &result)
{
    // Only earlier events of the same exercise whose priority is not above the new result's lose
    // their check mark.
    const int p = GetResultPriority(&result);
    for (auto &item : ResultList)
        if (SameExercise(*item, result.Course, result.Lesson, result.Exercise) && item->Event < result.Event &&
            GetResultPriority(item.get()) <= p)
            item->Checked = false;
}

int TResults::CheckedExercises(const QString &course) const
{
    int n = 0;
    for (const auto &item : ResultList)
        if (item->Readable() && item->Course == course && item->Checked)
            ++n;
    return n;
}

QList<int> TResults::GetValues(const QString &valueType, const QString &course, QStringList *details) const
{
    QList<int> values;
    for (const auto &item : ResultList) {
        const TResultItem &r = *item;
        // Only checked TEXT and TEST results count, revisions excluded; an empty course means
        // every course, and the details labels are "lesson.exercise" in list order.
        if (!r.Readable() || !IsTextOrTest(r) || r.SubType == u"REV" || !r.Checked ||
            (!course.isEmpty() && r.Course != course))
            continue;
        values.append(ValueOf(r, valueType));
        if (details)
            details->append(QStringLiteral("%1.%2").arg(r.Lesson).arg(r.Exercise));
    }
    return values;
}

QList<int> TResults::GetSortedValues(const QString &valueType, const QString &course, QStringList *details) const
{
    TResultItem cond;
    cond.DataFormat.clear();
    cond.Course = course;
    QList<TResultItem *> ordered;
    // Unlike GetValues, unchecked results are included here, in lesson and exercise order.
    for (TResultItem *r : GetResultList(cond, false, true))
        if (IsTextOrTest(*r) && r->SubType != u"REV")
            ordered.append(r);
    // Long series are labelled only where a lesson begins.
    const bool sparse = ordered.size() > 25;
    QList<int> values;
    int lastLesson = INT_MIN;
    for (const TResultItem *r : ordered) {
        const int v = ValueOf(*r, valueType);
        // The lesson start is noted before zeros are skipped: if a lesson's first exercise has
        // value 0, none of its later entries gets a label in a long series.
        const bool firstOfLesson = r->Lesson != lastLesson;
        lastLesson = r->Lesson;
        if (v == 0)
            continue;
        values.append(v);
        if (details)
            details->append(!sparse || firstOfLesson ? QStringLiteral("%1.%2").arg(r->Lesson).arg(r->Exercise)
                                                    : QString());
    }
    return values;
}

}  // namespace kv
