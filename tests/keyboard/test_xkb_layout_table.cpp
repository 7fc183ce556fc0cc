// The shipped national layouts against keys copied by hand from the XKB symbols files
// (/usr/share/X11/xkb/symbols), so a fault of the generator cannot hide behind its own output.
// Levels: plain, Shift, AltGr, Shift+AltGr. Dead keys show their spacing accent (or the combining
// mark when the accent has none); a level that repeats a lower level of the same key is empty.
#include "KeyboardTestUtil.h"

using namespace kv;
using kvtest::KeyboardTest;

namespace {

constexpr const char *kAny = nullptr;  // a level this table does not check

struct Key {
    int scan;    // XKB key code - 8: TLDE 41, AE01..AE12 2..13, AD01.. 16.., AC01.. 30.., AB01.. 44.., BKSL 43, LSGT 86, AB11 89
    int finger;  // touch typing: 1..4 left little..index, 5..8 right index..little
    const char *levels[4];
};

struct Layout {
    const char *file;
    const char *homeRow;
    std::vector<Key> keys;
};

const Layout kLayouts[] = {
    // de: QWERTZ, dead ^ ´ `, AltGr € on E, the eszett key, a dead-key AltGr level on the home row.
    {"qwertz.kbd", "asdfjklö",
     {{21, 5, {"z", "Z", "←", "¥"}},
      {44, 1, {"y", "Y", "»", "›"}},
      {18, 3, {"e", "E", "€", ""}},
      {12, 8, {"ß", "?", "\\", "¿"}},
      {13, 8, {"´", "`", "¸", "˛"}},
      {41, 1, {"^", "°", "′", "″"}},
      {39, 8, {"ö", "Ö", "˝", "\u0323"}},
      {26, 8, {"ü", "Ü", "¨", "˚"}},
      {4, 3, {"3", "§", "³", "£"}},
      {86, 1, {"<", ">", "|", "ˍ"}},
      {36, 5, {"j", "J", "\u0323", "˙"}}}},
    // ch: Swiss German.
    {"swissgerman.kbd", "asdfjklö",
     {{26, 8, {"ü", "è", "[", kAny}},
      {39, 8, {"ö", "é", kAny, kAny}},
      {40, 8, {"ä", "à", "{", kAny}},
      {12, 8, {"'", "?", "´", kAny}},
      {13, 8, {"^", "`", "~", kAny}},
      {3, 2, {"2", "\"", "@", "⅛"}},
      {5, 4, {"4", "ç", kAny, kAny}},
      {41, 1, {"§", "°", kAny, kAny}},
      {21, 5, {"z", "Z", kAny, kAny}},
      {43, 8, {"$", "£", "}", kAny}},
      {86, 1, {"<", ">", "\\", "¦"}}}},
    // ch(fr): Swiss French swaps the accented letters of Swiss German.
    {"swissfrench.kbd", "asdfjklé",
     {{26, 8, {"è", "ü", "[", kAny}},
      {39, 8, {"é", "ö", kAny, kAny}},
      {40, 8, {"à", "ä", "{", kAny}},
      {13, 8, {"^", "`", "~", kAny}},
      {3, 2, {"2", "\"", "@", kAny}},
      {21, 5, {"z", "Z", kAny, kAny}},
      {44, 1, {"y", "Y", kAny, kAny}},
      {43, 8, {"$", "£", "}", kAny}}}},
    // fr: AZERTY, digits on Shift.
    {"azerty.kbd", "qsdfjklm",
     {{2, 1, {"&", "1", "¹", "¡"}},
      {3, 2, {"é", "2", "~", "⅛"}},
      {11, 8, {"à", "0", "@", "°"}},
      {16, 1, {"a", "A", "æ", "Æ"}},
      {30, 1, {"q", "Q", "@", "Ω"}},
      {26, 8, {"^", "¨", "", "˚"}},
      {39, 8, {"m", "M", "µ", "º"}},
      {50, 5, {",", "?", "´", "˝"}},
      {43, 8, {"*", "µ", "`", "˘"}},
      {44, 1, {"w", "W", "ł", "Ł"}}}},
    // be: Belgian AZERTY differs from the French one.
    {"belgian.kbd", "qsdfjklm",
     {{3, 2, {"é", "2", "@", "⅛"}},
      {7, 5, {"§", "6", "^", "⅝"}},
      {26, 8, {"^", "¨", "[", "˚"}},
      {39, 8, {"m", "M", "´", "˝"}},
      {40, 8, {"ù", "%", "´", "ˇ"}},
      {13, 8, {"-", "_", "¸", "˛"}},
      {53, 8, {"=", "+", "~", "˙"}},
      {86, 1, {"<", ">", "\\", ""}}}},
    // fi: the Finnish multilingual layout, not the Swedish one.
    {"finnish.kbd", "asdfjklö",
     {{30, 1, {"a", "A", "ə", "Ə"}},
      {31, 2, {"s", "S", "ß", "ẞ"}},
      {32, 3, {"d", "D", "ð", "Ð"}},
      {38, 7, {"l", "L", "\u0335", "¤"}},
      {39, 8, {"ö", "Ö", "ø", "Ø"}},
      {41, 1, {"§", "½", "\u0335", ""}},
      {13, 8, {"´", "`", "¸", "˛"}},
      {26, 8, {"å", "Å", "˝", "˚"}},
      {43, 8, {"'", "*", "ˇ", "˘"}},
      {16, 1, {"q", "Q", "", ""}},
      {53, 8, {"-", "_", "–", "\u0326"}}}},
    // se: Swedish.
    {"nordic.kbd", "asdfjklö",
     {{41, 1, {"§", "½", "¶", "¾"}},
      {13, 8, {"´", "`", "±", "¬"}},
      {38, 7, {"l", "L", "ł", "Ł"}},
      {39, 8, {"ö", "Ö", "ø", "Ø"}},
      {40, 8, {"ä", "Ä", "æ", "Æ"}},
      {43, 8, {"'", "*", "´", "×"}},
      {26, 8, {"å", "Å", "¨", "˚"}},
      {27, 8, {"¨", "^", "~", "ˇ"}},
      {6, 4, {"5", "%", "€", "¢"}}}},
    // us(intl): dead ' " ` ~ ^ on the base levels, their plain forms on AltGr.
    {"usintl.kbd", "asdfjkl;",
     {{40, 8, {"´", "¨", "'", "\""}},
      {41, 1, {"`", "~", "", ""}},
      {7, 5, {"6", "^", "¼", ""}},
      {3, 2, {"2", "@", "²", "˝"}},
      {16, 1, {"q", "Q", "ä", "Ä"}},
      {49, 5, {"n", "N", "ñ", "Ñ"}},
      {46, 3, {"c", "C", "©", "¢"}},
      {30, 1, {"a", "A", "á", "Á"}},
      {52, 7, {".", ">", "˙", "ˇ"}},
      {50, 5, {"m", "M", "µ", ""}}}},
    // us(dvorak): no AltGr key, so no AltGr levels.
    {"dvorak.kbd", "aoeuhtns",
     {{16, 1, {"'", "\"", "", ""}},
      {17, 2, {",", "<", "", ""}},
      {26, 8, {"/", "?", kAny, kAny}},
      {12, 8, {"[", "{", kAny, kAny}},
      {44, 1, {";", ":", kAny, kAny}},
      {53, 8, {"z", "Z", kAny, kAny}},
      {40, 8, {"-", "_", kAny, kAny}},
      {34, 4, {"i", "I", kAny, kAny}},
      {35, 5, {"d", "D", kAny, kAny}}}},
    // us(dvp): programmer Dvorak, digits on Shift.
    {"dvorakprog.kbd", "aoeuhtns",
     {{2, 1, {"&", "%", kAny, kAny}},
      {3, 2, {"[", "7", "¤", kAny}},
      {11, 8, {"]", "6", kAny, kAny}},
      {16, 1, {";", ":", "¨", kAny}},
      {30, 1, {"a", "A", "å", "Å"}},
      {33, 4, {"u", "U", "é", "É"}},
      {36, 5, {"h", "H", "´", kAny}},
      {44, 1, {"'", "\"", "´", kAny}},
      {41, 1, {"$", "~", "", kAny}},
      {27, 8, {"@", "^", "", "ˇ"}},
      {37, 6, {"t", "T", "þ", "Þ"}}}},
    // us(colemak_dh): Z sits on the B position of an ANSI keyboard.
    {"colemakdh.kbd", "arstneio",
     {{32, 3, {"s", "S", "ß", "ẞ"}},
      {31, 2, {"r", "R", "`", "~"}},
      {33, 4, {"t", "T", "´", "˝"}},
      {34, 4, {"g", "G", "˛", "~"}},
      {35, 5, {"m", "M", "¯", "~"}},
      {48, 4, {"z", "Z", "æ", "Æ"}},
      {46, 3, {"d", "D", "¨", "~"}},
      {21, 5, {"j", "J", "đ", "Đ"}},
      {44, 1, {"x", "X", "^", "~"}},
      {18, 3, {"f", "F", "ã", "Ã"}}}},
    // us(workman).
    {"workman.kbd", "ashtneoi",
     {{32, 3, {"h", "H", "", ""}},
      {33, 4, {"t", "T", kAny, kAny}},
      {46, 3, {"m", "M", kAny, kAny}},
      {47, 4, {"c", "C", kAny, kAny}},
      {17, 2, {"d", "D", kAny, kAny}},
      {38, 7, {"o", "O", kAny, kAny}},
      {39, 8, {"i", "I", kAny, kAny}},
      {35, 5, {"y", "Y", kAny, kAny}}}},
    // cz: QWERTZ, accented letters on the digit row.
    {"czech.kbd", "asdfjklů",
     {{3, 2, {"ě", "2", "@", "ˇ"}},
      {4, 3, {"š", "3", "#", "^"}},
      {2, 1, {"+", "1", "!", "~"}},
      {13, 8, {"´", "ˇ", "¯", "¸"}},
      {39, 8, {"ů", "\"", "$", kAny}},
      {26, 8, {"ú", "/", "[", "÷"}},
      {41, 1, {";", "˚", "`", "~"}},
      {44, 1, {"y", "Y", "°", kAny}},
      {21, 5, {"z", "Z", kAny, kAny}},
      {40, 8, {"§", "!", "'", "ß"}},
      {43, 8, {"¨", "'", "\\", "|"}}}},
    // cz(qwerty).
    {"czechqwerty.kbd", "asdfjklů",
     {{21, 5, {"y", "Y", kAny, kAny}},
      {44, 1, {"z", "Z", "°", kAny}},
      {10, 7, {"í", "9", "(", "´"}},
      {39, 8, {"ů", "\"", ";", ":"}},
      {3, 2, {"ě", "2", "@", "ˇ"}}}},
    // pl: programmer's layout, Polish letters on AltGr.
    {"polish.kbd", "asdfjkl;",
     {{30, 1, {"a", "A", "ą", "Ą"}},
      {31, 2, {"s", "S", "ś", "Ś"}},
      {44, 1, {"z", "Z", "ż", "Ż"}},
      {45, 2, {"x", "X", "ź", "Ź"}},
      {46, 3, {"c", "C", "ć", "Ć"}},
      {49, 5, {"n", "N", "ń", "Ń"}},
      {18, 3, {"e", "E", "ę", "Ę"}},
      {24, 7, {"o", "O", "ó", "Ó"}},
      {37, 6, {"k", "K", "…", "\u0335"}},
      {3, 2, {"2", "@", "²", "¿"}}}},
    // tr: Turkish Q, dotless and dotted i on their own keys.
    {"turkishq.kbd", "asdfjklş",
     {{23, 6, {"ı", "I", "î", "Î"}},
      {40, 8, {"i", "İ", "'", "ˇ"}},
      {39, 8, {"ş", "Ş", "´", ""}},
      {41, 1, {"\"", "é", "<", "°"}},
      {43, 8, {",", ";", "`", ""}},
      {51, 6, {"ö", "Ö", "×", kAny}},
      {52, 7, {"ç", "Ç", "·", "÷"}},
      {26, 8, {"ğ", "Ğ", kAny, kAny}}}},
    // tr(f): Turkish F.
    {"turkishf.kbd", "uieakmly",
     {{16, 1, {"f", "F", "@", kAny}},
      {19, 4, {"ı", "I", "¶", kAny}},
      {30, 1, {"u", "U", "û", "Û"}},
      {31, 2, {"i", "İ", "î", "Î"}},
      {39, 8, {"y", "Y", "´", ""}},
      {40, 8, {"ş", "Ş", "#", "ˇ"}},
      {43, 8, {"x", "X", "`", ""}},
      {26, 8, {"q", "Q", "¨", "˚"}},
      {45, 2, {"ö", "Ö", "»", ">"}}}},
    // br: ABNT2 with its eleventh key in the lower row.
    {"brazilian.kbd", "asdfjklç",
     {{89, 8, {"/", "?", "°", "¿"}},
      {39, 8, {"ç", "Ç", "´", "˝"}},
      {26, 8, {"´", "`", "", ""}},
      {40, 8, {"~", "^", "", ""}},
      {7, 5, {"6", "¨", "¬", ""}},
      {16, 1, {"q", "Q", "/", ""}},
      {41, 1, {"'", "\"", "¬", ""}},
      {86, 1, {"\\", "|", "ˇ", "˘"}},
      {53, 8, {";", ":", "\u0323", "˙"}},
      {27, 8, {"[", "{", "ª", "¯"}}}},
    // ru.
    {"russian.kbd", "фываолдж",
     {{16, 1, {"й", "Й", kAny, kAny}},
      {41, 1, {"ё", "Ё", kAny, kAny}},
      {4, 3, {"3", "№", kAny, kAny}},
      {9, 6, {"8", "*", "₽", kAny}},
      {53, 8, {".", ",", kAny, kAny}},
      {43, 8, {"\\", "/", kAny, kAny}},
      {40, 8, {"э", "Э", kAny, kAny}},
      {27, 8, {"ъ", "Ъ", kAny, kAny}},
      {50, 5, {"ь", "Ь", kAny, kAny}},
      {52, 7, {"ю", "Ю", kAny, kAny}}}},
    // ua: its own letters and the AltGr levels of the Russian ones.
    {"ukrainian.kbd", "фіваолдж",
     {{43, 8, {"ґ", "Ґ", "\\", "|"}},
      {31, 2, {"і", "І", "ы", "Ы"}},
      {40, 8, {"є", "Є", "э", "Э"}},
      {27, 8, {"ї", "Ї", "ъ", "Ъ"}},
      {41, 1, {"'", "ʼ", "\u0301", "~"}},
      {4, 3, {"3", "№", "§", "₴"}},
      {18, 3, {"у", "У", "ў", "Ў"}},
      {53, 8, {".", ",", "/", "…"}},
      {16, 1, {"й", "Й", "ј", "Ј"}}}},
    // bg: the standard (BDS) layout.
    {"bulgarian.kbd", "ьяаотнвм",
     {{18, 3, {"е", "Е", "э", "Э"}},
      {16, 1, {",", "ы", "’", "‘"}},
      {30, 1, {"ь", "ѝ", "ы", "Ы"}},
      {41, 1, {"(", ")", "[", "]"}},
      {86, 1, {"ѝ", "Ѝ", kAny, kAny}},
      {27, 8, {";", "§", kAny, kAny}},
      {13, 8, {".", "€", kAny, kAny}},
      {9, 6, {"8", "/", "\u0300", "\u0301"}},
      {44, 1, {"ю", "Ю", kAny, kAny}}}},
    // bg(phonetic): the traditional phonetic layout.
    {"bulgarianphonetic.kbd", "асдфйкл;",
     {{16, 1, {"я", "Я", "ѣ", "Ѣ"}},
      {41, 1, {"ч", "Ч", kAny, kAny}},
      {43, 8, {"ю", "Ю", kAny, kAny}},
      {26, 8, {"ш", "Ш", kAny, kAny}},
      {27, 8, {"щ", "Щ", kAny, kAny}},
      {44, 1, {"з", "З", kAny, kAny}},
      {17, 2, {"в", "В", kAny, kAny}},
      {45, 2, {"ь", "ѝ", "ы", "Ы"}},
      {53, 8, {"/", "?", "\u0300", "\u0301"}}}},
    // rs: Serbian Cyrillic.
    {"serbian.kbd", "асдфјклч",
     {{16, 1, {"љ", "Љ", kAny, kAny}},
      {17, 2, {"њ", "Њ", kAny, kAny}},
      {27, 8, {"ђ", "Ђ", kAny, kAny}},
      {40, 8, {"ћ", "Ћ", kAny, kAny}},
      {44, 1, {"ж", "Ж", kAny, kAny}},
      {45, 2, {"џ", "Џ", kAny, kAny}},
      {21, 5, {"з", "З", kAny, kAny}},
      {12, 8, {"'", "?", kAny, kAny}},
      {13, 8, {"+", "*", kAny, kAny}}}},
    // gr: a dead accent on the home row.
    {"greek.kbd", "ασδφξκλ´",
     {{39, 8, {"´", "¨", "", "ʼ"}},
      {16, 1, {";", ":", kAny, kAny}},
      {17, 2, {"ς", "Σ", kAny, kAny}},
      {30, 1, {"α", "Α", kAny, kAny}},
      {32, 3, {"δ", "Δ", "↓", "↑"}},
      {44, 1, {"ζ", "Ζ", "ͽ", "Ͽ"}},
      {45, 2, {"χ", "Χ", "→", "←"}},
      {18, 3, {"ε", "Ε", "€", kAny}},
      {50, 5, {"μ", "Μ", "ϻ", "Ϻ"}}}},
};

constexpr int kLevels[4] = {0, kLevelShift, kLevelAltGr, kLevelShiftAltGr};

class XkbLayoutTable : public KeyboardTest {};

TEST_F(XkbLayoutTable, KeysMatchTheXkbSymbols)
{
    for (const Layout &l : kLayouts) {
        SCOPED_TRACE(l.file);
        auto data = Load(kvtest::DataPath(QStringLiteral("keyboards/")) + QString::fromUtf8(l.file));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->HomeRow.toStdString(), l.homeRow);
        for (const Key &k : l.keys) {
            const TKeyInfoExt *key = nullptr;
            for (const auto &candidate : data->Keys)
                if (candidate->Kind == u"vkey" && candidate->ScanCode == k.scan)
                    key = candidate.get();
            ASSERT_NE(key, nullptr) << "scan code " << k.scan;
            EXPECT_EQ(key->Finger, k.finger) << "scan code " << k.scan;
            for (int s = 0; s < 4; ++s) {
                if (k.levels[s]) {
                    EXPECT_EQ(key->Captions[kLevels[s]].toStdString(), k.levels[s])
                        << "scan code " << k.scan << ", level " << kLevels[s];
                }
            }
        }
    }
}

}  // namespace
