#pragma once
// The words a game hands out: loaded from the drill's word source, shuffled with Random() and
// handed out one by one.
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

class IDrillEnvironment;

class GameWords {
public:
    // Fills the list from a word source: "" / "0" / "-stud-" / "-none-" load nothing,
    // "PHYSGEN:" a generated pattern of the environment's key data, "WORDBUILDER:" the review
    // builder's words, anything else a word file (without "\" in the course folder, with "\"
    // below the installation).
    void LoadWordList(const QString &source, IDrillEnvironment &env);
    // A copy of words; the next request reshuffles.
    void SetNewWordlist(const QStringList &words);
    // "--" before any list, "n/a" for an empty one.
    QString GetNextWord(bool lower);

    bool HasList() const { return m_words.has_value(); }
    QStringList Words() const { return m_words.value_or(QStringList()); }
    int WordIndex = 0;
    QString CurrentWord;

    // Words of a text split at spaces; "%" before a blank keeps the blank in the word.
    static QStringList SplitWords(const QString &text);
    // Lines of a word file, trimmed, empty ones dropped.
    static QStringList WordLines(const QString &text);

private:
    void Shuffle();
    std::optional<QStringList> m_words;
};

}  // namespace kv
