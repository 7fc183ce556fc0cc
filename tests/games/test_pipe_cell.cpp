// Pipe cells: which ends a piece opens in each rotation, and how the keys turn it.
#include "PipeCell.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

using O = TPipeOrientation;
using T = TPipeType;

// Open sides as "LRTB" letters.
QString Open(const TPipeCell &c)
{
    // The debug string is "<key>: <sides>", as "q: LR" shows, so dropping three characters leaves
    // only the open sides.
    return c.GetDebugString().mid(3);
}

// UpdateOpenings must run after the fields are set, because the open sides are worked out from
// type, orientation and variation.
TPipeCell Cell(T type, O o, int angle = 0)
{
    TPipeCell c(u'a', 0, 0);
    c.PipeType = type;
    c.Orientation = o;
    c.RandomTileVariation = angle;
    c.UpdateOpenings();
    return c;
}

TEST(PipeCell, OpeningsTable)
{
    // Straights and corners take their angle from the orientation, while the T-junction keeps one
    // orientation and takes its sides and angle from the variation, for example 90 giving "RTB".
    const struct {
        T type;
        O o;
        int angle;
        const char *open;
        int tile, rotation;
    } cases[] = {
        {T::ptStraight, O::poHorizontal, 0, "LR", 0, 0},   {T::ptStraight, O::poVertical, 0, "TB", 0, 90},
        {T::ptCorner, O::poTopRight, 0, "RT", 1, 0},       {T::ptCorner, O::poRightBottom, 0, "RB", 1, 90},
        {T::ptCorner, O::poBottomLeft, 0, "LB", 1, 180},   {T::ptCorner, O::poLeftTop, 0, "LT", 1, 270},
        {T::ptTJunction, O::poHorizontal, 0, "LRT", 3, 0}, {T::ptTJunction, O::poHorizontal, 90, "RTB", 3, 90},
        {T::ptTJunction, O::poHorizontal, 180, "LRB", 3, 180}, {T::ptTJunction, O::poHorizontal, 270, "LTB", 3, 270},
        // Another shape's rotation opens nothing.
        {T::ptStraight, O::poTopRight, 0, "", 0, 0},       {T::ptCorner, O::poHorizontal, 0, "", 1, 0},
        {T::ptCorner, O::poVertical, 0, "", 1, 0},
    };
    for (const auto &c : cases) {
        const TPipeCell cell = Cell(c.type, c.o, c.angle);
        EXPECT_EQ(Open(cell), QLatin1String(c.open)) << int(c.type) << "/" << int(c.o) << "/" << c.angle;
        EXPECT_EQ(cell.GetTileIndex(), c.tile);
        EXPECT_EQ(cell.GetRotationAngle(), c.rotation) << int(c.type) << "/" << int(c.o) << "/" << c.angle;
    }
    // A cell made with only a key and a position opens left and right.
    EXPECT_EQ(TPipeCell(u'q', 1, 2).GetDebugString(), "q: LR") << "a new cell is a horizontal straight";
}

TEST(PipeCell, RotationTable)
{
    // Each row gives the start shape and the sides open after one, two, three and four turns in
    // each direction.
    const struct {
        T type;
        O o;
        int angle;
        const char *clockwise[4];   // open sides after each of four turns
        const char *counter[4];
    } cases[] = {
        {T::ptStraight, O::poHorizontal, 0, {"TB", "LR", "TB", "LR"}, {"TB", "LR", "TB", "LR"}},
        {T::ptStraight, O::poLeftTop, 0, {"LR", "TB", "LR", "TB"}, {"LR", "TB", "LR", "TB"}},
        {T::ptCorner, O::poTopRight, 0, {"RB", "LB", "LT", "RT"}, {"LT", "LB", "RB", "RT"}},
        {T::ptCorner, O::poVertical, 0, {"", "", "", ""}, {"", "", "", ""}},
        {T::ptTJunction, O::poHorizontal, 0, {"RTB", "LRB", "LTB", "LRT"}, {"LTB", "LRB", "RTB", "LRT"}},
    };
    for (const auto &c : cases) {
        // ccw is copied before any turn, so both turn from the same start. Four turns bring each
        // back, for example a top-right corner goes RT, RB, LB, LT and back to RT.
        TPipeCell cw = Cell(c.type, c.o, c.angle), ccw = cw;
        for (int i = 0; i < 4; ++i) {
            cw.RotateClockwise();
            ccw.RotateCounterClockwise();
            EXPECT_EQ(Open(cw), QLatin1String(c.clockwise[i])) << int(c.type) << "/" << int(c.o) << " turn " << i;
            EXPECT_EQ(Open(ccw), QLatin1String(c.counter[i])) << int(c.type) << "/" << int(c.o) << " turn " << i;
        }
    }
}

}  // namespace

namespace {

TEST(PipeGrid, CellsAndNeighboursFollowTheFourKeyRows)
{
    PipeGrid grid;
    // The board has 39 cells. Positions past a row's end or outside the rows give null.
    EXPECT_EQ(grid.Cells().size(), 39u);
    EXPECT_EQ(grid.GetCellAtGrid(9, 2), nullptr) << "the third row has nine keys";
    EXPECT_EQ(grid.GetCellAtGrid(10, 0), nullptr);
    EXPECT_EQ(grid.GetCellAtGrid(0, 4), nullptr);
    EXPECT_EQ(grid.GetCellAtGrid(-1, 1), nullptr);
    // Lookup ignores letter case, since "l" finds the cell keyed "L". The neighbour links end at
    // the board's edge, and ";" has no cell.
    TPipeCell *l = grid.GetCellForKey(u'l');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->KeyChar, u'L');
    EXPECT_EQ(l->CellOnRight, nullptr);
    EXPECT_EQ(l->CellOnTop->KeyChar, u'O');
    EXPECT_EQ(l->CellOnBottom->KeyChar, u'.');
    EXPECT_EQ(grid.GetCellForKey(u'P')->CellOnBottom, nullptr) << "no cell below P";
    EXPECT_EQ(grid.GetCellForKey(u'-')->CellOnTop, nullptr);
    EXPECT_EQ(grid.GetCellForKey(u'1')->CellOnLeft, nullptr);
    EXPECT_EQ(grid.GetCellForKey(u';'), nullptr);
}

TEST(PipeGrid, EveryLevelKeyIsOnTheBoard)
{
    PipeGrid grid;
    // Every key of each sampled level must have a cell on the board.
    for (int level : {1, 6, 12, 20, 21, 22, 23, 40}) {
        const QString keys = PipeGrid::LevelKeys(level);
        for (QChar k : keys)
            EXPECT_NE(grid.GetCellForKey(k), nullptr) << level << " " << k.toLatin1();
    }
    EXPECT_EQ(PipeGrid::LevelKeys(1), "asderfghjki");
    // Levels past 23 reuse level 23's keys.
    EXPECT_EQ(PipeGrid::LevelKeys(99), PipeGrid::LevelKeys(23));
    // SameKey pairs the two cases of a letter but not a punctuation key with its shifted sign.
    EXPECT_TRUE(PipeGrid::SameKey(u'a', u'A'));
    EXPECT_FALSE(PipeGrid::SameKey(u',', u'<'));
}

}  // namespace
