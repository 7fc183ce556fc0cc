#pragma once
// Reads the characters of keys from a keymap compiled by libxkbcommon.
#include <array>
#include <memory>
#include <string>

#include <xkbcommon/xkbcommon.h>

namespace kbdgen {

struct XkbNames {
    std::string root = "/usr/share/X11/xkb";
    std::string rules = "evdev";
    std::string model = "pc105";
    std::string layout;
    std::string variant;
    std::string options;
};

// Shift states in the order of the layout file's levels 0, 1, 4 and 20.
enum ShiftState { Plain = 0, Shifted = 1, AltGr = 2, ShiftAltGr = 3 };

struct KeySymbols {
    bool exists = false;
    int scanCode = 0;                  // XKB key code - 8
    xkb_keysym_t baseSym = 0;          // first level of the first group
    std::array<std::u32string, 4> text;  // by ShiftState; empty when the state reaches no new level or character
    std::array<xkb_keysym_t, 4> sym{};
    std::array<bool, 4> dead{};
};

class XkbKeymap {
public:
    ~XkbKeymap();
    XkbKeymap(const XkbKeymap &) = delete;
    XkbKeymap &operator=(const XkbKeymap &) = delete;

    // nullptr with a message in error when the names do not compile.
    static std::unique_ptr<XkbKeymap> Compile(const XkbNames &names, std::string &error);

    // The right Alt key selects the third level (AltGr).
    bool HasAltGr() const { return altGr_; }
    KeySymbols Key(const std::string &name) const;

    // The spacing accent that stands for a dead key on the keyboard; 0 for other keysyms.
    static char32_t DeadKeyAccent(xkb_keysym_t sym);

private:
    XkbKeymap() = default;
    xkb_context *context_ = nullptr;
    xkb_keymap *keymap_ = nullptr;
    std::array<xkb_state *, 4> states_{};
    bool altGr_ = false;
};

}  // namespace kbdgen
