/*
 * Models each keyboard key as a pipe piece and the board as a grid of such pieces. A cell's shape
 * and rotation decide which of its four sides are open. Straights and corners rotate by
 * Orientation, T-junctions by RandomTileVariation in degrees. Each rotation ends in
 * UpdateOpenings, so the open flags follow the rotation. PipeGrid builds and owns one cell per key
 * of four fixed rows and links each to its orthogonal neighbours by column and row. It also maps
 * typed characters to cells and supplies each level's key sequence.
 */
#include "PipeCell.h"

#include <algorithm>

namespace kv {

using O = TPipeOrientation;

TPipeCell::TPipeCell(QChar key, int gridX, int gridY) : KeyChar(key), GridX(gridX), GridY(gridY)
{
    // Computes the flags from the default shape and rotation (a horizontal straight), which gives
    // the same left and right openings as the member defaults.
    UpdateOpenings();
}

void TPipeCell::UpdateOpenings()
{
    bool l = false, r = false, t = false, b = false;
    switch (PipeType) {
    case TPipeType::ptStraight:
        if (Orientation == O::poHorizontal)
            l = r = true;
        else if (Orientation == O::poVertical)
            t = b = true;
        break;
    case TPipeType::ptCorner:
        switch (Orientation) {
        case O::poTopRight: t = r = true; break;
        case O::poRightBottom: r = b = true; break;
        case O::poBottomLeft: b = l = true; break;
        case O::poLeftTop: l = t = true; break;
        default: break;
        }
        break;
    case TPipeType::ptTJunction:
        switch (RandomTileVariation) {
        // Each T variation opens three sides; 0 closes bottom, 90 left, 180 top, 270 right.
        case 0: l = t = r = true; break;
        case 90: t = r = b = true; break;
        case 180: r = b = l = true; break;
        case 270: b = l = t = true; break;
        default: break;
        }
        break;
    }
    OpenToLeft = l;
    OpenToRight = r;
    OpenToTop = t;
    OpenToBottom = b;
}

namespace {

bool IsCornerOrientation(O o)
{
    return o != O::poHorizontal && o != O::poVertical;
}

}  // namespace

void TPipeCell::RotateClockwise()
{
    switch (PipeType) {
    case TPipeType::ptStraight:
        // A straight has only two states, so both turning directions toggle it.
        Orientation = Orientation == O::poHorizontal ? O::poVertical : O::poHorizontal;
        break;
    case TPipeType::ptCorner:
        if (IsCornerOrientation(Orientation))
            Orientation = Orientation == O::poLeftTop ? O::poTopRight : O(int(Orientation) + 1);
        break;
    case TPipeType::ptTJunction:
        // A variation that is not a multiple of 90 stays off the four states and keeps opening
        // nothing.
        RandomTileVariation = (RandomTileVariation + 90) % 360;
        break;
    }
    UpdateOpenings();
}

void TPipeCell::RotateCounterClockwise()
{
    switch (PipeType) {
    case TPipeType::ptStraight:
        Orientation = Orientation == O::poHorizontal ? O::poVertical : O::poHorizontal;
        break;
    case TPipeType::ptCorner:
        if (IsCornerOrientation(Orientation))
            Orientation = Orientation == O::poTopRight ? O::poLeftTop : O(int(Orientation) - 1);
        break;
    case TPipeType::ptTJunction:
        // Adding 270 is a quarter turn back without going negative: 0 becomes 270.
        RandomTileVariation = (RandomTileVariation + 270) % 360;
        break;
    }
    UpdateOpenings();
}

int TPipeCell::GetTileIndex() const
{
    switch (PipeType) {
    case TPipeType::ptStraight: return 0;
    case TPipeType::ptCorner: return 1;
    case TPipeType::ptTJunction: return 3;
    }
    return 0;
}

int TPipeCell::GetRotationAngle() const
{
    switch (PipeType) {
    case TPipeType::ptStraight:
        // Agrees with UpdateOpenings: the 0-degree picture turned clockwise by this angle shows
        // the open sides. For example, poBottomLeft draws at 180, the poTopRight picture upside
        // down.
        return Orientation == O::poVertical ? 90 : 0;
    case TPipeType::ptCorner:
        switch (Orientation) {
        case O::poRightBottom: return 90;
        case O::poBottomLeft: return 180;
        case O::poLeftTop: return 270;
        default: return 0;
        }
    case TPipeType::ptTJunction:
        return RandomTileVariation;
    }
    return 0;
}

QString TPipeCell::GetDebugString() const
{
    QString s = QString(KeyChar) + QStringLiteral(": ");
    if (OpenToLeft)
        s += u'L';
    if (OpenToRight)
        s += u'R';
    if (OpenToTop)
        s += u'T';
    if (OpenToBottom)
        s += u'B';
    return s;
}

// Row 2 has nine keys, so that row has no column 9 and the board holds 39 cells.
const char *const PipeGrid::Rows[GridHeight] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM,.-"};

PipeGrid::PipeGrid()
{
    for (int y = 0; y < GridHeight; ++y) {
        const QString row = QLatin1String(Rows[y]);
        for (int x = 0; x < row.size(); ++x)
            m_cells.push_back(std::make_unique<TPipeCell>(row.at(x), x, y));
    }
    // Runs after all cells exist, since many links point to cells created later in the loop.
    LinkNeighbours();
}

TPipeCell *PipeGrid::GetCellAtGrid(int x, int y) const
{
    // The row length bounds the column: (9, 2) is refused because "ASDFGHJKL" has nine keys.
    if (y < 0 || y >= GridHeight || x < 0 || x >= int(qstrlen(Rows[y])))
        return nullptr;
    for (const auto &c : m_cells)
        if (c->GridX == x && c->GridY == y)
            return c.get();
    return nullptr;
}

bool PipeGrid::SameKey(QChar a, QChar b)
{
    // Only ASCII a to z are folded, by subtracting 32; digits, ',', '.' and '-' must match
    // exactly.
    auto fold = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
    return fold(a) == fold(b);
}

TPipeCell *PipeGrid::GetCellForKey(QChar key) const
{
    for (const auto &c : m_cells)
        if (SameKey(c->KeyChar, key))
            return c.get();
    return nullptr;
}

void PipeGrid::LinkNeighbours()
{
    for (const auto &c : m_cells) {
        // Neighbours follow column indices, not the physical key stagger: 'A' (0, 2) lies below
        // 'Q' (0, 1), and 'P' (9, 1) has no cell below it.
        c->CellOnLeft = GetCellAtGrid(c->GridX - 1, c->GridY);
        c->CellOnRight = GetCellAtGrid(c->GridX + 1, c->GridY);
        c->CellOnTop = GetCellAtGrid(c->GridX, c->GridY - 1);
        c->CellOnBottom = GetCellAtGrid(c->GridX, c->GridY + 1);
    }
}

QString PipeGrid::LevelKeys(int level)
{
    static const char *const keys[] = {
        "asderfghjki", "EDFGTYUIKL", "ASDERFGHJUI", "ASWERTYUIOP", "QWEDCVBNM", "qwertyhnmju",
        "QWSXCVFRTyuiol", "zxcvfghjkiop", "WERTYHNM,.", "ASDFGHJUIOL.", "ASWEDFRTGHJKI", "ASDXCVFRTGYHU",
        "QAWSEDFRGTYHUJ", "ASDFCVBGTYUJM,.LOP", "QAZXSWEDCFRVGTBHYNU", "1QASDE345TYH", "1QASDE34567UIO",
        "ASDFR4567UIKL", "4RFVBNMJKI890", "1234RFVbnhy67890", "zxsw23EDCVbgt567ujkLO90P",
        "1QAZXSWEDCVFRTGBYHNUJM,.LO90", "1234567890qwertyuioplkjhgfdsazxcvbnm,.",
    };
    // Levels below 1 get level 1's keys. The mixed case in these strings does not matter because
    // every lookup folds case.
    return QLatin1String(keys[std::clamp(level, 1, 23) - 1]);
}

}  // namespace kv
