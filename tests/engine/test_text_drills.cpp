// Text drills in the book window on a fake clock: keys and commits in, words judged, blocks,
// pauses, exams and results out.
#include "Clock.h"
#include "DrillRegistry.h"
#include "EngineTestSupport.h"
#include "Eventstg.h"
#include "ExrCanv.h"
#include "KeyDataExt.h"
#include "Keyboard.h"
#include "Services.h"
#include "TrafficLight.h"
#include "TxtEvent.h"
#include "UTestEvent.h"
#include "UBookForm.h"
#include "UTxtBlockEvent.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// String settings live in a map, so tests can read what a drill wrote, for example
// "kvlms.grossspeed".
class TextEnv : public kvtest::FakeDrillEnv {
public:
    QString StringSetting(const QString &name) const override { return strings.value(name); }
    void SetStringSetting(const QString &name, const QString &value) override { strings[name] = value; }
    QMap<QString, QString> strings;
};

// Word ends as the real analyzer's mode 1; errors as the share of differing positions.
class TextMeasure : public kvtest::RecordingMeasure {
public:
    // Records the key as the base class does, then reports a word end for space, return, tab and
    // line feed.
    bool Analyzer_CharPressed(QChar key, int interval, int mode) override
    {
        RecordingMeasure::Analyzer_CharPressed(key, interval, mode);
        return key == u' ' || key == u'\r' || key == u'\t' || key == u'\n';
    }
    // Positions past the end of the shorter word count as differing, and the result is truncated:
    // "sxt" against "sat" is 1 of 3, giving 33, and "ab" against "abc" is also 33. Two empty words
    // answer 0.
    int ErrorPercent(const QString &o, const QString &t) const override
    {
        const qsizetype n = std::max(o.size(), t.size());
        int diff = 0;
        for (qsizetype i = 0; i < n; ++i)
            diff += i >= o.size() || i >= t.size() || o[i] != t[i];
        return n ? int(diff * 100 / n) : 0;
    }
    void WordSkipped(const QString &w) override { skipped << w; }
    void WordRepeated(const QString &w) override { repeated << w; }
    int RhythmGrade() const override { return grade; }
    QStringList EndWords() const { return calls.filter(QStringLiteral("EndWord")); }
    QStringList skipped, repeated;
    int grade = 0;
};

// Records the characters it was told to show and the key held down. down starts as '?' so that
// "never set" differs from the null key set on release. The widget is watched by QPointer, so if
// the parent has already destroyed it, the destructor deletes null.
class FakeKeyboard : public IDrillKeyboard {
public:
    explicit FakeKeyboard(QWidget *parent) : widget(new QWidget(parent)) {}
    ~FakeKeyboard() override { delete widget; }
    QWidget *Widget() override { return widget; }
    void ShowOnly(const QString &chars) override { only = chars; }
    void SetDownKey(QChar key) override { down = key; }
    QPointer<QWidget> widget;
    QString only;
    QChar down = u'?';
};

// SetUp installs the fake clock as both clock and timer factory, so time moves only through
// clock.Advance. It registers the text drills, makes the temporary folder the course path (where
// WriteFile puts "FILE:" texts), and shows the book so its widgets receive events.
class TextDrills : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldClock = SetClock(&clock);
        m_oldTimers = SetTimers(&clock);
        RegisterTextDrills(registry);
        env.crsPath = dir.path();
        book.show();
    }
    void TearDown() override
    {
        // A drill that is still active is closed first. It is destroyed before the fake clock and
        // timers are swapped back, while everything it was made with still exists.
        if (drill && drill->Active) {
            bool cancel = false;
            drill->OnCloseQuery = nullptr;
            drill->Close(cancel);
        }
        drill.reset();
        SetTimers(m_oldTimers);
        SetClock(m_oldClock);
    }
    // The drill is made through the registry, and its duration, result target and type are set
    // before the event line is parsed. The line reads "EVENT=<keyword>;<duration>;<text><tail>",
    // for example "EVENT=TEXT;60;one two three". tail carries extra fields such as an internal
    // exam's criteria.
    TCustomTextEvent &Make(const QString &keyword, const QString &text, int duration = 0, const QString &tail = {})
    {
        auto made = registry.Make(keyword, &book, env, measure);
        EXPECT_TRUE(made);
        drill.reset(static_cast<TCustomTextEvent *>(made.release()));
        drill->VDuration = duration;
        drill->ResultItem = &result;
        drill->eventtype = keyword;
        drill->CreateEvent("EVENT=" + keyword + ";" + QString::number(duration) + ";" + text + tail);
        return *drill;
    }
    // Make and Show are split, so a test can set fields such as CharsStudied or courseid between
    // parsing and showing.
    TCustomTextEvent &Show(const QString &keyword, const QString &text, int duration = 0, const QString &tail = {})
    {
        Make(keyword, text, duration, tail).Show();
        return *drill;
    }
    void WriteFile(const QString &name, const QByteArray &content)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Keys go to the typing canvas once the drill has one, and to the book page otherwise.
    QWidget *Target() const { return drill->TypingCanvas ? static_cast<QWidget *>(drill->TypingCanvas) : book.Book; }
    void Key(int key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Target(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(Target(), &release);
    }
    // Each character as a key press, msEach apart.
    void Type(const QString &text, int msEach = 0)
    {
        for (QChar c : text) {
            // The clock moves before each character, so the first character also waits msEach.
            // Every character other than space, return, tab and backspace is sent as Key_A with
            // its own text.
            clock.Advance(msEach);
            const int key = c == u' '   ? Qt::Key_Space
                            : c == u'\r' ? Qt::Key_Return
                            : c == u'\t' ? Qt::Key_Tab
                            : c == u'\b' ? Qt::Key_Backspace
                                         : Qt::Key_A;
            Key(key, QString(c));
        }
    }
    // Delivers text as an input method's commit, so no key event is sent at all.
    void Commit(const QString &text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(Target(), &commit);
    }
    QString Due() const { return drill->ViewCanvas->WordText(0); }
    QString TypedWord() const { return drill->TypingCanvas->CurWord->Text; }
    // Counts typed words underlined solid, which is how a word judged wrong is marked.
    int Marked() const
    {
        int n = 0;
        for (const auto &w : drill->TypingCanvas->WordList)
            n += w->Mark == TWordMark::wmUnderLineSolid;
        return n;
    }
    // Closing is what writes the result, so tests check result only after this.
    void CloseDrill()
    {
        bool cancel = false;
        drill->OnCloseQuery = nullptr;
        drill->Close(cancel);
    }

    QTemporaryDir dir;
    FakeClock clock;
    TBookFormEx book;
    TextEnv env;
    TextMeasure measure;
    DrillResult result;
    DrillRegistry registry;
    std::unique_ptr<TCustomTextEvent> drill;

private:
    IClock *m_oldClock = nullptr;
    ITimerFactory *m_oldTimers = nullptr;
};

}  // namespace

// For each of the nine keywords, the drill is shown and its type after loading is checked;
// EXAMINTERNAL loads as EXAM. The first word due and the format written on close are also checked.
// Only the TEST formats carry typed text.
TEST_F(TextDrills, EveryKeywordRunsAndWritesItsFormat)
{
    const struct {
        const char *keyword, *format, *subType, *typeAfterLoad;
    } cases[] = {
        {"TEXT", "TEXT", "CT", "TEXT"},           {"TEXT2", "TEXT", "CT", "TEXT2"},
        {"SENTENCE", "TEXT", "CT", "SENTENCE"},   {"PARAGRAPH", "TEXT", "CT", "PARAGRAPH"},
        {"PARAGRAPH2", "TEXT", "PG", "PARAGRAPH2"}, {"EXAM", "TEST", "CT", "EXAM"},
        {"EXAMINTERNAL", "TEST", "CT", "EXAM"},   {"EXAM2", "TEST", "CT", "EXAM2"},
        {"EASYEXAM", "TEST", "PG", "EASYEXAM"},
    };
    EXPECT_EQ(registry.Keywords().size(), 9);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        // result is reset, so each keyword's written values are checked on their own.
        result = DrillResult();
        Show(c.keyword, "one two three", 60);
        EXPECT_EQ(drill->eventtype, c.typeAfterLoad);
        EXPECT_EQ(Due(), "one");
        CloseDrill();
        EXPECT_EQ(result.DataFormat, c.format);
        EXPECT_EQ(result.SubType, c.subType);
        EXPECT_EQ(result.HasTypedText, QString(c.format) == "TEST");
        drill.reset();
    }
}

TEST_F(TextDrills, CafeCremeByCommitsHasNoErrors)
{
    // The file spells the accents decomposed; the learner's commits come both ways.
    Show("TEXT", QStringLiteral("Cafe\u0301 cr\u00E8me"));
    // The commits cut across characters and words ("cr", "me "), and é arrives both as one
    // character and as e with a combining accent. Both sides of each end-word record come out as
    // the composed "Café".
    for (const QString &c : {QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("e\u0301"),
                             QStringLiteral(" "), QStringLiteral("cr"), QStringLiteral("\u00E8"), QStringLiteral("me ")})
        Commit(c);
    EXPECT_EQ(measure.EndWords(),
              QStringList({QStringLiteral("EndWord Caf\u00E9|Caf\u00E9"), QStringLiteral("EndWord cr\u00E8me|cr\u00E8me")}));
    EXPECT_FALSE(drill->ErrorsMade);
    EXPECT_EQ(Marked(), 0);
    // The text is done and had no duration: the drill stops.
    EXPECT_EQ(drill->vEventMode, TEventMode::emEnd);
    EXPECT_EQ(drill->VCompleted, 100);
}

// Six idle seconds pause a practice drill. A dead key with no text then leaves the measure's
// calls, the key time, the mode and the typed word untouched, and plays no sound.
TEST_F(TextDrills, ALoneDeadKeyChangesNothing)
{
    Show("TEXT", "one two", 60);
    Type("o");
    clock.Advance(6000);
    ASSERT_EQ(drill->vEventMode, TEventMode::emPaused);
    const QStringList calls = measure.calls;
    const auto pressed = drill->KeyPressTime;
    Key(Qt::Key_Dead_Acute, QString());
    EXPECT_EQ(measure.calls, calls);
    EXPECT_EQ(drill->KeyPressTime, pressed);
    EXPECT_EQ(drill->vEventMode, TEventMode::emPaused);
    EXPECT_EQ(TypedWord(), "o");
    EXPECT_TRUE(drill->SoundsPlayed.isEmpty());
    // The composed character arrives afterwards and resumes the drill.
    Commit(QStringLiteral("\u00E9"));
    EXPECT_EQ(TypedWord(), QStringLiteral("o\u00E9"));
    EXPECT_EQ(drill->vEventMode, TEventMode::emRunning);
}

// The canvas must keep focus after Tab, which would otherwise move focus along the focus chain.
// Backspace at a word start only plays sound 3. With Prevent_Backspace set, a backspace inside a
// word also only plays the sound, and "c" stays typed.
TEST_F(TextDrills, TabAndBackspaceReachTheDrill)
{
    Show("TEXT", "ab cd ef");
    book.activateWindow();
    QApplication::processEvents();
    drill->TypingCanvas->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), drill->TypingCanvas.data());
    Type("ax\b", 300);
    EXPECT_EQ(TypedWord(), "a");
    // Intervals from the monotonic tick in 1/100000 day: 300 ms = 347 units.
    EXPECT_TRUE(measure.calls.contains("Char \b 347 1"));
    Type("b\t");
    EXPECT_EQ(measure.EndWords(), QStringList({"EndWord ab|ab"}));
    EXPECT_EQ(QApplication::focusWidget(), drill->TypingCanvas.data());  // not the focus chain
    // Backspace at a word start only sounds.
    Type("\b");
    EXPECT_EQ(drill->SoundsPlayed, QList<int>({3}));
    env.settings["Prevent_Backspace"] = 1;
    Type("c\b");
    EXPECT_EQ(TypedWord(), "c");
    EXPECT_EQ(drill->SoundsPlayed, QList<int>({3, 3}));
}

// Practice drills pause between 4900 and 5100 ms after the last key, and the next key resumes
// them. Exams keep running at the same idle time.
TEST_F(TextDrills, InactivityPausesPracticeButNeverExams)
{
    const struct {
        const char *keyword;
        bool pauses;
    } cases[] = {{"TEXT", true}, {"TEXT2", true}, {"SENTENCE", true}, {"PARAGRAPH2", true},
                 {"EXAM", false}, {"EXAMINTERNAL", false}, {"EXAM2", false}, {"EASYEXAM", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        Show(c.keyword, "one two three four", 120);
        Type("on");
        clock.Advance(4900);
        EXPECT_EQ(drill->vEventMode, TEventMode::emRunning);
        clock.Advance(200);
        EXPECT_EQ(drill->vEventMode, c.pauses ? TEventMode::emPaused : TEventMode::emRunning);
        Type("e");
        EXPECT_EQ(drill->vEventMode, TEventMode::emRunning);
        CloseDrill();
        drill.reset();
    }
}

// Typing "cat" while "the" is due matches the next word, so "the" is recorded as skipped. Typing
// "cat" again while "sat" is due matches the previous word and is a repeat, so "sat" stays due.
// "sxt" scores 33 against "sat", stays within the limit, is judged Normal and is marked as an
// error.
TEST_F(TextDrills, SkippedAndRepeatedWords)
{
    Show("TEXT", "the cat sat on the mat");
    Type("cat ");
    EXPECT_EQ(measure.skipped, QStringList({"the"}));
    EXPECT_EQ(Due(), "sat");
    Type("cat ");
    EXPECT_EQ(measure.repeated, QStringList({"cat"}));
    EXPECT_EQ(Due(), "sat");
    // A second space judges nothing.
    Type(" ");
    EXPECT_EQ(measure.EndWords(), QStringList({"EndWord cat|cat", "EndWord cat|cat"}));
    Type("sxt ");
    EXPECT_EQ(Due(), "on");
    EXPECT_TRUE(drill->ErrorsMade);
    EXPECT_EQ(Marked(), 1);
}

// Where TEXT2 expects a line break, a space plays sound 3 and the end-word record gains "¶". A
// return where no break is due plays the sound as well, and still ends the word.
TEST_F(TextDrills, ForcedEnterSoundsAndMarksTheLineEnd)
{
    Show("TEXT2", "ab\r\ncd");
    Type("ab ");
    EXPECT_EQ(drill->SoundsPlayed, QList<int>({3}));
    EXPECT_EQ(measure.EndWords(), QStringList({QStringLiteral("EndWord ab|ab\u00B6")}));
    EXPECT_EQ(Due(), "cd");
    // Enter where no line break is due sounds too, and still ends the word.
    Type("cd\r");
    EXPECT_EQ(drill->SoundsPlayed, QList<int>({3, 3}));
    EXPECT_EQ(measure.EndWords().size(), 2);
}

// The first block shows the credit in its label, the blank line is skipped, and the end of a block
// pauses the drill with the next block due and the label cleared. The first key after the pause
// resumes the drill without adding a rhythm sample. The end of the last block ends the drill as
// completed.
TEST_F(TextDrills, SentenceBlocksCreditPausesAndEnd)
{
    Show("SENTENCE", QStringLiteral("\"\u00A9|w\"Jane Doe\r\nOne two.\r\n\r\nThree.\r\nFour five."));
    auto &blocks = static_cast<TTextBlockEvent &>(*drill);
    EXPECT_EQ(blocks.CopyrightLbl->text(), QStringLiteral("\u00A9 Jane Doe"));
    EXPECT_EQ(Due(), "One");
    Type("One two. ", 200);
    EXPECT_EQ(drill->vEventMode, TEventMode::emPaused);
    EXPECT_EQ(Due(), "Three.");
    EXPECT_EQ(blocks.CopyrightLbl->text(), "");
    const int samples = measure.samples;
    clock.Advance(200);
    Type("T");  // the pause between blocks is no rhythm sample
    EXPECT_EQ(measure.samples, samples);
    EXPECT_EQ(drill->vEventMode, TEventMode::emRunning);
    Type("hree. ");
    EXPECT_EQ(Due(), "Four");
    Type("Four five. ");
    EXPECT_EQ(drill->vEventMode, TEventMode::emEnd);
    EXPECT_EQ(drill->VCompleted, 100);
    EXPECT_TRUE(result.Completed);
}

// Empty and blank files, with and without a duration, end the drill as soon as it is shown, and
// the completed share is never negative.
TEST_F(TextDrills, EmptyTextsEnd)
{
    WriteFile("empty.txt", "");
    WriteFile("blank.txt", "\r\n  \r\n");
    const struct {
        const char *keyword, *file;
        int duration;
    } cases[] = {{"SENTENCE", "empty.txt", 0},   {"SENTENCE", "empty.txt", 60},   {"PARAGRAPH", "blank.txt", 60},
                 {"PARAGRAPH2", "empty.txt", 60}, {"PARAGRAPH2", "blank.txt", 60}, {"EASYEXAM", "empty.txt", 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.file + " " + std::to_string(c.duration));
        Show(c.keyword, QStringLiteral("FILE:") + c.file, c.duration);
        EXPECT_EQ(drill->vEventMode, TEventMode::emEnd);
        EXPECT_GE(drill->GetTextCompleted(), 0);
        CloseDrill();
        drill.reset();
    }
}

// Four words typed a second per character are not enough to start an exam: Started stays false and
// no kvlms.exampassed is written. The typed words are still kept in the TEST result.
TEST_F(TextDrills, ExamWithFewerThanFiveWordsIsNotStarted)
{
    Show("EXAM", "one two three four five six", 60);
    for (const char *w : {"one ", "two ", "three ", "four "})
        Type(w, 1000);
    CloseDrill();
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.TypingTime, 1);
    EXPECT_FALSE(env.settings.contains("kvlms.exampassed"));
    EXPECT_TRUE(result.HasTypedText);
    const QList<std::pair<QString, QString>> words = {{"one", "one"}, {"two", "two"}, {"three", "three"}, {"four", "four"}};
    EXPECT_EQ(result.TypedWords, words);
    EXPECT_EQ(result.DataFormat, "TEST");
}

// The tail's two speeds are multiplied by result.ErrorFactor (5), so 20 becomes MinSpeed 100 and
// 25 becomes MinNetSpeed 125; the other fields set accuracy 95 and rhythm 60. With 200 cpm and 90
// % accuracy, the tip lists three failures: not all seven words typed, accuracy below 95, and
// rhythm, because the fake grade stays 0.
TEST_F(TextDrills, InternalExamTakesItsCriteriaFromTheLine)
{
    SetTextSource([](int n) { return QStringLiteral("<%1>").arg(n); });
    result.ErrorFactor = 5;
    result.Lesson = 16;
    Show("EXAMINTERNAL", "one two three four five six seven", 60, ";False;20;95;60;25;1");
    EXPECT_EQ(drill->MinSpeed, 100);
    EXPECT_EQ(drill->MinAccuracy, 95);
    EXPECT_EQ(drill->MinRhythm, 60);
    EXPECT_EQ(drill->MinNetSpeed, 125);
    EXPECT_TRUE(drill->mustTypeAll);
    EXPECT_TRUE(drill->RepeatText);
    EXPECT_TRUE(drill->KeepCommaDot);
    EXPECT_TRUE(drill->replacedecimalseparator.isNull());
    EXPECT_EQ(drill->eventtype, "EXAM");
    EXPECT_EQ(drill->PauseWait, 0);
    EXPECT_FALSE(drill->Goals.GoalSystem);
    measure.speed = 200;
    measure.accuracy = 90;
    for (const char *w : {"one ", "two ", "three ", "four ", "five ", "six "})
        Type(w, 2000);
    CloseDrill();
    EXPECT_TRUE(result.Started);
    EXPECT_FALSE(result.Passed);
    EXPECT_EQ(result.Tip, "<265>\n\n<261>95%\n\n<263>60%\n\n");
    EXPECT_EQ(env.settings.value("kvlms.exampassed", -1), 0);
    EXPECT_EQ(env.strings.value("kvlms.grossspeed"), "int: 200");
    EXPECT_EQ(env.strings.value("kvlms.accuracy"), "double: 90");
    EXPECT_TRUE(env.settings.contains("StoryPointer_one two three four five six seven"));
    EXPECT_EQ(result.DataFormat, "TEST");
    SetTextSource({});
}

// A typing test's criteria, through its exam line, at the pass boundary: 25 WPM at a word length
// of 5 is 125 characters a minute, and an accuracy of 95 % passes 95.
TEST_F(TextDrills, TestCriteriaPassAtTheirBoundary)
{
    TestCriteria c;
    c.minSpeed = 25;
    c.minAccuracy = 95;
    c.mustTypeAll = 2;
    // The generated exam line's fields from index 3 on are passed, after a ';', as the tail of the
    // event line.
    const QString tail = u';' + TestExamLine(QStringLiteral("FILE:x"), c).section(u';', 3);
    const struct {
        double speed, accuracy;
        bool passed;
    } cases[] = {{125, 95, true}, {124, 95, false}, {125, 94, false}, {200, 100, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.speed << " cpm, " << k.accuracy << " %");
        result = DrillResult();
        // ErrorFactor 5 turns the 25 WPM minimum into 125 characters a minute, so 124 fails just
        // as 94 % accuracy does.
        result.ErrorFactor = 5;
        Show("EXAMINTERNAL", "one two three four five six seven", 60, tail);
        measure.speed = k.speed;
        measure.accuracy = k.accuracy;
        for (const char *w : {"one ", "two ", "three ", "four ", "five ", "six "})
            Type(w, 2000);
        CloseDrill();
        EXPECT_TRUE(result.Started);
        EXPECT_EQ(result.Passed, k.passed) << result.Tip.toStdString();
    }
}

TEST_F(TextDrills, ParagraphKeyboardShowsKeysDownAndGoesAtTheEnd)
{
    FakeKeyboard *made = nullptr;
    // The factory hands out a fake keyboard and keeps a raw pointer to it. The drill owns it, so
    // only the watched widget is checked after closing.
    const DrillKeyboardFactory old = SetDrillKeyboardFactory([&made](const TKeyDataExt *, bool, QWidget *parent) {
        auto k = std::make_unique<FakeKeyboard>(parent);
        made = k.get();
        return k;
    });
    Make("PARAGRAPH2", "ab cd\r\nef\r\n\r\ngh", 0);
    drill->CharsStudied = "abcdefgh";
    drill->Show();
    ASSERT_TRUE(made);
    QPointer<QWidget> widget = made->widget;
    EXPECT_EQ(widget->parentWidget(), book.Book);
    EXPECT_EQ(made->only, "abcdefgh");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(Target(), &press);
    EXPECT_EQ(made->down, u'a');
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(Target(), &release);
    EXPECT_TRUE(made->down.isNull());
    // The "a" was already typed by the press above. The blank line ends the first paragraph, so
    // the drill pauses with "gh" due on a cleared canvas.
    Type("b cd\ref\r");
    EXPECT_EQ(drill->vEventMode, TEventMode::emPaused);
    EXPECT_EQ(Due(), "gh");
    EXPECT_EQ(drill->TypingCanvas->WordList.size(), 1u);  // cleared for the new paragraph
    CloseDrill();
    EXPECT_FALSE(widget);
    EXPECT_EQ(result.SubType, "PG");
    SetDrillKeyboardFactory(old);
}

// The real on-screen keyboard, found by its object name under the book page, is visible, shares
// the drill's layout object and shows the key held down. Closing the drill destroys it.
TEST_F(TextDrills, ParagraphShowsTheOnScreenKeyboardOfItsLayout)
{
    auto keys = LoadKeyData(QStringLiteral(KV_DATA_DIR "/keyboards/qwerty.kbd"));
    ASSERT_TRUE(keys);
    env.keyData = keys.get();
    Make("PARAGRAPH2", "ab cd\r\nef", 0);
    drill->CharsStudied = "abcd";
    drill->Show();
    QPointer<TKeyboard> keyboard = book.Book->findChild<TKeyboard *>("MyKeyboard");
    ASSERT_TRUE(keyboard);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->KeyData().get(), keys.get());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(Target(), &press);
    EXPECT_EQ(keyboard->DownKey(), "a");
    CloseDrill();
    EXPECT_FALSE(keyboard);
    // keys is freed when the test ends, so the environment must not keep pointing at it.
    env.keyData = nullptr;
}

namespace {

// The fake tick, with a wall clock the test can set back.
class JumpingClock : public IClock {
public:
    explicit JumpingClock(const FakeClock &tick) : m_tick(tick) {}
    qint64 TickMs() const override { return m_tick.TickMs(); }
    // Only the wall clock moves; TickMs always follows the fake tick.
    double Now() const override { return m_tick.Now() + offsetDays; }
    double offsetDays = 0;

private:
    const FakeClock &m_tick;
};

}  // namespace

// Intervals follow the tick even when the wall clock jumps: 432 ms is 500 units of 1/100000 day
// and 864 ms is 1000 units. Both keys count as rhythm samples and no deviation reset happens.
TEST_F(TextDrills, KeyIntervalsIgnoreWallClockChanges)
{
    JumpingClock jumping(clock);
    IClock *old = SetClock(&jumping);
    Show("TEXT", "one two", 60);
    Type("o", 0);
    jumping.offsetDays = -1.0 / 24;  // the clock is set back an hour
    Type("n", 432);
    jumping.offsetDays = 1;  // and a day ahead
    Type("e", 864);
    EXPECT_TRUE(measure.calls.contains("Char n 500 1"));
    EXPECT_TRUE(measure.calls.contains("Char e 1000 1"));
    EXPECT_EQ(measure.samples, 2);
    EXPECT_EQ(measure.deviationResets, 0);
    CloseDrill();
    drill.reset();
    SetClock(old);
}

// Typing "three" while "one" is due skips two words, and both are recorded. In the exam result
// they appear with an empty typed side, next to the words actually typed.
TEST_F(TextDrills, AnExamRecordsEverySkippedWord)
{
    Show("EXAM", "one two three four five", 60);
    Type("three ");
    Type("fuor ");
    EXPECT_EQ(measure.skipped, QStringList({"one", "two"}));
    CloseDrill();
    const QList<std::pair<QString, QString>> words = {{"one", ""}, {"two", ""}, {"three", "three"}, {"four", "fuor"}};
    EXPECT_EQ(result.TypedWords, words);
}

// The Rhythm setting decides only whether the light is visible; its state follows the measure's
// grade, 2, either way.
TEST_F(TextDrills, TheTrafficLightShowsTheRhythmGrade)
{
    for (int rhythm : {0, 1}) {
        SCOPED_TRACE(rhythm);
        env.settings["Rhythm"] = rhythm;
        measure.grade = 2;
        Show("TEXT", "one two", 60);
        Type("on", 300);
        EXPECT_EQ(drill->TrafficLight->isVisibleTo(&book), rhythm == 1);
        EXPECT_EQ(drill->TrafficLight->State(), 2);
        CloseDrill();
        drill.reset();
    }
}

// Settings prefixed with the course id "EN" set the criteria: 30 WPM times ErrorFactor 5 gives
// MinNetSpeed 150, while MinSpeed stays 0. EXAM shows its own 60 s as "01:00", while EXAM2 and
// EASYEXAM show the course's 3 as "[3:00]".
TEST_F(TextDrills, CourseExamsTakeTheCourseSettings)
{
    env.settings = {{"EN.chapter_must_type_all", 1}, {"EN.chapter_min_speed", 30}, {"EN.chapter_min_accuracy", 90},
                    {"EN.chapter_min_rhythm", 50}, {"EN.chapter_exam_duration", 3}, {"ErrorFactor", 5}};
    const struct {
        const char *keyword;
        int duration;
        const char *timeShown;
    } cases[] = {{"EXAM", 60, "01:00"}, {"EXAM2", 60, "[3:00]"}, {"EASYEXAM", 0, "[3:00]"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        Make(c.keyword, "one two three", c.duration);
        drill->courseid = "EN";
        drill->Show();
        EXPECT_TRUE(drill->mustTypeAll);
        EXPECT_EQ(drill->MinSpeed, 0);
        EXPECT_EQ(drill->MinNetSpeed, 150);
        EXPECT_EQ(drill->MinAccuracy, 90);
        EXPECT_EQ(drill->MinRhythm, 50);
        EXPECT_TRUE(drill->CheckMinCriteria);
        EXPECT_EQ(drill->EventsStg->TimeLbl->text(), c.timeShown);
        CloseDrill();
        drill.reset();
    }
}

// Each round types whatever is due at 150 ms a character, for at most 100 rounds. The text has 13
// words, so every drill should judge 13 word ends and end at 100 % with no sound and no error.
TEST_F(TextDrills, TypingWhatIsDueFinishesEveryDrillWithoutErrors)
{
    const QString text = "Twas brillig, and the\r\nslithy toves\r\n\r\nDid gyre and gimble\r\nin the wabe.";
    for (const char *keyword : {"TEXT", "TEXT2", "SENTENCE", "PARAGRAPH", "PARAGRAPH2", "EXAM", "EXAMINTERNAL", "EXAM2",
                                "EASYEXAM"}) {
        SCOPED_TRACE(keyword);
        measure.calls.clear();
        Show(keyword, text);
        int words = 0;
        for (; words < 100 && drill->vEventMode != TEventMode::emEnd; ++words)
            Type(drill->DueText(), 150);
        EXPECT_EQ(drill->vEventMode, TEventMode::emEnd);
        EXPECT_EQ(measure.EndWords().size(), 13);
        EXPECT_TRUE(drill->SoundsPlayed.isEmpty());
        EXPECT_FALSE(drill->ErrorsMade);
        EXPECT_EQ(drill->VCompleted, 100);
        CloseDrill();
        drill.reset();
    }
}
