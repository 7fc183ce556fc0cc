#pragma once
// The rules of WordTris without widgets: one word falls a row per tick down ten rows, typed
// words raise the level, landed words pile up and the sixth ends the game.
#include "GameWords.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

class WordTrisCore {
public:
    static constexpr int kRows = 10;
    static constexpr int kMaxPiled = 6;

    explicit WordTrisCore(GameWords &words) : m_words(words) {}

    // doneText: what a finished word turns into before its Space (with its trailing blank).
    void Setup(const QString &doneText);
    // Takes the next word into row 1, adapts the level and answers the tick interval.
    void NewWord();
    // One tick: false when the sixth word landed.
    bool Tick();
    // A typed character while running: true when it was the one due.
    bool Key(QChar c);

    static int TickInterval(float level, qsizetype wordLength);
    int TickInterval() const { return TickInterval(CurLevel, CurrentWord.size()); }
    void AdaptLevel();

    // The text still to type (the word and its space, or the done text's space).
    QString Target() const;
    QString DueText() const { return Target().mid(charPosition - 1); }
    bool Done() const { return CurrentWord == m_doneText; }
    // Row texts 1..10 (index 0 is row 1): the falling word and the pile.
    QStringList Rows() const;

    QString CurrentWord;
    QString Word;  // the word as handed out, also while it shows the done text
    QStringList BottomWordsList;
    int curWordPosition = 0;
    int charPosition = 1;
    int LastEndRow = 0;
    float CurLevel = 1;
    int TypingProblems = 0;
    int Points = 0;
    int WordsDone = 0;
    int WrongKeys = 0;
    bool Over = false;

    // A finished word for the word statistics: 2 when a key of it was wrong, else 0.
    std::function<void(const QString &word, int problem)> OnWordDone;
    // The interval changed (a new word).
    std::function<void(int ms)> OnInterval;

private:
    GameWords &m_words;
    QString m_doneText;
};

}  // namespace kv
