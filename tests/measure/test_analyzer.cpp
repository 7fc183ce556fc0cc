#include "Analyzer.h"
#include "Clock.h"
#include "Diffkeys.h"
#include "Services.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A fresh analyzer on a fake clock, with grade words and advice texts as their numbers.
class AnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldClock = SetClock(&clock);
        m_old = SetAnalyzer(&a);
        SetTextSource([](int n) { return QStringLiteral("[%1]").arg(n); });
        a.SetKeys(&keys);
    }
    void TearDown() override
    {
        SetTextSource({});
        SetAnalyzer(m_old);
        SetClock(m_oldClock);
    }
    FakeClock clock;
    TAnalyzer a;
    TDifficultKeys keys;

private:
    IClock *m_oldClock = nullptr;
    TAnalyzer *m_old = nullptr;
};

TEST_F(AnalyzerTest, TimerStartsPausesAndResumesFromTickZero)
{
    TTypingTimer &t = a.TypingTimer;
    EXPECT_EQ(t.Seconds(), 0);
    EXPECT_FALSE(t.Running());
    // The tick counter reads 0 here: the start must still count.
    t.Start();
    EXPECT_TRUE(t.Running());
    clock.Advance(1499);
    t.Pause();
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(t.Seconds(), 1);
    clock.Advance(10000);
    EXPECT_EQ(t.Seconds(), 1);
    t.Start();
    clock.Advance(1001);
    EXPECT_EQ(t.Seconds(), 2);  // 2500 ms: a half goes to the even neighbour
    clock.Advance(1000);
    EXPECT_EQ(t.TimeString(), QStringLiteral("00:00:04"));
}

TEST_F(AnalyzerTest, WrittenSecondsLeaveThePausedTimerResumable)
{
    TTypingTimer &t = a.TypingTimer;
    t.SetSeconds(-5);
    EXPECT_EQ(t.Seconds(), 0);
    EXPECT_FALSE(t.Running());
    // Written before tick 3725000, the start lies before tick 0.
    t.SetSeconds(3725);
    EXPECT_EQ(t.TimeString(), QStringLiteral("01:02:05"));
    t.Start();
    EXPECT_TRUE(t.Running());
    clock.Advance(5000);
    t.Pause();
    EXPECT_EQ(t.Seconds(), 3730);
}

struct SpeedCase {
    qint64 gross, wordErrors;
    int erFact, seconds;
    int grossSpeed, netSpeed, accuracy;
};

TEST(EfficiencyInfo, SpeedsAndAccuracyAreExactIntegers)
{
    const SpeedCase cases[] = {
        {100, 0, 5, 0, 0, 0, 100},    // no time: no speed
        {100, 0, 5, 30, 200, 200, 100},
        {8, 2, 5, 60, 8, 0, 0},       // net never below 0
        {45, 1, 5, 60, 45, 40, 88},   // 40/45 = 88.9 truncated
        {10, 0, 3, 60, 10, 10, 100},
        {10, 1, 3, 60, 10, 7, 70},    // 7 of 10, not 69
        {100, 47, 1, 60, 100, 53, 53},  // 53 of 100, not 52
        {23, 0, 5, 23, 60, 60, 100},  // 23 characters in 23 s, not 59
    };
    for (const SpeedCase &c : cases) {
        TEfficiencyInfo e;
        e.GrossTyping = c.gross;
        e.WordErrors = c.wordErrors;
        SCOPED_TRACE(testing::Message() << c.gross << "/" << c.wordErrors << " in " << c.seconds);
        EXPECT_EQ(e.GetGrossSpeed(c.seconds), c.grossSpeed);
        EXPECT_EQ(e.GetNetSpeed(c.erFact, c.seconds), c.netSpeed);
        EXPECT_EQ(e.GetAccuracy(c.erFact), c.accuracy);
    }
}

TEST(EfficiencyInfo, RepeatedWordsNeverMakeANegativeSpeed)
{
    TEfficiencyInfo e;
    e.WordRepeated(QStringLiteral("house"));
    EXPECT_EQ(e.GrossTyping, -5);
    EXPECT_EQ(e.TotalTyping, -6);
    EXPECT_EQ(e.GetGrossSpeed(60), 0);
    EXPECT_EQ(e.GetAccuracy(5), 0);
    e.WordSkipped(QStringLiteral("house"));
    EXPECT_EQ(e.WordErrors, 2);
    EXPECT_EQ(e.GrossTyping, 0);
}

TEST(EfficiencyInfo, EfficiencyIsTheHarmonicMeanOfTheGrades)
{
    struct Case {
        qint64 gross, errors;
        int seconds, expected;
    } cases[] = {
        {150, 0, 60, 67},  // accuracy 100 (4), speed 150 (2): 2·1·0.5/1.5
        {30, 0, 60, 0},    // speed 30 has grade 0
        {270, 0, 60, 100},
        {540, 0, 60, 100},
    };
    for (const auto &c : cases) {
        TEfficiencyInfo e;
        e.GrossTyping = c.gross;
        e.WordErrors = c.errors;
        EXPECT_EQ(e.GetEfficiency(5, c.seconds), c.expected) << c.gross;
    }
    // Accuracy 95 (grade 3) with gross speed 150 (grade 2) gives 60.
    TEfficiencyInfo e;
    e.GrossTyping = 300;
    e.WordErrors = 3;  // 285 / 300 = 95 %
    EXPECT_EQ(e.GetAccuracy(5), 95);
    EXPECT_EQ(e.GetEfficiency(5, 120), 60);
}

TEST(EfficiencyInfo, GradeValuesFollowTheirAnchors)
{
    const std::pair<int, float> speed[] = {{30, 0}, {90, 1}, {150, 2}, {210, 3}, {270, 4}, {400, 4}, {0, 0}};
    for (auto [v, g] : speed)
        EXPECT_FLOAT_EQ(TEfficiencyInfo::GetGrossSpeedGradeValue(v), g) << v;
    const std::pair<int, float> accuracy[] = {{0, 0}, {30, 0.5f}, {60, 1}, {85, 2}, {90, 2.5f}, {95, 3}, {100, 4}};
    for (auto [v, g] : accuracy)
        EXPECT_FLOAT_EQ(TEfficiencyInfo::GetAccuracyGradeValue(v), g) << v;
    EXPECT_FLOAT_EQ(TEfficiencyInfo::GetEfficiencyGradeValue(25), 1);
    EXPECT_FLOAT_EQ(TDeviationMeter::GetGradeValue(70), 2);
    SetTextSource([](int n) { return QString::number(n); });
    EXPECT_EQ(TEfficiencyInfo::GetAccuracyGrade(95), QStringLiteral("46"));
    EXPECT_EQ(TEfficiencyInfo::GetAccuracyGrade(85), QStringLiteral("47"));
    EXPECT_EQ(TEfficiencyInfo::GetAccuracyGrade(60), QStringLiteral("48"));
    EXPECT_EQ(TEfficiencyInfo::GetAccuracyGrade(59), QStringLiteral("49"));
    SetTextSource({});
}

struct CompareCase {
    const char16_t *original, *typed;
    int percent;
    const char16_t *alignedO;  // nullptr: not checked
};

TEST(ErrorFinder, WordComparisonCases)
{
    const CompareCase cases[] = {
        {u"house", u"house", 0, nullptr},
        {u"house", u"", 100, nullptr},
        {u"house", u"House", 10, nullptr},
        {u"house", u"hous", 20, nullptr},
        {u"form", u"from", 25, nullptr},
        {u"cat", u"caat", 33, u"ca\u00a4t"},
        {u"keyboard", u"keyboxrz", 25, nullptr},  // two wrong letters of 8
        {u"keyboard", u"keyBoard", 6, nullptr},   // 6.25
        {u"abc", u"xyz", 100, nullptr},           // above the limit
        {u"мир", u"мор", 33, nullptr},            // letters the code page lacks still differ
        {u"\u00e9t\u00e9", u"\u00c9t\u00e9", 33, nullptr},  // only a-z fold: É is another letter
        {u"a\u00a4b", u"a\u00a4b", 0, nullptr},
        {u"abcd", u"ab\u00a4cd", 25, nullptr},   // a typed ¤ is an extra letter
    };
    TErrorFinder f;
    for (const CompareCase &c : cases) {
        const QString o = QString::fromUtf16(c.original), t = QString::fromUtf16(c.typed);
        EXPECT_EQ(f.Analyze(o, t), c.percent) << o.toStdString() << " / " << t.toStdString();
        if (c.alignedO) {
            EXPECT_EQ(f.Align(o, t).o, QString::fromUtf16(c.alignedO));
        }
    }
}

TEST(ErrorFinder, ReportFeedsEachAlignedKey)
{
    TErrorFinder f;
    TDifficultKeys k;
    // The doubled k is an error of k; the four letters are correct samples.
    EXPECT_EQ(f.Report(QStringLiteral("look"), QStringLiteral("lookk"), &k), 25);
    EXPECT_EQ(k.Counters(u'l').TmSampleHits, 1);
    EXPECT_EQ(k.Counters(u'o').TmSampleHits, 2);
    EXPECT_EQ(k.Counters(u'k').TmSampleHits, 2);
    EXPECT_EQ(k.Counters(u'k').TmErrorHits, 1);

    // A result above the limit records nothing.
    TDifficultKeys none;
    EXPECT_EQ(f.Report(QStringLiteral("abc"), QStringLiteral("xyz"), &none), 100);
    EXPECT_EQ(none.Counters(u'a').TmSampleHits, 0);

    // The wrong Cyrillic letter is recorded under its own key, not under "?".
    TDifficultKeys cyr;
    f.Report(QStringLiteral("мир"), QStringLiteral("мор"), &cyr);
    EXPECT_EQ(cyr.Counters(u'и').TmErrorHits, 1);
    EXPECT_EQ(cyr.Counters(u'?').TmSampleHits, 0);

    // A typed ¤ never matches the filler the comparison inserts.
    TDifficultKeys sign;
    EXPECT_EQ(f.Report(QStringLiteral("abcd"), QString::fromUtf16(u"ab\u00a4cd"), &sign), 25);
    EXPECT_EQ(sign.Counters(QChar(0xA4)).TmSampleHits, 0);
    EXPECT_EQ(sign.Counters(u'c').TmSampleHits, 1);
}

TEST_F(AnalyzerTest, HesitationNeedsFiveSamplesAndTheNewAverage)
{
    TDeviationCalc c;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(c.AddSample(i == 3 ? 5.0f : 0.2f));
    for (int i = 0; i < 10; ++i)
        c.AddSample(0.2f);
    TDeviationCalc d = c;
    EXPECT_TRUE(c.AddSample(1.0f));    // average 0.28, threshold 0.975
    EXPECT_FALSE(d.AddSample(0.95f));  // average 0.275, threshold 0.965625
}

TEST_F(AnalyzerTest, RhythmGradesAfterTenSamplesAndSixUnevenGradings)
{
    TDeviationMeter m;
    EXPECT_EQ(m.AverageDeviation(), 100);
    for (int i = 0; i < 9; ++i)
        m.AddSample(0.2f);
    EXPECT_EQ(m.CurrentGrade(), 0);
    m.AddSample(0.2f);
    EXPECT_EQ(m.CurrentGrade(), 1);
    EXPECT_EQ(m.AverageDeviation(), 100);  // perfectly even

    TDeviationMeter u;
    int firstTwo = -1;
    for (int i = 0; i < 60 && firstTwo < 0; ++i) {
        u.AddSample(i % 2 ? 0.05f : 1.0f);
        if (u.CurrentGrade() == 2)
            firstTwo = u.ProblemHits();
    }
    EXPECT_EQ(firstTwo, 6);
}

TEST_F(AnalyzerTest, KeystrokesStartTheClockAndRecordKeys)
{
    EXPECT_FALSE(Analyzer_CharPressed(u'a', 0, 1));
    EXPECT_TRUE(a.TypingTimer.Running());
    EXPECT_TRUE(Analyzer_CharPressed(u' ', 0, 1));
    EXPECT_FALSE(Analyzer_CharPressed(u',', 0, 1));  // mode 1: only blanks end words
    EXPECT_TRUE(Analyzer_CharPressed(u',', 0, 0));
    EXPECT_EQ(a.Word.Str_Word, QStringLiteral("a,"));
    Analyzer_CharPressed(QChar(8), 0, 1);
    EXPECT_EQ(a.Word.Str_Word, QStringLiteral("a"));

    // A timed keystroke is a sample; typed after a backspace it is also an error. The euro
    // sign counts under its code-page byte only.
    Analyzer_CharPressed(QChar(0x20AC), 200, 1);
    EXPECT_EQ(keys.Counters(QChar(0x20AC)).TmSampleHits, 2);
    EXPECT_EQ(keys.Counters(QChar(0x20AC)).TmErrorHits, 1);
    EXPECT_TRUE(keys.Dictionary().empty());
}

TEST_F(AnalyzerTest, SlowKeystrokeInsideAWordIsAnError)
{
    for (int i = 0; i < 10; ++i)
        Analyzer_CharPressed(u'f', 200, 1);  // 0.2 units each
    Analyzer_CharPressed(u'j', 1000, 1);
    EXPECT_EQ(keys.Counters(u'j').TmErrorHits, 1);
    EXPECT_EQ(a.Word.RhythmProblemIndex, 1);
    // Not on a word's first letter.
    a.Word.clear();
    Analyzer_CharPressed(u'x', 5000, 1);
    EXPECT_EQ(keys.Counters(u'x').TmErrorHits, 0);
    EXPECT_EQ(a.Word.RhythmProblemIndex, 0);
}

TEST_F(AnalyzerTest, EndWordCountsWordsAndProblemIndex)
{
    struct Case {
        const char *o, *t;
        int percent, problem;
    } cases[] = {{"house", "house", 0, 0},   {"house", "hous", 20, 3}, {"house", "House", 10, 2},
                 {"form", "from", 25, 4},    {"cat", "caat", 33, 5},   {"abc", "xyz", 100, 0}};
    for (const Case &c : cases) {
        Analyzer_Reset();
        EXPECT_EQ(Analyzer_EndWord(QString::fromLatin1(c.o), QString::fromLatin1(c.t)), c.percent) << c.t;
        EXPECT_EQ(a.Word.AccuracyProblemIndex, c.problem) << c.t;
        EXPECT_EQ(a.EfficiencyInfo.WordErrors, c.percent > 0 ? 1 : 0);
        EXPECT_EQ(a.EfficiencyInfo.GrossTyping, qint64(std::min(strlen(c.o), strlen(c.t)) + 1));
        EXPECT_TRUE(a.Word.Str_Word.isEmpty());
    }
    Analyzer_Reset();
    EXPECT_EQ(Analyzer_EndWord(QString(), QStringLiteral("x")), 0);
    EXPECT_EQ(a.EfficiencyInfo.TypedWords, 1);
    EXPECT_EQ(a.EfficiencyInfo.GrossTyping, 0);
}

TEST_F(AnalyzerTest, AdviceUsesTheDifficultKeysAsAGrade)
{
    // Without difficult keys that area is mastered, so it is never the weakest.
    EXPECT_FLOAT_EQ(TStudyingTip::DifficultKeysGrade(nullptr), 4);
    EXPECT_FLOAT_EQ(TStudyingTip::DifficultKeysGrade(&keys), 4);
    // Accuracy 100, speed 270: nothing is weak, the fallback is speed (76..79).
    EXPECT_EQ(TStudyingTip::GetTipText(100, 270, &keys), QStringLiteral("[76][77][79]"));
    // Weak accuracy with fair speed.
    EXPECT_EQ(TStudyingTip::GetTipText(50, 150, &keys), QStringLiteral("[50][53][55][56]"));
    // Weak speed, good accuracy: A = (4 + 4 + 4 + 0.5) / 4 >= 3.
    EXPECT_EQ(TStudyingTip::GetTipText(100, 60, &keys), QStringLiteral("[70][71][72][74][75]"));
    // Keys with 25 % errors: index 100 gives grade 0, the weakest area.
    TKeyCounters c;
    c.TotalHits = 40;
    c.SampleHits = 8;
    c.ErrorHits = 2;
    keys.SetCounters(u'q', c);
    EXPECT_FLOAT_EQ(TStudyingTip::DifficultKeysGrade(&keys), 0);
    EXPECT_EQ(TStudyingTip::GetTipText(100, 150, &keys), QStringLiteral("[64][65][67][69]"));
    // The advice is empty when nothing is weak and the fallback's weight is below 2.
    TDifficultKeys clean;
    EXPECT_EQ(TStudyingTip::GetTipText(65, 102, &clean), QString());
}

TEST(KeyInterval, UnitIsOneHundredThousandthDayTimesThousand)
{
    EXPECT_EQ(ErrorFactorOf(3, nullptr), 3);
    EXPECT_EQ(ErrorFactorOf(0, nullptr), 5);
    EXPECT_DOUBLE_EQ(kKeyIntervalUnitMs, 0.864);
    // Truncated and exact: whole 1/100000 days stay whole, a backward tick is no interval.
    const std::pair<qint64, int> cases[] = {{864, 1000}, {0, 0}, {1, 1}, {200, 231}, {4320, 5000}, {4321, 5001},
                                            {-5, 0}};
    for (const auto &[ms, units] : cases)
        EXPECT_EQ(KeyIntervalFromMs(ms), units) << ms;
}

}  // namespace
