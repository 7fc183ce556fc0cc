#pragma once
// Key drills: single keys and short key groups with the on-screen keyboard and the hands
// beside the text. The key due is marked, the finger named, a wrong key marked in error and
// corrected before the drill goes on. Two families: over TCustomTypingEvent ("KEYBOARD",
// "KEYBROW", "KEYBSENTENCE", "NEWKEYS") and over TCustomTypingEvent2 ("WORD2", "SENTENCE2",
// "KEY2", "KEYINTRO"), which feeds the word statistics and shows hints after a delay.
#include "Event.h"

#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

class QLabel;

namespace kv {

class DrillRegistry;
class IRandom;
class TKeyDataExt;

// "KEYBOARD" ... "KEYINTRO".
void RegisterKeyDrills(DrillRegistry &registry);

// ---- widget-free pieces ----

// "NEWKEYS": the next four characters from charIndex (0-based) that are not line feed, carriage
// return or space, then finish; empty when none is left. charIndex moves past them.
QString NewKeysSequence(const QString &text, int &charIndex, QChar finish);
// "KEY2": characters up to and with the fourth space, or to the end of the line (line breaks
// are skipped); a space becomes a carriage return when Enter is required.
QString Key2Sequence(const QString &text, int &charIndex, bool forceEnter);
// A key is right when it is the key due, or, unless Enter is required, when both are Enter or
// Space.
bool KeyMatches(QChar key, QChar due, bool forceEnter);
// part of whole in percent, truncated; an empty whole counts as done.
int CompletedPercent(qint64 part, qint64 whole);
// The result's sub type of a key drill keyword; empty for other keywords.
QString KeyDrillSubType(const QString &keyword);
// The keys a key introduction presents: parameter 4 decoded ("%" + two hex digits), a space
// when absent, "newkeys" replaced by the user's new keys, ";" by the layout's replacement.
QString IntroKeySeries(const QStringList &params, const QString &newKeys, QChar replaceSemicolon);
// Localised praise of a right key: text 1720, 1721 or 1722 by a random number below 100.
int PraiseTextNumber(IRandom &random);

// How a key is reached, for the finger label and the hands.
struct KeyHelp {
    QString label;          // finger label ("Shift + " … finger name), empty without finger use
    quint16 fingers = 0;    // fingers to show (bit n for finger n)
    int finger = -1;        // the one finger of the first family; -1 none
    bool viaDeadKey = false;
    int deadKeyFinger = 0;  // finger of the dead key (step 1)
    QChar deadKey;          // the dead key's caption
    QString deadKeyControl; // "Shift + " when the dead key needs one
    QChar baseLetter;       // the letter typed after the dead key (step 2)
    QString baseLabel;      // finger label of step 2
    quint16 baseFingers = 0;
};
KeyHelp DescribeKey(const TKeyDataExt *keys, QChar c);

// What a key drill shows of the keyboard and the hands. The view implements it over the
// on-screen keyboard; tests record the calls.
class IKeyDrillDisplay {
public:
    virtual ~IKeyDrillDisplay() = default;
    // Keys shown as active; empty: all. Answers how many characters had a key.
    virtual int ActivateChars(const QString &chars) = 0;
    // Marks the key(s) of c; with delayMs > 0 as a hint after that time.
    virtual void MarkKey(QChar c, int delayMs) = 0;
    // Marks every key of chars at once.
    virtual void MarkKeys(const QString &chars) = 0;
    virtual void MarkError(QChar due, QChar typed) = 0;
    virtual void RemoveMarks() = 0;
    virtual void DownKey(QChar c) = 0;
    virtual void KeyUp() = 0;
    // The dead key of the marked character was pressed: mark the letter after it.
    virtual void DeadKeyPressed() = 0;
    // The hands: bit n for finger n, 0 none.
    virtual void ShowFingers(quint16 fingers) = 0;
    // Widgets to place on the page; null when there are none.
    virtual QWidget *KeyboardWidget() { return nullptr; }
    virtual QWidget *HandWidget() { return nullptr; }
};

// Makes the display of a drill (keyboard over the layout, dark or light). Until the program
// sets one, drills run with a display that shows nothing.
using KeyDrillDisplayFactory = std::function<std::unique_ptr<IKeyDrillDisplay>(const TKeyDataExt *keys, bool dark)>;
void SetKeyDrillDisplayFactory(KeyDrillDisplayFactory factory);

// A row of keys drawn as small key pictures, the active one marked.
class TKeySequenceView : public QWidget {
    Q_OBJECT
public:
    explicit TKeySequenceView(QWidget *parent = nullptr);
    void SetSequence(const QString &keys, int active, const QString &enterLabel, const QString &spaceLabel);
    QString Keys() const { return m_keys; }
    int Active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_keys, m_enter, m_space;
    int m_active = -1;
};

// ---- the drills ----

// The parts both families share. Base is TCustomTypingEvent or TCustomTypingEvent2.
template <class Base>
class TKeyboardEventT : public Base {
public:
    static constexpr bool SecondFamily = std::is_same_v<Base, TCustomTypingEvent2>;

    TKeyboardEventT(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TKeyboardEventT() override;

    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;
    void KeyPressed(QChar &key) override;
    void KeyDown(int &key, Qt::KeyboardModifiers shift, int scanCode) override;

    // Judges a key typed while the drill runs.
    virtual void JudgeKey(QChar key) = 0;
    // The dead key of the key due was pressed (step 2 of an accented letter).
    virtual void DeadKeyPressed();
    // Sets the key due: marks it and names its finger.
    void SetCurrentChar(QChar c);

    std::unique_ptr<IKeyDrillDisplay> Display;
    QChar VCurrentChar;
    int VRightRepeats = 0;
    int RepeatRight = 0;
    int MaxRepeat = 0;
    int Repeats = 0;
    QChar RowFinishChar = u' ';
    bool ShowCurrentKey = true;
    bool ShowCurrentKeyIntroMode = false;
    bool deadKeyWasPressed = false;
    int originaldeadkeyfinger = 0;
    int delay = 0;  // ms before a key hint shows (second family)
    // A wrong key at the current position.
    bool ErrorsMade = false;
    // Errors in the current repetition of a sequence.
    bool RepetitionErrors = false;
    // The key of the due character the hands and label show.
    KeyHelp CurrentHelp;
    // A right key at this position was typed wrong before.
    bool ErrorAtPosition = false;
    std::unique_ptr<ITimer> LcdClearTimer;
    std::unique_ptr<ITimer> ErrorIndicatorTimer;  // first family
    QLabel *FingerLbl = nullptr;
    QLabel *LampsLbl = nullptr;
    QLabel *IndicatorLbl = nullptr;  // first family: "OK" or error for 1 s
    QLabel *CapsLockLbl = nullptr;
    QLabel *KeyTip1Lbl = nullptr;
    QLabel *KeyTip2Lbl = nullptr;
    bool ShiftDown = false;
    bool KeyDownSeen = false;  // the character came with a key press (not an input method)

protected:
    void ShowLamps();
    void ShowIndicator(bool ok);
    void RecordStroke(QChar key, bool error);
    // A wrong key: sound, marks, hand on the key due.
    void ShowWrongKey(QChar due, QChar typed);
    void ShowFingerOf(const KeyHelp &h);
    // A letter whose case contradicts Shift: Caps Lock is on.
    void CheckCapsLock(QChar key);
    const TKeyDataExt *Keys() const;
    QWidget *Page() const;
};

using TCustomKeyboardEvent = TKeyboardEventT<TCustomTypingEvent>;
using TCustomKeyboardEvent2 = TKeyboardEventT<TCustomTypingEvent2>;

// "KEYBOARD", "KEYBROW", "KEYBSENTENCE" (first family), "WORD2", "SENTENCE2" (second).
template <class Base>
class TKeybTextEventT : public TKeyboardEventT<Base> {
public:
    TKeybTextEventT(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure, QString keyword);
    void Load() override;
    void Unload() override;
    void JudgeKey(QChar key) override;
    void TextFinished() override;
    QString ActiveText() const;
    // The character the view marks due; 0 at the end.
    QChar DueFromView() const;
    // The key marked for a due character ("WORD2" shows a line break as Space).
    QChar KeyToMark(QChar due) const;

    QString Keyword;
    int Problems = 0;
    QString CurWord;
    // "KEYBPARAGRAPH": the text's non-empty lines, shown one at a time.
    QStringList Lines;
    int CurLine = 0;

private:
    void ShowDue();
};

// "NEWKEYS" (first family), "KEY2" (second).
template <class Base>
class TNewKeysEventT : public TKeyboardEventT<Base> {
public:
    TNewKeysEventT(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure, QString keyword);
    void Load() override;
    void Unload() override;
    void JudgeKey(QChar key) override;
    void KeyPressed(QChar &key) override;
    void TimerStop() override;
    int GetTextCompleted() override;
    QString ActiveText() const;

    void NextSequence();
    void ShowSequence();

    QString Keyword;
    int CharIndex = 0;  // characters of Text used so far
    int SeqIndex = 1;   // 1-based position in CurSequence
    QString CurSequence;
    QString CurSequencePressed;
    bool SpecialRepeatMode = false;
    bool HaveSequence = false;
    QPointer<TKeySequenceView> DrawArea;
    // "KEY2" waits 400 ms after a finished sequence; keys typed meanwhile wait too.
    std::unique_ptr<ITimer> SequenceTimer;
    std::deque<QChar> Queued;

private:
    void Advance();
};

using TNewKeysEvent = TNewKeysEventT<TCustomTypingEvent>;
using TNewKeysEvent2 = TNewKeysEventT<TCustomTypingEvent2>;

// "WORD" (first family): one word at a time, repeated until typed right often enough.
class TWordEvent : public TKeyboardEventT<TCustomTypingEvent> {
public:
    TWordEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    void Load() override;
    void Unload() override;
    void JudgeKey(QChar key) override;
    int GetTextCompleted() override;
    void NextWord();

    QPointer<TWordViewCanvas> WordView;
    int TextPtr = 0;
    int WordIndex = 0;
    QString CurWord;
    int Problems = 0;
    bool HaveWord = false;
};

// "KEYINTRO": presents new keys; with "PRESS" the learner types each once.
class TIntroKeysEvent : public TKeyboardEventT<TCustomTypingEvent2> {
public:
    TIntroKeysEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TIntroKeysEvent() override;
    void Load() override;
    void Unload() override;
    void KeyPressed(QChar &key) override;
    void JudgeKey(QChar key) override;
    void TimerStop() override;
    int GetTextCompleted() override;
    void ShortCutKey(int key, bool &handled) override;
    QString ActiveText() const override;

    // Explains the key due in the intro rows.
    void ExplainKey(QChar c);

    QString keyseries;
    bool pressMode = false;
    int CharIndex = 0;  // keys of keyseries typed right
    QString CurSequence;
    QPointer<TKeySequenceView> DrawArea;
    QLabel *IntroText = nullptr;
    QLabel *IntroRow1 = nullptr;
    QLabel *IntroRow2 = nullptr;
    // Restores the intro rows 1 s after a key.
    std::unique_ptr<ITimer> DelayTimer;
    // Closes the drill 1 s after its last key; keys typed meanwhile wait.
    std::unique_ptr<ITimer> FinishTimer;
    std::deque<QChar> Queued;

private:
    void Finish();
    QString m_kept[3];
};

}  // namespace kv
