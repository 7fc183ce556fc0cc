#include "ReviewBuild.h"

#include "Contents.h"
#include "CourseEnv.h"
#include "EventLdr.h"
#include "PathResolver.h"
#include "StrUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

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

int Score(const QString &word, QChar key)
{
    return (word.startsWith(key) ? 12 : 0) + int(word.lastIndexOf(key)) + 1;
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

QString LowerToken(QStringView t)
{
    QString out(t.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return t.toString().toLower();
        *o++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return out;
}

// The candidate of a token already in lower case; plain words are shared, not copied.
QString CandidateOfLower(const QString &lower)
{
    if (std::all_of(lower.cbegin(), lower.cend(), [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'\''; }))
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
constexpr int kTokensPerStep = 20000;

}  // namespace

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
    : m_setup(std::move(setup)), m_coursePath(std::move(coursePath)), m_sink(std::move(log))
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
        QString word;
        QString chars;  // the lower-case tokens it comes from
        int id = 0;     // the course-wide number of the word
    };
    const TExercise *ex = nullptr;
    QString keys, newKeys;
    int level = 0;
    size_t drill = 0;
    QString text;        // the drill text being cut
    qsizetype pos = -1;  // where in it; -1: none is
    QString cut;
    qsizetype key = 0;
    bool sorted = false;
    // Each drill text is cut once per exercise and each distinct token reduced once. Tokens
    // that reduce to the same word are one candidate, which a key takes when any of them holds
    // the key; the words are sorted once, so a key only tests containment, in order.
    std::vector<Word> words;
    QHash<QString, int> wordAt;
    std::vector<QString> dropped;  // lower-case tokens whose reduction lost a letter or digit
    QSet<QString> seen;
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
    m_work->ex = &ex;
    m_work->keys = keys;
    m_work->newKeys = newKeys;
    m_work->level = level;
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
            QString lower = LowerToken(t);
            const qsizetype before = w.seen.size();
            w.seen.insert(lower);
            if (w.seen.size() == before)
                continue;
            QString candidate = CandidateOfLower(lower);
            if (candidate.isEmpty()) {
                w.dropped.push_back(std::move(lower));
                continue;
            }
            const auto it = w.wordAt.constFind(candidate);
            if (it != w.wordAt.constEnd()) {
                w.words[size_t(*it)].chars += lower;
                continue;
            }
            w.wordAt.insert(candidate, int(w.words.size()));
            w.words.push_back({std::move(candidate), std::move(lower), 0});
        }
        if (n < kTokensPerStep) {
            w.pos = -1;
            w.text.clear();
        }
        return;
    }
    if (!w.sorted) {
        w.sorted = true;
        std::sort(w.words.begin(), w.words.end(), [](const Word &a, const Word &b) { return a.word < b.word; });
        for (Word &word : w.words) {
            const auto it = m_wordIds.constFind(word.word);
            if (it != m_wordIds.constEnd()) {
                word.id = *it;
            } else {
                word.id = int(m_wordIds.size());
                m_wordIds.insert(word.word, word.id);
            }
        }
    }
    if (w.key >= w.keys.size()) {
        m_work.reset();
        return;
    }
    const QChar raw = w.keys[w.key++];
    const QChar key = raw.toLower();
    m_keyWords[key];  // a key without words is a thin one too
    for (const auto &drill : w.ex->EventLoaders)
        Log(drill->EventString);
    for (const QString &d : w.dropped)
        m_dropped += d.contains(key) ? 1 : 0;
    QStringList candidates;
    for (const Word &word : w.words) {
        if (!word.chars.contains(key))
            continue;
        // Each (key, word) pair serves once per course.
        if (m_pairs.insert(quint64(key.unicode()) << 32 | quint32(word.id)).second)
            candidates.append(word.word);
    }
    QStringList selection;
    int limit = 4;
    if (w.newKeys.contains(key) && !candidates.isEmpty()) {
        selection = SelectReviewWords(candidates, key, 2);
        if (selection.size() < 10)
            selection = SelectReviewWords(candidates, key, 1);
        limit = 10;
    } else {
        selection = SelectReviewWords(candidates, key, 5);
    }
    Log(QString(key) + u':' + ToCommaText(selection));
    m_status = QStringLiteral("Amount of accepted words:") + QString::number(selection.size());
    const qsizetype take = std::min<qsizetype>(limit, selection.size());
    QStringList taken;
    for (qsizetype i = 0; i < take; ++i)
        if (selection[i].size() < 25)
            taken.append(selection[i]);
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
