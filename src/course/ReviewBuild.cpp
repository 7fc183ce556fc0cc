#include "ReviewBuild.h"

#include "Contents.h"
#include "CourseEnv.h"
#include "EventLdr.h"
#include "PathResolver.h"
#include "StrUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>

namespace kv {

namespace {

const QString kLetters = QStringLiteral(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\u00E5\u00E4\u00F6\u00C5\u00C4\u00D6\u00FC\u00DC\u00DF"
    "\u00C7\u00E7\u00C6\u00E6\u0152\u0153\u0160\u0152\u017D\u0161\u0153\u017E\u0178\u00C0\u00C1\u00C2\u00C3\u00C4"
    "\u00C6\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF\u00D0\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00DA"
    "\u00DB\u00DC\u00DD\u00E0\u00E1\u00E2\u00E3\u00E4\u00E6\u00E7\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF"
    "\u00F0\u00F1\u00F2\u00F3\u00F4\u00F5\u00F6\u00FA\u00FB\u00FC\u00FD\u00FF");
const QString kCapitals = QStringLiteral(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00C5\u00C4\u00D6\u00DC\u00C7\u00C6\u0152\u0160\u0178\u00C0\u00C1\u00C2\u00C3\u00C4"
    "\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF\u00D2\u00D3\u00D4\u00D5\u00D6\u00DA\u00DB\u00DC\u00DD");

bool IsReviewLetter(QChar c)
{
    // Every review letter lies below U+0180.
    static const std::array<bool, 0x180> table = [] {
        std::array<bool, 0x180> t{};
        for (QChar l : kLetters)
            t[l.unicode()] = true;
        return t;
    }();
    return c.unicode() < table.size() && table[c.unicode()];
}

int Score(QStringView word, QChar key)
{
    qsizetype last = word.size() - 1;
    while (last >= 0 && word[last] != key)
        --last;
    return (!word.isEmpty() && word.front() == key ? 12 : 0) + int(last) + 1;
}

}  // namespace

bool IsReviewKey(QChar c)
{
    const bool allowed = (c >= u'0' && c <= u'9') || IsReviewLetter(c) || c == u'.' || c == u',' || c == u'\'';
    return allowed && !kCapitals.contains(c);
}

QStringList SelectReviewWords(const QStringList &sorted, QChar key, int threshold)
{
    QStringList out;
    int best = 0;
    for (const QString &w : sorted) {
        const int score = Score(w, key);
        if (score >= best) {
            out.prepend(w);
            best = score;
        } else if (score > threshold) {
            out.append(w);
        }
    }
    return out;
}

namespace {

QString ReviewText(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_C);
    out.replace(QChar(0x2019), u'\'');
    return out;
}

// The next token from pos with the first "$loop$" and "$LOOP$" taken out; false at the end.
bool NextReviewToken(QStringView text, qsizetype &pos, QString &cut, QStringView &token)
{
    QStringView word;
    pos = GetTheNextWord(text, pos, word);
    if (word.isEmpty())
        return false;
    if (!word.contains(u'$')) {
        token = word;
        return true;
    }
    cut = word.toString();
    for (QStringView tag : {QStringView(u"$loop$"), QStringView(u"$LOOP$")}) {
        const qsizetype at = cut.indexOf(tag);
        if (at >= 0)
            cut.remove(at, tag.size());
    }
    token = cut;
    return true;
}

// The token in lower case into out, whose buffer is reused while nothing else shares it.
void LowerToken(QStringView t, QString &out)
{
    out.resize(t.size());
    QChar *o = out.data();
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            out = t.toString().toLower();
            return;
        }
        *o++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
}

// Lower-case ASCII letters and "'" only: the token is its own candidate.
bool IsPlain(const QString &lower)
{
    return std::all_of(lower.cbegin(), lower.cend(), [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'\''; });
}

// The candidate of a token already in lower case; plain words are shared, not copied.
QString CandidateOfLower(const QString &lower)
{
    if (IsPlain(lower))
        return lower;
    QString out;
    out.reserve(lower.size());
    for (QChar c : lower) {
        if (IsReviewLetter(c) || c == u'\'')
            out.append(c);
        else if (c.isLetterOrNumber())
            return {};  // "2000" or "smørrebrød" would become another word
    }
    return out;
}

// Tokens a step cuts at most, so one step of a long text stays short.
constexpr int kTokensPerStep = 4000;

// SelectReviewWords over candidate indices, keeping what a build needs: the words raised to
// the front (in the order they were raised; the list shows them reversed), the first `keep`
// words appended behind them, and how many were appended.
struct Selection {
    std::vector<int> front, back;
    qsizetype appended = 0;
    qsizetype Size() const { return qsizetype(front.size()) + appended; }
    // The whole list as a comma text (ToCommaText), made without a string per word.
    template <class Text>
    QString CommaText(const Text &text) const
    {
        QString out;
        auto add = [&out](QStringView w) {
            if (!out.isEmpty())
                out.append(u',');
            const bool quote = w.isEmpty() || std::any_of(w.begin(), w.end(), [](QChar c) {
                                   return c.unicode() <= 32 || c == u',' || c == u'"';
                               });
            if (quote)
                out.append(u'"').append(w.toString().replace(u"\""_qs, u"\"\""_qs)).append(u'"');
            else
                out.append(w);
        };
        for (auto it = front.rbegin(); it != front.rend(); ++it)
            add(text(*it));
        for (int i : back)
            add(text(i));
        return out;
    }
    // The first n words of the list; text(i) is candidate i's word.
    template <class Text>
    QStringList First(const Text &text, qsizetype n) const
    {
        QStringList out;
        for (auto it = front.rbegin(); it != front.rend() && out.size() < n; ++it)
            out.append(text(*it).toString());
        for (auto it = back.begin(); it != back.end() && out.size() < n; ++it)
            out.append(text(*it).toString());
        return out;
    }
};

// A word holding a key and the word's score for it (Score).
struct KeyWord {
    int word;
    int score;
};

Selection SelectIndices(const std::vector<KeyWord> &candidates, int threshold, size_t keep)
{
    Selection s;
    int best = 0;
    for (const auto [i, score] : candidates) {
        if (score >= best) {
            s.front.push_back(i);
            best = score;
        } else if (score > threshold) {
            if (s.back.size() < keep)
                s.back.push_back(i);
            ++s.appended;
        }
    }
    return s;
}

}  // namespace

// Words kept in one buffer and numbered, found by their text: a course has hundreds of
// thousands, which as strings of their own cost more to allocate and free than to find.
class TReviewWordTable {
public:
    TReviewWordTable() { m_slots.assign(1024, -1); }
    // The number of text; added tells whether it was new.
    int Find(QStringView text, bool &added)
    {
        if ((m_off.size() + 1) * 2 > m_slots.size())
            Grow();
        const quint32 h = Hash(text);
        const size_t mask = m_slots.size() - 1;
        size_t i = h & mask;
        for (qint32 id; (id = m_slots[i]) >= 0; i = (i + 1) & mask)
            if (m_hash[size_t(id)] == h && View(id) == text) {
                added = false;
                return id;
            }
        const int id = int(m_off.size());
        m_off.push_back(quint32(m_text.size()));
        m_len.push_back(quint32(text.size()));
        m_hash.push_back(h);
        m_text.insert(m_text.end(), text.utf16(), text.utf16() + text.size());
        m_slots[i] = id;
        added = true;
        return id;
    }
    // Valid until the next word is added.
    QStringView View(int id) const
    {
        return QStringView(m_text.data() + m_off[size_t(id)], qsizetype(m_len[size_t(id)]));
    }
    size_t Size() const { return m_off.size(); }

private:
    static quint32 Hash(QStringView s)
    {
        quint32 h = 2166136261u;
        for (QChar c : s)
            h = (h ^ c.unicode()) * 16777619u;
        return h ^ (h >> 15);
    }
    void Grow()
    {
        m_slots.assign(m_slots.size() * 2, -1);
        const size_t mask = m_slots.size() - 1;
        for (size_t id = 0; id < m_off.size(); ++id) {
            size_t i = m_hash[id] & mask;
            while (m_slots[i] >= 0)
                i = (i + 1) & mask;
            m_slots[i] = qint32(id);
        }
    }
    std::vector<char16_t> m_text;
    std::vector<quint32> m_off, m_len, m_hash;
    std::vector<qint32> m_slots;
};

void ForEachReviewToken(const QString &textIn, const std::function<void(QStringView token)> &take)
{
    const QString text = ReviewText(textIn);
    qsizetype pos = 0;
    QString cut;
    QStringView token;
    while (NextReviewToken(text, pos, cut, token))
        take(token);
}

QStringList ReviewTokens(const QString &text)
{
    QStringList out;
    ForEachReviewToken(text, [&out](QStringView t) { out.append(t.toString()); });
    return out;
}

QString ReviewCandidate(QStringView token)
{
    return CandidateOfLower(token.toString().toLower());
}

TReviewBuild::TReviewBuild(TReviewBuildSetup setup, QString coursePath, Sink log)
    : m_setup(std::move(setup)), m_coursePath(std::move(coursePath)), m_sink(std::move(log)),
      m_words(std::make_unique<TReviewWordTable>())
{
    m_files.SetInstallFolder(m_setup.installFolder);
    m_status = QStringLiteral("Please wait...");
}

TReviewBuild::~TReviewBuild() = default;

void TReviewBuild::Log(const QString &line)
{
    if (m_sink)
        m_sink(line);
}

void TReviewBuild::Stop(State state, const QString &status)
{
    m_state = state;
    m_status = status;
    if (!m_error.isEmpty())
        Log(m_error);
    Log(status);
}

bool TReviewBuild::Step()
{
    if (m_state != Running)
        return false;
    if (!m_opened) {
        m_opened = true;
        Open();
        return m_state == Running;
    }
    // An exercise goes one drill text or one key per step, so a window stays live.
    if (m_work) {
        if (m_setup.cancelled && m_setup.cancelled()) {
            Stop(Cancelled, QStringLiteral("Cancelled"));
            return false;
        }
        WorkStep();
        return m_state == Running;
    }
    const auto &lessons = m_course.contents->Chapters;
    // m_lesson starts one past the last lesson.
    while (m_lesson >= 0 && (m_lesson >= qsizetype(lessons.size()) ||
                             m_exercise >= lessons[size_t(m_lesson)]->Exercises.size())) {
        --m_lesson;
        m_exercise = 0;
        if (m_lesson >= 0)
            Log(QStringLiteral("Chapter  ") + QString::number(m_lesson));
    }
    if (m_setup.cancelled && m_setup.cancelled()) {
        Stop(Cancelled, QStringLiteral("Cancelled"));
        return false;
    }
    if (m_lesson >= 0) {
        StartExercise();
        return m_state == Running;
    }
    Finish();
    return false;
}

void TReviewBuild::Open()
{
    const QFileInfo fi(m_coursePath);
    m_folder = fi.absolutePath();
    m_course = LoadPrivateCourse(m_coursePath, m_setup.layout, m_setup.hasKeyData);
    // A course read only in part would give a cut database and a cut course file.
    if (!m_course.contents || !m_course.messages.isEmpty() || m_course.contents->ReadErrors > 0) {
        for (const QString &m : m_course.messages)
            Log(m);
        m_error = QStringLiteral("Course file ") + m_coursePath +
                  (m_course.contents ? QStringLiteral(" is damaged; nothing was written")
                                     : QStringLiteral(" cannot be read; nothing was written"));
        Stop(Failed, QStringLiteral("Database creation failed"));
        return;
    }
    TContents &c = *m_course.contents;
    m_courseName = c.Name;
    // The identifier in the file name's own letter case; bundled names differ only in case.
    const QString id = fi.completeBaseName();
    m_wizard = c.vWizardName;
    if (m_wizard.compare(id, Qt::CaseInsensitive) != 0) {
        m_wizard = id;
        m_wizardChanged = true;
        c.vWizardName = id;
        if (m_setup.saveCourse) {
            QString why;
            if (!m_setup.saveCourse(c, &why)) {
                m_error = QStringLiteral("Course file ") + m_coursePath + QStringLiteral(" could not be written: ") + why;
                Stop(Failed, QStringLiteral("Database creation failed"));
                return;
            }
        }
    }
    const QString out = m_setup.outFolder.isEmpty() ? m_folder : m_setup.outFolder;
    const QString root = m_setup.outFolder.isEmpty() ? m_files.Root(m_folder) : m_setup.outFolder;
    QString why;
    m_headerPath = PathResolver::Confine(root, out, QString(m_wizard + QStringLiteral(".hdr")), &why);
    if (!m_headerPath.isEmpty())
        m_dataPath = PathResolver::Confine(root, out, QString(m_wizard + QStringLiteral(".wzd")), &why);
    if (m_dataPath.isEmpty()) {
        m_error = QStringLiteral("Review database ") + m_wizard + QStringLiteral(" refused: ") + why;
        Stop(Failed, QStringLiteral("Database creation failed"));
        return;
    }
    for (const auto &lesson : c.Chapters)
        m_exerciseCount += int(lesson->Exercises.size());
    m_lesson = qsizetype(c.Chapters.size());
    m_exercise = 0;
}

// An exercise being built: its keys, its texts cut so far, the key next.
struct TReviewBuild::ExerciseWork {
    struct Word {
        int id = 0;        // the course-wide number of the word
        quint64 head = 0;  // its first four units, for sorting
        int extra = -1;    // tokens it comes from besides itself (in extras)
    };
    const TExercise *ex = nullptr;
    QString keys, newKeys;
    int level = 0;
    size_t drill = 0;
    QString text;        // the drill text being cut
    qsizetype pos = -1;  // where in it; -1: none is
    QString cut;
    qsizetype key = 0;
    int prepared = 0;  // 1: words sorted, 2: keys indexed
    // Each drill text is cut once per exercise and each distinct token reduced once. Tokens
    // that reduce to the same word are one candidate, which a key takes when any of them holds
    // the key; the words are sorted once, so a key only tests containment, in order.
    std::vector<Word> words;
    std::vector<QString> extras;  // lower-case tokens that are not their word, by word
    QString lower;                // the token being looked at, in lower case
    TReviewWordTable seen;        // lower-case tokens that are not their own word
    std::vector<int> dropped;     // those whose reduction lost a letter or digit
    // Once sorted: the distinct keys, for each the words holding it (in order) and the
    // dropped tokens holding it, so a key's step visits only its own words.
    QString keySet;
    std::vector<std::vector<KeyWord>> keyWords;
    std::vector<int> keyDropped;
    int KeyIndex(QChar key) const { return int(keySet.indexOf(key)); }
};

void TReviewBuild::StartExercise()
{
    TChapter &lesson = *m_course.contents->Chapters[size_t(m_lesson)];
    const TExercise &ex = *lesson.Exercises[m_exercise++];
    ++m_done;
    const QStringList &levels = m_course.keyLevels;
    const int k = m_course.LevelOf(ex);
    const int level = std::min(k, 99);
    QString studied, newKeys;
    for (int i = 0; i < std::min<qsizetype>(k, levels.size()); ++i)
        studied += levels[i];
    if (k >= 1 && k <= levels.size())
        newKeys += levels[k - 1];
    if (k >= 2 && k - 1 <= levels.size())
        newKeys += levels[k - 2];

    QString keys;
    for (QChar c : studied) {
        if (IsReviewKey(c)) {
            keys += c;
        } else if (!kCapitals.contains(c) && !m_skippedKeys.contains(c)) {
            m_skippedKeys.insert(c);
            Log(QStringLiteral("Key \"") + c + QStringLiteral("\" is not a review letter; it forms no group"));
        }
    }
    if (keys.isEmpty())
        return;
    m_work = std::make_unique<ExerciseWork>();
    ++m_exerciseSerial;
    m_work->ex = &ex;
    m_work->keys = keys;
    m_work->newKeys = newKeys;
    m_work->level = level;
}

bool TReviewBuild::AddWord(QStringView word, int &at)
{
    bool added = false;
    m_wordId = m_words->Find(word, added);
    if (added) {
        m_wordExercise.push_back(-1);
        m_wordSlot.push_back(-1);
    }
    const size_t id = size_t(m_wordId);
    if (m_wordExercise[id] == m_exerciseSerial) {
        at = m_wordSlot[id];
        return false;
    }
    m_wordExercise[id] = m_exerciseSerial;
    m_wordSlot[id] = int(m_work->words.size());
    return true;
}

// The step after StartExercise: one drill's text cut, or the words sorted and one key built.
void TReviewBuild::WorkStep()
{
    using Word = ExerciseWork::Word;
    ExerciseWork &w = *m_work;
    if (w.pos < 0 && w.drill < w.ex->EventLoaders.size()) {
        const TEventLoader *drill = w.ex->EventLoaders[w.drill++].get();
        int status = 0;
        const QString text = GetEventText(*drill, status, 1, m_folder, m_files);
        if (status == kDrillTextMissing || status == kDrillTextUnreadable || status == kDrillTextRefused) {
            const QString name = drill->Field(4);
            if (!m_unreadable.contains(name)) {
                m_unreadable.insert(name);
                Log(QStringLiteral("File ") + name + QStringLiteral(" read error"));
            }
            return;
        }
        w.text = ReviewText(text);
        w.pos = 0;
        return;
    }
    if (w.pos >= 0) {
        QStringView t;
        int n = 0;
        for (; n < kTokensPerStep && NextReviewToken(w.text, w.pos, w.cut, t); ++n) {
            if (t.size() <= 3 || t.size() > 10)
                continue;
            // What a token gives depends on its lower case alone.
            LowerToken(t, w.lower);
            int at = 0;
            if (IsPlain(w.lower)) {
                // Its own word: a repeat adds no letter the word's tokens lack.
                if (AddWord(w.lower, at))
                    w.words.push_back({m_wordId, 0, -1});
                continue;
            }
            bool added = false;
            const int seen = w.seen.Find(w.lower, added);
            if (!added)
                continue;
            const QString candidate = CandidateOfLower(w.lower);
            if (candidate.isEmpty()) {
                w.dropped.push_back(seen);
                continue;
            }
            if (AddWord(candidate, at)) {
                at = int(w.words.size());
                w.words.push_back({m_wordId, 0, -1});
            }
            Word &word = w.words[size_t(at)];
            if (word.extra < 0) {
                word.extra = int(w.extras.size());
                w.extras.push_back(w.lower);
            } else {
                w.extras[size_t(word.extra)] += w.lower;
            }
        }
        if (n < kTokensPerStep) {
            w.pos = -1;
            w.text.clear();
        }
        return;
    }
    // Sorting and indexing are steps of their own: each takes a while on a large exercise.
    if (w.prepared == 0) {
        w.prepared = 1;
        // UTF-16 code-unit order; most words differ in their first four units.
        const TReviewWordTable &table = *m_words;
        for (Word &word : w.words) {
            const QStringView text = table.View(word.id);
            quint64 head = 0;
            for (qsizetype i = 0; i < 4; ++i)
                head = head << 16 | (i < text.size() ? text[i].unicode() : 0u);
            word.head = head;
        }
        std::sort(w.words.begin(), w.words.end(), [&table](const Word &a, const Word &b) {
            if (a.head != b.head)
                return a.head < b.head;
            const QStringView x = table.View(a.id), y = table.View(b.id);
            return x.mid(std::min<qsizetype>(4, x.size())) < y.mid(std::min<qsizetype>(4, y.size()));
        });
        return;
    }
    if (w.prepared == 1) {
        w.prepared = 2;
        const TReviewWordTable &table = *m_words;
        for (QChar raw : w.keys)
            if (!w.keySet.contains(raw.toLower()))
                w.keySet += raw.toLower();
        // Review keys lie below U+0180: a table finds a character's key.
        std::array<qint16, 0x180> index;
        index.fill(-1);
        for (qsizetype k = 0; k < w.keySet.size(); ++k)
            if (w.keySet[k].unicode() < index.size())
                index[w.keySet[k].unicode()] = qint16(k);
        auto keyOf = [&](QChar c) {
            return c.unicode() < index.size() ? int(index[c.unicode()]) : w.KeyIndex(c);
        };
        w.keyWords.assign(size_t(w.keySet.size()), {});
        w.keyDropped.assign(size_t(w.keySet.size()), 0);
        std::vector<int> last(size_t(w.keySet.size()), -1);
        // A word's score for a key comes from the word itself; a key only its other tokens
        // hold scores 0.
        for (size_t i = 0; i < w.words.size(); ++i) {
            const QStringView text = table.View(w.words[i].id);
            for (qsizetype p = 0; p < text.size(); ++p) {
                const int k = keyOf(text[p]);
                if (k < 0)
                    continue;
                const int score = (text.front() == text[p] ? 12 : 0) + int(p) + 1;
                if (last[size_t(k)] != int(i)) {
                    last[size_t(k)] = int(i);
                    w.keyWords[size_t(k)].push_back({int(i), score});
                } else {
                    w.keyWords[size_t(k)].back().score = score;
                }
            }
            if (w.words[i].extra >= 0)
                for (QChar c : std::as_const(w.extras[size_t(w.words[i].extra)])) {
                    const int k = keyOf(c);
                    if (k >= 0 && last[size_t(k)] != int(i)) {
                        last[size_t(k)] = int(i);
                        w.keyWords[size_t(k)].push_back({int(i), 0});
                    }
                }
        }
        last.assign(last.size(), -1);
        for (size_t i = 0; i < w.dropped.size(); ++i)
            for (QChar c : w.seen.View(w.dropped[i])) {
                const int k = keyOf(c);
                if (k >= 0 && last[size_t(k)] != int(i)) {
                    last[size_t(k)] = int(i);
                    ++w.keyDropped[size_t(k)];
                }
            }
        w.extras = {};
        w.dropped = {};
        w.seen = TReviewWordTable();
        return;
    }
    if (w.key >= w.keys.size()) {
        m_work.reset();
        return;
    }
    const QChar raw = w.keys[w.key++];
    const QChar key = raw.toLower();
    m_keyWords[key];  // a key without words is a thin one too
    if (m_sink)
        for (const auto &drill : w.ex->EventLoaders)
            Log(drill->EventString);
    const size_t k = size_t(w.KeyIndex(key));
    m_dropped += w.keyDropped[k];
    // Each (key, word) pair serves once per course.
    std::vector<bool> &used = m_used[key.unicode()];
    used.resize(m_words->Size());
    std::vector<KeyWord> candidates;
    for (const KeyWord &c : w.keyWords[k]) {
        const size_t id = size_t(w.words[size_t(c.word)].id);
        if (!used[id]) {
            used[id] = true;
            candidates.push_back(c);
        }
    }
    // Only the log shows the whole selection; the database takes its first words.
    const size_t keep = m_sink ? candidates.size() : 10;
    const TReviewWordTable &table = *m_words;
    const auto text = [&w, &table](int i) { return table.View(w.words[size_t(i)].id); };
    Selection selection;
    int limit = 4;
    if (w.newKeys.contains(key) && !candidates.empty()) {
        selection = SelectIndices(candidates, 2, keep);
        if (selection.Size() < 10)
            selection = SelectIndices(candidates, 1, keep);
        limit = 10;
    } else {
        selection = SelectIndices(candidates, 5, keep);
    }
    if (m_sink)
        Log(QString(key) + u':' + selection.CommaText(text));
    m_status = QStringLiteral("Amount of accepted words:") + QString::number(selection.Size());
    QStringList taken;
    for (const QString &word : selection.First(text, limit))
        if (word.size() < 25)
            taken.append(word);
    if (taken.isEmpty())
        return;
    // The first-word index is 16 bits: past it no group can be addressed.
    if (m_full || m_db.words.size() > kReviewMaxFirst) {
        if (!m_full)
            Log(QStringLiteral("The database is full: ") + QString::number(kReviewMaxFirst + 1) +
                QStringLiteral(" words; earlier lessons get no groups"));
        m_full = true;
        if (m_missingLessons.isEmpty() || m_missingLessons.back() != int(m_lesson))
            m_missingLessons.append(int(m_lesson));
        return;
    }
    TReviewGroup g;
    g.key = key.unicode();
    g.level = w.level;
    g.kind = kReviewWords;
    g.first = int(m_db.words.size());
    g.count = int(taken.size());
    m_db.groups.push_back(g);
    m_db.words += taken;
    m_keyWords[key] += int(taken.size());
}

void TReviewBuild::Finish()
{
    if (!m_missingLessons.isEmpty()) {
        QStringList numbers;
        for (int l : m_missingLessons)
            numbers << QString::number(l);
        Log(QStringLiteral("Lessons without groups (database full): ") + numbers.join(QStringLiteral(", ")));
    }
    if (m_db.groups.size() > size_t(kReviewOldReaderLimit))
        Log(QStringLiteral("Warning: ") + QString::number(m_db.groups.size()) +
            QStringLiteral(" groups; older readers take only the first ") + QString::number(kReviewOldReaderLimit));
    if (m_dropped > 0)
        Log(QStringLiteral("Words left out (not review letters): ") + QString::number(m_dropped));
    if (!m_unreadable.isEmpty())
        Log(QStringLiteral("Unreadable text files: ") + QString::number(m_unreadable.size()));
    if (!m_skippedKeys.isEmpty())
        Log(QStringLiteral("Keys without groups: ") + QString::number(m_skippedKeys.size()));
    QString thin;
    for (const auto &[key, count] : m_keyWords)
        if (count < 6)
            thin += key;
    Log(QStringLiteral("Groups: ") + QString::number(m_db.groups.size()) + QStringLiteral(", words: ") +
        QString::number(m_db.words.size()) + QStringLiteral(", keys with fewer than 6 words: ") +
        (thin.isEmpty() ? QStringLiteral("none") : thin));
    if (!WriteReviewDatabase(m_headerPath, m_dataPath, m_db, &m_error)) {
        Stop(Failed, QStringLiteral("Database creation failed"));
        return;
    }
    Stop(Completed, QStringLiteral("Database creation completed. Click Close to Exit"));
}

}  // namespace kv
