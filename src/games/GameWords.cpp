/*
 * Turns a drill's word source into a word list and deals the words out one at a time. LoadWordList
 * picks a source by its prefix, reads or generates the text and splits it into words.
 * SetNewWordlist then stores the words and puts WordIndex past the end. Because of that,
 * GetNextWord shuffles on the first request and again each time the index runs off the end, so
 * each word comes once per round.
 */
#include "GameWords.h"

#include "Clock.h"
#include "DrillEnv.h"
#include "DrillText.h"
#include "FileObj.h"
#include "PathResolver.h"
#include "StrUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <utility>

namespace kv {

namespace {

bool StartsWith(const QString &s, QLatin1String prefix)
{
    // Case-insensitive, so "physgen:" selects the same branch as "PHYSGEN:"; only "" and "0" must
    // match exactly.
    return s.startsWith(prefix, Qt::CaseInsensitive);
}

// A word file's text, or nothing when it is missing, refused or unreadable.
std::optional<QString> ReadWordFile(const QString &name, IDrillEnvironment &env)
{
    // Names written with "\" come from the installation root; plain names from the course.
    const bool fromRoot = name.contains(u'\\');
    const QString root = env.InstallPath();
    const QString base = fromRoot ? root : env.CrsPath();
    QString found;
    if (!PathResolver::FindConfined(root, base, name, &found))
        return std::nullopt;
    TTextFile file;
    if (file.Open(found, 1) != 1)
        return std::nullopt;
    QString text;
    const int status = file.ReadAll(text);
    // Closed before the status test, so a failed read still releases the file.
    file.Close();
    if (status < 0)
        return std::nullopt;
    return text;
}

}  // namespace

QStringList GameWords::SplitWords(const QString &text)
{
    return SplitFields(text, u" ");
}

QStringList GameWords::WordLines(const QString &text)
{
    QStringList words;
    // "\r\n" is tried first so a CR LF pair splits once; lines that trim to empty are dropped
    // anyway.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString word = TrimCtl(line);
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

void GameWords::LoadWordList(const QString &source, IDrillEnvironment &env)
{
    QStringList words;
    if (source.isEmpty() || source == u"0" || StartsWith(source, QLatin1String("-stud-"))
        || StartsWith(source, QLatin1String("-none-"))) {
        // nothing to load
    } else if (StartsWith(source, QLatin1String("PHYSGEN:"))) {
        QStringList params;
        words = SplitWords(MakeDrillText(source, QString(), env, DrillTextOptions{}, params));
    } else if (StartsWith(source, QLatin1String("WORDBUILDER:"))) {
        QStringList params;
        words = WordLines(MakeDrillText(source, QString(), env, DrillTextOptions{}, params));
    } else if (const std::optional<QString> text = ReadWordFile(source, env)) {
        words = WordLines(*text);
    }
    // Reached on every branch. A source that loads nothing, or a file that cannot be read, still
    // sets an empty list, so HasList turns true and GetNextWord answers "n/a".
    SetNewWordlist(words);
}

void GameWords::SetNewWordlist(const QStringList &words)
{
    m_words = words;
    // One past the last index: the next GetNextWord increments to size + 1, shuffles and starts at
    // 0.
    WordIndex = int(words.size());
}

void GameWords::Shuffle()
{
    QStringList &w = *m_words;
    // Every order is equally likely; the last word may move too.
    for (qsizetype i = w.size() - 1; i > 0; --i) {
        // j comes from Random().Next(i + 1); a draw equal to i leaves that word in place.
        const qsizetype j = Random().Next(int(i + 1));
        if (j != i)
            w.swapItemsAt(i, j);
    }
}

QString GameWords::GetNextWord(bool lower)
{
    if (!m_words)
        return CurrentWord = QStringLiteral("--");
    if (m_words->isEmpty())
        return CurrentWord = QStringLiteral("n/a");
    ++WordIndex;
    // A negative index set from outside also starts a new shuffled round.
    if (WordIndex >= m_words->size() || WordIndex < 0) {
        Shuffle();
        WordIndex = 0;
    }
    const QString &word = m_words->at(WordIndex);
    // Lowercased by the current locale's rules, not only ASCII.
    CurrentWord = lower ? QLocale().toLower(word) : word;
    return CurrentWord;
}

}  // namespace kv
