// Bubbles' rules on the fake clock: points, level, speeds, lanes and the end of a game.
#include "BubblesCore.h"
#include "GameTestSupport.h"

#include <QSet>

#include <cmath>

using namespace kv;

namespace {

class BubblesTest : public kvtest::GameWorld {
protected:
    // Puts a live bubble of style into lane 0 carrying c, at height y.
    void Place(QChar c, int style = 1, double y = 200, int lane = 0)
    {
        // Place writes the lane's slot directly and marks its character in charsInUse, so Key can
        // find the bubble without waiting for the core to release one.
        Tbubble &b = core.bubbleList[lane];
        b.Enable(1);
        b.Style = style;
        b.y = y;
        b.Char = c;
        core.charsInUse[lane] = c;
    }
    // Ticks every 15 ms until pred holds or limit ticks passed; answers the ticks done.
    template <class Pred>
    int TickUntil(Pred pred, int limit = 100000)
    {
        int n = 0;
        // The predicate is checked before each tick, so a predicate that already holds costs no
        // ticks and the count returned is 0.
        while (!pred() && n < limit) {
            clock.Advance(15);
            core.Tick();
            ++n;
        }
        return n;
    }
    BubblesCore core;
};

TEST_F(BubblesTest, PointsOfABurstByStyleAndCharacterCount)
{
    // Each case runs a fresh Setup, so Level and Points start over. With 8 characters the three
    // styles give 0, 1 and 2 points; with 13 they give 5, 10 and 15; 11 characters at style 3 give
    // 5.
    const struct {
        const char *chars;
        int style;
        int points;
    } cases[] = {
        {"asdfjkl;", 1, 0}, {"asdfjkl;", 2, 1}, {"asdfjkl;", 3, 2},
        {"asdfjkl;ghqwe", 1, 5}, {"asdfjkl;ghqwe", 2, 10}, {"asdfjkl;ghqwe", 3, 15},
        {"asdfjkl;ghq", 3, 5},
    };
    for (const auto &c : cases) {
        core.Setup(650, 419, QString::fromLatin1(c.chars));
        Place(u'a', c.style);
        EXPECT_TRUE(core.Key(u'a'));
        EXPECT_EQ(core.Points, c.points) << c.chars << " style " << c.style;
        // A burst frees the lane: the bubble dies and the lane's charsInUse entry goes back to
        // '\n', the mark of a free lane.
        EXPECT_FALSE(core.bubbleList[0].Alive);
        EXPECT_EQ(core.charsInUse[0], u'\n');
    }
}

TEST_F(BubblesTest, WrongKeysCostTwiceTheLevelButNeverBelowZero)
{
    core.Setup(650, 419, QStringLiteral("asdf"));
    // After Setup the level is 1, so a wrong key costs 2: 3 drops to 1, then the second miss would
    // reach -1 and is held at 0.
    core.Points = 3;
    EXPECT_FALSE(core.Key(u'x'));
    EXPECT_EQ(core.Points, 1);
    EXPECT_TRUE(core.LastWasError);
    core.Key(u'x');
    EXPECT_EQ(core.Points, 0);
    EXPECT_EQ(core.WrongKeys, 2);
}

TEST_F(BubblesTest, BaseSpeedRoundsHalvesToEven)
{
    const struct {
        float level;
        double speed;
    } cases[] = {{1, 0.6}, {2, 0.8}, {2.6875f, 0.8}, {10, 2.2}, {40, 2.6}, {0, 0.4}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(BubblesCore::BaseSpeed(c.level), c.speed) << c.level;
}

TEST_F(BubblesTest, TenBottomHitsReachLevelTwo)
{
    core.Setup(650, 419, QStringLiteral("asdf"));
    // Each burst is at height 419, the bottom of a 419-high field; one such hit lifts a fresh
    // level from 1 to 1.1, so ten reach 2.
    for (int i = 0; i < 10; ++i) {
        Place(u'a', 1, 419);
        ASSERT_TRUE(core.Key(u'a'));
    }
    EXPECT_NEAR(core.Level, 2.0, 1e-5);
    EXPECT_NEAR(core.CreateInterval, 1.5 - 0.95 / 9, 1e-5);
    // The next bubble rises 0.6 pixels per tick.
    clock.Advance(2000);
    core.Tick();
    const auto due = core.DueBubbles();
    ASSERT_EQ(due.size(), 1u);
    const Tbubble &b = *due.front();
    // Only style 1 is checked for the per-tick rise, because the other styles move faster; the
    // check after it covers every style.
    if (b.Style == 1) {
        const double y = b.y;
        clock.Advance(15);
        core.Tick();
        EXPECT_NEAR(y - b.y, 0.6, 1e-9);
    }
    // Dividing out the style factor (1.6 for style 3, 1.3 for style 2) must leave the base speed
    // of level 2.
    EXPECT_NEAR(b.speed / (b.Style == 3 ? 1.6 : b.Style == 2 ? 1.3 : 1), 0.8, 1e-9);
}

TEST_F(BubblesTest, LevelStepsByHitHeight)
{
    const struct {
        double height;
        float level;
    } cases[] = {{419, 1.1f}, {419 - 79, 1.2975f}, {419 - 80, 1.03f}, {419 - 119, 1.03f}, {419 - 120, 1.008f}, {-30, 1.008f}};
    for (const auto &c : cases) {
        core.Setup(650, 419, QStringLiteral("asdf"));
        core.AdaptLevel(c.height);
        EXPECT_NEAR(core.Level, c.level, 1e-5) << c.height;
    }
}

TEST_F(BubblesTest, SixthLossEndsTheGameWithinItsTick)
{
    core.Setup(650, 419, QStringLiteral("abcdefghij"));
    // Eight bubbles about to leave: only six may be lost.
    for (int lane = 0; lane < 8; ++lane)
        Place(QChar(u'a' + lane), 1, -39.9, lane);
    clock.Advance(15);
    EXPECT_FALSE(core.Tick());
    EXPECT_TRUE(core.Over);
    EXPECT_EQ(core.BubblesDied, 6);
    // Lane 6's bubble survives, so the tick stops handling lanes as soon as the sixth loss is
    // counted.
    EXPECT_TRUE(core.bubbleList[6].Alive) << "nothing moves after the sixth loss";
    clock.Advance(15);
    EXPECT_FALSE(core.Tick());
    EXPECT_EQ(core.BubblesDied, 6);
    const int points = core.Points;
    // 'g' is the character of the still-living lane 6 bubble, so the refusal comes from the game
    // being over and not from a missing target.
    EXPECT_FALSE(core.Key(u'g'));
    EXPECT_EQ(core.Points, points);
}

TEST_F(BubblesTest, TenCharactersGiveTenDistinctLanes)
{
    // A field 100000 pixels high keeps every bubble on screen, so lanes only fill and never free
    // while the ten characters are handed out.
    core.Setup(650, 100000, QStringLiteral("0123456789"));
    TickUntil([&] { return core.charsInUse.count(u'\n') == 0; });
    ASSERT_EQ(core.charsInUse.count(u'\n'), 0);
    EXPECT_EQ(QSet<QChar>(core.charsInUse.begin(), core.charsInUse.end()).size(), 10);
    for (int lane = 0; lane < 10; ++lane) {
        // Lanes are 64 pixels apart with a 5 pixel margin: lane 3 sits at x = 197.
        EXPECT_EQ(core.bubbleList[lane].x, lane * 64 + 5);
        EXPECT_EQ(core.bubbleList[lane].Size, 40);
    }
}

TEST_F(BubblesTest, RemoteSessionsUseSize39)
{
    // The fourth Setup argument marks a remote session, and it shrinks the bubbles from 40 to 39.
    core.Setup(650, 419, QStringLiteral("ab"), true);
    TickUntil([&] { return core.Released > 0; });
    EXPECT_EQ(core.DueBubbles().front()->Size, 39);
}

TEST_F(BubblesTest, WallClockSetBackStillReleasesBubbles)
{
    // Local time goes back an hour (summer time ends); the tick counter goes on.
    struct BackClock : IClock {
        FakeClock *ticks;
        qint64 TickMs() const override { return ticks->TickMs(); }
        // Now is counted in days, so 1/24 is one hour behind the fake clock, while TickMs stays in
        // step with it.
        double Now() const override { return ticks->Now() - 1.0 / 24; }
    } back;
    back.ticks = &clock;
    core.Setup(650, 419, QStringLiteral("asdf"));
    IClock *old = SetClock(&back);
    // The limit of 1000 ticks is 15 s of fake time. Reaching 3 releases before it shows that
    // releases follow TickMs and not the wall clock.
    const int ticks = TickUntil([&] { return core.Released >= 3; }, 1000);
    SetClock(old);
    EXPECT_EQ(core.Released, 3);
    EXPECT_LT(ticks, 1000);
}

TEST_F(BubblesTest, EmptyCharacterSetReportsOnceAndReleasesNothing)
{
    core.Setup(650, 419, QString());
    // The predicate never holds, so this runs the full 2000 ticks, giving the core many chances to
    // report the empty set again.
    TickUntil([] { return false; }, 2000);
    EXPECT_EQ(core.Released, 0);
    // errors comes from the GameWorld fixture. A single -501 entry means the fault is reported
    // only once.
    EXPECT_EQ(errors, QList<int>{-501});
    EXPECT_FALSE(core.BobList.empty()) << "the background still lives";
}

TEST_F(BubblesTest, StylesComeInTheirShares)
{
    core.Setup(650, 419, QStringLiteral("asdfjkl"));
    // Indexed by Style, which runs 1 to 3, so styles[0] is unused.
    int styles[4] = {};
    for (int i = 0; i < 3000; ++i) {
        // 1800 ms per step is long enough for at least one release. Bursting each due bubble at
        // once frees its lane, so the lanes never all fill.
        clock.Advance(1800);
        core.Tick();
        for (const Tbubble *b : core.DueBubbles()) {
            ++styles[b->Style];
            core.Key(b->Char);
        }
    }
    EXPECT_NEAR(styles[1] / 3000.0, 0.70, 0.03);
    EXPECT_NEAR(styles[2] / 3000.0, 0.22, 0.03);
    EXPECT_NEAR(styles[3] / 3000.0, 0.08, 0.02);
}

}  // namespace
