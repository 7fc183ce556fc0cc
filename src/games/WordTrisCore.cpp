/*
 * Runs WordTris as plain state with no widgets: Setup clears it, NewWord puts the next word in row
 * 1 and re-derives the level and tick interval, Tick lowers the word a row or lands it on the
 * pile, and Key matches each typed character against Target. Once a word's letters are typed,
 * CurrentWord turns into the done text and its last character is due; typing it scores the word,
 * reports it through OnWordDone and calls NewWord. Setup must run first, since Done compares
 * against the text it stores.
 */
#include "WordTrisCore.h"

#include "StrUtils.h"

#include <algorithm>

namespace kv {

void WordTrisCore::Setup(const QString &doneText)
{
    m_doneText = doneText;
    CurLevel = 1;
    BottomWordsList.clear();
    curWordPosition = 0;
    charPosition = 1;
    LastEndRow = 0;
    TypingProblems = Points = WordsDone = WrongKeys = 0;
    CurrentWord.clear();
    Word.clear();
    Over = false;
}

int WordTrisCore::TickInterval(float level, qsizetype wordLength)
{
    // Falls linearly from 1.3 at level 1 to 0.25 at level 14, times the word length plus 4: a
    // five-letter word takes 100 × 1.3 × 9 = 1170 ms per row at level 1 and 225 ms at level 14.
    const double x = 1.3 - (1.3 - 0.25) / 13.0 * (double(level) - 1.0);
    return int(RoundHalfEven(100.0 * x * double(wordLength + 4)));
}

void WordTrisCore::AdaptLevel()
{
    // LastEndRow is the row where the last word was finished, or 11 after a landing, which costs 2
    // levels. With an empty pile, a word finished on row 5 adds 0.18 + 0.47 × 4/9 ≈ 0.39. After
    // Setup LastEndRow is 0, so the first word already lifts level 1 to 1.65.
    const int n = int(BottomWordsList.size());
    const int b = 9 - n;
    double level = CurLevel;
    if (LastEndRow <= 10) {
        if (LastEndRow < 4 - n)
            level += 0.65;
        else
            level += 0.18 + 0.47 * double(b - LastEndRow) / double(b);
    } else {
        level -= 2;
    }
    CurLevel = float(std::clamp(level, 1.0, 15.0));
}

void WordTrisCore::NewWord()
{
    CurrentWord = Word = m_words.GetNextWord(false);
    charPosition = 1;
    curWordPosition = 1;
    AdaptLevel();
    if (OnInterval)
        OnInterval(TickInterval());
}

bool WordTrisCore::Tick()
{
    if (Over)
        return false;
    const int n = int(BottomWordsList.size());
    ++curWordPosition;
    // With two piled words the word falls through rows 1..8 and lands on the tick that would take
    // it to row 9.
    if (curWordPosition <= kRows - n)
        return true;
    curWordPosition = 0;
    BottomWordsList << CurrentWord;
    LastEndRow = 11;
    if (BottomWordsList.size() >= kMaxPiled) {
        Over = true;
        return false;
    }
    NewWord();
    return true;
}

QString WordTrisCore::Target() const
{
    return Done() ? CurrentWord : CurrentWord + u' ';
}

bool WordTrisCore::Key(QChar c)
{
    if (Over || curWordPosition <= 0)
        return false;
    const QString target = Target();
    // A key past the target or not the due one is wrong; the point penalty only applies above 200
    // points.
    if (charPosition > target.size() || target.at(charPosition - 1) != c) {
        if (Points > 200)
            Points -= 2 * int(Trunc(CurLevel));
        ++TypingProblems;
        ++WrongKeys;
        return false;
    }
    ++charPosition;
    if (charPosition == target.size() && !Done()) {
        CurrentWord = m_doneText;
        charPosition = int(m_doneText.size());
    } else if (charPosition == target.size() + 1) {
        Points += int(Trunc(CurLevel)) * int(target.size());
        LastEndRow = curWordPosition;
        if (OnWordDone)
            OnWordDone(Word, TypingProblems >= 1 ? 2 : 0);
        ++WordsDone;
        TypingProblems = 0;
        NewWord();
    }
    return true;
}

QStringList WordTrisCore::Rows() const
{
    QStringList rows(kRows);
    if (curWordPosition > 0 && curWordPosition <= kRows)
        rows[curWordPosition - 1] = CurrentWord;
    for (qsizetype i = 0; i < BottomWordsList.size() && i < kRows; ++i)
        rows[kRows - 1 - i] = BottomWordsList.at(i);
    return rows;
}

}  // namespace kv
