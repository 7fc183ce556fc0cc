// The pipe game's rules on the fake clock: levels, water, leaks, keys and winnable boards.
#include "GameTestSupport.h"
#include "PipeCore.h"

#include <cmath>

using namespace kv;
using O = TPipeOrientation;

namespace {

class PipeTest : public kvtest::GameWorld {
protected:
    // Ticks of tickMs until the cell has passed its water; the elapsed ms.
    qint64 FillTime(TPipeCell *cell, int tickMs)
    {
        qint64 ms = 0;
        while (!cell->FlowChecked && ms < 20000) {
            clock.Advance(tickMs);
            ms += tickMs;
            core.Tick();
        }
        return ms;
    }
    // A hand-made board of the given keys only (level 1: no decoys), all cells as set below.
    void Board(const QString &keys)
    {
        core.CurrentLevel = 1;
        core.LevelKeys = keys;
        core.CreateLevel();
        core.LinkNeighbours();
        core.FirstCell = core.CellForKey(keys.front());
        core.GameStarted = true;
        core.RestartFlowClock();
    }
    TPipeCell *Set(QChar key, TPipeType type, O o, int variation = 0)
    {
        TPipeCell *c = core.CellForKey(key);
        c->PipeType = type;
        c->Orientation = o;
        c->RandomTileVariation = variation;
        c->UpdateOpenings();
        return c;
    }
    PipeCore core;
};

TEST_F(PipeTest, SpeedFollowsTheLevel)
{
    const int cases[][2] = {{1, 2}, {9, 2}, {10, 3}, {19, 3}, {20, 4}, {21, 4}, {22, 6}, {30, 8}};
    for (const auto &c : cases) {
        core.InitializeLevel(c[0]);
        EXPECT_EQ(core.WaterFlowSpeed, c[1]) << "level " << c[0];
    }
}

TEST_F(PipeTest, LevelOneEntersAFromAboveAndKeepsItsFirstTwoCells)
{
    for (quint32 seed = 1; seed <= 10; ++seed) {
        random = SeededRandom(seed);
        core.InitializeLevel(1);
        TPipeCell *a = core.CellForKey(u'a'), *s = core.CellForKey(u'S');
        ASSERT_EQ(core.FirstCell, a);
        EXPECT_EQ(a->PipeType, TPipeType::ptCorner);
        EXPECT_EQ(a->Orientation, O::poTopRight);
        EXPECT_EQ(s->PipeType, TPipeType::ptStraight);
        EXPECT_EQ(s->Orientation, O::poHorizontal);
        EXPECT_FALSE(core.CellForKey(u'P')->IsActive) << "no decoys at level 1";
        clock.Advance(16);
        core.Tick();
        ASSERT_EQ(core.ActiveWaterCells.size(), 1u);
        EXPECT_TRUE(a->HasWater);
    }
}

TEST_F(PipeTest, BridgesAndGaps)
{
    // H and U of level 12 meet only through J; the full string's gaps after 0 and P stay.
    core.InitializeLevel(12);
    EXPECT_EQ(core.LevelKeys, QStringLiteral("ASDXCVFRTGYHJU"));
    EXPECT_EQ(core.Gaps(), 2) << "D-X and G-Y: their bridges C and H are level keys";
    EXPECT_TRUE(core.CellForKey(u'J')->IsActive);
    for (int level : {23, 40}) {
        core.InitializeLevel(level);
        EXPECT_EQ(core.LevelKeys, PipeGrid::LevelKeys(23));
        EXPECT_EQ(core.Gaps(), 2);
    }
}

TEST_F(PipeTest, KeysTurnScoreAndSetTheSpeed)
{
    core.InitializeLevel(1);
    TPipeCell *p = core.CellForKey(u'P'), *k = core.CellForKey(u'K');
    const O pBefore = p->Orientation;
    // "p" is no level key: it turns, but scores nothing.
    EXPECT_EQ(core.Key(u'p', false), PipeCore::KeyResult::Turned);
    EXPECT_NE(p->Orientation, pBefore);
    EXPECT_EQ(core.Points, 0);
    EXPECT_EQ(core.LastCellPressed, p);
    // A dry level key scores; Shift turns the other way.
    const int angle = k->GetRotationAngle();
    core.Key(u'k', false);
    core.Key(u'K', true);
    EXPECT_EQ(k->GetRotationAngle(), angle);
    EXPECT_EQ(core.Points, 2);

    const int speeds[] = {4, 6, 8, 10, 12, 12};
    for (int want : speeds) {
        core.Key(u' ', false);
        EXPECT_EQ(core.WaterFlowSpeed, want);
    }
    core.Key(u'\b', false);
    EXPECT_EQ(core.WaterFlowSpeed, 2);

    // A cell with water still turns, but scores nothing.
    clock.Advance(16);
    core.Tick();
    core.Key(u'a', false);
    EXPECT_EQ(core.Points, 2);
    EXPECT_EQ(core.FirstCell->Orientation, O::poRightBottom);

    core.End();
    EXPECT_EQ(core.Key(u'k', false), PipeCore::KeyResult::Ignored);
    EXPECT_EQ(core.Key(u' ', false), PipeCore::KeyResult::Ignored);
    EXPECT_EQ(core.Points, 2);
    EXPECT_EQ(core.WaterFlowSpeed, 2);
}

TEST_F(PipeTest, ACellTakesFourOverSpeedSecondsAtAnyTickRate)
{
    const struct {
        int speed;
        qint64 ms;
    } cases[] = {{2, 2000}, {3, 1333}, {4, 1000}, {6, 667}, {12, 333}};
    for (const auto &c : cases)
        for (int tick : {16, 20, 25}) {
            core.InitializeLevel(1);
            core.WaterFlowSpeed = c.speed;
            const qint64 ms = FillTime(core.FirstCell, tick);
            EXPECT_LE(std::abs(ms - c.ms), tick) << "speed " << c.speed << " at " << tick << " ms";
        }
}

TEST_F(PipeTest, ALeakEndsTheLevelOnlyWhenTheOtherWaterStops)
{
    // A splits down to Z (a dead end) and right along S to D, whose way on is shut.
    Board(QStringLiteral("ASDF"));
    Set(u'A', TPipeType::ptTJunction, O::poHorizontal, 90);
    Set(u'Z', TPipeType::ptStraight, O::poVertical)->IsActive = true;
    Set(u'S', TPipeType::ptStraight, O::poHorizontal);
    Set(u'D', TPipeType::ptStraight, O::poHorizontal);
    Set(u'F', TPipeType::ptStraight, O::poVertical);
    FillTime(core.CellForKey(u'Z'), 16);
    EXPECT_TRUE(core.CellForKey(u'Z')->IsLeaking);
    EXPECT_FALSE(core.GameOver) << "S still fills";
    FillTime(core.CellForKey(u'D'), 16);
    EXPECT_TRUE(core.CellForKey(u'D')->IsLeaking);
    EXPECT_TRUE(core.GameOver);
    EXPECT_EQ(core.LevelsLost, 1);
}

TEST_F(PipeTest, WinScoresAndEnterBuildsTheNextLevelWithAFreshFlowClock)
{
    Board(QStringLiteral("AS"));
    Set(u'A', TPipeType::ptCorner, O::poTopRight);
    Set(u'S', TPipeType::ptStraight, O::poHorizontal);
    FillTime(core.CellForKey(u'S'), 16);
    ASSERT_TRUE(core.GameWon);
    EXPECT_EQ(core.Points, 3 * 2 * 1);
    // Letters and Space do nothing now; Enter builds level 2.
    EXPECT_EQ(core.Key(u'a', false), PipeCore::KeyResult::Ignored);
    EXPECT_EQ(core.Key(u' ', false), PipeCore::KeyResult::Ignored);
    clock.Advance(60000);
    EXPECT_EQ(core.Key(u'\r', false), PipeCore::KeyResult::NextLevel);
    EXPECT_EQ(core.CurrentLevel, 2);
    EXPECT_FALSE(core.GameWon);
    clock.Advance(16);
    core.Tick();
    ASSERT_FALSE(core.ActiveWaterCells.empty());
    EXPECT_NEAR(core.FirstCell->WaterFlowProgress, 0.8, 1e-9) << "a level's first update counts 16 ms";
}

TEST_F(PipeTest, AHelperCornerAlwaysOpensAndTurns)
{
    Board(QStringLiteral("A"));
    for (int o = 0; o < 6; ++o) {
        TPipeCell *c = core.CellForKey(u'M');
        c->IsActive = false;
        c->PipeType = TPipeType::ptStraight;
        c->Orientation = O(o);
        core.MakeHelper(c);
        EXPECT_TRUE(c->IsActive);
        EXPECT_EQ(c->PipeType, TPipeType::ptCorner);
        EXPECT_EQ(int(c->OpenToLeft) + int(c->OpenToRight) + int(c->OpenToTop) + int(c->OpenToBottom), 2) << o;
        const O before = c->Orientation;
        c->RotateClockwise();
        EXPECT_NE(c->Orientation, before) << o;
    }
}

// Every level as built and scrambled has a route from the inlet to the outlet; found by an
// exhaustive search, checked step by step, then played to the win by turning its cells.
TEST_F(PipeTest, EveryLevelIsWinnable)
{
    for (int level = 1; level <= 23; ++level)
        for (quint32 seed = 1; seed <= 20; ++seed) {
            random = SeededRandom(seed);
            core.InitializeLevel(level);
            const auto route = core.FindRoute();
            ASSERT_FALSE(route.empty()) << "level " << level << " seed " << seed;
            EXPECT_EQ(route.front().cell, core.FirstCell);
            EXPECT_EQ(route.front().in, TPipeSide::Top);
            EXPECT_EQ(route.back().cell, core.LastCell());
            EXPECT_EQ(route.back().out, TPipeSide::Right);
            for (size_t i = 0; i + 1 < route.size(); ++i) {
                const TPipeCell *a = route[i].cell, *b = route[i + 1].cell;
                EXPECT_TRUE(b->IsActive);
                EXPECT_EQ(std::abs(a->GridX - b->GridX) + std::abs(a->GridY - b->GridY), 1);
            }
            if (seed > 3)
                continue;
            for (int tick = 0; tick < 20000 && !core.GameWon && !core.GameOver; ++tick) {
                const QString key = core.DueKey();
                if (!key.isEmpty())
                    core.Key(key.front(), false);
                clock.Advance(16);
                core.Tick();
            }
            EXPECT_TRUE(core.GameWon) << "level " << level << " seed " << seed;
        }
}

}  // namespace
