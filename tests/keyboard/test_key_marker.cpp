// Marking keys on the shipped layouts: control keys, dead keys in two steps, the delayed hint,
// active keys, and keyboards sharing one layout object.
#include "Clock.h"
#include "KeyMarker.h"
#include "KeyboardTestUtil.h"

#include <set>

using namespace kv;
using kvtest::KeyboardTest;

namespace {

class Marking : public KeyboardTest {
protected:
    void SetUp() override
    {
        old = SetTimers(&clock);
        qwerty = Load(kvtest::DataPath("keyboards/qwerty.kbd"));
        qwertz = Load(kvtest::DataPath("keyboards/qwertz.kbd"));
        ASSERT_TRUE(qwerty && qwertz);
    }
    void TearDown() override { SetTimers(old); }

    static TKeyInfoExt *Key(const TKeyDataExt &d, const QString &caption0)
    {
        for (const auto &k : d.Keys)
            if (k->Captions[0] == caption0)
                return k.get();
        return nullptr;
    }
    // Caption 0 of every key with the flag, in file order.
    static QStringList With(const TKeyDataExt &d, bool TKeyInfoExt::*flag)
    {
        QStringList out;
        for (const auto &k : d.Keys)
            if ((*k).*flag)
                out << k->Captions[0];
        return out;
    }

    FakeClock clock;
    ITimerFactory *old = nullptr;
    std::shared_ptr<TKeyDataExt> qwerty, qwertz;
};

TEST_F(Marking, CharactersMarkTheirKeysAndControlKeys)
{
    struct Case {
        const char *layout;
        const char *text;
        MarkKind kind;
        QStringList flagged; // caption 0 of the keys flagged with the kind, file order
        const char *label;
        const char *deadKey; // caption 0 of DeadKeyInfo; "" none
        const char *next;
        const char *cornerOn; // caption 0 of the key showing a small AltGr character
        const char *corner;
    };
    const Case cases[] = {
        {"qwerty", "A", MarkKind::Highlight, {"a", "Shift"}, "Shift + ", "", "", "", ""},
        {"qwerty", "k", MarkKind::Hint, {"k"}, "", "", "", "", ""},
        {"qwertz", "A", MarkKind::Highlight, {"a", "Shift"}, "Shift + ", "", "", "", ""},
        // é is on no key: the dead key ´, then e.
        {"qwertz", "\u00E9", MarkKind::Highlight, {"\u00B4"}, "", "\u00B4", "e", "", ""},
        // ... and as an error the letter itself.
        {"qwertz", "\u00E9", MarkKind::Error, {"e"}, "", "\u00B4", "e", "", ""},
        // È: Shift with the ´ key (its Shift level is `), then E.
        {"qwertz", "\u00C8", MarkKind::Highlight, {"\u00B4", "Shift"}, "Shift + ", "\u00B4", "E", "", ""},
        {"qwertz", "\u20AC", MarkKind::Highlight, {"e", "AltGr"}, "AltGr + ", "", "", "e", "\u20AC"},
        {"qwertz", "\u03A9", MarkKind::Highlight, {"q", "Shift", "AltGr"}, "AltGr + Shift + ", "", "", "q", "\u03A9"},
        // A character on no key marks nothing and leaves no dead key behind.
        {"qwertz", "\u00E9\u2603", MarkKind::Highlight, {"\u00B4"}, "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.text);
        auto data = QString::fromLatin1(c.layout) == QLatin1String("qwerty") ? qwerty : qwertz;
        KeyMarker m;
        m.SetKeyData(data);
        const QString text = QString::fromUtf8(c.text);
        m.MarkKeys(c.kind == MarkKind::Highlight ? text : QString(), c.kind == MarkKind::Error ? text : QString(),
                   c.kind == MarkKind::Hint ? text : QString());
        bool TKeyInfoExt::*flag = c.kind == MarkKind::Highlight ? &TKeyInfoExt::HighLight
                                  : c.kind == MarkKind::Error   ? &TKeyInfoExt::Error
                                                                : &TKeyInfoExt::Hint;
        EXPECT_EQ(With(*data, flag), c.flagged);
        EXPECT_EQ(m.ControlKeyDeadKeyLbl(), QString::fromUtf8(c.label));
        EXPECT_EQ(m.DeadKeyInfo() ? m.DeadKeyInfo()->Captions[0] : QString(), QString::fromUtf8(c.deadKey));
        EXPECT_EQ(m.deadKeyNextKey(), QString::fromUtf8(c.next));
        QStringList corners;
        for (const auto &k : data->Keys)
            if (!k->MarkedChar.isEmpty())
                corners << k->Captions[0] + "=" + k->MarkedChar;
        EXPECT_EQ(corners.join(','),
                  *c.cornerOn ? QString::fromUtf8(c.cornerOn) + "=" + QString::fromUtf8(c.corner) : QString());
        m.RemoveMarks();
        EXPECT_TRUE(With(*data, &TKeyInfoExt::HighLight).isEmpty());
        EXPECT_TRUE(With(*data, &TKeyInfoExt::Error).isEmpty());
        EXPECT_TRUE(With(*data, &TKeyInfoExt::Hint).isEmpty());
    }
}

TEST_F(Marking, ShiftSidesAndFingers)
{
    KeyMarker m;
    m.SetKeyData(qwerty);
    m.MarkKeys("A", "");
    EXPECT_TRUE(qwerty->RightControlKeys[1]->HighLight); // a is typed with the left hand
    EXPECT_FALSE(qwerty->LeftControlKeys[1]->HighLight);
    EXPECT_EQ(m.fingerDeadKey(), 1);
    m.MarkKeys("K", "");
    EXPECT_TRUE(qwerty->LeftControlKeys[1]->HighLight);
    EXPECT_FALSE(qwerty->RightControlKeys[1]->HighLight);
    EXPECT_EQ(m.fingerDeadKey(), 6);
    m.MarkKeys("\u2603", "");
    EXPECT_EQ(m.fingerDeadKey(), 0);
    EXPECT_EQ(m.ControlKeyDeadKeyLbl(), "");
}

TEST_F(Marking, DeadKeyInTwoSteps)
{
    KeyMarker m;
    m.SetKeyData(qwertz);
    TKeyInfoExt *acute = Key(*qwertz, "\u00B4");
    TKeyInfoExt *e = Key(*qwertz, "e");
    ASSERT_TRUE(acute && e);

    EXPECT_FALSE(m.DeadKeyPressed()); // nothing pending
    m.MarkKeys("\u00C8", "");
    EXPECT_TRUE(acute->HighLight);
    EXPECT_EQ(m.fingerDeadKey(), 8);
    ASSERT_TRUE(m.DeadKeyPressed());
    EXPECT_FALSE(acute->HighLight);
    EXPECT_TRUE(e->HighLight);
    EXPECT_EQ(With(*qwertz, &TKeyInfoExt::HighLight), QStringList({"e", "Shift"}));
    EXPECT_TRUE(qwertz->RightControlKeys[1]->HighLight); // e is a left-hand key
    EXPECT_EQ(m.fingerDeadKey(), 3);
    EXPECT_EQ(m.DeadKeyInfo(), nullptr);
    EXPECT_FALSE(m.DeadKeyPressed());

    // A hint moves to the letter as well.
    m.MarkKeys("", "", "\u00E9");
    EXPECT_TRUE(acute->Hint);
    ASSERT_TRUE(m.DeadKeyPressed());
    EXPECT_FALSE(acute->Hint);
    EXPECT_TRUE(e->Hint);

    // Typed before a delayed marking shows: the marking shows the letter.
    m.MarkKeys("\u00E9", "", "", 500);
    ASSERT_TRUE(m.DeadKeyPressed());
    clock.Advance(500);
    EXPECT_FALSE(acute->HighLight);
    EXPECT_TRUE(e->HighLight);
}

TEST_F(Marking, DelayedHintShowsAfterOneDelayAndBecomesAHighlightAfterTwo)
{
    KeyMarker m;
    m.SetKeyData(qwerty);
    TKeyInfoExt *f = Key(*qwerty, "f"), *j = Key(*qwerty, "j"), *d = Key(*qwerty, "d");
    m.MarkKeys("d", "", "", 0);
    ASSERT_TRUE(d->HighLight);
    m.MarkKeys("f", "", "j", 1800);
    EXPECT_FALSE(d->HighLight); // removed at once
    clock.Advance(1799);
    EXPECT_FALSE(f->HighLight || j->Hint || j->HighLight);
    EXPECT_EQ(m.HintState(), 0);
    clock.Advance(1);
    EXPECT_TRUE(f->HighLight);
    EXPECT_TRUE(j->Hint);
    EXPECT_FALSE(j->HighLight);
    EXPECT_EQ(m.HintState(), 1);
    clock.Advance(1800);
    EXPECT_TRUE(f->HighLight);
    EXPECT_TRUE(j->HighLight);
    EXPECT_FALSE(j->Hint);
    EXPECT_EQ(m.HintState(), 2);
    EXPECT_FALSE(m.DelayPending());
    EXPECT_EQ(clock.ActiveTimers(), 0);

    // A new call stops a pending delayed marking.
    m.MarkKeys("f", "", "j", 1800);
    m.MarkKeys("d", "", "", 0);
    clock.Advance(5000);
    EXPECT_EQ(With(*qwerty, &TKeyInfoExt::HighLight), QStringList({"d"}));

    // So does removing the marks: nothing comes back later.
    m.MarkKeys("f", "", "j", 1800);
    m.RemoveMarks();
    clock.Advance(5000);
    EXPECT_TRUE(With(*qwerty, &TKeyInfoExt::HighLight).isEmpty());
    EXPECT_TRUE(With(*qwerty, &TKeyInfoExt::Hint).isEmpty());
    EXPECT_FALSE(j->Hint);
}

TEST_F(Marking, ActivateCharsCountsCharactersWithKeys)
{
    KeyMarker m;
    m.SetKeyData(qwerty);
    m.ActivateAll();
    EXPECT_EQ(m.ActivateChars("asdf"), 4);
    EXPECT_EQ(With(*qwerty, &TKeyInfoExt::Active), QStringList({"a", "s", "d", "f"}));
    EXPECT_EQ(m.ActivateChars("aA\u2603"), 2); // A is the a key; the snowman has none
    EXPECT_EQ(With(*qwerty, &TKeyInfoExt::Active), QStringList({"a"}));
    m.Reset();
    EXPECT_TRUE(With(*qwerty, &TKeyInfoExt::Active).isEmpty());
}

TEST_F(Marking, ReportsOnlyTheKeysItChanges)
{
    KeyMarker m;
    m.SetKeyData(qwerty);
    std::set<QString> changed;
    m.OnKeyChanged = [&](TKeyInfoExt *k) { changed.insert(k->Captions[0]); };
    m.MarkKeys("A", "");
    EXPECT_EQ(changed, (std::set<QString>{"a", "Shift"}));
    changed.clear();
    m.MarkKeys("s", "");
    EXPECT_EQ(changed, (std::set<QString>{"a", "Shift", "s"})); // two cleared, one marked
    changed.clear();
    m.SetDownKey("d");
    m.SetDownKey("f");
    EXPECT_EQ(changed, (std::set<QString>{"d", "f"}));
    EXPECT_FALSE(Key(*qwerty, "d")->Down);
    EXPECT_TRUE(Key(*qwerty, "f")->Down);
    m.EnableKeyPress = false;
    m.SetDownKey("g");
    EXPECT_FALSE(Key(*qwerty, "g")->Down);
}

TEST_F(Marking, ASecondKeyboardClearsTheMarksButKeepsTheKeys)
{
    // The layout must stay the same objects: a drill and the keyboard window hold its keys.
    KeyMarker first;
    first.SetKeyData(qwertz);
    first.ActivateAll();
    first.MarkKeys("\u00E9", "");
    TKeyInfoExt *dead = first.DeadKeyInfo();
    ASSERT_TRUE(dead);
    qwertz->RemoteSpecialKeysForGame();
    TKeyInfoExt *shift = qwertz->LeftControlKeys[1];
    ASSERT_TRUE(shift && shift->Hidden);
    std::vector<const TKeyInfoExt *> before;
    for (const auto &k : qwertz->Keys)
        before.push_back(k.get());

    KeyMarker second;
    second.SetKeyData(qwertz);
    std::vector<const TKeyInfoExt *> after;
    for (const auto &k : qwertz->Keys)
        after.push_back(k.get());
    EXPECT_EQ(before, after);
    EXPECT_EQ(first.DeadKeyInfo(), dead);
    EXPECT_EQ(dead->Captions[0], "\u00B4"); // still a live key
    EXPECT_FALSE(dead->HighLight);
    EXPECT_TRUE(With(*qwertz, &TKeyInfoExt::Active).isEmpty());
    EXPECT_FALSE(shift->Hidden); // hidden as the file has it

    // Marks made through one are the other's too.
    second.MarkKeys("q", "");
    EXPECT_TRUE(Key(*qwertz, "q")->HighLight);

    // A reload elsewhere replaces the keys: the old dead key is no longer handed out.
    ASSERT_EQ(qwertz->LoadFromFile(qwertz->thefilename), 1);
    EXPECT_EQ(first.DeadKeyInfo(), nullptr);
    first.RemoveMarks();
}

} // namespace
