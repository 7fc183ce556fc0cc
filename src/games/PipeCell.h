#pragma once
// One cell of the pipe board: a key's pipe piece, its rotation and the ends it opens.
#include <QChar>
#include <QString>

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

}  // namespace kv
