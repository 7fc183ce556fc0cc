// The ABC game's rules on the fake clock: order, points, time, placing and pauses.
#include "AbcCore.h"
#include "GameTestSupport.h"

#include <cstdlib>

using namespace kv;

namespace {

// The 26 lowercase letters: the alphabet given to Setup in every test, and the sequence in some.
const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

class AbcTest : public kvtest::GameWorld {
protected:
    // A 700 by 419 field; the sequence is what must be typed, in order.
    void Begin(const QString &sequence)
    {
        core.Setup(700, 419, sequence, kAlphabet);
        core.Start();
    }
    // Steps the fake clock in 30 ms ticks and rounds ms up to whole ticks: TickFor(1000) runs 34
    // ticks, 1020 ms.
    void TickFor(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 30) {
            clock.Advance(30);
            core.Tick();
        }
    }
    AbcCore core;
};

TEST_F(AbcTest, MaxScoreAndBubbleSizeFollowTheSequence)
{
    // Longer sequences get smaller bubbles: 26 letters give size 40 and at most 100 points, 50
    // characters give size 25 and 150, and 3 characters give size 54 and 150.
    const struct {
        QString sequence;
        int maxScore;
        int size;
    } cases[] = {
        {kAlphabet, 100, 40},
        {AbcCore::kPi, 120, 28},
        {QStringLiteral("asdfjkl;ghqwertyuiopzxcvbnm,.A"), 150, 38},  // 30 characters: 37.5 to even
        {kAlphabet + kAlphabet.left(24), 150, 25},
        {QStringLiteral("abc"), 150, 54},
    };
    for (const auto &c : cases) {
        Begin(c.sequence);
        EXPECT_EQ(core.maxScore, c.maxScore) << c.sequence.toStdString();
        EXPECT_EQ(AbcCore::BubbleSize(int(c.sequence.size())), c.size) << c.sequence.toStdString();
        // bubbleList holds one entry per character as soon as the game starts.
        EXPECT_EQ(core.bubbleList.size(), size_t(c.sequence.size()));
    }
}

TEST_F(AbcTest, RepeatedCharactersCountOnlyAtTheirTurn)
{
    Begin(AbcCore::kPi);
    // "314159...": the second 1 is not due while the 3 is, nor is a 5 before its turn.
    EXPECT_EQ(core.Key(u'1'), AbcCore::KeyResult::Wrong);
    EXPECT_EQ(core.Key(u'3'), AbcCore::KeyResult::Hit);
    EXPECT_EQ(core.Key(u'1'), AbcCore::KeyResult::Hit);
    EXPECT_EQ(core.Key(u'1'), AbcCore::KeyResult::Wrong);
    EXPECT_EQ(core.Key(u'4'), AbcCore::KeyResult::Hit);
    EXPECT_EQ(core.Key(u'1'), AbcCore::KeyResult::Hit);
    // After 3, 1, 4, 1 the character at index 4 is due; index 3 is burst and index 4 carries style
    // 4, the mark of the next to type.
    EXPECT_EQ(core.g_nextToPress, 5);
    EXPECT_FALSE(core.bubbleList[3].Alive);
    EXPECT_EQ(core.bubbleList[4].Style, 4);
    // Three hits at once: 120 each; two wrong keys at 0 and at 240.
    EXPECT_EQ(core.Points, 120 + 120 - 100 + 120 + 120);
    EXPECT_EQ(core.WrongKeys, 2);
}

TEST_F(AbcTest, PointsDecayWithRunningTimeAndWrongKeysStopAtZero)
{
    Begin(kAlphabet);
    // At 45 s a correct key is worth 50, half of 100, as 100 * (1 - 45 / 90) gives.
    clock.Advance(45000);
    core.Key(u'a');
    EXPECT_EQ(core.Points, 50);
    // A wrong key takes 100 from 50, but the total stops at 0.
    core.Key(u'z');
    EXPECT_EQ(core.Points, 0);
    core.Points = 200;
    // 45 + 54 = 99 s: 100 * (1 - 99 / 90) = -10, so a correct key lowers the points by 10.
    clock.Advance(54000);  // 99 s: a correct key now costs
    core.Key(u'b');
    EXPECT_EQ(core.Points, 200 - 10);
}

TEST_F(AbcTest, KeyBeforeItsBubbleIsPlacedCountsAndTheBubbleStaysBurst)
{
    Begin(QStringLiteral("abcd"));
    // No tick has run yet, so no bubble is placed.
    ASSERT_EQ(core.g_createNext, 0);
    EXPECT_EQ(core.Key(u'a'), AbcCore::KeyResult::Hit);
    EXPECT_EQ(core.Key(u'b'), AbcCore::KeyResult::Hit);
    TickFor(1000);
    // After 34 ticks all four are placed, and the two already typed stay burst.
    EXPECT_EQ(core.g_createNext, 4);
    EXPECT_FALSE(core.bubbleList[0].Alive);
    EXPECT_FALSE(core.bubbleList[1].Alive);
    // The next to type is the one marked, though it was placed after the keys.
    EXPECT_EQ(core.bubbleList[2].Style, 4);
    EXPECT_EQ(core.bubbleList[3].Style, 2);
}

TEST_F(AbcTest, BubblesArePlacedClockwiseFromTheTopEveryTenthOfAUnit)
{
    Begin(QStringLiteral("abcd"));
    // At 86 ms no bubble is placed; one more millisecond places the first.
    clock.Advance(86);
    core.Tick();
    EXPECT_EQ(core.g_createNext, 0);
    clock.Advance(1);
    core.Tick();
    ASSERT_EQ(core.g_createNext, 1);
    // h = 3: the top of the circle, then right, bottom, left.
    const double expected[4][2] = {{350, 5}, {535, 190}, {350, 375}, {165, 190}};
    TickFor(1000);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(core.bubbleList[size_t(i)].x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(core.bubbleList[size_t(i)].y, expected[i][1]) << i;
        // Four characters get size 54, the same as the three of "abc" in the size table.
        EXPECT_EQ(core.bubbleList[size_t(i)].Size, 54);
    }
    EXPECT_EQ(core.bubbleList[0].Style, 4);
}

TEST_F(AbcTest, TheLastKeyEndsTheGameAndFixesTheTime)
{
    Begin(QStringLiteral("ab"));
    // 83 s, then 45 ms more, so 83045 ms are running when the last key comes.
    clock.Advance(83000);
    core.Key(u'a');
    const int points = core.Points;
    clock.Advance(45);
    EXPECT_EQ(core.Key(u'b'), AbcCore::KeyResult::Last);
    // The key that ends the game adds no points.
    EXPECT_EQ(core.Points, points);
    clock.Advance(29);  // the next tick comes later
    core.Tick();
    // The time stays where the last key fixed it; the 29 ms and the tick after them are not
    // counted.
    EXPECT_EQ(core.RunningMs(), 83045);
    EXPECT_EQ(AbcCore::TimeText(core.RunningMs()), QStringLiteral("01:23.045"));
    // After the end keys change nothing.
    EXPECT_EQ(core.Key(u'x'), AbcCore::KeyResult::Ignored);
    EXPECT_EQ(core.Points, points);
    EXPECT_EQ(core.WrongKeys, 0);
}

TEST_F(AbcTest, TimeTextTable)
{
    const struct {
        qint64 ms;
        const char *text;
    } cases[] = {{0, "00:00.000"}, {83045, "01:23.045"}, {599999, "09:59.999"}, {6000000, "100:00.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(AbcCore::TimeText(c.ms), QLatin1String(c.text)) << c.ms;
}

TEST_F(AbcTest, APauseCountsNeitherTimeNorPointDecay)
{
    Begin(kAlphabet);
    clock.Advance(9000);
    core.Pause();
    clock.Advance(10000);
    core.Resume();
    // The 10 s between Pause and Resume are not counted.
    EXPECT_EQ(core.RunningMs(), 9000);
    core.Key(u'a');
    EXPECT_EQ(core.Points, 90);  // 100 * (1 - 9 / 90)
}

TEST_F(AbcTest, AnEmptySequenceMakesNoBubbles)
{
    // With an empty sequence, 100 ticks place no bubble, every key is wrong and the game never
    // counts as over.
    Begin(QString());
    TickFor(3000);
    EXPECT_TRUE(core.bubbleList.empty());
    EXPECT_EQ(core.g_createNext, 0);
    EXPECT_EQ(core.Key(u'a'), AbcCore::KeyResult::Wrong);
    EXPECT_FALSE(core.Over);
}

TEST_F(AbcTest, DecorativeBubblesDriftFromTheCentreAndLeave)
{
    Begin(kAlphabet);
    // Ten ticks are enough for decorative bubbles to appear.
    TickFor(300);
    ASSERT_FALSE(core.BobList.empty());
    for (const Tbubble &b : core.BobList) {
        EXPECT_TRUE(b.Little);
        EXPECT_GE(b.Size, 4);
        EXPECT_LE(b.Size, 8);
        // Both steps are nonzero and at most 3, so every decorative bubble moves.
        EXPECT_TRUE(b.tx != 0 && std::abs(b.tx) <= 3);
        EXPECT_TRUE(b.ty != 0 && std::abs(b.ty) <= 3);
    }
    // 2000 more ticks; bubbles that left the field must be gone from the list, and the count check
    // shows they do not pile up.
    TickFor(60000);
    // Moving at least a pixel a tick from the centre, a bubble leaves within 210 ticks.
    for (const Tbubble &b : core.BobList) {
        EXPECT_GE(b.x, 0);
        EXPECT_LE(b.x, core.Width);
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.y, core.Height);
    }
    // Fewer than 250 remain at once.
    EXPECT_LT(core.BobList.size(), 250u);
}

}  // namespace
