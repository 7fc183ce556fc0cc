// Clouds' rules on the fake clock with fixed text widths: levels, clouds, focus and keys.
#include "CloudsCore.h"
#include "GameTestSupport.h"

#include <QSet>

using namespace kv;

namespace {

class CloudsTest : public kvtest::GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        // Words come as w1, w2, … and are 10 pixels per character wide, matching the WordWidth
        // that Cloud computes. Each problem report is recorded as "word:count".
        core.NextWord = [this] { return QStringLiteral("w%1").arg(++words); };
        core.TextWidth = [](const QString &w) { return int(w.size()) * 10; };
        core.WordProblem = [this](const QString &w, int p) { problems << QStringLiteral("%1:%2").arg(w).arg(p); };
        core.Setup(700, 363);
    }
    TCloud Cloud(TCloudStyle style, const QString &word, int x)
    {
        TCloud c;
        c.Style = style;
        c.Word = word;
        c.WordWidth = int(word.size()) * 10;
        c.X = x;
        // Fixed state lines at 400 and 320 stop a cloud's state from hanging on a random line
        // choice.
        c.State2Loc = 400;
        c.State3Loc = 320;
        return c;
    }
    void Type(const QString &keys)
    {
        for (QChar c : keys)
            core.Key(c);
    }
    CloudsCore core;
    int words = 0;
    QStringList problems;
};

TEST_F(CloudsTest, LevelTable)
{
    const struct {
        double level;
        double speed;
        int gap;
        int interval;
        TCloudFrequency thunder;
    } cases[] = {
        {1, 2.0, 90, 25, TCloudFrequency::cfDense1},  {3.5, 2.2, 85, 22, TCloudFrequency::cfDense1},
        {6, 3.0, 75, 16, TCloudFrequency::cfDense2},  {8, 3.2, 60, 15, TCloudFrequency::cfDense2},
        {9, 3.3, 55, 15, TCloudFrequency::cfDense2},  {11, 3.5, 47, 15, TCloudFrequency::cfDense3},
        {13, 3.5, 40, 15, TCloudFrequency::cfDense3}, {20, 3.5, 40, 15, TCloudFrequency::cfDense3},
        {26, 4.0, 40, 15, TCloudFrequency::cfDense3}, {36, 4.5, 40, 15, TCloudFrequency::cfDense3},
        {51, 5.0, 40, 15, TCloudFrequency::cfDense3}, {0.2, 2.0, 90, 25, TCloudFrequency::cfDense1},
    };
    for (const auto &c : cases) {
        // Each case overwrites the last, so every row is checked on its own terms.
        core.SetLevel(c.level);
        EXPECT_DOUBLE_EQ(core.CloudSpeed, c.speed) << c.level;
        EXPECT_EQ(core.PixelsBetweenClouds, c.gap) << c.level;
        EXPECT_EQ(core.Interval, c.interval) << c.level;
        EXPECT_EQ(core.ThunderFrequency, c.thunder) << c.level;
    }
    EXPECT_EQ(core.Level, 1) << "never below 1";
}

TEST_F(CloudsTest, ThunderGapTable)
{
    using F = TCloudFrequency;
    const struct {
        F f;
        int r, gap;
    } cases[] = {{F::cfAll, 50, 1},    {F::cfDense1, 39, 3}, {F::cfDense1, 40, 4}, {F::cfDense1, 70, 2},
                 {F::cfDense2, 9, 1},  {F::cfDense2, 39, 2}, {F::cfDense2, 40, 3}, {F::cfDense3, 29, 1},
                 {F::cfDense3, 79, 2}, {F::cfDense3, 80, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(CloudsCore::NextThunderCount(c.f, c.r), c.gap) << int(c.f) << " " << c.r;
}

TEST_F(CloudsTest, TheFirstCloudComesAtOnceAsABonusShowingItsWord)
{
    ASSERT_TRUE(core.Tick());
    ASSERT_EQ(core.Clouds.size(), 1u);
    const TCloud &c = core.Clouds[0];
    EXPECT_EQ(c.Style, TCloudStyle::csBonus);
    EXPECT_FALSE(c.Word.isEmpty());
    // The first cloud enters at the right edge (X 700 of a 700 wide field), with its word shown
    // and the focus on it. Its Y keeps it 3 pixels below the top and 4 above the bottom.
    EXPECT_EQ(c.X, 700);
    EXPECT_EQ(c.GetCurrentState(), 3);
    EXPECT_EQ(core.FocusIndex, 0);
    EXPECT_GE(c.Y, 3);
    EXPECT_LE(c.Y + core.CloudHeight(), 363 - 4);
    // The next comes PixelsBetweenClouds pixels later.
    for (int i = 1; i < core.PixelsBetweenClouds; ++i)
        core.Tick();
    EXPECT_EQ(core.Clouds.size(), 1u);
    core.Tick();
    EXPECT_EQ(core.Clouds.size(), 2u);
}

TEST_F(CloudsTest, CatchingScoresByStyleAndLevelAndReportsTheWord)
{
    core.SetLevel(2.5);
    core.Clouds = {Cloud(TCloudStyle::csThunder, "sun", 300), Cloud(TCloudStyle::csBonus, "rain", 300)};
    // 'x' is the wrong key; Space ends "sun". The thunder cloud at level 2 scores 3 letters × 2 =
    // 6.
    Type("sxun ");  // one wrong key, then the word and Space
    EXPECT_EQ(core.Points, 3 * 2);
    ASSERT_EQ(core.Clouds.size(), 1u);
    EXPECT_EQ(core.FocusIndex, 0) << "the focus passes to the next cloud";
    // Caught as it appeared: the level rises by 0.7 - 1.45 a to above 3.
    ASSERT_EQ(int(core.Level), 3);
    Type("rain\r");
    // At level 3 the bonus cloud scores 3 × 3 × 4 letters = 36. Enter ends a word as Space does.
    EXPECT_EQ(core.Points, 6 + 3 * 3 * 4);
    // The one wrong key in "sun" is reported as 2 problems; "rain" was typed clean.
    EXPECT_EQ(problems, (QStringList{"sun:2", "rain:0"}));
    EXPECT_TRUE(core.Clouds.empty());
    EXPECT_EQ(core.FocusIndex, 0);
}

TEST_F(CloudsTest, WrongKeysCostOnlyAboveTwoHundredAndALetterAfterTheWordIsWrong)
{
    core.SetLevel(4);
    core.Clouds = {Cloud(TCloudStyle::csThunder, "ab", 300)};
    core.Points = 200;
    // After "ab" the word is complete without Space or Enter, so 'x' is wrong; at 200 points it
    // costs nothing but still counts as a typing problem.
    Type("abx");
    EXPECT_EQ(core.Points, 200);
    EXPECT_EQ(core.Clouds[0].TypingProblems, 1);
    core.Points = 201;
    Type("y");
    // Above 200 points a wrong key at level 4 costs 8: 201 becomes 193.
    EXPECT_EQ(core.Points, 193);
    EXPECT_EQ(core.Clouds[0].TypingProblems, 2);
}

TEST_F(CloudsTest, SpaceTypesABlankInsideAWordAndMovesTheFocusBeforeIt)
{
    core.Clouds = {Cloud(TCloudStyle::csBonus, "ice cream", 300), Cloud(TCloudStyle::csNormal, QString(), 500)};
    // The focused word's next letter is 'i', so this Space moves the focus to cloud 1. The next
    // Space moves it back, because the empty word has no blank either.
    Type(" ");
    EXPECT_EQ(core.FocusIndex, 1);
    Type(" ");
    EXPECT_EQ(core.FocusIndex, 0);
    // The inner Space types the blank and the trailing Space finishes the word.
    Type("ice cream ");
    EXPECT_EQ(problems, QStringList{"ice cream:0"});
}

TEST_F(CloudsTest, AMissedThunderCloudSlowsDownForSixUnitsAndKeepsTheLevel)
{
    core.SetLevel(3);
    // At X -102 the cloud leaves on the next tick; PixelCounter -1000 keeps any new cloud from
    // spawning meanwhile.
    core.Clouds = {Cloud(TCloudStyle::csThunder, "storm", -102)};
    core.PixelCounter = -1000;  // nothing new comes
    ASSERT_TRUE(core.Tick());
    EXPECT_TRUE(core.Clouds.empty());
    EXPECT_EQ(core.MissedClouds, 1);
    EXPECT_DOUBLE_EQ(core.Level, 3);
    EXPECT_TRUE(core.Breaks);
    // The break lowers level 3's speed of 2.2 by 1, to 1.2, then raises that to 1.5; Interval goes
    // to 25.
    EXPECT_DOUBLE_EQ(core.CloudSpeed, 1.5) << "2.2 - 1, raised to 1.5";
    EXPECT_EQ(core.Interval, 25);
    // The break lasts six units of 864 ms: it still holds 1 ms before 5184 ms and is over at 5184
    // ms, when the level's speed returns.
    clock.Advance(6 * 864 - 1);
    core.Tick();
    EXPECT_TRUE(core.Breaks);
    clock.Advance(1);
    core.Tick();
    EXPECT_FALSE(core.Breaks);
    EXPECT_DOUBLE_EQ(core.CloudSpeed, 2.2);
}

TEST_F(CloudsTest, BackspaceCatchingTheLoneCloudLeavesNoFocusToReadOutside)
{
    core.Tick();
    ASSERT_EQ(core.Clouds.size(), 1u);
    const QString word = core.Clouds[0].Word;
    // Backspace after the whole word catches the cloud, as Space would.
    Type(word + "\b");
    EXPECT_TRUE(core.Clouds.empty());
    // FocusIndex stays 0 while Clouds is empty, so key handling must check the list before it
    // reads the focused cloud.
    EXPECT_EQ(core.FocusIndex, 0);
    Type("a\b\r ");  // nothing to type at: no effect, no fault
    // A bonus cloud at level 1 scores 3 per letter; the keys that followed added nothing.
    EXPECT_EQ(core.Points, 3 * int(word.size()));
    // Setting the counter to the gap makes the next tick spawn a cloud, and the focus, still 0,
    // then points at it.
    core.PixelCounter = core.PixelsBetweenClouds;
    core.Tick();
    ASSERT_EQ(core.Clouds.size(), 1u);
    EXPECT_EQ(core.Focused(), &core.Clouds[0]);
}

TEST_F(CloudsTest, AYoungerCloudLeavingFirstKeepsTheFocusWhereItIs)
{
    core.PixelCounter = -1000;
    // The older cloud's long word makes it wider, so the younger one leaves first.
    core.Clouds = {Cloud(TCloudStyle::csThunder, "extraordinarily", 5), Cloud(TCloudStyle::csNormal, QString(), -102)};
    core.FocusIndex = 0;
    core.Tick();
    ASSERT_EQ(core.Clouds.size(), 1u);
    EXPECT_EQ(core.FocusIndex, 0);
    Type("ex");
    // The focus kept its cloud, so typing carries on in the long word.
    EXPECT_EQ(core.Clouds[0].TypingIndex, 3);
    // A cloud before the focus leaving moves the focus with its cloud.
    core.Clouds = {Cloud(TCloudStyle::csNormal, QString(), -102), Cloud(TCloudStyle::csBonus, "b", 300)};
    core.FocusIndex = 1;
    core.Tick();
    EXPECT_EQ(core.FocusIndex, 0);
    EXPECT_EQ(core.Focused()->Word, "b");
}

TEST_F(CloudsTest, TheSixthMissEndsTheGameAndKeysScoreNothingAfterIt)
{
    core.PixelCounter = -1000;
    // Five misses are already counted, so the leaving thunder cloud is the sixth.
    core.MissedClouds = 5;
    core.Clouds = {Cloud(TCloudStyle::csThunder, "x", -102), Cloud(TCloudStyle::csBonus, "ab", 300)};
    EXPECT_FALSE(core.Tick());
    EXPECT_TRUE(core.Over);
    const int points = core.Points;
    Type("ab ");
    EXPECT_EQ(core.Points, points);
    // After the end, keys neither score nor remove the "ab" cloud, and Tick keeps answering false.
    EXPECT_EQ(core.Clouds.size(), 1u);
    EXPECT_FALSE(core.Tick());
}

}  // namespace

namespace {

TEST_F(CloudsTest, StateLinesKeepToTheirSegmentsAndLongWordsComeEarly)
{
    core.SetLevel(4);  // weights 2/3/2, runs of 2
    // range is one third of the span from StateMaxLine to StateMinLine; each third is one segment.
    const int range = (core.StateMinLine - core.StateMaxLine) / 3;
    const struct {
        int length;
        int lowest;  // the leftmost line allowed
    } cases[] = {{5, core.StateMaxLine}, {9, core.StateMaxLine + range}, {14, core.StateMinLine - range}};
    for (const auto &c : cases) {
        QSet<int> segments;
        for (int i = 0; i < 300; ++i) {
            const int x = core.ChooseStateLine(QString(c.length, u'a'));
            EXPECT_GE(x, c.lowest) << c.length;
            EXPECT_LT(x, core.StateMinLine) << c.length;
            segments << core.CreationSegment;
            // Outside segment 1 a run lasts at most 2 choices.
            EXPECT_LE(core.SegmentCounter, core.CreationSegment == 1 ? 300 : 2);
        }
        // Word lengths over 13 get one segment, over 8 get two, and the rest get three.
        EXPECT_EQ(segments.size(), c.length > 13 ? 1 : c.length > 8 ? 2 : 3) << c.length;
    }
}

}  // namespace
