#pragma once
// The drawn keyboard: a grid of 36-pixel cells, each key 2 pixels inside its cells, so keys
// are 32 pixels high with 4-pixel gaps and rows start at Y 2, 38, 74, 110 and 146. Widths
// and columns are counted in quarter keys (9 pixels).
#include <string>
#include <vector>

namespace kbdgen {

// Abnt2 is the ISO keyboard with an eleventh key (AB11) before a shorter right Shift.
enum class Geometry { Iso, Ansi, Abnt2 };

struct TemplateKey {
    std::string name;  // XKB key name: "AC01", "LFSH" ...
    int finger = 0;    // 1..4 left little..index, 5..8 right index..little, 9 right thumb, 10 left thumb
    int col4 = 0;      // left edge of the first cell, in quarter keys
    int row = 0;       // 0 digit row .. 4 space bar row
    int width4 = 4;    // in quarter keys
    int rows = 1;      // cells high
    bool bump = false; // the F and J positions

    int X() const { return col4 * 9 + 2; }
    int Y() const { return row * 36 + 2; }
    int Width() const { return width4 * 9 - 4; }
    int Height() const { return rows * 36 - 4; }
};

// Every key of the keyboard in file order, row by row from the top, left to right (the tall
// ISO Enter key comes with the row of its upper half).
std::vector<TemplateKey> KeyboardTemplate(Geometry geometry);

// The eight home-row key positions, left little finger to right little finger.
const std::vector<std::string> &HomeRowKeyNames();

}  // namespace kbdgen
