#pragma once
// Writing and checking keyboard layout files (".kbd").
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "Geometry.h"
#include "XkbKeymap.h"

namespace kbdgen {

struct LayoutOptions {
    std::string name;      // display name, "$description" header
    std::string code;      // system layout identifier, eight hexadecimal digits
    std::string material;  // letter arrangement the drill material is written for
    Geometry geometry = Geometry::Iso;
    XkbNames xkb;
};

// The whole file as text with CR LF line ends; false with a message when the keymap
// cannot give a complete layout.
bool GenerateLayout(const XkbKeymap &keymap, const LayoutOptions &options, std::u32string &text,
                    std::string &error, std::ostream &warnings);

// The caption field of a character key for one caption.
std::u32string EncodeCaption(std::u32string_view caption);

// Cuts a layout line at ";" the way the editor does: no empty fields, and when the line
// holds a "%", a "%" directly before a ";" keeps the ";" in the field.
std::vector<std::u32string> SplitLayoutLine(std::u32string_view line);

// One key as the editor loads it.
struct LoadedKey {
    int line = 0;
    std::string keyword;
    int finger = -1;
    int x = 0, y = 0, width = 0, height = 0;
    std::string flags;
    int ctrlIndex = -1;
    int scanCode = -1;
    std::array<std::u32string, 21> captions;
};

struct LoadedLayout {
    std::string encoding;
    std::u32string version, layoutCode, material, homeRow;
    std::vector<LoadedKey> keys;
};

// Loads a layout file like the editor and checks what our shipped files promise: CR LF
// line ends, known keywords, numbers where numbers belong, at most 21 captions, no
// overlapping keys, unique scan codes, a home row whose characters are on keys. Problems
// go to errors; true when there are none.
bool CheckLayoutFile(const std::string &path, LoadedLayout &layout, std::vector<std::string> &errors);

// A readable listing of the loaded keys with their resolved rectangles.
void DumpLayout(const LoadedLayout &layout, std::ostream &out);

}  // namespace kbdgen
