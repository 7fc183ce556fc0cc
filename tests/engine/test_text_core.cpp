// The widget-free rules of the text drills: word judging, block reading, exam criteria and
// the result formats.
#include "DrillResult.h"
#include "Services.h"
#include "TextDrillCore.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Gives each verdict a readable name, so that an EXPECT_STREQ failure prints the names; "?" is
// returned for any value outside the four enumerators.
const char *Name(WordVerdict v)
{
    switch (v) {
    case WordVerdict::Normal: return "normal";
    case WordVerdict::SkippedOne: return "skipped one";
    case WordVerdict::SkippedTwo: return "skipped two";
    case WordVerdict::Repeated: return "repeated";
    }
    return "?";
}

// Error percentages given per original word (the typed word is the same in each case);
// an empty original answers 0, so only the absent-word rule keeps it from matching.
ErrorPercentFn Percentages(QMap<QString, int> byWord)
{
    // byWord is captured by copy. A word that is not in the map, the empty string included,
    // answers 0.
    return [byWord](const QString &original, const QString &) { return byWord.value(original, 0); };
}

}  // namespace

// JudgeWord gets the typed word, the word due (w0), the next two words (w1, w2), the previous word
// (wp), a report limit of 40 and the error function. From the table: w1 wins when its error is at
// most 40 and more than 20 below w0's, so 30 against 10 stays Normal. w2 wins at 5 or below when
// more than 50 below w0's, so 55 against 5 stays Normal. wp at 0 gives Repeated, and skipping is
// preferred to repeating.
TEST(TextCore, JudgingAgainstTheWordDueAndItsNeighbours)
{
    const struct {
        // e0, e1, e2 and ep are the error percentages that Percentages answers for w0, w1, w2 and
        // wp.
        int e0, e1, e2, ep;
        bool w1, w2, wp;  // the neighbour exists
        WordVerdict verdict;
        const char *against;
    } cases[] = {
        {0, 100, 100, 100, true, true, true, WordVerdict::Normal, "w0"},
        {100, 0, 100, 100, true, true, true, WordVerdict::SkippedOne, "w1"},
        {100, 40, 0, 0, true, true, true, WordVerdict::SkippedOne, "w1"},       // at the report limit
        {100, 41, 100, 100, true, true, true, WordVerdict::Normal, "w0"},       // beyond it
        {30, 10, 100, 100, true, true, true, WordVerdict::Normal, "w0"},        // not 20 better
        {100, 100, 5, 100, true, true, true, WordVerdict::SkippedTwo, "w2"},
        {100, 100, 6, 100, true, true, true, WordVerdict::Normal, "w0"},
        {55, 100, 5, 100, true, true, true, WordVerdict::Normal, "w0"},         // not 50 better
        {100, 100, 100, 0, true, true, true, WordVerdict::Repeated, "wp"},
        {100, 0, 100, 0, true, true, true, WordVerdict::SkippedOne, "w1"},      // skipping wins
        // At the end of a page and at its start the neighbours are absent: they never match.
        {100, 0, 0, 0, false, false, false, WordVerdict::Normal, "w0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.e0 << "/" << c.e1 << "/" << c.e2 << "/" << c.ep);
        const ErrorPercentFn fn = Percentages({{"w0", c.e0}, {"w1", c.e1}, {"w2", c.e2}, {"wp", c.ep}});
        // An absent neighbour is passed as "", which Percentages scores 0. Only JudgeWord's own
        // rule for absent words keeps the last row Normal.
        const WordJudgement j = JudgeWord("typed", "w0", c.w1 ? "w1" : "", c.w2 ? "w2" : "", c.wp ? "wp" : "", 40, fn);
        EXPECT_STREQ(Name(j.verdict), Name(c.verdict));
        EXPECT_EQ(j.against, c.against);
        // e0 is always w0's own error, whichever word the verdict was judged against.
        EXPECT_EQ(j.e0, c.e0);
    }
}

TEST(TextCore, LineBlocksSkipBlanksCarryTheCreditAndEnd)
{
    const QString credit = QStringLiteral("\"\u00A9|w\"Jane Doe, 1901");
    const struct {
        const char *name;
        QString text;
        bool repeat;
        QStringList shown;  // the lines shown, in order, before the drill stops
        int completedAtStop;
    } cases[] = {
        {"three lines and a credit", credit + "\r\nOne.\r\n  \r\nTwo.\r\nThree.\r\n", false, {"One.", "Two.", "Three."}, 100},
        {"no final line break", "One.\r\nTwo.", false, {"One.", "Two."}, 100},
        {"empty file", "", false, {}, 0},
        // With a duration an empty or blank file used to wrap for ever.
        {"empty file with a duration", "", true, {}, 0},
        {"blank lines with a duration", "\r\n  \r\n" + credit + "\r\n", true, {}, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        int ptr = 0;
        TextBlock b;
        // The cap of ten reads stops a reader that wraps for ever from hanging the test; the stop
        // assertion then fails instead.
        for (int i = 0; i < 10; ++i) {
            b = ReadLineBlock(c.text, ptr, c.repeat);
            if (b.stop)
                break;
            if (i == 0 && c.text.startsWith(credit))
                EXPECT_EQ(b.copyright, QStringLiteral("\u00A9 Jane Doe, 1901"));
            else
                EXPECT_EQ(b.copyright, "");
            shown << b.text;
            // The next read starts at curPtr. The stopping block's prevPtr is what BlockCompleted
            // turns into a percentage: 100 for any text with lines, 0 for an empty one.
            ptr = b.curPtr;
        }
        EXPECT_TRUE(b.stop);
        EXPECT_TRUE(b.reachedEnd);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(BlockCompleted(c.text, b.prevPtr), c.completedAtStop);
    }
}

// With repeat on, the read after the last line gives the first line again and flags reachedEnd,
// but not stop.
TEST(TextCore, RepeatedTextsStartAgainAfterTheLastBlock)
{
    const QString text = "One.\r\nTwo.\r\n";
    TextBlock b = ReadLineBlock(text, 0, true);
    EXPECT_EQ(b.text, "One.");
    EXPECT_FALSE(b.reachedEnd);
    b = ReadLineBlock(text, b.curPtr, true);
    EXPECT_EQ(b.text, "Two.");
    b = ReadLineBlock(text, b.curPtr, true);
    EXPECT_EQ(b.text, "One.");
    EXPECT_TRUE(b.reachedEnd);
    EXPECT_FALSE(b.stop);

    // Paragraphs likewise; a blank line ends one, six lines at most.
    const QString paragraphs = "a\r\nb\r\n\r\nc1\r\nc2\r\nc3\r\nc4\r\nc5\r\nc6\r\nc7\r\n";
    const struct {
        bool repeat;
        QStringList blocks;
    } cases[] = {
        {false, {"a\rb\r", "c1\rc2\rc3\rc4\rc5\rc6\r", "c7\r"}},
        {true, {"a\rb\r", "c1\rc2\rc3\rc4\rc5\rc6\r", "c7\ra\rb\r", "c1\rc2\rc3\rc4\rc5\rc6\r"}},
    };
    for (const auto &c : cases) {
        int ptr = 0;
        QStringList blocks;
        // One read more than expected lets a non-repeating text reach its stop. For a repeating
        // text, which never stops, the extra block is trimmed off below.
        for (int i = 0; i < c.blocks.size() + 1; ++i) {
            const TextBlock p = ReadParagraphBlock(paragraphs, ptr, c.repeat);
            if (p.stop)
                break;
            blocks << p.text;
            ptr = p.curPtr;
        }
        if (c.repeat)
            blocks = blocks.mid(0, c.blocks.size());
        EXPECT_EQ(blocks, c.blocks);
    }
    // A paragraph text with nothing to show ends instead of wrapping for ever.
    EXPECT_TRUE(ReadParagraphBlock("\r\n\r\n \r\n", 0, true).stop);
    EXPECT_TRUE(ReadParagraphBlock("", 0, true).stop);
}

// The text source is replaced so that message n reads "<n>". speed turns characters a minute into
// "wpm" by dividing by 5, so 100 becomes "20 wpm" and 150 becomes "30 wpm". The fields of
// ExamMeasures follow the criteria: typed all, accuracy, net speed, speed, rhythm. A value equal
// to its minimum passes. Each failure appends its message and threshold and then a blank line,
// while a full pass gives only "<375>".
TEST(TextCore, ExamCriteriaAppendOneLinePairPerFailure)
{
    SetTextSource([](int n) { return QStringLiteral("<%1>").arg(n); });
    const auto speed = [](int cpm) { return QString::number(cpm / 5) + " wpm"; };
    ExamCriteria c;
    c.MinAccuracy = 95;
    c.MinNetSpeed = 100;
    c.MinSpeed = 150;
    c.MinRhythm = 60;
    c.mustTypeAll = true;
    const struct {
        const char *name;
        ExamMeasures m;
        bool passed;
        QString tip;
    } cases[] = {
        {"all met", {true, 95, 100, 150, 60}, true, "<375>"},
        {"accuracy", {true, 94.9, 100, 150, 60}, false, "<261>95%\n\n"},
        {"everything", {false, 90, 99, 149, 59}, false,
         "<265>\n\n<261>95%\n\n<262>20 wpm (<586>)\n\n<262>30 wpm (<587>)\n\n<263>60%\n\n"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const ExamOutcome o = CheckExam(c, k.m, speed);
        EXPECT_EQ(o.passed, k.passed);
        EXPECT_EQ(o.tip, k.tip);
    }
    // The text source is reset, so later tests do not get the "<n>" texts.
    SetTextSource({});
}

// TextDrillFormat maps every text keyword to its result format and subtype, and answers empty
// strings for a keyword it does not know, such as WORD.
TEST(TextCore, ResultFormatsPointersAndReportedValues)
{
    const struct {
        const char *keyword, *format, *subType;
    } formats[] = {
        {"TEXT", "TEXT", "CT"},  {"TEXT2", "TEXT", "CT"},        {"SENTENCE", "TEXT", "CT"},
        {"PARAGRAPH", "TEXT", "CT"}, {"PARAGRAPH2", "TEXT", "PG"}, {"EXAM", "TEST", "CT"},
        {"EXAMINTERNAL", "TEST", "CT"}, {"EXAM2", "TEST", "CT"},  {"EASYEXAM", "TEST", "PG"},
        {"WORD", "", ""},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.keyword);
        const ResultFormat r = TextDrillFormat(f.keyword);
        EXPECT_EQ(r.DataFormat, f.format);
        EXPECT_EQ(r.SubType, f.subType);
    }

    const struct {
        const char *source, *name;
    } pointers[] = {
        {"FILE:texts\\Stories\\Fox.txt", "StoryPointer_Fox"},
        {"FILE:texts/alice.in.wonderland.txt", "StoryPointer_alice.in.wonderland"},
        {"FILE:a.txt", "StoryPointer_xx"},  // ten characters
        {"quick brown fox jumps", "StoryPointer_quick brown fox jumps"},
    };
    // A FILE: source is named after its file name, with folders split at either slash and the last
    // extension dropped. A text given inline is used whole.
    for (const auto &p : pointers)
        EXPECT_EQ(StoryPointerName(p.source), p.name) << p.source;

    // NetSpeed 180.9 is reported as "int: 180", truncated and not rounded, while Accuracy keeps
    // its fraction as a double. The list is compared in order.
    DrillResult r;
    r.NetSpeed = 180.9;
    r.GrossSpeed = 201;
    r.TypingTime = 300;
    r.Errors = 4;
    r.GrossHits = 1005;
    r.Accuracy = 97.5;
    const QList<std::pair<QString, QString>> expected = {
        {"kvlms.netspeed", "int: 180"},  {"kvlms.grossspeed", "int: 201"}, {"kvlms.timespent", "int: 300"},
        {"kvlms.errorhits", "int: 4"},   {"kvlms.totalhits", "int: 1005"}, {"kvlms.accuracy", "double: 97.5"},
    };
    EXPECT_EQ(KvlmsValues(r), expected);
}
