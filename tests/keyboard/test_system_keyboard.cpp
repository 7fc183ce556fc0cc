// The system keyboard layer: XKB names and identifiers, and real keymaps through libxkbcommon.
#include "SystemKeyboard.h"

#include <QtGlobal>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Blanks and case are ignored. Variants without an id of their own use the id of their base
// layout, and unknown or empty names give "".
TEST(SystemKeyboardNames, XkbNamesMapToLayoutIdentifiers)
{
    const std::pair<const char *, const char *> cases[] = {
        {"us", "00000409"},          {"gb", "00000809"},          {"de", "00000407"},
        {"de(nodeadkeys)", "00000407"}, {"ch", "00000807"},       {"fr", "0000040C"},
        {"be", "0000080C"},          {"es", "0000040A"},          {"it", "00000410"},
        {"pt", "00000816"},          {"nl", "00000413"},          {"se", "0000041D"},
        {"no", "00000414"},          {"dk", "00000406"},          {"fi", "0000040B"},
        {"pl", "00000415"},          {"cz", "00000405"},          {"hu", "0000040E"},
        {"ru", "00000419"},          {"us(dvorak)", "00010409"},  {" US(Dvorak) ", "00010409"},
        {"us(colemak)", "000C0409"}, {"fr(oss)", "0000040C"},     {"xx", ""},
        // Variants that type other characters have ids of their own; altgr-intl types US keys.
        {"ch(fr)", "0000100C"},      {"ca(fr-legacy)", "00000C0C"}, {"bg(phonetic)", "00040402"},
        {"us(altgr-intl)", "00000409"},
        {"", ""},
    };
    for (const auto &[name, id] : cases)
        EXPECT_EQ(XkbNameToLayoutId(name), id) << name;
    // Reverse look-up accepts lower-case hex ("0000040c" gives "fr") and gives "" for unknown ids.
    EXPECT_EQ(LayoutIdToXkbName("00010409"), "us(dvorak)");
    EXPECT_EQ(LayoutIdToXkbName("0000040c"), "fr");
    EXPECT_EQ(LayoutIdToXkbName("12345678"), "");
}

TEST(SystemKeyboardNames, TheEnvironmentNamesTheLayouts)
{
    // The environment variable is saved and restored at the end, so later tests see it as before.
    const QByteArray old = qgetenv("KESTROVA_XKB_LAYOUT");
    qputenv("KESTROVA_XKB_LAYOUT", "us(dvorak), de");
    // The comma-separated list is trimmed. Its first name is the active layout, and the installed
    // ids keep the list's order.
    EXPECT_EQ(DetectXkbLayouts(), QStringList({"us(dvorak)", "de"}));
    XkbSystemKeyboard kb;
    EXPECT_EQ(kb.ActiveLayoutName(), "us(dvorak)");
    EXPECT_EQ(kb.ActiveLayoutId(), "00010409");
    EXPECT_EQ(kb.InstalledLayoutIds(), QStringList({"00010409", "00000407"}));
    if (old.isNull())
        qunsetenv("KESTROVA_XKB_LAYOUT");
    else
        qputenv("KESTROVA_XKB_LAYOUT", old);
}

struct Expect {
    int scan, state;
    const char *text;
};

// The cases show state 0 as plain, 1 as Shift, 2 as AltGr and 3 as Shift with AltGr. State 4, scan
// code 0 and scan code 300 give an empty string.
void Check(XkbSystemKeyboard &kb, std::initializer_list<Expect> cases)
{
    for (const Expect &e : cases)
        EXPECT_EQ(kb.ScanCodeToChar(e.scan, e.state), QString::fromUtf8(e.text))
            << qPrintable(kb.ActiveLayoutName()) << " scan " << e.scan << " state " << e.state;
}

TEST(XkbKeyboard, GermanLayout)
{
    XkbSystemKeyboard kb({"de"});
    Check(kb, {
                  {21, 0, "z"},  {44, 0, "y"},       {16, 2, "@"},   {18, 2, "€"},
                  {30, 1, "A"},  {39, 0, "ö"},       {12, 0, "ß"},   {2, 1, "!"},
                  {13, 0, "´"},  {13, 1, "`"},       {41, 0, "^"},   // dead keys: spacing accents
                  {83, 0, ","},  {57, 0, " "},       {28, 0, "\r"},  // number-pad decimal with Num Lock
                  {0, 0, ""},    {300, 0, ""},       {30, 4, ""},
              });
}

TEST(XkbKeyboard, KeysWithoutAThirdLevelGiveNothingOnAltGr)
{
    XkbSystemKeyboard kb({"us"});
    // When a key has no AltGr level, AltGr gives an empty string rather than the plain character.
    Check(kb, {{30, 0, "a"}, {30, 2, ""}, {30, 3, ""}, {16, 0, "q"}, {83, 0, "."}, {40, 1, "\""}});
}

TEST(XkbKeyboard, ActivationSwitchesOnlyOurReferenceKeymap)
{
    XkbSystemKeyboard kb({"us", "fr"});
    // A layout can be activated even when it is not in the installed list. A failed activation
    // keeps the previous layout.
    EXPECT_TRUE(kb.ActivateLayout("00010409"));
    EXPECT_EQ(kb.ActiveLayoutName(), "us(dvorak)");
    Check(kb, {{16, 0, "'"}, {31, 0, "o"}});
    EXPECT_TRUE(kb.ActivateLayout("0000040c"));
    Check(kb, {{16, 0, "a"}, {3, 0, "é"}, {26, 0, "^"}});
    EXPECT_FALSE(kb.ActivateLayout("12345678"));
    EXPECT_EQ(kb.ActiveLayoutName(), "fr");
    // Layouts the desktop offers do not change.
    EXPECT_EQ(kb.InstalledLayoutIds(), QStringList({"00000409", "0000040C"}));
}

TEST(XkbKeyboard, AnUnknownLayoutFallsBackToUs)
{
    // An unknown name falls back to the US keymap, where scan code 21 types "y". Asking for the
    // unknown name again fails.
    XkbSystemKeyboard kb({"nosuchlayout"});
    EXPECT_EQ(kb.ActiveLayoutName(), "us");
    EXPECT_EQ(kb.ScanCodeToChar(21, 0), "y");
    EXPECT_FALSE(kb.ActivateXkbName("nosuchlayout"));
}

TEST(FakeKeyboard, PresetsAndInstallation)
{
    FakeSystemKeyboard fake("de");
    EXPECT_EQ(fake.ScanCodeToChar(21, 0), "z");
    EXPECT_EQ(fake.ScanCodeToChar(21, 1), "Z");
    EXPECT_EQ(fake.ScanCodeToChar(16, 2), "@");
    EXPECT_EQ(fake.ScanCodeToChar(1 << 30, 0), "");
    EXPECT_EQ(fake.ActiveLayoutId(), "00000407");
    {
        // The scope swaps the fake keyboard in as the global one and restores the previous one
        // when it ends.
        ScopedSystemKeyboard scope(&fake);
        EXPECT_EQ(&SystemKeyboard(), &fake);
    }
    EXPECT_NE(&SystemKeyboard(), &fake);
}

}  // namespace
