#pragma once
// The widget-free part of the text drills: judging a typed word against the words around it,
// reading the next block of a line or paragraph drill, the exam criteria and the result
// formats. The drill classes (TxtEvent, UTxtBlockEvent) only show what these decide.
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace kv {

struct DrillResult;

enum class WordVerdict { Normal, SkippedOne, SkippedTwo, Repeated };

struct WordJudgement {
    WordVerdict verdict = WordVerdict::Normal;
    int e0 = 0;         // error percentage of the typed word against the word due
    QString against;    // the word it is judged against
};

using ErrorPercentFn = std::function<int(const QString &original, const QString &typed)>;

// w1, w2: the two words after the word due; wp: the one before. An absent (empty) word never
// matches, so a word typed at the end of a page is judged against the word due.
WordJudgement JudgeWord(const QString &typed, const QString &w0, const QString &w1, const QString &w2,
                        const QString &wp, int reportLimit, const ErrorPercentFn &errorPercent);

// The credit line of a text: "©|w" in quotation marks, then the credit.
inline constexpr QStringView kCreditPrefix = u"\"\u00A9|w\"";

struct TextBlock {
    QString text;            // the line, or the paragraph's lines each followed by "\r"
    QString copyright;       // "© " + credit, when a credit line was read for this block
    int prevPtr = 0;         // where the last line read began
    int curPtr = 0;          // where the next read starts
    bool reachedEnd = false; // the end of the text was met: the text counts as completed
    bool stop = false;       // nothing more to show: the drill stops
};

// One line of a "SENTENCE"/"PARAGRAPH" drill from curPtr. Blank lines are skipped, a credit
// line sets the copyright. At the end of the text, repeat starts again from the beginning
// once; a text with no line to show (an empty drill file) stops instead of wrapping forever.
TextBlock ReadLineBlock(const QString &text, int curPtr, bool repeat);
// A paragraph of up to six lines (a blank line ends it) of a "PARAGRAPH2"/"EASYEXAM" drill;
// same end and wrap rules.
TextBlock ReadParagraphBlock(const QString &text, int curPtr, bool repeat);
// Percentage done of a block drill: 100 − round(characters left from prevPtr / length × 100);
// 0 for an empty text.
int BlockCompleted(const QString &text, int prevPtr);

struct ExamCriteria {
    int MinSpeed = 0, MinNetSpeed = 0, MinAccuracy = 0, MinRhythm = 0;
    bool mustTypeAll = false;
};

struct ExamMeasures {
    bool textFinished = false;
    double accuracy = 0, netSpeed = 0, grossSpeed = 0, rhythm = 0;
};

struct ExamOutcome {
    bool passed = true;
    QString tip;
};

// speedText turns a minimum in characters per minute into "N unit" in the user's unit.
ExamOutcome CheckExam(const ExamCriteria &c, const ExamMeasures &m, const std::function<QString(int)> &speedText);

struct ResultFormat {
    QString DataFormat, SubType;
};
// The result format a text drill keyword writes; empty for other keywords.
ResultFormat TextDrillFormat(const QString &keyword);

// The user setting an "EXAM" keeps its place in: "StoryPointer_" + the text file's base name,
// "StoryPointer_xx" for a source of at most ten characters.
QString StoryPointerName(const QString &textSource);

// The "kvlms.*" values of a started exam result, in writing order.
QList<std::pair<QString, QString>> KvlmsValues(const DrillResult &r);

}  // namespace kv
