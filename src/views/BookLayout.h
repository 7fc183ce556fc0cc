#pragma once
// Where a page may put its controls: the book opens in the middle, so every control keeps to
// one half, away from the fold, inside the frame, clear of the other controls and of the menu
// column, and big enough for its text. BookLayoutFaults names what breaks that, so tests and
// "kvtool run --keys" can check a page as it is shown.
#include <QRect>
#include <QStringList>

class QWidget;

namespace kv {

class TBookFormEx;

namespace page {

// In the page's coordinates (the book's, before the 6 pixel offset of moved controls).
constexpr int Fold = 395;
// Free space on either side of the fold.
constexpr int Gutter = 10;
constexpr int Margin = 16;
constexpr QRect LeftHalf{Margin, Margin, Fold - Gutter - Margin, 540 - 2 * Margin};
constexpr QRect RightHalf{Fold + Gutter, Margin, 790 - Margin - Fold - Gutter, 540 - 2 * Margin};
// A widget with this property set is artwork (a band behind buttons), not a control.
constexpr const char *Decoration = "bookDecoration";

}  // namespace page

// One line per fault: "<control>: crosses the fold", "... overlaps <other>", "... clips its
// text", "... leaves the page", "... lies under the menu".
QStringList BookLayoutFaults(const TBookFormEx &book);

}  // namespace kv
