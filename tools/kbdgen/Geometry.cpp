#include "Geometry.h"

#include <cstdio>

namespace kbdgen {

namespace {

std::string Numbered(const char *prefix, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
    return buf;
}

// Touch-typing fingers of the character keys of a row, from its first character key on
// (the 1, Q, A and Z columns). The 6 key belongs to the right index finger.
constexpr int kColumnFingers[12] = {1, 2, 3, 4, 4, 5, 5, 6, 7, 8, 8, 8};

void AddRow(std::vector<TemplateKey> &keys, const char *prefix, int count, int row, int col4,
            const int *fingers) {
    for (int i = 0; i < count; ++i) {
        TemplateKey k;
        k.name = Numbered(prefix, i + 1);
        k.finger = fingers[i];
        k.row = row;
        k.col4 = col4 + 4 * i;
        keys.push_back(k);
    }
}

TemplateKey Key(const char *name, int finger, int row, int col4, int width4, int rows = 1) {
    TemplateKey k;
    k.name = name;
    k.finger = finger;
    k.row = row;
    k.col4 = col4;
    k.width4 = width4;
    k.rows = rows;
    return k;
}

}  // namespace

std::vector<TemplateKey> KeyboardTemplate(Geometry geometry) {
    const bool iso = geometry != Geometry::Ansi;
    const bool abnt2 = geometry == Geometry::Abnt2;
    std::vector<TemplateKey> keys;

    // Digit row: 13 keys and a double-width Backspace, 15 keys wide in all.
    keys.push_back(Key("TLDE", 1, 0, 0, 4));
    AddRow(keys, "AE", 12, 0, 4, kColumnFingers);
    keys.push_back(Key("BKSP", 8, 0, 52, 8));

    // Upper letter row.
    keys.push_back(Key("TAB", 1, 1, 0, 6));
    AddRow(keys, "AD", 12, 1, 6, kColumnFingers);
    if (iso)
        keys.push_back(Key("RTRN", 8, 1, 55, 5, 2));  // the ISO Enter, drawn over both rows
    else
        keys.push_back(Key("BKSL", 8, 1, 54, 6));

    // Home row.
    keys.push_back(Key("CAPS", 1, 2, 0, 7));
    AddRow(keys, "AC", 11, 2, 7, kColumnFingers);
    if (iso)
        keys.push_back(Key("BKSL", 8, 2, 51, 4));
    else
        keys.push_back(Key("RTRN", 8, 2, 51, 9));

    // Lower letter row; the ISO keyboard has the extra key beside the left Shift.
    if (iso) {
        keys.push_back(Key("LFSH", 1, 3, 0, 5));
        keys.push_back(Key("LSGT", 1, 3, 5, 4));
    } else {
        keys.push_back(Key("LFSH", 1, 3, 0, 9));
    }
    AddRow(keys, "AB", abnt2 ? 11 : 10, 3, 9, kColumnFingers);
    if (abnt2)
        keys.push_back(Key("RTSH", 8, 3, 53, 7));
    else
        keys.push_back(Key("RTSH", 8, 3, 49, 11));

    // Space bar row; keys that are never typed in drills carry no finger.
    keys.push_back(Key("LCTL", 1, 4, 0, 5));
    keys.push_back(Key("LWIN", 0, 4, 5, 5));
    keys.push_back(Key("LALT", 10, 4, 10, 5));
    keys.push_back(Key("SPCE", 9, 4, 15, 25));
    keys.push_back(Key("RALT", 9, 4, 40, 5));
    keys.push_back(Key("RWIN", 0, 4, 45, 5));
    keys.push_back(Key("COMP", 0, 4, 50, 5));
    keys.push_back(Key("RCTL", 8, 4, 55, 5));

    for (auto &k : keys)
        if (k.name == "AC04" || k.name == "AC07")
            k.bump = true;
    return keys;
}

const std::vector<std::string> &HomeRowKeyNames() {
    static const std::vector<std::string> names = {"AC01", "AC02", "AC03", "AC04",
                                                   "AC07", "AC08", "AC09", "AC10"};
    return names;
}

}  // namespace kbdgen
