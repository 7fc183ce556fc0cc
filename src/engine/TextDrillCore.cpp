/*
 * Holds the text drills' decisions as plain functions, with no widgets and no shared state.
 * JudgeWord scores a typed word against the word that is due and its neighbours. ReadLineBlock and
 * ReadParagraphBlock move a character pointer through the drill text; the caller keeps curPtr from
 * one read to the next. BlockCompleted turns that pointer into a percentage. CheckExam builds the
 * pass or fail tip. The remaining functions map keywords and sources to result formats, setting
 * names and "kvlms.*" values.
 */
#include "TextDrillCore.h"

#include "DrillResult.h"
#include "Services.h"
#include "StrUtils.h"

namespace kv {

WordJudgement JudgeWord(const QString &typed, const QString &w0, const QString &w1, const QString &w2,
                        const QString &wp, int reportLimit, const ErrorPercentFn &errorPercent)
{
    // A missing neighbour counts as 100% wrong, so it can never beat the word that is due.
    const auto percent = [&](const QString &word) { return word.isEmpty() ? 100 : errorPercent(word, typed); };
    WordJudgement j;
    j.e0 = errorPercent(w0, typed);
    const int e1 = percent(w1), e2 = percent(w2), ep = percent(wp);
    // The first match wins, in this order: one word skipped, two skipped, then the previous word
    // repeated. Example: e0 60, e1 10 and reportLimit 25 give 10 < 40 and 10 ≤ 25, so SkippedOne.
    // Two skipped words need a stricter bar: more than 50 points better and at most 5% wrong.
    if (e1 < j.e0 - 20 && e1 <= reportLimit) {
        j.verdict = WordVerdict::SkippedOne;
        j.against = w1;
    } else if (e2 < j.e0 - 50 && e2 <= 5) {
        j.verdict = WordVerdict::SkippedTwo;
        j.against = w2;
    } else if (ep < j.e0 - 20 && ep <= reportLimit) {
        j.verdict = WordVerdict::Repeated;
        j.against = wp;
    } else {
        // The Normal verdict is the default, judged against the word that is due.
        j.against = w0;
    }
    return j;
}

namespace {

// The line at pos; pos moves past its end (CR LF, or a lone CR or LF).
QString ReadLine(const QString &text, int &pos)
{
    // A line stops at the first CR or LF. One CR and then one LF are consumed after it, so
    // "a\r\nb" gives "a" with pos 3.
    const int n = int(text.size());
    const int start = pos;
    while (pos < n && text[pos] != u'\r' && text[pos] != u'\n')
        ++pos;
    const QString line = text.mid(start, pos - start);
    if (pos < n && text[pos] == u'\r')
        ++pos;
    if (pos < n && text[pos] == u'\n')
        ++pos;
    return line;
}

bool IsCredit(const QString &line, QString *credit)
{
    // The prefix is five characters (quote, ©, |, w, quote), so mid(5) keeps just the credit text.
    if (!line.startsWith(kCreditPrefix))
        return false;
    *credit = QStringLiteral("\u00A9 ") + line.mid(5);
    return true;
}

}  // namespace

TextBlock ReadLineBlock(const QString &text, int curPtr, bool repeat)
{
    const int n = int(text.size());
    TextBlock b;
    // An out-of-range pointer is clamped into the text; a pointer at the end goes straight to the
    // end handling.
    int pos = std::clamp(curPtr, 0, n);
    b.prevPtr = b.curPtr = pos;
    bool wrapped = false;
    for (;;) {
        if (pos >= n) {
            b.reachedEnd = true;
            // A second end in one read means the whole text has no line to show.
            if (!repeat || wrapped || n == 0) {
                b.stop = true;
                b.prevPtr = b.curPtr = pos;
                return b;
            }
            wrapped = true;
            pos = 0;
        }
        // prevPtr follows every line read, blank or credit lines included, so at return it marks
        // the start of the line that is shown.
        b.prevPtr = pos;
        const QString line = ReadLine(text, pos);
        if (TrimCtl(line).isEmpty() || IsCredit(line, &b.copyright))
            continue;
        b.text = line;
        b.curPtr = pos;
        return b;
    }
}

// Collects lines until a blank line follows at least one text line, or until a sixth line is added
// (count > 5). The end of the text also ends a paragraph.
TextBlock ReadParagraphBlock(const QString &text, int curPtr, bool repeat)
{
    const int n = int(text.size());
    TextBlock b;
    int pos = std::clamp(curPtr, 0, n);
    b.prevPtr = b.curPtr = pos;
    bool wrapped = false;
    int count = 0;
    for (;;) {
        if (pos >= n) {
            b.reachedEnd = true;
            if (!repeat || wrapped || n == 0) {
                // A partial paragraph at the end is still returned, with reachedEnd set. The drill
                // stops only when no line was collected.
                b.stop = count == 0;
                if (b.stop)
                    b.prevPtr = pos;
                b.curPtr = pos;
                return b;
            }
            wrapped = true;
            pos = 0;
        }
        b.prevPtr = pos;
        const QString line = ReadLine(text, pos);
        if (TrimCtl(line).isEmpty()) {
            // Leading blank lines are skipped. A blank line after text ends the paragraph, and pos
            // is already past it.
            if (count > 0)
                break;
            continue;
        }
        if (IsCredit(line, &b.copyright))
            continue;
        b.text += line + u'\r';
        if (++count > 5)
            break;
    }
    b.curPtr = pos;
    return b;
}

int BlockCompleted(const QString &text, int prevPtr)
{
    if (text.isEmpty())
        return 0;
    const int left = int(text.size()) - std::clamp(prevPtr, 0, int(text.size()));
    // Example: length 200 with prevPtr 50 leaves 150 characters, which is 75%, so the result is
    // 25.
    return 100 - int(RoundHalfEven(double(left) / double(text.size()) * 100));
}

ExamOutcome CheckExam(const ExamCriteria &c, const ExamMeasures &m, const std::function<QString(int)> &speedText)
{
    ExamOutcome o;
    // Each failed criterion appends its line and clears passed. All five are checked, so the tip
    // lists every failure.
    const auto fail = [&o](const QString &line) {
        o.tip += line + QStringLiteral("\n\n");
        o.passed = false;
    };
    if (!m.textFinished && c.mustTypeAll)
        fail(T(265));
    if (m.accuracy < c.MinAccuracy)
        fail(T(261) + QString::number(c.MinAccuracy) + u'%');
    if (m.netSpeed < c.MinNetSpeed)
        fail(T(262) + speedText(c.MinNetSpeed) + QStringLiteral(" (") + T(586) + u')');
    if (m.grossSpeed < c.MinSpeed)
        fail(T(262) + speedText(c.MinSpeed) + QStringLiteral(" (") + T(587) + u')');
    if (m.rhythm < c.MinRhythm)
        fail(T(263) + QString::number(c.MinRhythm) + u'%');
    if (o.passed)
        o.tip = T(375);
    return o;
}

ResultFormat TextDrillFormat(const QString &keyword)
{
    // The keyword is compared in upper case, so "exam" and "EXAM" give the same format.
    const QString k = keyword.toUpper();
    if (k == u"TEXT" || k == u"TEXT2" || k == u"SENTENCE" || k == u"PARAGRAPH")
        return {QStringLiteral("TEXT"), QStringLiteral("CT")};
    if (k == u"PARAGRAPH2")
        return {QStringLiteral("TEXT"), QStringLiteral("PG")};
    if (k == u"EXAM" || k == u"EXAMINTERNAL" || k == u"EXAM2")
        return {QStringLiteral("TEST"), QStringLiteral("CT")};
    if (k == u"EASYEXAM")
        return {QStringLiteral("TEST"), QStringLiteral("PG")};
    return {};
}

QString StoryPointerName(const QString &textSource)
{
    // Example: "FILE:a.txt" is exactly ten characters and gets "StoryPointer_xx".
    if (textSource.size() <= 10)
        return QStringLiteral("StoryPointer_xx");
    QString name = textSource;
    if (name.startsWith(QLatin1String("FILE:"), Qt::CaseInsensitive))
        name = name.mid(5);
    // Example: "FILE:C:\texts\story.txt" loses its prefix, folder and extension and gives
    // "StoryPointer_story". The dot > 0 test keeps a name that starts with its only dot whole.
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
        name.truncate(dot);
    return QStringLiteral("StoryPointer_") + name;
}

QList<std::pair<QString, QString>> KvlmsValues(const DrillResult &r)
{
    // Integer values are truncated with Trunc and written with an "int: " prefix.
    const auto i = [](double v) { return QStringLiteral("int: ") + QString::number(Trunc(v)); };
    return {
        {QStringLiteral("kvlms.netspeed"), i(r.NetSpeed)},
        {QStringLiteral("kvlms.grossspeed"), i(r.GrossSpeed)},
        {QStringLiteral("kvlms.timespent"), i(r.TypingTime)},
        {QStringLiteral("kvlms.errorhits"), i(r.Errors)},
        {QStringLiteral("kvlms.totalhits"), i(r.GrossHits)},
        // QString::number always writes a dot.
        {QStringLiteral("kvlms.accuracy"), QStringLiteral("double: ") + QString::number(r.Accuracy)},
    };
}

}  // namespace kv
