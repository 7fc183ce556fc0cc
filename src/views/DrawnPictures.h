#pragma once
// Pictures of the drill screens drawn in code, so the program carries no image files.
#include <QColor>
#include <QImage>
#include <QSize>

namespace kv {

// Two hands seen from above, 360 × 130, fingertips at the places TFingers lights.
QImage DrawnHandsPicture();
// A row of repetition lamps, 130 × 33: five round lamps, lit ones in the given colour.
QImage DrawnLampsPicture(bool lit, const QColor &colour = QColor(0x2C, 0xC0, 0x5E));
// The drill result marks, 48 × 48: a green tick / a red cross in a circle.
QImage DrawnKeysOkPicture();
QImage DrawnKeysFailPicture();
// A title band: a soft vertical gradient of the colour with a thin line below.
QImage DrawnTitleBand(const QSize &size, const QColor &colour = QColor(0x3A, 0x6E, 0xA5));

} // namespace kv
