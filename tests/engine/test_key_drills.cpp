// Key drills: sequences, judging, repetitions, the key introduction and typed dead keys, with
// a recording keyboard display on a fake clock.
#include "BookLayout.h"
#include "Clock.h"
#include "Contents.h"
#include "DrillRegistry.h"
#include "EngineTestSupport.h"
#include "Eventstg.h"
#include "KeyDataExt.h"
#include "KeyEvent.h"
#include "Services.h"
#include "SystemKeyboard.h"
#include "TestSupport.h"
#include "UBookForm.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Calls the sequence function again and again with one shared index, so each call carries on where
// the previous one stopped, until an empty result. For KEY2 only whether the finish is Enter is
// passed on. The guard caps the loop at 20 sequences.
QStringList Sequences(const QString &text, bool key2, QChar finishOrEnter)
{
    QStringList out;
    int i = 0;
    for (int guard = 0; guard < 20; ++guard) {
        const QString s = key2 ? Key2Sequence(text, i, finishOrEnter == u'\r') : NewKeysSequence(text, i, finishOrEnter);
        if (s.isEmpty())
            break;
        out << s;
    }
    return out;
}

// Next ignores its range and always returns the value the test sets, which fixes the praise text
// that gets chosen.
class FixedRandom : public IRandom {
public:
    int Next(int) override { return value; }
    double NextReal() override { return 0; }
    int value = 0;
};

// What the drill showed of the keyboard and the hands, one line per call.
class RecordingDisplay : public IKeyDrillDisplay {
public:
    explicit RecordingDisplay(QStringList *log) : m_log(log) {}
    // Returns the character count, as if every character had been activated.
    int ActivateChars(const QString &c) override
    {
        *m_log << "activate " + c;
        return int(c.size());
    }
    // Key names go through Name, so Enter and Space appear as words in the log, as in "error Enter
    // Space".
    void MarkKey(QChar c, int delayMs) override { *m_log << QStringLiteral("mark %1 %2").arg(Name(c)).arg(delayMs); }
    void MarkKeys(const QString &c) override { *m_log << "marks " + c; }
    void MarkError(QChar due, QChar typed) override { *m_log << "error " + Name(due) + " " + Name(typed); }
    void RemoveMarks() override { *m_log << "unmark"; }
    // Key down and key up events are not logged, so the log holds only marks, errors, dead keys
    // and fingers.
    void DownKey(QChar) override {}
    void KeyUp() override {}
    void DeadKeyPressed() override { *m_log << "dead"; }
    void ShowFingers(quint16 f) override { *m_log << QStringLiteral("fingers %1").arg(f); }
    static QString Name(QChar c) { return c == u'\r' ? QStringLiteral("Enter") : c == u' ' ? QStringLiteral("Space") : QString(c); }

private:
    QStringList *m_log;
};

}  // namespace

TEST(KeyDrillPieces, Sequences)
{
    struct Case {
        QString text;
        bool key2;
        QChar finish;
        QStringList expected;
    } cases[] = {
        // Two four-letter words: two sequences, each with the finish key.
        {"asdf jkl\u00F6", false, u' ', {"asdf ", "jkl\u00F6 "}},
        {"asdf jkl\u00F6", false, u'\r', {"asdf\r", "jkl\u00F6\r"}},
        {"ab\r\ncdefg", false, u' ', {"abcd ", "efg "}},
        {" \r\n ", false, u' ', {}},
        {"fff jjj fjf jfj ffj ff fj jj jf jjf", true, u' ', {"fff jjj fjf jfj ", "ffj ff fj jj ", "jf jjf"}},
        {"ab cd ef gh ij", true, u'\r', {"ab\rcd\ref\rgh\r", "ij"}},
        {"ab cd\r\nef\r\n\r\ngh", true, u' ', {"ab cd", "ef", "gh"}},
        {"", true, u' ', {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sequences(c.text, c.key2, c.finish), c.expected) << qPrintable(c.text);
}

TEST(KeyDrillPieces, JudgingAndPercentages)
{
    struct Match {
        QChar key, due;
        bool forceEnter, right;
    } matches[] = {
        {u'a', u'a', false, true}, {u'b', u'a', false, false}, {u' ', u'\r', false, true},
        {u'\r', u' ', false, true}, {u' ', u'\r', true, false}, {u'\r', u' ', true, false},
        {u'\r', u'\r', true, true},
    };
    for (const Match &m : matches)
        EXPECT_EQ(KeyMatches(m.key, m.due, m.forceEnter), m.right) << int(m.key.unicode()) << " " << int(m.due.unicode());

    struct Percent {
        qint64 part, whole;
        int expected;
    } percents[] = {{0, 0, 100}, {5, 0, 100}, {1, 4, 25}, {4, 4, 100}, {100000, 200000, 50}, {70000, 70000, 100}};
    for (const Percent &p : percents)
        EXPECT_EQ(CompletedPercent(p.part, p.whole), p.expected) << p.part << "/" << p.whole;

    const std::pair<const char *, const char *> subTypes[] = {
        {"KEYBOARD", "KB"}, {"keybrow", "KB"}, {"KEYBSENTENCE", "KB"}, {"KEYBPARAGRAPH", "KB"}, {"WORD2", "KR"},
        {"SENTENCE2", "KS"}, {"NEWKEYS", "NK"}, {"KEY2", "NK"}, {"KEYINTRO", "NK"}, {"TEXT2", ""},
    };
    for (const auto &[keyword, sub] : subTypes)
        EXPECT_EQ(KeyDrillSubType(keyword), QLatin1String(sub)) << keyword;

    FixedRandom r;
    // The random value picks the praise text in bands of 30: 0 to 29 give 1720, 30 to 59 give
    // 1721, and 60 and above give 1722.
    const std::pair<int, int> praise[] = {{0, 1720}, {29, 1720}, {30, 1721}, {59, 1721}, {60, 1722}, {99, 1722}};
    for (const auto &[value, text] : praise) {
        r.value = value;
        EXPECT_EQ(PraiseTextNumber(r), text) << value;
    }
}

TEST(KeyDrillPieces, IntroKeySeries)
{
    struct Case {
        QStringList params;
        QString newKeys;
        QChar semicolon;
        QString expected;
    } cases[] = {
        {{"EVENT", "=KEYINTRO", "1", "NIL", "%41%3B%zz"}, "", QChar(), "A;%zz"},
        {{"EVENT", "=KEYINTRO", "1", "NIL", "%41%3B"}, "", QChar(0xF6), "A\u00F6"},
        {{"EVENT", "=KEYINTRO", "1", "NIL"}, "fj", QChar(), " "},
        {{"EVENT", "=KEYINTRO", "1", "NIL", "newkeys", "PRESS"}, "fj", QChar(), "fj"},
        {{"EVENT", "=KEYINTRO", "1", "NIL", "newkeys"}, "", QChar(), ""},
        {{"EVENT", "=KEYINTRO", "1", "NIL", "%0D"}, "", QChar(), "\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IntroKeySeries(c.params, c.newKeys, c.semicolon), c.expected) << qPrintable(c.params.join(';'));
}

TEST(KeyDrillPieces, RawDeadKeysCompose)
{
    struct Case {
        int key;
        QString text, expected;
    } cases[] = {
        {Qt::Key_Dead_Acute, "e", "\u00E9"},      {Qt::Key_Dead_Acute, "E", "\u00C9"},
        {Qt::Key_Dead_Circumflex, "o", "\u00F4"}, {Qt::Key_Dead_Diaeresis, "u", "\u00FC"},
        {Qt::Key_Dead_Acute, " ", "\u00B4"},      {Qt::Key_Dead_Acute, "q", "\u00B4q"},
        {Qt::Key_A, "e", "e"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComposeDeadKey(DeadKeyCombiningMark(c.key), c.text), c.expected) << qPrintable(c.text);
}

class KeyDrill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock, the timers and the random source are swapped for fakes, and the old ones are
        // kept for TearDown. The text source turns text number n into "<n>", so a shown text can
        // be checked by its number.
        m_oldClock = SetClock(&clock);
        m_oldTimers = SetTimers(&clock);
        m_oldRandom = kv::SetRandom(&random);
        SetTextSource([](int n) { return QStringLiteral("<%1>").arg(n); });
        // Every drill gets a recording display that writes into the shared log instead of drawing
        // the keyboard.
        SetKeyDrillDisplayFactory([this](const TKeyDataExt *, bool) { return std::make_unique<RecordingDisplay>(&log); });
        keys = LoadKeyData(kvtest::DataPath("keyboards/qwertz.kbd"));
        ASSERT_TRUE(keys);
        env.keyData = keys.get();
        book.show();
    }
    void TearDown() override
    {
        SetKeyDrillDisplayFactory(nullptr);
        SetTextSource(nullptr);
        kv::SetRandom(m_oldRandom);
        SetTimers(m_oldTimers);
        SetClock(m_oldClock);
    }
    std::unique_ptr<TEvent> Make(const QString &line)
    {
        DrillRegistry registry;
        RegisterKeyDrills(registry);
        // The keyword is the part of the first field after '='. For example, "EVENT=KEY2;3;..."
        // gives "KEY2".
        const QString keyword = line.section(';', 0, 0).section('=', 1);
        auto d = registry.Make(keyword, &book, env, measure);
        EXPECT_TRUE(d) << qPrintable(keyword);
        // The result item and the event type are set before CreateEvent parses the line.
        d->ResultItem = &result;
        d->eventtype = keyword;
        d->CreateEvent(line);
        return d;
    }
    void Key(int qtKey, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier,
             QEvent::Type type = QEvent::KeyPress)
    {
        QKeyEvent e(type, qtKey, mods, text);
        QApplication::sendEvent(book.Book, &e);
    }
    // Each character is sent with its own text; capitals carry Shift, because a capital without
    // Shift is how Caps Lock is detected.
    void Type(const QString &text)
    {
        for (QChar c : text) {
            const bool upper = c.isUpper();
            Key(c == u' ' ? Qt::Key_Space : c == u'\r' ? Qt::Key_Return : Qt::Key_A, QString(c),
                upper ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    void Commit(const QString &text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(book.Book, &e);
    }
    int Count(const QString &prefix) const
    {
        return int(std::count_if(log.begin(), log.end(), [&](const QString &s) { return s.startsWith(prefix); }));
    }
    // OnCloseQuery is cleared so that closing does not stop to ask.
    static void Close(TEvent &d)
    {
        bool cancel = false;
        d.OnCloseQuery = nullptr;
        d.Close(cancel);
    }

    FakeClock clock;
    FixedRandom random;
    TBookFormEx book;
    kvtest::FakeDrillEnv env;
    kvtest::RecordingMeasure measure;
    DrillResult result;
    std::shared_ptr<TKeyDataExt> keys;
    QStringList log;

private:
    IClock *m_oldClock = nullptr;
    ITimerFactory *m_oldTimers = nullptr;
    IRandom *m_oldRandom = nullptr;
};

TEST_F(KeyDrill, SpaceForEnterPassesOnlyWithoutEnterRequired)
{
    struct Case {
        const char *line;
        QString sequence;
        bool spaceRight;
    } cases[] = {
        {"EVENT=KEY2;3;ab cd;SPACE;0;0", "ab cd", true},
        {"EVENT=KEY2;3;ab cd;ENTER;0;0", "ab\rcd", false},
        {"EVENT=NEWKEYS;3;abcd;SPACE", "abcd ", true},
        {"EVENT=NEWKEYS;3;abcd;enter", "abcd\r", false},
    };
    for (const Case &c : cases) {
        log.clear();
        auto d = Make(QString::fromUtf8(c.line));
        ASSERT_FALSE(d->Show());
        // Types up to the first blank of the due sequence, then a space, and counts only the
        // errors that space adds.
        const int blank = c.sequence.indexOf(QRegularExpression("[ \r]"));
        Type(c.sequence.left(blank));
        const int errors = Count("error");
        Type(" ");
        EXPECT_EQ(Count("error") - errors, c.spaceRight ? 0 : 1) << c.line;
        if (!c.spaceRight) {
            EXPECT_TRUE(log.contains("error Enter Space")) << c.line;
            // Once the space has been logged as an error, the Enter that was really due is
            // accepted without a further error.
            Type("\r");
            EXPECT_EQ(Count("error") - errors, 1) << c.line;
        }
        Close(*d);
    }
}

TEST_F(KeyDrill, NewKeysTypesTwoSequencesThenEnds)
{
    auto d = Make("EVENT=NEWKEYS;3;asdf jklo;SPACE");
    ASSERT_FALSE(d->Show());
    auto *drill = static_cast<TNewKeysEvent *>(d.get());
    EXPECT_EQ(drill->CurSequence, "asdf ");
    EXPECT_EQ(drill->VCurrentChar, u'a');
    Type("asdf ");
    EXPECT_EQ(drill->CurSequence, "jklo ");
    // 4 of the 9 characters of "asdf jklo" gives 400 / 9, which rounds down to 44.
    EXPECT_EQ(drill->VCompleted, 44);  // 4 of 9 characters used
    Type("jklx");
    // A wrong key keeps the drill on the same sequence.
    EXPECT_EQ(drill->CurSequence, "jklo ");
    EXPECT_EQ(drill->SeqIndex, 4);
    Type("o ");
    // After the last sequence the due character becomes Enter, and the mode is end.
    EXPECT_EQ(d->vEventMode, TEventMode::emEnd);
    EXPECT_EQ(drill->VCompleted, 100);
    EXPECT_EQ(drill->VCurrentChar, u'\r');
    Close(*d);
    d->Unload();
    EXPECT_EQ(result.SubType, "NK");
}

TEST_F(KeyDrill, AnEmptyTextEndsAtOnceAsDone)
{
    for (const char *line : {"EVENT=KEY2;3;NIL;SPACE;0;0", "EVENT=NEWKEYS;3;NIL;SPACE", "EVENT=KEYINTRO;1;NIL;newkeys;PRESS"}) {
        auto d = Make(QString::fromUtf8(line));
        // A NIL text ends the drill at once, reporting both the completed percentage and the text
        // percentage as 100.
        ASSERT_FALSE(d->Show());
        auto *timed = static_cast<TTimedEvent *>(d.get());
        EXPECT_EQ(d->vEventMode, TEventMode::emEnd) << line;
        EXPECT_EQ(timed->VCompleted, 100) << line;
        EXPECT_EQ(timed->GetTextCompleted(), 100) << line;
        Close(*d);
    }
}

TEST_F(KeyDrill, Key2KeepsSemicolonsWithNoSemi)
{
    QTemporaryDir dir;
    env.crsPath = dir.path();
    kvtest::WriteBytes(dir.path() + "/semi.txt", "a;b");
    // The layout's semicolon replacement is set, so a semicolon in the file is typed as ö unless
    // the last field says NOSEMI.
    keys->semicolonReplacement = QChar(0xF6);
    struct Case {
        const char *line;
        QString sequence;
    } cases[] = {
        {"EVENT=KEY2;3;FILE:semi.txt;SPACE;0;NOSEMI", "a;b"},
        {"EVENT=KEY2;3;FILE:semi.txt;SPACE;0;0", "a\u00F6b"},
    };
    for (const Case &c : cases) {
        auto d = Make(QString::fromUtf8(c.line));
        ASSERT_FALSE(d->Show());
        EXPECT_TRUE(static_cast<TNewKeysEvent2 *>(d.get())->CurSequence.startsWith(c.sequence)) << c.line;
        Close(*d);
    }
}

TEST_F(KeyDrill, NewKeysLoopsRepeatEverySequenceCountingErrors)
{
    TContents course("en.cnt", 0, 0, true);
    // The course's loop count overrides the line's repeat fields (5 and 9): every sequence must be
    // typed three times.
    course.newkeysloops = 3;
    env.course = &course;
    auto d = Make("EVENT=KEY2;3;ab cd ef gh ij;SPACE;5;9");
    ASSERT_FALSE(d->Show());
    auto *drill = static_cast<TNewKeysEvent2 *>(d.get());
    EXPECT_TRUE(drill->SpecialRepeatMode);
    EXPECT_EQ(drill->RepeatRight, 3);
    EXPECT_EQ(drill->MaxRepeat, 3);
    const QString first = drill->CurSequence;
    EXPECT_EQ(first, "ab cd ef gh ");
    for (int rep = 0; rep < 3; ++rep) {
        EXPECT_EQ(drill->CurSequence, first) << rep;
        if (rep == 1)
            Type("x");  // an error still counts in this mode
        Type(first);
        EXPECT_EQ(drill->VRightRepeats, rep + 1);
        // The fake clock is advanced after each repetition so that the finished sequence gives way
        // to the next one.
        clock.Advance(400);
    }
    EXPECT_EQ(drill->CurSequence, "ij");
    Close(*d);
}

TEST_F(KeyDrill, Key2RepeatsASequenceUntilTypedRightOftenEnough)
{
    auto d = Make("EVENT=KEY2;3;ab cd;SPACE;2;4");
    ASSERT_FALSE(d->Show());
    auto *drill = static_cast<TNewKeysEvent2 *>(d.get());
    // The wrong x spoils this repetition even though the sequence is then typed to its end.
    Type("ab cx");  // a wrong key: this repetition does not count
    Type("d");
    EXPECT_EQ(drill->VRightRepeats, 0);
    // Keys typed while the finished sequence still shows count for the next one.
    Type("ab");
    clock.Advance(400);
    EXPECT_EQ(drill->SeqIndex, 3);
    Type(" cd");
    EXPECT_EQ(drill->VRightRepeats, 1);
    clock.Advance(400);
    Type("ab cd");
    EXPECT_EQ(drill->VRightRepeats, 2);
    clock.Advance(400);
    EXPECT_EQ(d->vEventMode, TEventMode::emEnd);
    EXPECT_EQ(drill->VCompleted, 100);
    Close(*d);
}

TEST_F(KeyDrill, SecondFamilyHintsAfterItsDelay)
{
    // The delay setting sets the key-hint delay; without it the hint comes after 1800 ms.
    env.settings["NewKeysKeyboardDelay"] = 700;
    auto d = Make("EVENT=KEY2;3;fj;SPACE;0;0");
    ASSERT_FALSE(d->Show());
    EXPECT_TRUE(log.contains("mark f 700")) << qPrintable(log.join('|'));
    Close(*d);
    log.clear();
    env.settings.remove("NewKeysKeyboardDelay");
    auto d2 = Make("EVENT=KEY2;3;fj;SPACE;0;0");
    ASSERT_FALSE(d2->Show());
    EXPECT_TRUE(log.contains("mark f 1800"));
    Close(*d2);
}

TEST_F(KeyDrill, Word2MarksEnterWhenEnterIsRequired)
{
    struct Case {
        const char *line;
        const char *mark;
    } cases[] = {{"EVENT=WORD2;3;ab\r\ncd;SPACE", "mark Space"}, {"EVENT=WORD2;3;ab\r\ncd;ENTER", "mark Enter"}};
    for (const Case &c : cases) {
        log.clear();
        auto d = Make(QString::fromUtf8(c.line));
        ASSERT_FALSE(d->Show());
        auto *drill = static_cast<TKeybTextEventT<TCustomTypingEvent2> *>(d.get());
        Type("ab");
        // After "ab" the line break is due as Enter, and the last mark shows Space or Enter
        // depending on whether Enter is required.
        ASSERT_EQ(drill->DueFromView(), u'\r') << c.line << " " << qPrintable(drill->ActiveText());
        EXPECT_TRUE(log.filter("mark").last().startsWith(QLatin1String(c.mark))) << c.line << " " << qPrintable(log.join('|'));
        Close(*d);
    }
}

TEST_F(KeyDrill, KeyboardDrillMarksBothKeysOnAnErrorAndClearsThemOnTheRightKey)
{
    auto d = Make("EVENT=KEYBOARD;60;fj fj;SPACE");
    ASSERT_FALSE(d->Show());
    EXPECT_EQ(Count("mark"), 0);  // the key due shows only after an error
    Type("x");
    EXPECT_TRUE(log.contains("error f x"));
    // The finger display gets a bit mask with the finger of the due key, here the one bit for the
    // finger of f.
    const quint16 fingerOfF = quint16(1u << keys->GetFinger(u'f'));
    EXPECT_TRUE(log.contains(QStringLiteral("fingers %1").arg(fingerOfF))) << qPrintable(log.join('|'));
    Type("f");
    // The right key clears the error's marks once, and the drill keeps running.
    EXPECT_EQ(log.filter("unmark").size(), 1);
    EXPECT_EQ(d->vEventMode, TEventMode::emRunning);
    Close(*d);
    d->Unload();
    EXPECT_EQ(result.SubType, "KB");
}

TEST_F(KeyDrill, KeyIntroWithoutPressIsAPageSpaceCloses)
{
    env.newKeys = "fj";
    auto d = Make("EVENT=KEYINTRO;1;NIL;newkeys;SHOW");
    // The single shot runs inside Execute's event loop. With SHOW the drill is already at its end
    // and marks the new keys from the environment; a Space closes it.
    QTimer::singleShot(0, &book, [&] {
        EXPECT_EQ(d->vEventMode, TEventMode::emEnd);
        EXPECT_TRUE(log.contains("marks fj"));
        Type(" ");
    });
    EXPECT_EQ(d->Execute(), crDone);
    EXPECT_EQ(result.SubType, "NK");
    EXPECT_EQ(result.DataFormat, "STD");
}

TEST_F(KeyDrill, KeyIntroPressEndsOneSecondAfterItsLastKeyAsDone)
{
    // The fixed random value 0 picks praise text 1720. The wrong key shows text 1723, and a second
    // later text 1725 shows instead.
    auto d = Make("EVENT=KEYINTRO;1;NIL;fj;PRESS");
    auto *intro = static_cast<TIntroKeysEvent *>(d.get());
    QString praise, wrong, restored;
    QTimer::singleShot(0, &book, [&] {
        Type("x");
        wrong = intro->IntroText->text();
        clock.Advance(1000);
        restored = intro->IntroText->text();
        Type("f");
        praise = intro->IntroText->text();
        Type("j");
        // Keys and Esc during the last second neither re-enter the drill nor cancel it.
        Type("jj");
        Key(Qt::Key_Escape, "\x1b");
        // The Esc does not cancel the drill during the last second; only the clock advance that
        // follows finishes it.
        EXPECT_EQ(d->CloseResult(), 0);
        clock.Advance(1000);
    });
    EXPECT_EQ(d->Execute(), crDone);
    EXPECT_EQ(wrong, "<1723>");
    EXPECT_TRUE(restored.startsWith("<1725>")) << qPrintable(restored);
    EXPECT_EQ(praise, "<1720>");
    EXPECT_EQ(intro->CharIndex, 2);
    EXPECT_EQ(result.SubType, "NK");
    EXPECT_TRUE(result.Completed);
    // No timer may outlive the drill.
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST_F(KeyDrill, ClosingTheWindowDuringTheLastSecondStopsTheDrill)
{
    auto d = Make("EVENT=KEYINTRO;1;NIL;f;PRESS");
    QTimer::singleShot(0, &book, [&] {
        Type("f");
        // Closing the window during the last second makes Execute return 0. Because the timer is
        // stopped, the later clock advance sets no close result.
        book.close();
    });
    EXPECT_EQ(d->Execute(), 0);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    clock.Advance(2000);
    EXPECT_EQ(d->CloseResult(), 0);
}

TEST_F(KeyDrill, DeadKeysTypedThroughAnInputMethodOrRaw)
{
    auto d = Make(QStringLiteral("EVENT=KEY2;3;\u00E9\u00E9\u00E9 Caf\u00E9;SPACE;0;0"));
    ASSERT_FALSE(d->Show());
    auto *drill = static_cast<TNewKeysEvent2 *>(d.get());
    // The text "ééé Café" makes the drill enable the input method, and the help for é goes through
    // the dead key with e as its base letter.
    EXPECT_TRUE(book.KeyTarget()->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_TRUE(drill->CurrentHelp.viaDeadKey);
    EXPECT_EQ(drill->CurrentHelp.baseLetter, u'e');
    // Input method on: only the release of the dead key arrives, then the commit.
    Key(Qt::Key_Dead_Acute, QString(), Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_TRUE(drill->deadKeyWasPressed);
    // The dead key's release shows the fingers of the base letter and logs one "dead".
    EXPECT_EQ(log.last(), QStringLiteral("fingers %1").arg(drill->CurrentHelp.baseFingers));
    EXPECT_EQ(log.filter("dead").size(), 1);
    Commit(QStringLiteral("\u00E9"));
    // Input method off: the dead key arrives raw and is composed with the letter.
    Key(Qt::Key_Dead_Acute, QString());
    Key(Qt::Key_E, "e");
    Key(Qt::Key_Dead_Acute, QString(), Qt::NoModifier, QEvent::KeyRelease);
    Commit(QStringLiteral("e\u0301"));  // a decomposed commit counts as the letter
    Type(" Caf");
    Key(Qt::Key_Dead_Acute, QString(), Qt::NoModifier, QEvent::KeyRelease);
    Commit(QStringLiteral("\u00E9"));
    EXPECT_EQ(Count("error"), 0) << qPrintable(log.join('|'));
    // Each of the four é counts one dead key, whether it came through the input method or raw, and
    // none of them is an error.
    EXPECT_EQ(log.filter("dead").size(), 4);
    EXPECT_EQ(drill->VRightRepeats, 1);
    Close(*d);
}

TEST_F(KeyDrill, CapsLockIsSwitchedOffOrReported)
{
    FakeSystemKeyboard system;
    ScopedSystemKeyboard scoped(&system);
    struct Case {
        bool releasable;
        bool noteShown;
    } cases[] = {{true, false}, {false, true}};
    for (const Case &c : cases) {
        // Each case resets the release count and sets whether the fake system keyboard can switch
        // Caps Lock off.
        system.CapsLockReleases = 0;
        system.CapsLockReleasable = c.releasable;
        auto d = Make("EVENT=KEY2;3;aAAaa;SPACE;0;0");
        ASSERT_FALSE(d->Show());
        auto *drill = static_cast<TNewKeysEvent2 *>(d.get());
        Key(Qt::Key_A, "a");                      // right case
        Key(Qt::Key_A, "A", Qt::ShiftModifier);   // Shift and a capital: right case
        Commit("A");                              // an input method's capital tells nothing
        EXPECT_EQ(system.CapsLockReleases, 0);
        Key(Qt::Key_A, "A");                      // a capital without Shift: Caps Lock is on
        // One release attempt follows the capital without Shift. The note shows only when the
        // attempt cannot succeed.
        EXPECT_EQ(system.CapsLockReleases, 1);
        EXPECT_EQ(drill->CapsLockLbl->isVisible(), c.noteShown);
        Close(*d);
    }
    // Offscreen there is no X server to tell.
    EXPECT_FALSE(XkbSystemKeyboard({"us"}).ReleaseCapsLock());
}

TEST_F(KeyDrill, OnScreenKeyboardHintMovesToTheLetterAfterTheDeadKey)
{
    // Without the recording factory, the drill builds its real keyboard and hands on the book
    // page.
    SetKeyDrillDisplayFactory(nullptr);  // the real keyboard and hands
    auto d = Make(QStringLiteral("EVENT=KEY2;3;\u00E9\u00E9\u00E9 Caf\u00E9;SPACE;0;0"));
    ASSERT_FALSE(d->Show());
    auto *keyboard = book.Book->findChild<QWidget *>("MyKeyboard");
    ASSERT_TRUE(keyboard);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_TRUE(page::RightHalf.contains(keyboard->geometry())) << keyboard->x() << "," << keyboard->width();
    TKeyInfoExt *acute = keys->getKeyInfo(QStringLiteral("\u00B4"));
    TKeyInfoExt *e = keys->getKeyInfo(QStringLiteral("e"));
    ASSERT_TRUE(acute && e);
    auto marked = [](const TKeyInfoExt *k) { return k->HighLight || k->Hint; };
    // The acute key is hinted only after the default 1800 ms delay. After each dead-key release,
    // the hint moves to e.
    EXPECT_FALSE(marked(acute));  // the hint waits
    clock.Advance(1800);
    EXPECT_TRUE(marked(acute));
    EXPECT_FALSE(marked(e));
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Dead_Acute, QString(), Qt::NoModifier, QEvent::KeyRelease);
        EXPECT_TRUE(marked(e)) << i;
        Commit(QStringLiteral("\u00E9"));
        clock.Advance(1800);
    }
    Type(" Caf");
    Key(Qt::Key_Dead_Acute, QString(), Qt::NoModifier, QEvent::KeyRelease);
    Commit(QStringLiteral("\u00E9"));
    // No stroke is recorded with " 1", which the word drill test below sees once, for its one
    // wrong key. The eight strokes are é, é, é, space, C, a, f and é.
    EXPECT_EQ(measure.strokes.filter(" 1").size(), 0) << qPrintable(measure.strokes.join('|'));
    EXPECT_EQ(measure.strokes.size(), 8);
    Close(*d);
}

TEST_F(KeyDrill, KeyIntroWithTheRealKeyboardClosesAsDone)
{
    SetKeyDrillDisplayFactory(nullptr);
    auto d = Make("EVENT=KEYINTRO;1;NIL;fj;PRESS");
    QTimer::singleShot(0, &book, [&] {
        Type("fj");
        clock.Advance(1000);
    });
    EXPECT_EQ(d->Execute(), crDone);
    EXPECT_EQ(result.SubType, "NK");
    // After the intro is done, no key of the real keyboard stays highlighted.
    EXPECT_FALSE(keys->getKeyInfo("f")->HighLight);
}

TEST_F(KeyDrill, WordDrillRepeatsAWordUntilTypedRightOftenEnough)
{
    auto d = Make("EVENT=WORD;3;ab\r\ncd;SPACE;2;3");
    ASSERT_FALSE(d->Show());
    auto *drill = static_cast<TWordEvent *>(d.get());
    EXPECT_EQ(drill->CurWord, "ab");
    Type("ab ");
    // The x spoils this repetition; the word stays "ab" until it has been typed right twice.
    Type("ax");  // wrong: this repetition does not count
    Type("b ");
    EXPECT_EQ(drill->VRightRepeats, 1);
    EXPECT_EQ(drill->CurWord, "ab");
    Type("ab ");
    EXPECT_EQ(drill->CurWord, "cd");  // two right of at most three
    // "ab" is 2 of the 6 characters of "ab\r\ncd", and 200 / 6 rounds down to 33.
    EXPECT_EQ(drill->VCompleted, 33);  // "ab" of "ab\r\ncd"
    Type("cd cd ");
    EXPECT_EQ(d->vEventMode, TEventMode::emEnd);
    EXPECT_EQ(drill->VCompleted, 100);
    EXPECT_EQ(measure.strokes.filter(" 1").size(), 1);
    Close(*d);
}

TEST_F(KeyDrill, ParagraphDrillShowsLineAfterLinePausingBetween)
{
    // The blank line between the two lines is dropped, so Lines holds only "ab" and "cd".
    auto d = Make("EVENT=KEYBPARAGRAPH;3;ab\r\n\r\ncd;SPACE");
    ASSERT_FALSE(d->Show());
    auto *drill = static_cast<TKeybTextEventT<TCustomTypingEvent> *>(d.get());
    EXPECT_EQ(drill->Lines, QStringList({"ab", "cd"}));
    Type("ab");
    // Types whatever character is due until the drill moves on to the second line. Between lines
    // the drill pauses, and the next key resumes it.
    while (!drill->VCurrentChar.isNull() && drill->CurLine == 0)
        Type(QString(drill->VCurrentChar));
    EXPECT_EQ(drill->CurLine, 1);
    EXPECT_EQ(d->vEventMode, TEventMode::emPaused);
    Type("c");
    EXPECT_EQ(d->vEventMode, TEventMode::emRunning);
    // The guard ends the loop after five keys, even if the drill never ends.
    for (int guard = 0; guard < 5 && !drill->VCurrentChar.isNull(); ++guard)
        Type(QString(drill->VCurrentChar));
    EXPECT_EQ(d->vEventMode, TEventMode::emEnd);
    Close(*d);
}
