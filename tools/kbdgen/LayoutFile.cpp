/*
 * Writes and checks keyboard layout text files. GenerateLayout turns an XKB keymap and the key
 * template of one geometry into header lines, a home-row line and one line per key;
 * CheckLayoutFile reads such a file back into a LoadedLayout while collecting errors; DumpLayout
 * prints what was loaded. Every key line has the same shape: keyword, finger, X, Y, width, height,
 * flags, then caption levels, with field 9 in place of level 2. X, Y, width and height are written
 * relative to the previous key through a Previous record, and the reader resolves them the same
 * way, so keys must be taken in file order on both sides.
 */
#include "LayoutFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "Text.h"

namespace kbdgen {

namespace {

// Caption levels 0..20 of a key; kLevelOfState puts Shift+AltGr on the last, level 20.
constexpr int kCaptionCount = 21;
// Layout file levels of the four shift states; level 2 holds the scan code field.
constexpr int kLevelOfState[4] = {0, 1, 4, 20};
// Field index with the keyword counted as field 0; captions start at field 7, so 9 - 7 gives the
// level 2 it replaces.
constexpr int kScanCodeField = 9;

// Text that FromUtf8 cannot convert becomes "?" instead of failing the whole file.
std::u32string U(std::string_view utf8) {
    auto text = FromUtf8(utf8);
    return text ? *text : std::u32string(U"?");
}

std::u32string Num(int value) { return U(std::to_string(value)); }

// Fields are joined as they are, with no escaping, so captions must pass through EncodeCaption
// first. Empty fields are never produced here, because SplitLayoutLine would drop them and shift
// every later field.
std::u32string Join(const std::vector<std::u32string> &fields) {
    std::u32string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += U';';
        line += fields[i];
    }
    return line;
}

// Pixel rectangle of the last key written or read; all zeros before the first key, so the first
// key's fields come out absolute.
struct Previous {
    int x = 0, y = 0, w = 0, h = 0;
};

// X, Y, width and height fields, as short as the file's rules allow: "+n" for the next key
// of a row, "0" for an unchanged value.
std::vector<std::u32string> GeometryFields(const TemplateKey &key, Previous &prev) {
    std::vector<std::u32string> f;
    const int x = key.X(), y = key.Y(), w = key.Width(), h = key.Height();
    // Example: TLDE is at X 2, width 32; AE01 (col4 4) is at X 38, so the gap is 38 - 2 - 32 = 4
    // and X is written "+4", while Y and width equal the previous key's and are written "0". The
    // 999 limit matches the reader, which takes at most three digits after the sign.
    if (x == prev.x)
        f.push_back(U"0");
    else if (y == prev.y && x >= prev.x + prev.w && x - prev.x - prev.w <= 999)
        f.push_back(U"+" + Num(x - prev.x - prev.w));
    else
        f.push_back(Num(x));  // never 0: keys start 2 pixels into the grid
    f.push_back(y == prev.y ? U"0" : Num(y));
    f.push_back(w == prev.w ? U"0" : Num(w));
    f.push_back(h == prev.h ? U"0" : Num(h));
    // The next key is compared against this one, as the reader does when it updates prev.
    prev = {x, y, w, h};
    return f;
}

// keyword replaces "vkey" on the line; index is written as the control index field when it is 0 or
// more, and caption, when not null, as a caption field.
struct ControlKind {
    xkb_keysym_t sym;
    const char *keyword;
    int index;
    const char *caption;
};

// Keys that do not type a character, by the symbol of their first level.
constexpr ControlKind kControlKinds[] = {
    {XKB_KEY_Tab, "tabkey", -1, nullptr},
    {XKB_KEY_ISO_Left_Tab, "tabkey", -1, nullptr},
    {XKB_KEY_Return, "enterkey", -1, nullptr},
    {XKB_KEY_BackSpace, "backspacekey", -1, nullptr},
    {XKB_KEY_space, "spacekey", -1, nullptr},
    {XKB_KEY_Caps_Lock, "capslockkey", -1, "Caps Lock"},
    {XKB_KEY_Shift_L, "shiftcontrolkey", 1, "Shift"},
    {XKB_KEY_Shift_R, "shiftcontrolkey", 1, "Shift"},
    {XKB_KEY_ISO_Level3_Shift, "controlkey", 4, "AltGr"},
    {XKB_KEY_Control_L, "controlkey", 0, "Ctrl"},
    {XKB_KEY_Control_R, "controlkey", 0, "Ctrl"},
    {XKB_KEY_Alt_L, "controlkey", 0, "Alt"},
    {XKB_KEY_Alt_R, "controlkey", 0, "Alt"},
    {XKB_KEY_Meta_L, "controlkey", 0, "Alt"},
    {XKB_KEY_Meta_R, "controlkey", 0, "Alt"},
    {XKB_KEY_Super_L, "controlkey", 0, "Win"},
    {XKB_KEY_Super_R, "controlkey", 0, "Win"},
    {XKB_KEY_Menu, "controlkey", 0, "Menu"},
};

// Linear search; null means the key types a character and gets a vkey line.
const ControlKind *FindControlKind(xkb_keysym_t sym) {
    for (const auto &kind : kControlKinds)
        if (kind.sym == sym)
            return &kind;
    return nullptr;
}

// The space bar row's modifier positions by the name printed on them. A key there that XKB
// makes something without a character (Compose, a fifth-level shift) is drawn as that key.
const char *PrintedName(const std::string &keyName) {
    // Keys not in this list give null, so they are never drawn as controls by this rule.
    static const std::pair<const char *, const char *> names[] = {
        {"LCTL", "Ctrl"}, {"RCTL", "Ctrl"}, {"LWIN", "Win"}, {"RWIN", "Win"},
        {"LALT", "Alt"},  {"RALT", "Alt"},  {"COMP", "Menu"},
    };
    for (const auto &[key, printed] : names)
        if (keyName == key)
            return printed;
    return nullptr;
}

const char *GeometryName(Geometry g) {
    switch (g) {
    case Geometry::Iso: return "ISO";
    case Geometry::Ansi: return "ANSI";
    case Geometry::Abnt2: return "ABNT2";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// Indexed without a check, so row must be 0..4, the rows KeyboardTemplate uses.
const char *RowComment(int row) {
    static const char *const names[] = {"' Digit row", "' Upper letter row", "' Home row",
                                        "' Lower letter row", "' Space bar row"};
    return names[row];
}

// Either letter case is accepted; the cast keeps std::isxdigit away from negative char values,
// which it does not accept.
bool IsHex8(const std::string &code) {
    if (code.size() != 8)
        return false;
    for (char c : code)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Drops every code point up to 32, control characters as well as space, from both ends; an
// all-blank line becomes empty.
std::u32string Trim(std::u32string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= 32)
        ++b;
    while (e > b && s[e - 1] <= 32)
        --e;
    return std::u32string(s.substr(b, e - b));
}

// Undoes the four whole-field forms of EncodeCaption; "%;" pairs have already been collapsed by
// SplitLayoutLine, so every other field is returned unchanged.
std::u32string DecodeCaption(const std::u32string &field) {
    if (field == U"EMPTY")
        return {};
    if (field == U"#13")
        return U"\r";
    if (field == U"#32")
        return U" ";
    if (field == U"% ")
        return U"%";
    return field;
}

// Control characters are shown by their decimal code, e.g. CR as "#13", so a dump stays on one
// line.
std::string Printable(std::u32string_view caption) {
    std::string out;
    for (char32_t c : caption) {
        if (c < 32 || c == 0x7F) {
            out += "#" + std::to_string(static_cast<unsigned>(c));
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace

// Empty captions become "EMPTY" because an empty field would be lost on reading. Each ';' gets a
// '%' put before it so SplitLayoutLine keeps it inside the field, e.g. "a;b" gives "a%;b"; a lone
// '%' becomes "% ".
std::u32string EncodeCaption(std::u32string_view caption) {
    if (caption.empty())
        return U"EMPTY";
    if (caption == U" ")
        return U"#32";
    if (caption == U"\r")
        return U"#13";
    if (caption == U"%")
        return U"% ";
    std::u32string out;
    for (char32_t c : caption) {
        if (c == U';')
            out += U'%';
        out += c;
    }
    return out;
}

// Splits at ';' and drops empty fields, so ";;" yields no field. When the line holds any '%', a
// ';' right after a '%' still in the current field replaces that '%' and stays in the field:
// "vkey;%;;x" gives "vkey", ";" and "x".
std::vector<std::u32string> SplitLayoutLine(std::u32string_view line) {
    const bool escapes = line.find(U'%') != std::u32string_view::npos;
    std::vector<std::u32string> fields;
    std::u32string field;
    for (size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (c == U';') {
            if (escapes && i > 0 && line[i - 1] == U'%' && !field.empty() && field.back() == U'%') {
                field.back() = c;
                continue;
            }
            if (!field.empty())
                fields.push_back(field);
            field.clear();
            continue;
        }
        field += c;
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}

bool GenerateLayout(const XkbKeymap &keymap, const LayoutOptions &options, std::u32string &text,
                    std::string &error, std::ostream &warnings) {
    // Each check fails before anything is written, and text is only replaced at the end, so on
    // failure the caller's text is left as it was.
    if (options.name.empty() || options.name.find_first_of(";=") != std::string::npos) {
        error = "the name must not be empty nor hold \";\" or \"=\"";
        return false;
    }
    if (!IsHex8(options.code)) {
        error = "the layout code must be eight hexadecimal digits";
        return false;
    }
    if (options.material.empty() || options.material.find(';') != std::string::npos) {
        error = "the material name must not be empty nor hold \";\"";
        return false;
    }

    // Lines are collected first and joined into text only once every key has been handled.
    std::vector<std::u32string> lines;
    lines.push_back(U"$version=7");
    lines.push_back(U"$description=" + U(options.name));
    // The layout is named as "layout(variant)" in the comment line, or just the layout when there
    // is no variant.
    std::string source = options.xkb.layout;
    if (!options.xkb.variant.empty())
        source += "(" + options.xkb.variant + ")";
    lines.push_back(U("' " + options.name + ": " +
                      GeometryName(options.geometry) +
                      " keyboard, characters of the XKB layout " + source + " (rules " +
                      options.xkb.rules + ", model " + options.xkb.model +
                      (options.xkb.options.empty() ? std::string() : ", options " + options.xkb.options) + ")."));
    lines.push_back(U"' Made by tools/kbdgen (see generate_all.sh there); change the generator, not this file.");
    lines.push_back(U"' XKB data: xkeyboard-config, X11 licences (/usr/share/doc/xkb-data/copyright).");
    lines.push_back(U"' vkey;finger;x;y;width;height;flags;plain;Shift;scan code;EMPTY;AltGr;EMPTY...;Shift+AltGr");
    lines.push_back(U("layoutcode;" + options.code));
    lines.push_back(U("materialbased;" + options.material));
    lines.push_back(U"defaultsize;32;32");

    // Each of the eight home-row positions must type exactly one character on its plain level,
    // neither space nor '%'; a ';' is escaped as "%;" so the line splits into just the keyword and
    // the characters.
    std::u32string homeRow;
    for (const auto &name : HomeRowKeyNames()) {
        KeySymbols k = keymap.Key(name);
        const std::u32string &c = k.text[Plain];
        if (c.size() != 1 || c[0] == U' ' || c[0] == U'%') {
            error = "home-row key " + name + " has no single character of its own";
            return false;
        }
        homeRow += c[0] == U';' ? std::u32string(U"%;") : c;
    }
    lines.push_back(U"homerow;" + homeRow);

    // prev and row carry state from key to key; reported keeps each dead keysym to one warning per
    // layout.
    Previous prev;
    int row = -1;
    std::set<xkb_keysym_t> reported;
    for (const TemplateKey &tk : KeyboardTemplate(options.geometry)) {
        if (tk.row != row) {
            row = tk.row;
            lines.push_back(U(RowComment(row)));
        }
        KeySymbols k = keymap.Key(tk.name);
        if (!k.exists) {
            error = "the keymap has no key " + tk.name;
            return false;
        }
        // insert(...).second is true only the first time a keysym is seen, so a dead key on
        // several keys is warned about once.
        for (int s = 0; s < 4; ++s) {
            const xkb_keysym_t sym = k.sym[s];
            // dead_greek picks a Greek letter rather than adding an accent: empty on purpose.
            if (sym >= XKB_KEY_dead_grave && sym < XKB_KEY_dead_greek && !XkbKeymap::DeadKeyAccent(sym) &&
                reported.insert(sym).second) {
                char name[64];
                xkb_keysym_get_name(sym, name, sizeof name);
                warnings << "kbdgen: dead key " << name << " has no accent character; left empty\n";
            }
        }

        std::vector<std::u32string> f;
        // The kind is chosen by the first-level symbol; a space-bar key typing a space becomes a
        // spacekey line.
        const ControlKind *kind = FindControlKind(k.baseSym);
        if (kind && kind->sym == XKB_KEY_space && tk.name != "SPCE")
            kind = nullptr;  // a space on a character key is a caption like any other
        // A PrintedName position whose symbol is in no ControlKind and whose four texts are all
        // empty is written as a controlkey with index 0 and the printed name, e.g. COMP gives
        // "...;-;0;Menu".
        ControlKind drawnOnly{k.baseSym, "controlkey", 0, PrintedName(tk.name)};
        if (!kind && drawnOnly.caption &&
            std::all_of(k.text.begin(), k.text.end(), [](const std::u32string &t) { return t.empty(); }))
            kind = &drawnOnly;
        // The keyword is followed by the finger and the four geometry fields, which every kind
        // writes.
        f.push_back(U(kind ? kind->keyword : "vkey"));
        f.push_back(Num(tk.finger));
        for (auto &g : GeometryFields(tk, prev))
            f.push_back(g);

        // Character key: the four shift states go to levels 0, 1, 4 and 20, and trailing empty
        // levels are left off. With only plain and Shift text, levels 0..2 are written
        // (plain;Shift;scan code); with AltGr text too, levels 0..4 (plain;Shift;scan
        // code;EMPTY;AltGr).
        if (!kind) {
            std::array<std::u32string, kCaptionCount> captions;
            for (int s = 0; s < 4; ++s)
                captions[kLevelOfState[s]] = k.text[s];
            // "n" marks the bump keys, "-" is a flags field with no flag.
            f.push_back(tk.bump ? U"n" : U"-");
            int last = kScanCodeField - 7;  // plain, Shift and the scan code are always written
            for (int level = 0; level < kCaptionCount; ++level)
                if (!captions[level].empty())
                    last = std::max(last, level);
            for (int level = 0; level <= last; ++level)
                f.push_back(level + 7 == kScanCodeField ? Num(k.scanCode) : EncodeCaption(captions[level]));
        } else if (kind->index >= 0) {
            f.push_back(tk.bump ? U"n" : U"-");
            f.push_back(Num(kind->index));
            f.push_back(U(kind->caption));
        } else if (kind->caption) {
            f.push_back(tk.bump ? U"n" : U"-");
            f.push_back(U(kind->caption));
        } else if (tk.bump) {
            f.push_back(U"n");
        }
        lines.push_back(Join(f));
    }

    // CR LF follows every line, the last one included, which is what CheckLayoutFile requires.
    text.clear();
    for (const auto &line : lines)
        text += line + U"\r\n";
    return true;
}

// Errors are appended to the caller's vector, never cleared, and the result is errors.empty(), so
// errors already in it also make this return false.
bool CheckLayoutFile(const std::string &path, LoadedLayout &layout, std::vector<std::string> &errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot open");
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto report = [&](int line, const std::string &what) {
        errors.push_back(path + ":" + std::to_string(line) + ": " + what);
    };

    // Line ends: CR LF everywhere, the last line included.
    {
        int line = 1;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
                report(line, "CR without LF");
            if (bytes[i] == '\n') {
                if (i == 0 || bytes[i - 1] != '\r')
                    report(line, "LF without CR");
                ++line;
            }
        }
        if (!bytes.empty() && bytes.back() != '\n')
            report(line, "the last line has no line end");
    }

    // DecodeFileText also stores the encoding it found in layout.encoding.
    const std::u32string text = DecodeFileText(bytes, &layout.encoding);
    std::vector<std::u32string> rawLines;
    {
        // CR, LF and CR LF each end a line; empty lines are kept so that line numbers match the
        // file, and a last line without a line end is kept only if it has text.
        std::u32string cur;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == U'\r' || text[i] == U'\n') {
                rawLines.push_back(cur);
                cur.clear();
                if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                    ++i;
            } else {
                cur += text[i];
            }
        }
        if (!cur.empty())
            rawLines.push_back(cur);
    }

    // '$' lines count as header only before the first other line; only $version is kept, its name
    // compared case-insensitively.
    bool inHeader = true;
    int defaultX = 0, defaultY = 0;
    Previous prev;
    for (size_t n = 0; n < rawLines.size(); ++n) {
        const int lineNo = static_cast<int>(n) + 1;
        const std::u32string line = Trim(rawLines[n]);
        if (inHeader && !line.empty() && line[0] == U'$') {
            auto eq = line.find(U'=');
            if (eq != std::u32string::npos && ToLower(Trim(line.substr(0, eq))) == U"$version")
                layout.version = Trim(line.substr(eq + 1));
            continue;
        }
        inHeader = false;
        // Blank lines and lines starting with an apostrophe are comments.
        if (line.empty() || line[0] == U'\'')
            continue;
        const auto fields = SplitLayoutLine(line);
        if (fields.empty())
            continue;
        // Keywords are compared in lower case, so "VKey" and "vkey" are the same.
        const std::string kw = ToUtf8(ToLower(fields[0]));
        // Reports a missing or non-integer field by its index and returns false, so the && chains
        // below stop at the first bad field.
        auto needInt = [&](size_t i, int &value) {
            if (i >= fields.size() || !ParseInt(fields[i], value)) {
                report(lineNo, kw + ": field " + std::to_string(i) + " must be an integer");
                return false;
            }
            return true;
        };

        if (kw == "layoutcode") {
            if (fields.size() < 2 || !IsHex8(ToUtf8(fields[1])))
                report(lineNo, "layoutcode needs eight hexadecimal digits");
            else
                layout.layoutCode = fields[1];
        } else if (kw == "materialbased") {
            if (fields.size() < 2)
                report(lineNo, "materialbased needs a name");
            else
                layout.material = ToLower(fields[1]);
        } else if (kw == "homerow") {
            if (fields.size() < 2)
                report(lineNo, "homerow needs its characters");
            else
                layout.homeRow = fields[1];
        } else if (kw == "defaultsize") {
            needInt(1, defaultX);
            needInt(2, defaultY);
        } else if (kw == "fontsize") {
            // fontsize, commadot and keybpicfile are only checked for integers; their values are
            // not kept.
            int v;
            needInt(1, v) && needInt(2, v) && needInt(3, v);
        } else if (kw == "commadot") {
            int v;
            needInt(1, v);
        } else if (kw == "keybpicfile") {
            int v;
            needInt(2, v) && needInt(3, v);
        } else if (kw == "dynamiclayout" || kw == "keybowldata") {
            report(lineNo, kw + ": our layouts are neither dynamic nor key bowls");
        } else if (kw == "key" || kw == "xkey" || kw == "vkey" || kw == "bowlkey" || kw == "commadotkey" ||
                   kw == "tabkey" || kw == "capslockkey" || kw == "enterkey" || kw == "spacekey" ||
                   kw == "backspacekey" || kw == "controlkey" || kw == "shiftcontrolkey") {
            // Keyword, finger, X, Y, width and height are needed before any geometry can be
            // resolved.
            if (fields.size() < 6) {
                report(lineNo, kw + ": a key line needs at least six fields");
                continue;
            }
            LoadedKey key;
            key.line = lineNo;
            key.keyword = kw;
            if (!ParseInt(fields[1], key.finger)) {
                key.finger = -1;
                report(lineNo, "the finger is not a number");
            } else if (key.finger < 0 || key.finger > 10) {
                report(lineNo, "finger " + std::to_string(key.finger) + " is not 0..10");
            }
            // "+n" or "-n" counts from the previous key's far edge, e.g. previous X 2 and width 32
            // with "+4" gives 38; at most three digits may follow the sign. "0" repeats the
            // previous value, any other number is absolute.
            auto coordinate = [&](const std::u32string &f, int previous, int previousSize, int &out) {
                int n = 0;
                if (f[0] == U'+' || f[0] == U'-') {
                    if (!ParseInt(f.substr(1, 3), n) || f.size() > 4) {
                        report(lineNo, "bad relative coordinate " + ToUtf8(f));
                        return;
                    }
                    out = previous + previousSize + (f[0] == U'+' ? n : -n);
                } else if (!ParseInt(f, n)) {
                    report(lineNo, "coordinate " + ToUtf8(f) + " is not a number");
                } else {
                    out = n == 0 ? previous : n;
                }
            };
            // A width or height that is no number falls back to the defaultsize values; 0 repeats
            // the previous key's size.
            auto size = [&](const std::u32string &f, int previous, int fallback, int &out) {
                int n = 0;
                if (!ParseInt(f, n))
                    out = fallback;
                else
                    out = n == 0 ? previous : n;
            };
            coordinate(fields[2], prev.x, prev.w, key.x);
            coordinate(fields[3], prev.y, prev.h, key.y);
            size(fields[4], prev.w, defaultX, key.width);
            size(fields[5], prev.h, defaultY, key.height);
            // prev is updated even when a field was reported, so the following relative fields
            // still resolve.
            prev = {key.x, key.y, key.width, key.height};
            if (key.width <= 0 || key.height <= 0)
                report(lineNo, "the key has no area");
            if (fields.size() > 6)
                key.flags = ToUtf8(fields[6]);
            // Captions normally start at field 7; a "pic=" field there moves them to field 8.
            size_t first = 7;
            if (fields.size() >= 8 && ToLower(fields[7].substr(0, 4)) == U"pic=")
                first = 8;

            // The control index comes first (0..20, -1 when unreadable), and the captions after it
            // are stored without DecodeCaption.
            if (kw == "controlkey" || kw == "shiftcontrolkey") {
                if (!needInt(first, key.ctrlIndex))
                    key.ctrlIndex = -1;
                else if (key.ctrlIndex > 20)
                    report(lineNo, "control index above 20");
                if (kw == "shiftcontrolkey" && fields.size() <= first + 1)
                    report(lineNo, "shiftcontrolkey needs a caption field");
                for (size_t i = first + 1, level = 0; i < fields.size(); ++i, ++level) {
                    if (level >= kCaptionCount) {
                        report(lineNo, "more than 21 captions");
                        break;
                    }
                    key.captions[level] = fields[i];
                }
            } else if (kw == "tabkey" || kw == "enterkey" || kw == "spacekey" || kw == "backspacekey") {
                // These keys get a fixed first caption from their keyword; caption fields on the
                // line are reported, not read.
                key.captions[0] = kw == "tabkey" ? U"\t" : kw == "enterkey" ? U"\r" : kw == "spacekey" ? U" " : U"\b";
                if (fields.size() > 7)
                    report(lineNo, kw + ": caption fields are not read");
            } else {
                // The scan code sits in field 9, which the caption loop below also stores as
                // caption level 2.
                if ((kw == "xkey" || kw == "vkey") && fields.size() > kScanCodeField &&
                    !ParseInt(fields[kScanCodeField], key.scanCode))
                    report(lineNo, "the scan code is not a number");
                if (kw == "vkey" && fields.size() <= kScanCodeField)
                    report(lineNo, "vkey without a scan code");
                for (size_t i = first, level = 0; i < fields.size(); ++i, ++level) {
                    if (level >= kCaptionCount) {
                        report(lineNo, "more than 21 captions");
                        break;
                    }
                    key.captions[level] = DecodeCaption(fields[i]);
                }
            }
            layout.keys.push_back(key);
        } else {
            report(lineNo, "unknown keyword " + kw);
        }
    }

    // A layout needs a $version header and a materialbased line, and $version 6 is rejected.
    if (layout.version.empty())
        errors.push_back(path + ": no $version header");
    else if (layout.version == U"6")
        errors.push_back(path + ": $version 6 is refused by the editor");
    if (layout.material.empty())
        errors.push_back(path + ": no materialbased line");

    // Maps each scan code to the first line holding it; keys with a negative scanCode carry none
    // and are skipped.
    std::map<int, int> scanCodes;
    for (const auto &k : layout.keys) {
        if (k.scanCode < 0)
            continue;
        auto [it, fresh] = scanCodes.emplace(k.scanCode, k.line);
        if (!fresh)
            report(k.line, "scan code " + std::to_string(k.scanCode) + " also on line " + std::to_string(it->second));
    }
    // Each pair of keys is tested once with strict inequalities, so keys sharing an edge do not
    // overlap; keys flagged 'h' or 'H' are left out of the test on both sides.
    for (size_t i = 0; i < layout.keys.size(); ++i) {
        const auto &a = layout.keys[i];
        if (a.flags.find_first_of("hH") != std::string::npos)
            continue;
        for (size_t j = i + 1; j < layout.keys.size(); ++j) {
            const auto &b = layout.keys[j];
            if (b.flags.find_first_of("hH") != std::string::npos)
                continue;
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
                report(b.line, "overlaps the key of line " + std::to_string(a.line));
        }
    }
    if (layout.homeRow.empty())
        errors.push_back(path + ": no home row");
    // Each home-row character must be the plain caption of a key without a control index.
    for (char32_t c : layout.homeRow) {
        bool found = false;
        for (const auto &k : layout.keys)
            if (k.ctrlIndex < 0 && k.captions[0] == std::u32string(1, c))
                found = true;
        if (!found)
            errors.push_back(path + ": home-row character " + Printable(std::u32string(1, c)) +
                             " is on no key");
    }
    // Keys flagged 'n' or 'N' must have a single plain character that is in the home row.
    for (const auto &k : layout.keys)
        if (k.flags.find_first_of("nN") != std::string::npos &&
            (k.captions[0].size() != 1 || layout.homeRow.find(k.captions[0][0]) == std::u32string::npos))
            report(k.line, "a bump key off the home row");
    return errors.empty();
}

// One summary line, then one line per key; a flags field of "-" counts as none.
void DumpLayout(const LoadedLayout &layout, std::ostream &out) {
    out << "encoding " << layout.encoding << ", version " << ToUtf8(layout.version) << ", layout code "
        << ToUtf8(layout.layoutCode) << ", material " << ToUtf8(layout.material) << ", home row "
        << ToUtf8(layout.homeRow) << "\n";
    for (const auto &k : layout.keys) {
        out << k.line << " " << k.keyword << " finger " << k.finger << " at " << k.x << "," << k.y << " size "
            << k.width << "x" << k.height;
        if (!k.flags.empty() && k.flags != "-")
            out << " flags " << k.flags;
        if (k.ctrlIndex >= 0)
            out << " control " << k.ctrlIndex;
        if (k.scanCode >= 0)
            out << " scan " << k.scanCode;
        for (int level = 0; level < kCaptionCount; ++level) {
            // Level 2 is skipped when a scan code was read, because that level then holds the scan
            // code field's text.
            if (k.captions[level].empty() || (level == 2 && k.scanCode >= 0))
                continue;
            out << " [" << level << "]" << Printable(k.captions[level]);
        }
        out << "\n";
    }
}

}  // namespace kbdgen
