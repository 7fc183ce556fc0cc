#pragma once
// One cell of the pipe board: a key's pipe piece, its rotation and the ends it opens.
#include <QChar>
#include <QString>

#include <memory>
#include <vector>

namespace kv {

enum class TPipeType { ptStraight, ptCorner, ptTJunction };
enum class TPipeOrientation { poHorizontal, poVertical, poTopRight, poRightBottom, poBottomLeft, poLeftTop };

struct TPipeCell {
    TPipeCell(QChar key, int gridX, int gridY);

    QChar KeyChar;
    TPipeType PipeType = TPipeType::ptStraight;
    TPipeOrientation Orientation = TPipeOrientation::poHorizontal;
    int RandomTileVariation = 0;  // a T-junction's rotation in degrees
    bool HasWater = false, WaterPassed = false;
    double WaterFlowProgress = 0;
    bool IsLeaking = false, FlowChecked = false;
    bool IsActive = true;
    int GridX = 0, GridY = 0;
    TPipeCell *CellOnLeft = nullptr, *CellOnRight = nullptr, *CellOnTop = nullptr, *CellOnBottom = nullptr;
    bool OpenToLeft = true, OpenToRight = true, OpenToTop = false, OpenToBottom = false;

    // Open ends from shape and rotation; a shape with another shape's rotation opens nothing.
    void UpdateOpenings();
    void RotateClockwise();
    void RotateCounterClockwise();
    int GetTileIndex() const;
    int GetRotationAngle() const;
    // The key, ": " and the open sides as letters L, R, T, B.
    QString GetDebugString() const;
};

// The board's cells: four keyboard rows (the third has nine keys), linked to their neighbours.
class PipeGrid {
public:
    static constexpr int GridWidth = 10, GridHeight = 4;
    static const char *const Rows[GridHeight];

    PipeGrid();
    // The cell at a column and row; none outside the grid or past a short row.
    TPipeCell *GetCellAtGrid(int x, int y) const;
    // The first cell whose key matches; a to z match either case.
    TPipeCell *GetCellForKey(QChar key) const;
    void LinkNeighbours();
    const std::vector<std::unique_ptr<TPipeCell>> &Cells() const { return m_cells; }

    // A level's keys in flow order (level 23 and above share one).
    static QString LevelKeys(int level);
    // Keys compared as the board compares them: a to z without regard to case.
    static bool SameKey(QChar a, QChar b);

private:
    std::vector<std::unique_ptr<TPipeCell>> m_cells;
};

}  // namespace kv
