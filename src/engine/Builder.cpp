/*
 * Builds practice lines for a set of keys in two ways: key-group series from a repeated key series
 * and the layout's home-row, same-row, same-finger and mirror-finger relations, and word lines
 * drawn from the course's review database and filtered to what the layout can type. Each public
 * Get method rebuilds DataLines and answers its count. The word forms share ReadWords, which opens
 * the database on its first call and keeps it, with a per-character typeability cache, for the
 * builder's life. TRevisionKeySequenceGenerator makes a fresh builder per request.
 */
#include "Builder.h"

#include "Clock.h"
#include "KeyDataExt.h"
#include "KeyDataLevels.h"
#include "PathResolver.h"
#include "ReviewDb.h"
#include "Services.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace kv {

namespace {

// Keeps the first occurrence of each character, in order: "abca" gives "abc". Case counts, so "aA"
// stays "aA".
QString Unique(const QString &keys)
{
    QString out;
    for (QChar c : keys)
        if (!out.contains(c))
            out += c;
    return out;
}

// The characters that word lines are built for; other characters in a request only contribute
// punctuation marks in WordLines.
bool IsDrillKey(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u',' || c == u'\'';
}

// Answers a null QChar for an empty string, which callers test with isNull to fall back to another
// source.
QChar RandomOf(const QString &keys)
{
    return keys.isEmpty() ? QChar() : keys[Random().Next(int(keys.size()))];
}

// Keeps the characters of keys that occur in allowed, in keys' order and with its repeats; an
// empty allowed gives an empty result.
QString OnlyIn(const QString &keys, const QString &allowed)
{
    QString out;
    for (QChar c : keys)
        if (allowed.contains(c))
            out += c;
    return out;
}

}  // namespace

TRevisionBuilder::TRevisionBuilder(TRevisionSource source) : m_src(std::move(source)) {}

void TRevisionBuilder::Log(const QString &line) const
{
    if (m_src.log)
        m_src.log(line);
}

// An unset studiedKeys callback means no studied keys, which leaves the key-group forms to fall
// back on the home row.
QString TRevisionBuilder::Studied(int level) const
{
    return m_src.studiedKeys ? m_src.studiedKeys(level) : QString();
}

void TRevisionBuilder::Shuffle(QStringList &lines)
{
    // Lists of zero or one line are left unchanged.
    const qsizetype n = lines.size();
    for (qsizetype i = 0; i + 1 < n; ++i)
        lines.move(i, Random().Next(int(n - 1)));
}

// Stores the review database's header and word file paths in HeaderFile and DataFile. It answers
// false, after reporting an error naming the expected word file, when neither candidate pair is
// found.
bool TRevisionBuilder::ChooseDatabase()
{
    const QString folder = m_src.courseFolder;
    // A name is found only when name plus ext resolves inside the course folder to an existing
    // regular file; an empty name is never found.
    auto find = [&folder](const QString &name, const char *ext, QString *path) {
        if (name.isEmpty())
            return false;
        QString found;
        const QString want = name + QLatin1String(ext);
        // Names from data files stay in the course's folder.
        if (!PathResolver::FindConfined(folder, folder, want, &found) || !QFileInfo(found).isFile())
            return false;
        *path = found;
        return true;
    };
    QString base;
    QString tmp;
    // The base name is the external wizard first, then the course's, then the profile's default
    // but only if its .wzd exists, and finally the policy default without any check.
    if (!usedExternalWizard.isEmpty())
        base = usedExternalWizard;
    else if (!m_src.courseWizard.isEmpty())
        base = m_src.courseWizard;
    else if (find(m_src.userDefaultWizard, ".wzd", &tmp))
        base = m_src.userDefaultWizard;
    else
        base = m_src.policyDefaultWizard;
    Log(QStringLiteral("Builder - defaultwiz: ") + base);
    // Header and words come from one build or not at all: the fallback is a whole pair.
    for (const QString &name : {base, m_src.policyDefaultWizard}) {
        // If the base has a .hdr but no .wzd, neither of its files is used and the policy
        // default's pair is tried instead.
        QString hdr, wzd;
        if (find(name, ".hdr", &hdr) && find(name, ".wzd", &wzd)) {
            HeaderFile = hdr;
            DataFile = wzd;
            Log(QStringLiteral("Builder - datafile: ") + DataFile);
            Log(QStringLiteral("Builder - hdr file: ") + HeaderFile);
            return true;
        }
    }
    // On failure the paths still name the base's files, so the error report shows the word file
    // that was expected.
    HeaderFile = QDir(folder).filePath(base + QStringLiteral(".hdr"));
    DataFile = QDir(folder).filePath(base + QStringLiteral(".wzd"));
    ReportError(-1, DataFile);
    return false;
}

// Appends to DataLines up to n new words per key of vReviseKeys, then shuffles the whole list;
// words already in DataLines are never added again.
void TRevisionBuilder::ReadWords(int mode, int n, QChar filter)
{
    // The first call decides for the builder's life: a missing database or a failed read leaves
    // m_readable false, and every later call returns at once without retrying.
    if (!m_read) {
        m_read = true;
        if (!ChooseDatabase())
            return;
        QStringList faults;
        QString error;
        if (!ReadReviewDatabase(HeaderFile, DataFile, &m_db, &faults, &error)) {
            ReportError(-1, error);
            return;
        }
        m_readable = true;
        // Damaged records do not stop the read; they are only counted in a log line quoting the
        // first one.
        if (!faults.isEmpty())
            LogError(0, QStringLiteral("Review database ") + HeaderFile + QStringLiteral(": ") +
                            QString::number(faults.size()) + QStringLiteral(" damaged records skipped; the first: ") +
                            faults.first());
    }
    if (!m_readable)
        return;
    const TReviewDatabase &db = m_db;
    const TKeyDataExt *layout = m_src.keyData;
    // Without a layout every word counts as typable. Otherwise each character's LayoutCanType
    // answer is cached in m_typable, so later words and keys do not ask the layout again.
    auto canType = [&](const QString &w) {
        if (!layout)
            return true;
        for (QChar c : w) {
            auto it = m_typable.find(c);
            if (it == m_typable.end())
                it = m_typable.insert(c, LayoutCanType(*layout, c));
            if (!*it)
                return false;
        }
        return true;
    };
    // Seeded from DataLines so words appended by an earlier call, or by an earlier key of this
    // call, are skipped.
    QSet<QString> have(DataLines.cbegin(), DataLines.cend());
    const QChar lowerFilter = filter.toLower();
    for (QChar c : vReviseKeys) {
        int taken = 0;
        for (const TReviewGroup &g : db.groups) {
            if (taken >= n)
                break;
            // Without a filter a group counts only when its key is this key and its kind is mode;
            // with a filter every group counts, whatever its key or kind, and the first-letter
            // test does the selecting. Groups above vKeyLevel are skipped either way.
            const bool wanted = filter.isNull() ? (QChar(g.key) == c && g.kind == mode) : true;
            if (!wanted || g.level > vKeyLevel)
                continue;
            QStringList collected;
            for (const QString &w : ReviewGroupWords(db, g)) {
                // DataItem ends up holding the last word examined, typable or not.
                DataItem = w;
                // An untypable capital word is no better with a filter than without.
                if (!filter.isNull() && w[0].toLower() != lowerFilter)
                    continue;
                if (canType(w))
                    collected << w;
            }
            Shuffle(collected);
            // Only the first n shuffled words of a group are considered, and a duplicate uses up
            // one of those places without counting. Example: with n = 3, if one of a group's first
            // three shuffled words is already present, two are added and the next group can add
            // one more.
            for (qsizetype i = 0; i < std::min<qsizetype>(n, collected.size()) && taken < n; ++i)
                if (!have.contains(collected[i])) {
                    have.insert(collected[i]);
                    DataLines << collected[i];
                    ++taken;
                }
        }
    }
    // Mixes the words of different keys, which were appended key by key.
    Shuffle(DataLines);
}

// The capitals are the characters of keys listed in upperLetters; with none, lines are left as
// read apart from the full stop in sentence mode.
int TRevisionBuilder::Capitalised(const QString &keys, bool sentences)
{
    QString upper;
    for (QChar c : keys)
        if (m_src.upperLetters.contains(c))
            upper += c;
    const bool period = keys.contains(u'.');
    for (QString &line : DataLines) {
        // Sentence mode lowercases the line, capitalises its first character whether or not that
        // capital was requested, and capitalises later word starts whose capital was requested.
        // Example: keys "aB" turn "apple bean and" into "Apple Bean and".
        if (sentences && !upper.isEmpty()) {
            line = line.toLower();
            if (!line.isEmpty())
                line[0] = line[0].toUpper();
            for (qsizetype i = 1; i < line.size(); ++i)
                if (line[i - 1] == u' ' && upper.contains(line[i].toUpper()))
                    line[i] = line[i].toUpper();
        } else if (!upper.isEmpty() && !line.isEmpty() && m_src.lowerLetters.contains(line[0]) &&
                   upper.contains(line[0].toUpper())) {
            // Word mode raises only a first letter found in lowerLetters whose capital was
            // requested: keys "aA" turn "apple" into "Apple" and leave "bean" alone.
            line[0] = line[0].toUpper();
        }
        // A full stop is added only when '.' is among the keys, and only to lines longer than
        // three characters that do not already end in , . ! ? or -.
        if (sentences && period && line.size() > 3 && !QStringLiteral(",.!?-").contains(line.back()))
            line += u'.';
    }
    return int(DataLines.size());
}

int TRevisionBuilder::GetWords(const QString &keys, int keyLevel, int linesPerKey)
{
    DataLines.clear();
    // The database is searched by lowercase key, while Capitalised gets the original keys so
    // requested capitals still shape the lines.
    vReviseKeys = Unique(keys.toLower());
    vKeyLevel = keyLevel;
    ReadWords(kReviewWords, linesPerKey);
    return Capitalised(keys, false);
}

int TRevisionBuilder::GetSentencies(const QString &keys, int keyLevel, int linesPerKey)
{
    DataLines.clear();
    vReviseKeys = Unique(keys.toLower());
    vKeyLevel = keyLevel;
    ReadWords(kReviewSentences, linesPerKey);
    return Capitalised(keys, true);
}

// Builds word lines one drill key at a time, reading each key's words afresh into DataLines, which
// is replaced at the end by the lines made.
int TRevisionBuilder::WordLines(const QString &keys, int keyLevel, int wordsPerKey, bool v7)
{
    QString chars;
    for (QChar c : Unique(keys))
        if (IsDrillKey(c))
            chars += c;
    // Marks come in this fixed order and are handed out in turn, one per drill key, and appended
    // to each of that key's words that has no comma. Example: keys "ab!?" give marks "?!", so a's
    // words get '?' and b's get '!'.
    QString marks;
    for (QChar m : v7 ? QStringLiteral(".,?!;:") : QStringLiteral(".,?!"))
        if (keys.contains(m))
            marks += m;
    QStringList out;
    qsizetype nextMark = 0;
    // The V7 form repeats each word three times, so it reads a third as many: wordsPerKey 20 reads
    // 6 per key, and below 3 reads none.
    const int n = v7 ? wordsPerKey / 3 : wordsPerKey;
    for (QChar c : chars) {
        // A capital key filters every group by first letter, so words starting with the letter in
        // either case qualify, and they are then forced to start with the capital.
        const bool capital = c.isUpper();
        DataLines.clear();
        // DataLines is cleared per key, so ReadWords' duplicate check covers only this key's
        // words.
        vReviseKeys = QString(c.toLower());
        vKeyLevel = keyLevel;
        ReadWords(kReviewWords, n, capital ? c : QChar());
        QChar mark;
        // nextMark advances for every drill key, even one that then yields no words.
        if (!marks.isEmpty())
            mark = marks[nextMark++ % marks.size()];
        QStringList words;
        for (QString w : std::as_const(DataLines)) {
            w = w.trimmed();
            if (w.isEmpty())
                continue;
            if (capital)
                w[0] = w[0].toUpper();
            if (!mark.isNull() && !w.contains(u','))
                w += mark;
            words << w;
        }
        // Keys that yield no words add no line.
        if (words.isEmpty())
            continue;
        if (v7) {
            for (const QString &w : words)
                out << w + u' ' + w + u' ' + w;
        } else {
            QString row;
            for (qsizetype i = 0; i < words.size(); ++i) {
                row += words[i];
                const qsizetype count = i + 1;
                // Rows break with '\r' after the 5th word and after every 4th word from then on
                // (words 5, 9, 13 and so on); nothing follows the last word.
                if (count < words.size())
                    row += (count >= 5 && (count - 5) % 4 == 0) ? u'\r' : u' ';
            }
            out << row;
        }
    }
    DataLines = out;
    return int(DataLines.size());
}

int TRevisionBuilder::GetWordsV7(const QString &keys, int keyLevel, int wordsPerKey)
{
    return WordLines(keys, keyLevel, wordsPerKey, true);
}

int TRevisionBuilder::GetWordRows(const QString &keys, int keyLevel, int wordsPerKey)
{
    return WordLines(keys, keyLevel, wordsPerKey, false);
}

// Example: keys "abc", base 2, extra 1 give "aa", then "ab" and "bb", then "c" and "cc", that is
// "aaabbbccc". Each even-placed key adds extra copies of the pair with its predecessor, and a
// final odd-placed key adds extra copies of itself.
QString TRevisionBuilder::KeySeries(const QString &keys, int base, int extra)
{
    QString seq;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype pos = i + 1;
        const QChar k = keys[i];
        if (pos % 2 == 1 && pos == keys.size())
            seq += QString(extra, k);
        if (pos % 2 == 0)
            for (int r = 0; r < extra; ++r)
                seq += QString(keys[i - 1]) + k;
        seq += QString(base, k);
    }
    return seq;
}

// Builds one line of four-character groups, one group per character of the key series, each group
// followed by a space.
int TRevisionBuilder::GetKeySequenceV7(const QString &keysIn, int keyLevel, bool escape, int repetitions)
{
    DataLines.clear();
    const QString keys = Unique(keysIn);
    // Example: 16 repetitions with two keys give base 8 and extra 4, a 24-character series of 8
    // a's, 4 "ab" and 8 b's. With three or more keys base drops to 4, and extra never exceeds 4.
    int base = std::min(repetitions, 8);
    if (keys.size() > 2)
        base = 4;
    const int extra = repetitions > 8 ? std::min(repetitions - 8, 4) : 0;
    const QString seq = KeySeries(keys, base, extra);
    const QString studied = Studied(keyLevel);
    const TKeyDataExt *layout = m_src.keyData;
    const QString homeRow = layout ? layout->HomeRow : QString();
    auto esc = [escape](QChar c) { return escape && c == u';' ? QStringLiteral("%;") : QString(c); };
    QString out;
    // q steps every fourth character through 1, 2, 3, 4 and back to 0: characters 1-3 have 0, 4-7
    // have 1, 16-19 have 4, and 20-23 have 0 again.
    int q = 0;
    for (qsizetype j = 1; j <= seq.size(); ++j) {
        const QChar c = seq[j - 1];
        if (j % 4 == 0 && ++q > 4)
            q = 0;
        QChar s, p;
        // For a character off the home row, s is the home-row key it is reached from. For a
        // home-row character, or when the layout has no home row, s is a random studied key from
        // the same row other than c, or from the same finger's letters when the row has none.
        if (layout) {
            if (!homeRow.isEmpty() && !layout->OnHomeRow(c)) {
                const QChar h = layout->HomeRowKey(c);
                if (!h.isNull() && h.unicode() != 0)
                    s = h.toLower();
            } else {
                QString near = layout->getSameRowKeys(c);
                near.remove(c);
                if (near.isEmpty())
                    near = layout->getSameFingerLetters(c);
                s = RandomOf(OnlyIn(near, studied));
            }
            // p differs from s only while q is 2 to 4, and only as a random studied mirror-finger
            // key; otherwise, or when none is found, p ends up equal to s.
            if (q > 1)
                p = RandomOf(OnlyIn(layout->getMirrorFingerKeys(c), studied));
        }
        if (q == 0)
            p = s;
        // Without a layout or studied keys, s falls back to a random home-row key and then to c
        // itself, so every group has three usable characters.
        if (s.isNull())
            s = RandomOf(homeRow);
        if (s.isNull())
            s = c;
        if (p.isNull())
            p = s;
        const QString C = esc(c), S = esc(s), P = esc(p), lc = esc(c.toLower()), ls = esc(s.toLower());
        const int pick = Random().Next(4);
        // The first table serves a p that differs from both s and c; otherwise the groups lean on
        // lowercase forms. Example: c 'k', s 'j', p 'l' with pick 0 give "kjkl".
        if (s != p && p != c) {
            const QString groups[4] = {C + S + C + P, S + C + P + C, S + C + lc + P, C + S + P + C};
            out += groups[pick];
        } else {
            const QString groups[4] = {C + S + lc + P, S + C + P + C, ls + C + C + P, C + S + P + C};
            out += groups[pick];
        }
        out += u' ';
    }
    // The error is reported at level 0 and DataLines stays empty, so callers get 0.
    if (out.isEmpty()) {
        ReportError(0, QStringLiteral("Build: Sequence empty with ") + keysIn);
        return 0;
    }
    DataLines << out;
    return 1;
}

int TRevisionBuilder::GetKeySequence(const QString &keysIn, int keyLevel, bool escape, int repetitions)
{
    DataLines.clear();
    const QString keys = Unique(keysIn);
    // Example: 6 repetitions give base 4 and extra 2. Unlike the V7 form, extra has no cap and
    // base does not depend on the key count.
    const int base = std::min(repetitions, 4);
    const int extra = repetitions > 4 ? repetitions - 4 : 0;
    const QString seq = KeySeries(keys, base, extra);
    const QString studied = Studied(keyLevel);
    const TKeyDataExt *layout = m_src.keyData;
    const QString homeRow = layout ? layout->HomeRow : QString();
    auto esc = [escape](QChar c) { return escape && c == u';' ? QStringLiteral("%;") : QString(c); };
    // Unlike the V7 form, a home-row character takes a studied same-finger key other than itself.
    // s and p come from separate calls, so on a home-row key they can differ by chance, while off
    // the home row both are the same home key.
    auto partner = [&](QChar c) {
        QChar s;
        if (layout && !homeRow.isEmpty() && !layout->OnHomeRow(c)) {
            const QChar h = layout->HomeRowKey(c);
            if (!h.isNull() && h.unicode() != 0)
                s = h.toLower();
        } else if (layout) {
            QString same = layout->getSameFingerKeys(c);
            same.remove(c);
            s = RandomOf(OnlyIn(same, studied));
        }
        if (s.isNull())
            s = RandomOf(homeRow);
        return s.isNull() ? c : s;
    };
    QString out;
    for (QChar c : seq) {
        const QChar s = partner(c), p = partner(c);
        const QString C = esc(c), S = esc(s), P = esc(p), lc = esc(c.toLower());
        // Eight templates of four to six characters, two of them adding c's lowercase form;
        // Random().Next(8) picks one per series character.
        const QString groups[8] = {C + S + P + P + C, C + C + S + P,      C + S + P + C + S + P, S + P + C + S + P + C,
                                   S + P + C + C + S + P, S + P + S + P + C + C, C + S + P + C + lc,   lc + C + S + P + C};
        out += groups[Random().Next(8)] + u' ';
    }
    if (out.isEmpty()) {
        ReportError(0, QStringLiteral("Build: Sequence empty with ") + keysIn);
        return 0;
    }
    DataLines << out;
    return 1;
}

TRevisionKeySequenceGenerator::TRevisionKeySequenceGenerator(std::function<TRevisionSource()> source)
    : m_source(std::move(source))
{
}

QStringList TRevisionKeySequenceGenerator::Generate(const QString &keys, int keyLevel, bool escaping, int length)
{
    // No keys is no series, not an error box.
    if (keys.isEmpty())
        return {};
    // Without a source callback the builder gets a default TRevisionSource: no layout, no course
    // folder and no wizard names.
    TRevisionBuilder b(m_source ? m_source() : TRevisionSource());
    return b.GetKeySequence(keys, keyLevel, escaping, length) > 0 ? b.DataLines : QStringList();
}

QStringList TRevisionKeySequenceGenerator::FindWords(const QString &keys, int keyLevel, int count)
{
    if (keys.isEmpty())
        return {};
    TRevisionBuilder b(m_source ? m_source() : TRevisionSource());
    // Each call makes a new builder, so the review database is read again for every request.
    return b.GetWords(keys, keyLevel, count) > 0 ? b.DataLines : QStringList();
}

}  // namespace kv
