// Look-ups on loaded layouts: keys and control keys of characters, accents, fingers, neighbours.
#include "KeyboardTestUtil.h"

using namespace kv;
using kvtest::KeyboardTest;

namespace {

// SetUp runs before each test of this fixture. It loads the US and German fixture layouts. A null
// pointer from either Load stops the test before any look-up.
class LookUp : public KeyboardTest {
protected:
    void SetUp() override
    {
        us = Load(kvtest::FixturePath("keyboard/us.kbd"));
        de = Load(kvtest::FixturePath("keyboard/de.kbd"));
        ASSERT_TRUE(us && de);
    }
    std::shared_ptr<TKeyDataExt> us, de;
};

TEST_F(LookUp, KeysAndControlKeysOfCharacters)
{
    // On the US fixture, index 1 of each side's control keys is that side's Shift and index 4 on
    // the right is AltGr; the expected cases below depend on this.
    TKeyInfoExt *rightShift = us->RightControlKeys[1];
    TKeyInfoExt *leftShift = us->LeftControlKeys[1];
    TKeyInfoExt *altGr = us->RightControlKeys[4];
    ASSERT_TRUE(rightShift && leftShift && altGr);
    // ctrl and ctrl2 are the first and second control keys the character needs; nullptr means that
    // control key is not needed.
    struct Case {
        const char *text;
        const char *keyCaption;  // caption 0 of the key found; nullptr: none
        TKeyInfoExt *ctrl;
        TKeyInfoExt *ctrl2;
    };
    const Case cases[] = {
        {"a", "a", nullptr, nullptr},
        {"A", "a", rightShift, nullptr},        // left-hand key: the right Shift
        {"K", "k", leftShift, nullptr},         // right-hand key: the left Shift
        {"\u00AE", "r", altGr, nullptr},        // AltGr level
        {"\u0156", "r", altGr, leftShift},      // level 20: AltGr with the left Shift
        {"y", "y", nullptr, nullptr},           // level 0 of a later key beats level 4 of "w"
        {";", ";", nullptr, nullptr},
        {"\t", "\t", nullptr, nullptr},
        {"\u03A9", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Both outputs start as a non-null dummy pointer. A case that expects nullptr then proves
        // getKeyInfo writes both outputs every time, including when it finds no key.
        TKeyInfoExt *ctrl = reinterpret_cast<TKeyInfoExt *>(1), *ctrl2 = reinterpret_cast<TKeyInfoExt *>(1);
        TKeyInfoExt *key = us->getKeyInfo(QString::fromUtf8(c.text), &ctrl, &ctrl2);
        if (!c.keyCaption) {
            EXPECT_EQ(key, nullptr);
        } else {
            ASSERT_TRUE(key);
            EXPECT_EQ(key->Captions[0], QString::fromUtf8(c.keyCaption));
        }
        EXPECT_EQ(ctrl, c.ctrl);
        EXPECT_EQ(ctrl2, c.ctrl2);
    }
    // GetCtrlKey gives the caption of the control key a character needs, and an empty string when
    // the character is typed without one.
    EXPECT_EQ(us->GetCtrlKey("A"), "Shift");
    EXPECT_EQ(us->GetCtrlKey("a"), "");
    // Fingers are numbered 1 (left little) to 8 (right little). "A" is typed by finger 1, but its
    // right Shift is pressed by finger 8.
    EXPECT_EQ(us->GetFinger('A'), 1);
    EXPECT_EQ(us->GetControlKeyFinger('A'), 8);
    EXPECT_EQ(us->GetControlKeyFinger('a'), 0);
    EXPECT_EQ(us->GetFinger(QChar(0x3A9)), 0);
    // GetFingers sets bit n for each finger n used, control-key fingers included. "A" adds bits 1
    // and 8, "k" adds bit 6, an unknown character adds nothing, and the space bar is bit 9.
    EXPECT_EQ(us->GetFingers("Ak\u03A9"), FingerSet((1 << 1) | (1 << 8) | (1 << 6)));
    EXPECT_EQ(us->GetFingers(" "), FingerSet(1 << 9));
}

TEST_F(LookUp, AccentedLettersThroughDeadKeys)
{
    // Dead keys are looked up by the spacing accent they show.
    TKeyInfoExt *deadAcute = de->getKeyInfo(QString(QChar(0xB4)));
    TKeyInfoExt *deadCirc = de->getKeyInfo("^");
    ASSERT_TRUE(deadAcute && deadCirc);
    struct Case {
        char16_t letter;
        TKeyInfoExt *key;
        TKeyInfoExt *ctrl;
        char16_t base;
    };
    // LookupAccent returns the dead key, the control key to hold with it, and the base letter.
    // Letters with no dead key still get their base, for example ñ gives n.
    const Case cases[] = {
        {u'é', deadAcute, nullptr, u'e'},
        {u'Ý', deadAcute, nullptr, u'Y'},
        {u'è', deadAcute, de->LeftControlKeys[1], u'e'},  // "`" is Shift on a right-hand key
        {u'ê', deadCirc, nullptr, u'e'},
        {u'ñ', nullptr, nullptr, u'n'},  // no tilde on this layout
        {u'ç', nullptr, nullptr, u'c'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(QChar(c.letter)).toStdString());
        TKeyInfoExt *ctrl = nullptr;
        QChar base;
        EXPECT_EQ(de->LookupAccent(QString(QChar(c.letter)), &ctrl, &base), c.key);
        EXPECT_EQ(ctrl, c.ctrl);
        EXPECT_EQ(base, QChar(c.base));
    }
    TKeyInfoExt *ctrl = nullptr;
    QChar base;
    EXPECT_EQ(de->LookupAccent("x", &ctrl, &base), nullptr);
    // For a letter not handled here, base remains the empty QChar it started as.
    EXPECT_EQ(de->LookupAccent("\u0107", &ctrl, &base), nullptr);  // not among the taught letters
    EXPECT_EQ(base, QChar());
}

TEST_F(LookUp, FingersAndHomeRow)
{
    // Finger 0 is named "-" and finger 10 is the thumb.
    EXPECT_EQ(us->FingerName(0), "-");
    EXPECT_EQ(us->FingerName(1), "left little finger");
    EXPECT_EQ(us->FingerName(8), "right little finger");
    EXPECT_EQ(us->FingerName(10), "thumb");
    EXPECT_EQ(us->HomeRow, "asdfjkl;");
    // Upper case counts, so "A" is on the home row through its key "a".
    EXPECT_TRUE(us->OnHomeRow('A'));
    EXPECT_FALSE(us->OnHomeRow('q'));
    EXPECT_EQ(us->HomeRowKey('d'), QChar('d'));
    // HomeRowKey gives the home key of the finger that types a character. "q" and "1" both belong
    // to the left little finger, so both give "a".
    EXPECT_EQ(us->HomeRowKey('q'), QChar('a'));
    EXPECT_EQ(us->HomeRowKey('1'), QChar('a'));
    EXPECT_EQ(us->HomeRowKey(QChar(0x3A9)), QChar());
    // A layout with no keys answers both home-row queries with false or an empty QChar.
    TKeyDataExt empty;
    EXPECT_FALSE(empty.OnHomeRow('a'));
    EXPECT_EQ(empty.HomeRowKey('a'), QChar());
}

TEST_F(LookUp, NeighbourQueries)
{
    // Each got is computed while the array is built, so every query runs before any expectation is
    // checked.
    struct Case {
        const char *what;
        QString got, want;
    };
    const Case cases[] = {
        // Key names (Tab, Caps, Shift) never count; the level follows the character.
        {"same finger q", us->getSameFingerKeys('q'), "1az"},
        {"same finger Q", us->getSameFingerKeys('Q'), "!AZ"},
        {"same finger p", us->getSameFingerKeys('p'), ";/"},
        {"letters p", us->getSameFingerLetters('p'), ""},
        {"letters l", us->getSameFingerLetters('l'), "o."},
        {"mirror a", us->getMirrorFingerKeys('a'), "p;/"},
        {"mirror A", us->getMirrorFingerKeys('A'), "P:?"},
        {"mirror of a thumb", us->getMirrorFingerKeys(' '), ""},
        {"row s", us->getSameRowKeys('s'), "ad"},
        {"row of the first key", us->getSameRowKeys('a'), "s"},
        {"row S", us->getSameRowKeys('S'), "AD"},
        {"unknown", us->getSameFingerKeys(QChar(0x3A9)), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

// The layout is written to a temporary file. It has two control keys and one key whose level 12 is
// "b".
TEST_F(LookUp, KeyBowlLayouts)
{
    auto d = Load(kvtest::WriteLayout(tmp, "bowl.kbd",
                                      {"keybowldata", "controlkey;1;0;0;40;40;-;10;Bowl",
                                       "controlkey;7;0;0;40;40;-;3;Three",
                                       "key;5;0;0;40;40;-;a;A;EMPTY;EMPTY;EMPTY;EMPTY;EMPTY;EMPTY;EMPTY;EMPTY;"
                                       "EMPTY;EMPTY;b"}));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->UseFingers);
    EXPECT_EQ(d->FingerName(0), "");
    TKeyInfoExt *ctrl = nullptr;
    // getKeyInfo also records the bowl control key in BowlCtrlKey and replaces it on each call.
    // After "b" it holds control key 10 and ctrl holds control key 3; after "A" both are null.
    ASSERT_TRUE(d->getKeyInfo("b", &ctrl));
    EXPECT_EQ(d->BowlCtrlKey, d->LeftControlKeys[10]);
    EXPECT_EQ(ctrl, d->LeftControlKeys[3]);
    EXPECT_EQ(ctrl->Captions[0], "Three");
    d->getKeyInfo("A", &ctrl);
    EXPECT_EQ(d->BowlCtrlKey, nullptr);
    EXPECT_EQ(ctrl, nullptr);  // no Shift key on this layout
}

// Activation returns the layout id only when the fake system has a layout of that language
// installed. system.Activated records each successful id.
TEST_F(LookUp, ActivatingTheSystemLayoutOnlyWhenItsLanguageIsInstalled)
{
    EXPECT_EQ(us->activateWindowsLayout(false), "00000409");
    EXPECT_EQ(de->activateWindowsLayout(false), "");
    EXPECT_EQ(system.Activated, QStringList({"00000409"}));
    system.SetInstalled({"00010407"});  // another layout of the same language will do
    // With the German language installed, the fake system's keymap follows the German layout, so
    // scan code 21 types "z".
    EXPECT_EQ(de->activateWindowsLayout(false), "00000407");
    EXPECT_EQ(system.ScanCodeToChar(21, 0), "z");
    system.SetInstalled({});
    TKeyDataExt none;
    EXPECT_EQ(none.activateWindowsLayout(true), "");
}

TEST_F(LookUp, GameScreensHideNamedKeys)
{
    // Hiding follows the order of Keys. The prev fields sum to zero afterwards.
    us->RemoteSpecialKeysForGame();
    QStringList hidden;
    for (const auto &k : us->Keys)
        if (k->Hidden)
            hidden << k->Captions[0];
    EXPECT_EQ(hidden, QStringList({"Caps", "Shift", "Shift", "AltGr"}));
    EXPECT_EQ(us->prevX + us->prevY + us->prevW + us->prevH, 0);
}

}  // namespace
