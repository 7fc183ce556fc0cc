/*
 * Runs the keyboard drills: the learner types keys shown on the page while an on-screen keyboard
 * marks the due key and hand pictures show its fingers. Widget-free helpers cut texts into key
 * sequences, match keys and describe the fingers of a character; the keyboard goes through
 * IKeyDrillDisplay, built by a replaceable factory. TKeyboardEventT adds keyboard, lamps and hooks
 * to either base and sends each pressed key through clock start, Caps Lock check and the
 * subclass's JudgeKey; the text, new-keys, word and intro drills build on it. Load must run before
 * keys arrive, since it creates Display.
 */
#include "KeyEvent.h"

#include "BookLayout.h"
#include "Clock.h"
#include "Contents.h"
#include "DrillEnv.h"
#include "DrillRegistry.h"
#include "DrillTables.h"
#include "Eventstg.h"
#include "Finger.h"
#include "Fingers.h"
#include "Keyboard.h"
#include "KeyDataExt.h"
#include "Services.h"
#include "StageWidgets.h"
#include "StrUtils.h"
#include "SystemKeyboard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <vector>

namespace kv {

// ---- widget-free pieces ----

QString NewKeysSequence(const QString &text, int &charIndex, QChar finish)
{
    // Takes up to four characters from charIndex on, skipping line breaks and spaces, and leaves
    // charIndex after the last one read. Example: "as df" from 0 with finish ' ' gives "asdf " and
    // index 5; at the end of the text the result is empty, without the finish character.
    QString seq;
    while (charIndex < text.size() && seq.size() < 4) {
        const QChar c = text[charIndex++];
        if (c != u'\n' && c != u'\r' && c != u' ')
            seq += c;
    }
    if (seq.isEmpty())
        return {};
    return seq + finish;
}

QString Key2Sequence(const QString &text, int &charIndex, bool forceEnter)
{
    // Leading line breaks are skipped; a break inside ends the sequence without being consumed, so
    // the next call skips it.
    while (charIndex < text.size() && (text[charIndex] == u'\r' || text[charIndex] == u'\n'))
        ++charIndex;
    QString seq;
    int spaces = 0;
    // The space count is tested before reading, so the fourth space is taken and ends the
    // sequence. Example: "a b c d e" gives "a b c d " with charIndex 8; with forceEnter each space
    // becomes "\r".
    while (charIndex < text.size() && spaces < 4) {
        const QChar c = text[charIndex];
        if (c == u'\r' || c == u'\n')
            break;
        ++charIndex;
        if (c == u' ') {
            ++spaces;
            seq += forceEnter ? QChar(u'\r') : c;
        } else {
            seq += c;
        }
    }
    return seq;
}

bool KeyMatches(QChar key, QChar due, bool forceEnter)
{
    // Besides an exact match, Space and Enter stand for each other unless Enter is required.
    if (key == due)
        return true;
    auto blank = [](QChar c) { return c == u'\r' || c == u' '; };
    return !forceEnter && blank(key) && blank(due);
}

int CompletedPercent(qint64 part, qint64 whole)
{
    // An empty or negative whole counts as finished. Example: 3 of 7 gives 42 by integer division.
    if (whole <= 0)
        return 100;
    return int(std::clamp<qint64>(part * 100 / whole, 0, 100));
}

QString KeyDrillSubType(const QString &keyword)
{
    // Compared upper-cased, so the keyword's case does not matter; an unknown keyword gives an
    // empty subtype.
    const QString k = keyword.toUpper();
    if (k == u"KEYBOARD" || k == u"KEYBROW" || k == u"KEYBSENTENCE" || k == u"KEYBPARAGRAPH")
        return QStringLiteral("KB");
    if (k == u"WORD2")
        return QStringLiteral("KR");
    if (k == u"SENTENCE2")
        return QStringLiteral("KS");
    if (k == u"NEWKEYS" || k == u"KEY2" || k == u"KEYINTRO")
        return QStringLiteral("NK");
    return {};
}

QString IntroKeySeries(const QStringList &params, const QString &newKeys, QChar replaceSemicolon)
{
    // Without a fifth parameter the series is a single space; the "newkeys" placeholder takes the
    // environment's new keys, and ';' is replaced only when a replacement character is set.
    QString keys = params.size() > 4 ? DecodeKeyIntroKeys(params[4]) : QStringLiteral(" ");
    keys.replace(QLatin1String("newkeys"), newKeys);
    if (!replaceSemicolon.isNull())
        keys.replace(u';', replaceSemicolon);
    return keys;
}

int PraiseTextNumber(IRandom &random)
{
    // Below 30 picks the first text, below 60 the second, anything else the third.
    const int r = random.Next(100);
    return r < 30 ? 1720 : r < 60 ? 1721 : 1722;
}

KeyHelp DescribeKey(const TKeyDataExt *keys, QChar c)
{
    // Empty help without key data, for a null character, or when the layout does not use fingers.
    KeyHelp h;
    if (!keys || c.isNull() || !keys->UseFingers)
        return h;
    // Direct case: the key's finger, all fingers of its combination, and the control key's caption
    // in front of the finger name.
    TKeyInfoExt *ctrl = nullptr;
    if (const TKeyInfoExt *k = keys->getKeyInfo(QString(c), &ctrl)) {
        h.finger = k->Finger;
        h.fingers = keys->GetFingers(QString(c));
        if (ctrl)
            h.label = ctrl->getCaption(0) + QStringLiteral(" + ");
        h.label += keys->FingerName(k->Finger);
        return h;
    }
    // Dead-key case: the help first describes the dead key and its control, and keeps the base
    // letter's label and fingers for the stroke after it.
    TKeyInfoExt *deadCtrl = nullptr;
    QChar base;
    if (const TKeyInfoExt *dead = keys->LookupAccent(QString(c), &deadCtrl, &base)) {
        h.viaDeadKey = true;
        h.deadKey = dead->Captions[0].isEmpty() ? QChar() : dead->Captions[0][0];
        h.deadKeyFinger = dead->Finger;
        h.finger = dead->Finger;
        if (deadCtrl)
            h.deadKeyControl = deadCtrl->getCaption(0) + QStringLiteral(" + ");
        h.label = h.deadKeyControl + keys->FingerName(dead->Finger);
        // Finger bits are set only for numbers within kFirstFinger..kLastFinger, so an
        // out-of-range finger adds nothing.
        h.fingers = FingerSet(dead->Finger >= kFirstFinger && dead->Finger <= kLastFinger ? 1u << dead->Finger : 0);
        if (deadCtrl && deadCtrl->Finger >= kFirstFinger && deadCtrl->Finger <= kLastFinger)
            h.fingers |= FingerSet(1u << deadCtrl->Finger);
        h.baseLetter = base;
        TKeyInfoExt *baseCtrl = nullptr;
        if (const TKeyInfoExt *b = keys->getKeyInfo(QString(base), &baseCtrl)) {
            h.baseLabel = (baseCtrl ? baseCtrl->getCaption(0) + QStringLiteral(" + ") : QString())
                          + keys->FingerName(b->Finger);
            h.baseFingers = keys->GetFingers(QString(base));
        }
        return h;
    }
    // A character on no key and no dead key gets the name of finger 0.
    h.label = keys->FingerName(0);
    return h;
}

namespace {

class NoDisplay : public IKeyDrillDisplay {
public:
    // Reporting every character as active keeps Load's home-row fallback from running.
    int ActivateChars(const QString &c) override { return int(c.size()); }
    void MarkKey(QChar, int) override {}
    void MarkKeys(const QString &) override {}
    void MarkError(QChar, QChar) override {}
    void RemoveMarks() override {}
    void DownKey(QChar) override {}
    void KeyUp() override {}
    void DeadKeyPressed() override {}
    void ShowFingers(quint16) override {}
};

// The on-screen keyboard and the hands of a drill.
class KeyboardDisplay : public IKeyDrillDisplay {
public:
    KeyboardDisplay(std::shared_ptr<TKeyDataExt> data, bool dark)
        : m_keyboard(new TKeyboard(std::move(data), nullptr, dark)), m_hands(new TFingers)
    {
        m_keyboard->setObjectName(QStringLiteral("MyKeyboard"));
        m_hands->setObjectName(QStringLiteral("Fingers"));
    }
    ~KeyboardDisplay() override
    {
        // The marks are flags on the layout's keys: other keyboards over it must not keep them.
        if (m_keyboard) {
            // The marks are cleared only while the keyboard still exists; the QPointer is null
            // once the page destroyed it.
            m_keyboard->RemoveMarks();
            m_keyboard->SetDownKey(QString());
            m_keyboard->Reset();
        }
        // Gone already when the page that showed them was destroyed first.
        delete m_keyboard.data();
        delete m_hands.data();
    }
    int ActivateChars(const QString &chars) override
    {
        if (!m_keyboard)
            return 0;
        // An empty set activates the whole keyboard and reports the layout's key count.
        if (!chars.isEmpty())
            return m_keyboard->ActivateChars(chars);
        m_keyboard->ActivateAll();
        return int(m_keyboard->KeyData() ? m_keyboard->KeyData()->Keys.size() : 0);
    }
    void MarkKey(QChar c, int delayMs) override
    {
        if (!m_keyboard)
            return;
        // A positive delay uses MarkKeys' delayed form; otherwise the key is marked in the plain
        // form.
        if (delayMs > 0)
            m_keyboard->MarkKeys({}, {}, QString(c), delayMs);
        else
            m_keyboard->MarkKeys(QString(c), {});
    }
    void MarkKeys(const QString &chars) override
    {
        if (m_keyboard)
            m_keyboard->MarkKeys(chars, {});
    }
    void MarkError(QChar due, QChar typed) override
    {
        if (m_keyboard)
            m_keyboard->MarkKeys(QString(due), QString(typed));
    }
    void RemoveMarks() override
    {
        if (m_keyboard)
            m_keyboard->RemoveMarks();
    }
    void DownKey(QChar c) override
    {
        if (m_keyboard)
            m_keyboard->SetDownKey(QString(c));
    }
    void KeyUp() override
    {
        if (m_keyboard)
            m_keyboard->SetDownKey(QString());
    }
    void DeadKeyPressed() override
    {
        if (m_keyboard)
            m_keyboard->DeadKeyPressed();
    }
    void ShowFingers(quint16 fingers) override
    {
        if (m_hands)
            m_hands->ShowFingers(fingers);
    }
    QWidget *KeyboardWidget() override { return m_keyboard; }
    QWidget *HandWidget() override { return m_hands; }

private:
    QPointer<TKeyboard> m_keyboard;
    QPointer<TFingers> m_hands;
};

KeyDrillDisplayFactory &DisplayFactory()
{
    // A function-local static, so the factory exists at its first use; SetKeyDrillDisplayFactory
    // replaces it.
    static KeyDrillDisplayFactory f;
    return f;
}

std::unique_ptr<IKeyDrillDisplay> MakeDisplay(const TKeyDataExt *keys, bool dark)
{
    // A set factory that returns null falls back to the built-in choices.
    if (DisplayFactory())
        if (auto d = DisplayFactory()(keys, dark))
            return d;
    // Without key data there is nothing to show, so every display call does nothing.
    if (!keys)
        return std::make_unique<NoDisplay>();
    // The keyboard marks the layout's keys.
    return std::make_unique<KeyboardDisplay>(SharedKeyData(keys), dark);
}


bool IsParam(const QStringList &params, int index, const char *value)
{
    // Trimmed and case-insensitive; an index past the list is never a match.
    return params.size() > index && params[index].trimmed().compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
}

int IntParam(const QStringList &params, int index, int def)
{
    // A missing or blank field gives def; other text goes through QString::toInt, which gives 0
    // for text that is not a number.
    if (params.size() <= index || params[index].trimmed().isEmpty())
        return def;
    return params[index].trimmed().toInt();
}

}  // namespace

void SetKeyDrillDisplayFactory(KeyDrillDisplayFactory factory)
{
    // Later MakeDisplay calls use the new factory; displays already made stay.
    DisplayFactory() = std::move(factory);
}

// ---- TKeySequenceView ----

TKeySequenceView::TKeySequenceView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawArea"));
}

void TKeySequenceView::SetSequence(const QString &keys, int active, const QString &enterLabel, const QString &spaceLabel)
{
    m_keys = keys;
    m_active = active;
    m_enter = enterLabel;
    m_space = spaceLabel;
    update();
}

void TKeySequenceView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With no keys nothing but the cleared widget is painted.
    if (m_keys.isEmpty())
        return;
    // Keys 40 pixels apart, blanks wider, in rows as wide as the view; when the rows need
    // more height than the view has, everything shrinks until they fit.
    const int keySize = 34;
    const int wide = 90;
    // Keys are 34 pixels wide with 40 per step; Space and Enter are 90 wide with 96 per step.
    const auto advance = [&](QChar c) { return c == u' ' || c == u'\r' ? wide + 6 : 40; };
    const auto place = [&](qreal width, std::vector<QPointF> *at) {
        qreal x = 2, y = 2;
        for (QChar c : m_keys) {
            // A key wraps when its right edge would pass the width, but the first key of a row
            // never wraps. Example: width 300 holds keys at x 2, 42, ... 242, seven per row.
            if (x > 2 && x + advance(c) - 6 > width) {
                x = 2;
                y += keySize + 6;
            }
            if (at)
                at->push_back({x, y});
            x += advance(c);
        }
        // The height the rows need. Example: 14 keys in a 300 by 80 view take two rows, needing 42
        // + 36 = 78, so the scale stays 1.
        return y + keySize + 2;
    };
    qreal scale = 1.0;
    // Each step lays out again in unscaled units at the wider width/scale; after 20 steps the last
    // scale is used even if the rows still overflow.
    for (int i = 0; i < 20 && place(width() / scale, nullptr) > height() / scale; ++i)
        scale *= 0.9;
    std::vector<QPointF> at;
    place(width() / scale, &at);
    p.scale(scale, scale);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(18);
    p.setFont(f);
    for (int i = 0; i < m_keys.size(); ++i) {
        const QChar c = m_keys[i];
        const bool blank = c == u' ' || c == u'\r';
        const QString caption = c == u'\r' ? m_enter : c == u' ' ? m_space : QString(c);
        const int w = blank ? wide : keySize;
        const QRectF r(at[size_t(i)], QSizeF(w, keySize));
        const bool active = i == m_active;
        // The active key gets a thicker pen and its own fill; a negative active index marks none.
        p.setPen(QPen(active ? QColor(0xCA, 0x00, 0x34) : QColor(0x80, 0x80, 0x80), active ? 3 : 1));
        p.setBrush(active ? QColor(0xFF, 0xF0, 0xC0) : QColor(0xF4, 0xF4, 0xF4));
        p.drawRoundedRect(r, 5, 5);
        p.setPen(Qt::black);
        // Space and Enter show their labels in a smaller font so longer captions fit the wide key.
        if (blank) {
            QFont small = f;
            small.setPixelSize(12);
            p.setFont(small);
            p.drawText(r, Qt::AlignCenter, caption);
            p.setFont(f);
        } else {
            p.drawText(r, Qt::AlignCenter, caption);
        }
    }
}

// ---- TKeyboardEventT ----

template <class Base>
TKeyboardEventT<Base>::TKeyboardEventT(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : Base(book, env, measure), LcdClearTimer(Timers().CreateTimer())
{
    // Empties the repeat lamps; KeyPressed calls this at once when a key comes while the timer
    // runs.
    LcdClearTimer->OnTimeout = [this] {
        LcdClearTimer->Stop();
        VRightRepeats = 0;
        ShowLamps();
    };
    // Only the family without SecondFamily has the OK/error indicator and its timer; later code
    // tests the pointer before use.
    if constexpr (!SecondFamily) {
        ErrorIndicatorTimer = Timers().CreateTimer();
        ErrorIndicatorTimer->OnTimeout = [this] {
            ErrorIndicatorTimer->Stop();
            IndicatorLbl->hide();
        };
    }
    QWidget *stage = this->EventsStg.get();
    // What to type and the instructions on the left page; the keyboard, the repeat lamps,
    // the finger and the hands on the right (stage places are the page's less 6).
    const QRect left = page::LeftHalf.translated(-6, -6), right = page::RightHalf.translated(-6, -6);
    // The labels are made on the stage; Load moves them onto the page.
    FingerLbl = stage::Label(stage, "FingerLbl", {right.x(), 268, right.width(), 24});
    FingerLbl->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    LampsLbl = stage::Label(stage, "RepeatLcd", {right.right() - 130, 228, 130, 33}, 22);
    IndicatorLbl = stage::Label(stage, "IndicatorPic", {right.x(), 228, 120, 30}, 20);
    IndicatorLbl->hide();
    CapsLockLbl = stage::Label(stage, "CapsLockLbl", {left.x(), 400, left.width(), 24});
    CapsLockLbl->hide();
    KeyTip1Lbl = stage::Label(stage, "KeyTip1Lbl", {left.x(), 24, left.width(), 48}, 14);
    KeyTip1Lbl->setWordWrap(true);
    KeyTip2Lbl = stage::Label(stage, "KeyTip2Lbl", {left.x(), 300, left.width(), 48}, 14);
    KeyTip2Lbl->setWordWrap(true);
}

template <class Base>
TKeyboardEventT<Base>::~TKeyboardEventT()
{
    LcdClearTimer->Stop();
    if (ErrorIndicatorTimer)
        ErrorIndicatorTimer->Stop();
    // The dead-key hook captures this, so it is cleared before the drill goes away.
    if ((this->Active || this->Loaded) && this->VDestForm)
        this->VDestForm->OnDeadKey = nullptr;
}

template <class Base>
const TKeyDataExt *TKeyboardEventT<Base>::Keys() const
{
    return this->m_env.KeyData();
}

template <class Base>
QWidget *TKeyboardEventT<Base>::Page() const
{
    return this->VDestForm ? this->VDestForm->Book : nullptr;
}

template <class Base>
void TKeyboardEventT<Base>::CreateEvent(const QString &paramString)
{
    Base::CreateEvent(paramString);
    // Dead-key state starts empty for each new drill.
    originaldeadkeyfinger = 0;
    deadKeyWasPressed = false;
    ShowCurrentKey = true;
    if constexpr (SecondFamily) {
        // The second family reads Enter-required here already; Load reads it again.
        this->ForceEnter = IsParam(this->ParamList, 4, "ENTER");
        RowFinishChar = this->ForceEnter ? QChar(u'\r') : QChar(u' ');
        ShowCurrentKeyIntroMode = false;
    }
}

template <class Base>
void TKeyboardEventT<Base>::Load()
{
    Base::Load();
    this->ForceEnter = IsParam(this->ParamList, 4, "ENTER");
    RowFinishChar = this->ForceEnter ? QChar(u'\r') : QChar(u' ');
    const bool dark = this->VDestForm && this->VDestForm->DarkMode();
    // Each Load builds a new display; assigning it destroys one from an earlier Load, whose
    // destructor removes its marks and deletes its widgets.
    Display = MakeDisplay(Keys(), dark);
    RepeatRight = 0;
    MaxRepeat = 0;
    Repeats = 0;
    VRightRepeats = 0;
    ShowLamps();
    IndicatorLbl->hide();
    // Only the studied characters are active; an empty string activates the whole keyboard.
    const int active = Display->ActivateChars(this->CharsStudied);
    if constexpr (SecondFamily) {
        // Studied characters on fewer than two keys: the home row instead.
        if (active < 2 && this->CharsStudied.size() > 2 && Keys() && !Keys()->HomeRow.isEmpty())
            Display->ActivateChars(Keys()->HomeRow);
    }
    // The keyboard and hands are moved from no parent onto the page; without a page they stay
    // hidden.
    if (QWidget *page = Page()) {
        if (QWidget *kb = Display->KeyboardWidget()) {
            kb->setParent(page);
            kb->setGeometry(page::RightHalf.x(), 44, page::RightHalf.width(), 184);
            kb->show();
            kb->raise();
        }
        if (QWidget *hand = Display->HandWidget()) {
            hand->setParent(page);
            hand->setGeometry(page::RightHalf.center().x() - 100, 300, 200, 156);
            hand->show();
        }
    }
    for (QWidget *w : {static_cast<QWidget *>(FingerLbl), static_cast<QWidget *>(LampsLbl),
                       static_cast<QWidget *>(IndicatorLbl), static_cast<QWidget *>(CapsLockLbl),
                       static_cast<QWidget *>(KeyTip1Lbl), static_cast<QWidget *>(KeyTip2Lbl)})
        this->MoveToBook(w);
    if (this->ViewCanvas) {
        // The view keeps its place but is 85 pixels high and shows a character bar.
        this->ViewCanvas->setGeometry(this->ViewCanvas->x(), this->ViewCanvas->y(), this->ViewCanvas->width(), 85);
        this->ViewCanvas->SetBar(TWordBar::brCharBar);
    }
    if (this->VDestForm) {
        // Both hooks capture this; Unload and the destructor clear them.
        this->VDestForm->OnDeadKey = [this] { DeadKeyPressed(); };
        this->VDestForm->OnKeyUp = [this](int &, Qt::KeyboardModifiers) {
            if (Display)
                Display->KeyUp();
        };
    }
}

template <class Base>
void TKeyboardEventT<Base>::Unload()
{
    // Hooks go first so no dead key or key release reaches a drill being unloaded.
    if (this->VDestForm) {
        this->VDestForm->OnDeadKey = nullptr;
        this->VDestForm->OnKeyUp = nullptr;
    }
    LcdClearTimer->Stop();
    if (ErrorIndicatorTimer)
        ErrorIndicatorTimer->Stop();
    // The first family combines its difficult keys before the base's Unload.
    if constexpr (!SecondFamily)
        this->m_measure.CombineDifficultKeys();  // the second family's base does it
    Base::Unload();
    if (Display) {
        Display->RemoveMarks();
        // Widgets are hidden, not deleted; the display lives until the next Load or the
        // destructor.
        if (QWidget *kb = Display->KeyboardWidget())
            kb->hide();
        if (QWidget *hand = Display->HandWidget())
            hand->hide();
    }
}

template <class Base>
void TKeyboardEventT<Base>::KeyDown(int &key, Qt::KeyboardModifiers shift, int scanCode)
{
    // A real key press records the Shift state; CheckCapsLock consumes the flag.
    ShiftDown = shift.testFlag(Qt::ShiftModifier);
    KeyDownSeen = true;
    Base::KeyDown(key, shift, scanCode);
}

template <class Base>
void TKeyboardEventT<Base>::CheckCapsLock(QChar key)
{
    // Only a key press tells the Shift state; an input method's commit does not.
    const bool pressed = KeyDownSeen;
    KeyDownSeen = false;
    if (!pressed || !key.isLetter() || key.toUpper() == key.toLower())
        return;
    // A letter with two cases whose case disagrees with Shift means Caps Lock: 'A' typed without
    // Shift reaches the release attempt.
    if (key.isUpper() == ShiftDown)
        return;
    // The label shows only when releasing Caps Lock fails.
    if (!SystemKeyboard().ReleaseCapsLock()) {
        CapsLockLbl->setText(QCoreApplication::translate("TKeyboardEvent", "Caps Lock is on"));
        CapsLockLbl->show();
        CapsLockLbl->raise();
    }
}

template <class Base>
void TKeyboardEventT<Base>::ShowLamps()
{
    // Lamps only for two or more repetitions.
    LampsLbl->setVisible(RepeatRight >= 2);
    // One lamp per required repetition: the first character for each right repetition, the second
    // for the rest. Example: RepeatRight 3, VRightRepeats 1 gives one of the first and two of the
    // second.
    QString s;
    for (int i = 0; i < RepeatRight; ++i)
        s += i < VRightRepeats ? QChar(0x25CF) : QChar(0x25CB);
    LampsLbl->setText(s);
}

template <class Base>
void TKeyboardEventT<Base>::ShowIndicator(bool ok)
{
    // The indicator shows for one second; the second family shows none.
    if constexpr (!SecondFamily) {
        IndicatorLbl->setText(ok ? QCoreApplication::translate("TKeyboardEvent", "OK") : QStringLiteral("\u2717"));
        IndicatorLbl->show();
        IndicatorLbl->raise();
        ErrorIndicatorTimer->Start(1000);
    } else {
        Q_UNUSED(ok);
    }
}

template <class Base>
void TKeyboardEventT<Base>::RecordStroke(QChar key, bool error)
{
    // The analyzer gets 1 for a wrong stroke on the key, 0 for a right one.
    this->m_measure.DifficultKeys_AddErrorInfo(key, error ? 1 : 0);
}

template <class Base>
void TKeyboardEventT<Base>::ShowFingerOf(const KeyHelp &h)
{
    FingerLbl->setText(h.label);
    // The second family shows every finger of the combination; the first only the key's own
    // finger, none for finger 0 or below.
    if constexpr (SecondFamily)
        Display->ShowFingers(h.fingers);
    else
        Display->ShowFingers(h.finger > 0 ? FingerSet(1u << h.finger) : 0);
}

template <class Base>
void TKeyboardEventT<Base>::SetCurrentChar(QChar c)
{
    VCurrentChar = c;
    if constexpr (SecondFamily)
        this->DrillRightKey = c;
    // A new due character starts without an error at its position.
    ErrorAtPosition = false;
    if (!Display)
        return;
    if (ShowCurrentKey && !c.isNull()) {
        // The second family marks with its delay, except in intro mode; the first marks at once.
        const int wait = SecondFamily && !ShowCurrentKeyIntroMode ? delay : 0;
        Display->MarkKey(c, wait);
    }
    CurrentHelp = DescribeKey(Keys(), c);
    // The dead key's finger is remembered so KeyPressed knows to restore the full help after the
    // dead-key stroke.
    originaldeadkeyfinger = CurrentHelp.viaDeadKey ? CurrentHelp.deadKeyFinger : 0;
    ShowFingerOf(CurrentHelp);
}

template <class Base>
void TKeyboardEventT<Base>::DeadKeyPressed()
{
    // Ignored after the drill ended or before Load made a display.
    if (this->vEventMode == TEventMode::emEnd || !Display)
        return;
    deadKeyWasPressed = true;
    Display->DeadKeyPressed();
    // For a character reached through a dead key, the help switches to the base letter that
    // follows.
    if (CurrentHelp.viaDeadKey) {
        FingerLbl->setText(CurrentHelp.baseLabel);
        Display->ShowFingers(CurrentHelp.baseFingers);
    }
}

template <class Base>
void TKeyboardEventT<Base>::ShowWrongKey(QChar due, QChar typed)
{
    // Both the due and the typed key are marked, with the fingers of the due key in the family's
    // manner.
    Display->MarkError(due, typed);
    KeyHelp h = DescribeKey(Keys(), due);
    if constexpr (!SecondFamily)
        Display->ShowFingers(h.finger > 0 ? FingerSet(1u << h.finger) : 0);
    else
        Display->ShowFingers(h.fingers);
}

template <class Base>
void TKeyboardEventT<Base>::KeyPressed(QChar &key)
{
    // The base may clear the key, which ends its handling here.
    Base::KeyPressed(key);
    if (key.isNull())
        return;
    // A running timer's handler is called at once, so the lamps reset and the indicator hides
    // before the new key is judged.
    if (LcdClearTimer->IsActive())
        LcdClearTimer->OnTimeout();
    if (ErrorIndicatorTimer && ErrorIndicatorTimer->IsActive())
        ErrorIndicatorTimer->OnTimeout();
    if (this->vEventMode == TEventMode::emEnd)
        return;
    // The clock starts with the first key, not at Load.
    if (this->vEventMode == TEventMode::emBegin)
        this->TimerStart();
    if (Display)
        Display->DownKey(key);
    // After the stroke that followed a dead key the help for the whole character returns.
    if (deadKeyWasPressed && originaldeadkeyfinger) {
        FingerLbl->setText(CurrentHelp.label);
        Display->ShowFingers(CurrentHelp.fingers);
    }
    deadKeyWasPressed = false;
    originaldeadkeyfinger = 0;
    // Caps Lock is checked before judging so the warning shows even for a wrong key.
    CheckCapsLock(key);
    JudgeKey(key);
}

// ---- TKeybTextEventT ----

template <class Base>
TKeybTextEventT<Base>::TKeybTextEventT(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure,
                                       QString keyword)
    : TKeyboardEventT<Base>(book, env, measure), Keyword(std::move(keyword))
{
}

template <class Base>
QString TKeybTextEventT<Base>::ActiveText() const
{
    return this->ViewCanvas ? this->ViewCanvas->ActiveString() : QString();
}

template <class Base>
QChar TKeybTextEventT<Base>::DueFromView() const
{
    const QString a = ActiveText();
    // The first character of the view's active text, null when nothing is active.
    return a.isEmpty() ? QChar() : a[0];
}

template <class Base>
QChar TKeybTextEventT<Base>::KeyToMark(QChar due) const
{
    // "WORD2" shows a line break as two spaces; without Enter required Space is typed there.
    if (Keyword == u"WORD2" && due == u'\r' && !this->ForceEnter)
        return u' ';
    return due;
}

template <class Base>
void TKeybTextEventT<Base>::Load()
{
    TKeyboardEventT<Base>::Load();
    // SENTENCE2 requires Enter unless NOENTER is given; WORD2 only with ENTER; other keywords keep
    // what TKeyboardEventT::Load read.
    if (Keyword == u"SENTENCE2")
        this->ForceEnter = !IsParam(this->ParamList, 4, "NOENTER");
    if (Keyword == u"WORD2")
        this->ForceEnter = IsParam(this->ParamList, 4, "ENTER");
    // Set again because ForceEnter may have changed above.
    this->RowFinishChar = this->ForceEnter ? QChar(u'\r') : QChar(u' ');
    Problems = 0;
    CurWord.clear();
    auto *v = this->ViewCanvas.data();
    if (v) {
        QFont f = v->font();
        // left is the half less the stage offset of 6; place adds the 6 back, so the canvas gets
        // the page's place.
        auto place = [&](int size, QRect r) {
            f.setPointSize(size);
            v->SetCanvasFont(f);
            v->setGeometry(r.translated(6, 6));
        };
        // The LargeFonts setting (1 when unset) enlarges the sentence and paragraph fonts.
        const bool large = this->m_env.Setting(QStringLiteral("LargeFonts"), 1) != 0;
        const QRect left = page::LeftHalf.translated(-6, -6);
        if (Keyword == u"KEYBROW")
            place(20, {left.x(), 84, left.width(), 65});
        else if (Keyword == u"KEYBSENTENCE")
            place(large ? 20 : 16, {left.x(), 84, left.width(), 110});
        else if (Keyword == u"WORD2") {
            place(34, {left.x(), 84, left.width(), 150});
            this->KeyTip1Lbl->setText(T(1724));
            v->EnterLabel = QStringLiteral("  ");
            v->extraspacebetweenwords = 20;
        } else if (Keyword == u"SENTENCE2") {
            place(26, {left.x(), 84, left.width(), 150});
            this->KeyTip1Lbl->setText(T(1710));
        } else if (Keyword == u"KEYBPARAGRAPH") {
            place(large ? 20 : 14, {left.x(), 84, left.width(), 110});
            Lines.clear();
            // Windows line ends become plain ones; blank lines are dropped and the others trimmed.
            for (const QString &line : QString(this->Text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n'))
                if (!line.trimmed().isEmpty())
                    Lines << line.trimmed();
            CurLine = 0;
        }
        // A paragraph starts with its first line at position 0; the other keywords show the whole
        // text from TextPointer.
        if (Keyword == u"KEYBPARAGRAPH")
            v->SetText(Lines.value(0), 0);
        else
            v->SetText(this->Text, this->TextPointer);
    }
    if constexpr (TKeyboardEventT<Base>::SecondFamily) {
        // The second family marks keys after the WordDrillKeyboardDelay setting, 2500 when unset.
        this->delay = this->m_env.Setting(QStringLiteral("WordDrillKeyboardDelay"), 2500);
        this->ShowCurrentKey = true;
    } else {
        // The first family marks no current key and keeps no repetitions.
        this->ShowCurrentKey = false;
        this->RepeatRight = 0;
        this->MaxRepeat = 1;
    }
    this->EventsStg->EndMessagePanel->hide();
    ShowDue();
}

template <class Base>
void TKeybTextEventT<Base>::ShowDue()
{
    const QChar due = DueFromView();
    this->SetCurrentChar(KeyToMark(due));
    // SetCurrentChar stored the marked key; VCurrentChar takes the real due character again, so a
    // WORD2 line break stays "\r" while Space is the marked key.
    this->VCurrentChar = due;
    if constexpr (TKeyboardEventT<Base>::SecondFamily)
        this->DrillRightKey = due;
}

template <class Base>
void TKeybTextEventT<Base>::JudgeKey(QChar key)
{
    const QChar due = DueFromView();
    // No active character: the text is already through, and the key is ignored.
    if (due.isNull())
        return;
    if (KeyMatches(key, due, this->ForceEnter)) {
        this->Display->RemoveMarks();
        this->RecordStroke(due, false);
        if constexpr (TKeyboardEventT<Base>::SecondFamily)
            this->ErrorsMade = false;
        // A blank ends a word: the analyzer gets 2 when any error was made in it, 0 otherwise.
        if (due == u' ' || due == u'\r') {
            this->m_measure.Analyzer_WordProblem(CurWord, Problems > 0 ? 2 : 0);
            CurWord.clear();
            Problems = 0;
        } else {
            CurWord += due;
        }
        this->ViewCanvas->MoveNext();
        this->Display->ShowFingers(0);
        ShowDue();
        // A paragraph's progress counts finished lines. Example: 4 lines with CurLine 1 gives 25.
        if (Keyword == u"KEYBPARAGRAPH")
            this->SetCompleted(CompletedPercent(CurLine, Lines.size()));
        else
            this->SetCompleted(this->ViewCanvas->Completed());
        // A null due character after ShowDue means the view has nothing active left.
        if (this->VCurrentChar.isNull())
            TextFinished();
        return;
    }
    // SetCurrentChar clears ErrorAtPosition, so first holds only for the first wrong key at each
    // due character.
    const bool first = !this->ErrorAtPosition;
    this->ErrorAtPosition = true;
    if constexpr (TKeyboardEventT<Base>::SecondFamily) {
        this->ViewCanvas->DrawErrornow();
        // In the second family later wrong keys at the same position only mark again; in the
        // first, each wrong key sounds, counts a problem and is recorded.
        if (!first) {
            this->ShowWrongKey(KeyToMark(due), key);
            return;
        }
    }
    BookSounds::Play(3);
    ++Problems;
    this->ShowWrongKey(KeyToMark(due), key);
    this->RecordStroke(due, true);
}

template <class Base>
void TKeybTextEventT<Base>::TextFinished()
{
    // Only a paragraph has lines; the last line falls through to the finishing branch.
    if (Keyword == u"KEYBPARAGRAPH" && this->ViewCanvas && CurLine + 1 < Lines.size()) {
        // The clock waits at the end of a line; the next key goes on.
        ++CurLine;
        this->ViewCanvas->SetText(Lines[CurLine], 0);
        ShowDue();
        if (this->vEventMode == TEventMode::emRunning)
            this->TimerPause();
        return;
    }
    // Progress is full before a repeat, so a repeated text does not lower it.
    this->SetCompleted(100);
    // A repeat starts again at the first line or the start of the text; without it the clock
    // stops.
    if (this->RepeatText && this->ViewCanvas) {
        CurLine = 0;
        this->ViewCanvas->SetText(Keyword == u"KEYBPARAGRAPH" ? Lines.value(0) : this->Text, 0);
        ShowDue();
    } else {
        this->TimerStop();
    }
}

template <class Base>
void TKeybTextEventT<Base>::Unload()
{
    TKeyboardEventT<Base>::Unload();
    // Written after the base's Unload, as the last change to the result item.
    if (this->ResultItem)
        this->ResultItem->SubType = KeyDrillSubType(Keyword);
}

// ---- TNewKeysEventT ----

template <class Base>
TNewKeysEventT<Base>::TNewKeysEventT(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure,
                                     QString keyword)
    : TKeyboardEventT<Base>(book, env, measure), Keyword(std::move(keyword)), SequenceTimer(Timers().CreateTimer())
{
    // Started by Advance in the second family after a completed pass; when it fires the next pass
    // starts and queued keys are judged against it.
    SequenceTimer->OnTimeout = [this] {
        SequenceTimer->Stop();
        NextSequence();
        // Keys typed while the finished sequence showed count for the new one.
        while (!Queued.empty() && !SequenceTimer->IsActive() && this->vEventMode != TEventMode::emEnd) {
            QChar k = Queued.front();
            Queued.pop_front();
            JudgeKey(k);
        }
        // Keys left when the loop stopped, because a pass completed again or the drill ended, are
        // dropped.
        Queued.clear();
    };
    // Made on the stage; Load sets its place and moves it to the page.
    DrawArea = new TKeySequenceView(this->EventsStg.get());
}

template <class Base>
QString TNewKeysEventT<Base>::ActiveText() const
{
    return QString(this->VCurrentChar);
}

template <class Base>
int TNewKeysEventT<Base>::GetTextCompleted()
{
    // Progress is how far the reading position has come through the text.
    return CompletedPercent(CharIndex, this->Text.size());
}

template <class Base>
void TNewKeysEventT<Base>::Load()
{
    constexpr bool second = TKeyboardEventT<Base>::SecondFamily;
    if constexpr (second) {
        const TKeyDataExt *keys = this->m_env.KeyData();
        // Set before TKeyboardEventT::Load; NOSEMI at parameter 6 or no key data leaves no
        // replacement.
        this->replacesemicolon = IsParam(this->ParamList, 6, "NOSEMI") || !keys ? QChar() : keys->semicolonReplacement;
    }
    TKeyboardEventT<Base>::Load();
    if (this->ViewCanvas)
        this->ViewCanvas->hide();
    this->EventsStg->EndMessagePanel->hide();
    SpecialRepeatMode = false;
    // A blank fifth parameter keeps RepeatRight at 0 from TKeyboardEventT::Load.
    if (this->ParamList.size() > 5 && !this->ParamList[5].trimmed().isEmpty())
        this->RepeatRight = IntParam(this->ParamList, 5, 0);
    if (this->ParamList.size() > 6)
        this->MaxRepeat = IntParam(this->ParamList, 6, 0);
    // A positive loop count from the environment sets both counts and makes every completed pass
    // count as right.
    if (const int loops = this->m_env.NewKeysLoops(); loops > 0) {
        SpecialRepeatMode = true;
        this->RepeatRight = this->MaxRepeat = loops;
    }
    this->ShowLamps();
    if constexpr (second) {
        // The second family's area is 80 pixels high and its keys are marked after
        // NewKeysKeyboardDelay, 1800 when unset.
        DrawArea->setGeometry(page::LeftHalf.x() - 6, 84, page::LeftHalf.width(), 80);
        this->delay = this->m_env.Setting(QStringLiteral("NewKeysKeyboardDelay"), 1800);
        this->KeyTip1Lbl->setText(T(1708));
        this->KeyTip2Lbl->setText(T(1709));
    } else {
        DrawArea->setGeometry(page::LeftHalf.x() - 6, 84, page::LeftHalf.width(), 120);
    }
    this->MoveToBook(DrawArea);
    DrawArea->show();
    CharIndex = 0;
    // No sequence yet, so NextSequence reads the first one.
    HaveSequence = false;
    NextSequence();
}

template <class Base>
void TNewKeysEventT<Base>::NextSequence()
{
    // A new sequence comes when the right passes are reached, MaxRepeat passes are done or none
    // was read; else the same one runs again. Example: RepeatRight 3, MaxRepeat 5 repeats until
    // three error-free passes or five in all; MaxRepeat 0 moves on after every pass.
    if (this->VRightRepeats >= this->RepeatRight || this->Repeats >= this->MaxRepeat || !HaveSequence) {
        // Leaving before the right passes were reached empties the lamps; when they were reached,
        // LcdClearTimer empties them.
        if (this->VRightRepeats < this->RepeatRight) {
            this->VRightRepeats = 0;
            this->ShowLamps();
        }
        // Progress is set before reading, from the text used so far.
        this->SetCompleted(GetTextCompleted());
        // The second family reads text chunks of up to four spaces; the first reads up to four
        // characters plus RowFinishChar.
        if constexpr (TKeyboardEventT<Base>::SecondFamily)
            CurSequence = Key2Sequence(this->Text, CharIndex, this->ForceEnter);
        else
            CurSequence = NewKeysSequence(this->Text, CharIndex, this->RowFinishChar);
        CurSequencePressed.clear();
        HaveSequence = true;
        if (CurSequence.isEmpty()) {
            // Also an empty text ends here, without dividing by its length.
            this->TimerStop();
            this->SetCompleted(100);
            return;
        }
        this->Repeats = 0;
    }
    this->ErrorsMade = false;
    this->RepetitionErrors = false;
    // SeqIndex is 1-based: 1 means CurSequence[0].
    SeqIndex = 1;
    ShowSequence();
}

template <class Base>
void TNewKeysEventT<Base>::ShowSequence()
{
    const bool ended = this->vEventMode == TEventMode::emEnd;
    // After the end no key is active and Enter is marked as current.
    DrawArea->SetSequence(CurSequence, ended ? -1 : SeqIndex - 1, T(149), T(150));
    this->SetCurrentChar(ended ? QChar(u'\r') : CurSequence[SeqIndex - 1]);
}

template <class Base>
void TNewKeysEventT<Base>::KeyPressed(QChar &key)
{
    // Only while SequenceTimer runs: Base::KeyPressed still sees the key and may clear it, then
    // the key waits; clock, display and Caps Lock steps are skipped and the timer's handler later
    // judges it through JudgeKey alone.
    if (SequenceTimer->IsActive() && !key.isNull() && this->vEventMode != TEventMode::emEnd) {
        // The finished sequence is still showing: the key waits for the next one.
        Base::KeyPressed(key);
        if (!key.isNull())
            Queued.push_back(key);
        return;
    }
    TKeyboardEventT<Base>::KeyPressed(key);
}

template <class Base>
void TNewKeysEventT<Base>::JudgeKey(QChar key)
{
    // Nothing to judge before the first sequence, after the text ended, or with SeqIndex out of
    // range.
    if (CurSequence.isEmpty() || SeqIndex < 1 || SeqIndex > CurSequence.size())
        return;
    const QChar due = CurSequence[SeqIndex - 1];
    constexpr bool second = TKeyboardEventT<Base>::SecondFamily;
    if constexpr (second) {
        this->DrillRightKey = due;
        // Only the first key typed at each position is kept: the size test lets one key per
        // SeqIndex in.
        if (CurSequencePressed.size() < SeqIndex)
            CurSequencePressed += key;
    }
    if (KeyMatches(key, due, this->ForceEnter)) {
        this->Display->RemoveMarks();
        this->RecordStroke(due, false);
        if constexpr (second)
            this->ErrorsMade = false;
        Advance();
        if constexpr (!second)
            this->ErrorsMade = false;
        return;
    }
    // The first wrong key at a position sounds and is recorded once; the indicator and the
    // wrong-key marks show on each wrong key.
    const bool first = !this->ErrorsMade;
    this->ErrorsMade = true;
    this->RepetitionErrors = true;
    if (first) {
        BookSounds::Play(3);
        this->RecordStroke(due, true);
        if constexpr (second)
            DrawArea->update();
    }
    this->ShowIndicator(false);
    this->ShowWrongKey(due, key);
}

template <class Base>
void TNewKeysEventT<Base>::Advance()
{
    ++SeqIndex;
    // Within the sequence, the next key becomes active.
    if (SeqIndex <= CurSequence.size()) {
        ShowSequence();
        return;
    }
    ++this->Repeats;
    // A pass is right when it had no error, or in SpecialRepeatMode; reaching RepeatRight starts
    // LcdClearTimer, which empties the lamps a second later.
    if (!this->RepetitionErrors || SpecialRepeatMode) {
        ++this->VRightRepeats;
        this->ShowLamps();
        this->ShowIndicator(true);
        if (this->RepeatRight > 0 && this->VRightRepeats >= this->RepeatRight)
            this->LcdClearTimer->Start(1000);
    }
    // The second family shows the finished sequence without an active key for 400 ms; keys typed
    // then are queued by KeyPressed.
    if constexpr (TKeyboardEventT<Base>::SecondFamily) {
        DrawArea->SetSequence(CurSequence, -1, T(149), T(150));
        SequenceTimer->Start(400);
    } else {
        NextSequence();
    }
}

template <class Base>
void TNewKeysEventT<Base>::TimerStop()
{
    // After the base stops the clock, the pending pass and queued keys are dropped and Enter is
    // marked as current.
    Base::TimerStop();
    SequenceTimer->Stop();
    Queued.clear();
    this->SetCurrentChar(u'\r');
    if constexpr (!TKeyboardEventT<Base>::SecondFamily) {
        if (const TKeyDataExt *keys = this->m_env.KeyData(); keys && keys->UseFingers)
            this->Display->ShowFingers(FingerSet(1u << 8));
    }
}

template <class Base>
void TNewKeysEventT<Base>::Unload()
{
    // Stopped first, so its handler cannot start a sequence in an unloaded drill.
    SequenceTimer->Stop();
    Queued.clear();
    TKeyboardEventT<Base>::Unload();
    if (this->ResultItem)
        this->ResultItem->SubType = KeyDrillSubType(Keyword);
}

// The template members are defined only in this file, so these six instantiations are the ones
// other files can use.
template class TKeyboardEventT<TCustomTypingEvent>;
template class TKeyboardEventT<TCustomTypingEvent2>;
template class TKeybTextEventT<TCustomTypingEvent>;
template class TKeybTextEventT<TCustomTypingEvent2>;
template class TNewKeysEventT<TCustomTypingEvent>;
template class TNewKeysEventT<TCustomTypingEvent2>;

// ---- TWordEvent ----

TWordEvent::TWordEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TKeyboardEventT<TCustomTypingEvent>(book, env, measure)
{
    // Made on the stage; Load moves it onto the page.
    WordView = new TWordViewCanvas(EventsStg.get());
    WordView->setObjectName(QStringLiteral("WordView"));
}

int TWordEvent::GetTextCompleted()
{
    // Progress is how far TextPtr has come through the text.
    return CompletedPercent(TextPtr, Text.size());
}

void TWordEvent::Load()
{
    TKeyboardEventT<TCustomTypingEvent>::Load();
    // The shared view is hidden; this drill shows only WordView.
    Problems = 0;
    if (ViewCanvas)
        ViewCanvas->hide();
    EventsStg->EndMessagePanel->hide();
    // Unlike the new-keys drills, a present but blank fifth parameter sets RepeatRight to 0.
    if (ParamList.size() > 5)
        RepeatRight = IntParam(ParamList, 5, 0);
    if (ParamList.size() > 6)
        MaxRepeat = IntParam(ParamList, 6, 0);
    ShowLamps();
    WordView->BackColor = 0xFFF6F3;
    // RowFinishChar decides whether each word ends with Space or Enter.
    WordView->FinishChar = RowFinishChar;
    QFont f(QStringLiteral("DejaVu Serif"), 36, QFont::Bold);
    WordView->SetCanvasFont(f);
    WordView->setGeometry(page::LeftHalf.x() - 6, 84, page::LeftHalf.width(), 70);
    MoveToBook(WordView);
    WordView->show();
    TextPtr = 0;
    WordIndex = 0;
    HaveWord = false;
    NextWord();
}

void TWordEvent::NextWord()
{
    // Same rule as NextSequence: a word repeats until RepeatRight right passes or MaxRepeat
    // passes.
    if (VRightRepeats >= RepeatRight || Repeats >= MaxRepeat || !HaveWord) {
        SetCompleted(GetTextCompleted());
        if (VRightRepeats < RepeatRight) {
            VRightRepeats = 0;
            ShowLamps();
        }
        QString word;
        // Tokens that are only "\r" are skipped, so line breaks never become words; an empty token
        // ends the text.
        do
            word = TViewCanvas::NextToken(Text, TextPtr);
        while (word == u"\r");
        HaveWord = true;
        // An empty or used-up text stops the clock and marks Enter as current.
        if (word.isEmpty()) {
            TimerStop();
            SetCompleted(100);
            SetCurrentChar(u'\r');
            return;
        }
        CurWord = word;
        ++WordIndex;
        Repeats = 0;
        QFont f = WordView->font();
        // Words longer than 13 characters are drawn at 20 points, the rest at 36.
        f.setPointSize(word.size() > 13 ? 20 : 36);
        WordView->SetCanvasFont(f);
    }
    ErrorsMade = false;
    RepetitionErrors = false;
    // SetText puts the active character back at the first letter for each pass.
    WordView->SetText(CurWord);
    const QString a = WordView->ActiveString();
    SetCurrentChar(a.isEmpty() ? QChar() : a[0]);
}

void TWordEvent::JudgeKey(QChar key)
{
    const QString a = WordView->ActiveString();
    if (a.isEmpty())
        return;
    const QChar due = a[0];
    if (KeyMatches(key, due, ForceEnter)) {
        Display->RemoveMarks();
        Display->ShowFingers(0);
        RecordStroke(due, false);
        // NextChar moves to the next character or finishes the word after its last position.
        WordView->NextChar();
        if (!WordView->Finished()) {
            const QString next = WordView->ActiveString();
            SetCurrentChar(next.isEmpty() ? QChar() : next[0]);
            return;
        }
        ++Repeats;
        if (!RepetitionErrors) {
            ++VRightRepeats;
            ShowLamps();
            ShowIndicator(true);
            if (RepeatRight > 0 && VRightRepeats >= RepeatRight)
                LcdClearTimer->Start(1000);
        }
        // The analyzer gets 2 when the pass had any error, 0 otherwise.
        m_measure.Analyzer_WordProblem(CurWord, RepetitionErrors ? 2 : 0);
        NextWord();
        return;
    }
    // Each wrong key sounds and is recorded here, not only the first at a position.
    BookSounds::Play(3);
    ShowIndicator(false);
    ErrorsMade = true;
    RepetitionErrors = true;
    ShowWrongKey(due, key);
    RecordStroke(due, true);
}

void TWordEvent::Unload()
{
    TKeyboardEventT<TCustomTypingEvent>::Unload();
    if (WordView)
        WordView->hide();
}

// ---- TIntroKeysEvent ----

TIntroKeysEvent::TIntroKeysEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TKeyboardEventT<TCustomTypingEvent2>(book, env, measure), DelayTimer(Timers().CreateTimer()),
      FinishTimer(Timers().CreateTimer())
{
    // After a praise or error text, the three lines ExplainKey kept come back.
    DelayTimer->OnTimeout = [this] {
        DelayTimer->Stop();
        IntroText->setText(m_kept[0]);
        IntroRow1->setText(m_kept[1]);
        IntroRow2->setText(m_kept[2]);
    };
    // Closes with crDone a second after the last key; keys queued meanwhile are dropped.
    FinishTimer->OnTimeout = [this] {
        FinishTimer->Stop();
        Display->RemoveMarks();
        Queued.clear();
        SetCloseResult(crDone);
    };
    QWidget *stage = EventsStg.get();
    DrawArea = new TKeySequenceView(stage);
    const QRect left = page::LeftHalf.translated(-6, -6);
    IntroText = stage::Label(stage, "IntroText", {left.x(), 140, left.width(), 110}, 18);
    IntroText->setWordWrap(true);
    IntroRow1 = stage::Label(stage, "IntroRow1", {left.x(), 256, left.width(), 44});
    IntroRow1->setWordWrap(true);
    IntroRow2 = stage::Label(stage, "IntroRow2", {left.x(), 304, left.width(), 44});
    IntroRow2->setWordWrap(true);
}

TIntroKeysEvent::~TIntroKeysEvent()
{
    // Both timers' handlers use the labels and display, so they are stopped first.
    DelayTimer->Stop();
    FinishTimer->Stop();
}

QString TIntroKeysEvent::ActiveText() const
{
    return QString(VCurrentChar);
}

int TIntroKeysEvent::GetTextCompleted()
{
    return CompletedPercent(CharIndex, keyseries.size());
}

void TIntroKeysEvent::Load()
{
    DelayTimer->Stop();
    // No clock is shown; replacesemicolon is set before the base's Load.
    VShowTimer = false;
    const TKeyDataExt *keys = m_env.KeyData();
    replacesemicolon = keys ? keys->semicolonReplacement : QChar();
    TKeyboardEventT<TCustomTypingEvent2>::Load();
    RowFinishChar = u' ';
    // Intro mode marks the current key without delay.
    ShowCurrentKeyIntroMode = true;
    delay = 0;
    HandleEnter = false;
    HandleSpace = false;
    EventsStg->TimeLbl->hide();
    if (ViewCanvas)
        ViewCanvas->hide();
    EventsStg->EndMessagePanel->hide();
    FingerLbl->hide();
    // The series from parameter 4, with the environment's new keys filled in; each of its keys is
    // marked.
    keyseries = IntroKeySeries(ParamList, m_env.NewKeys(), replacesemicolon);
    Display->MarkKeys(keyseries);
    // A fifth parameter PRESS makes the learner type each key of the series; otherwise the page is
    // read.
    pressMode = IsParam(ParamList, 5, "PRESS");
    DrawArea->setGeometry(page::LeftHalf.x() - 6, 84, page::LeftHalf.width(), 40);
    for (QWidget *w : {static_cast<QWidget *>(DrawArea.data()), static_cast<QWidget *>(IntroText),
                       static_cast<QWidget *>(IntroRow1), static_cast<QWidget *>(IntroRow2)})
        MoveToBook(w);
    CharIndex = 0;
    if (pressMode && !keyseries.isEmpty()) {
        IntroRow1->setText(T(1711));
        CurSequence = keyseries;
        DrawArea->SetSequence(CurSequence, 0, T(149), T(150));
        ExplainKey(CurSequence[0]);
        return;
    }
    // A page to read: Space or Enter closes it.
    IntroText->setText(Text);
    IntroRow1->setText(T(1711));
    IntroRow2->hide();
    DrawArea->SetSequence(keyseries, -1, T(149), T(150));
    // The reading page shows the fingers of the whole series, stops the clock at once and counts
    // an empty series as done.
    Display->ShowFingers(keys && keys->UseFingers ? keys->GetFingers(keyseries) : 0);
    TimerStop();
    SetCompleted(keyseries.isEmpty() ? 100 : GetTextCompleted());
}

void TIntroKeysEvent::ExplainKey(QChar c)
{
    const TKeyDataExt *keys = m_env.KeyData();
    SetCurrentChar(c);
    if (!keys || !keys->UseFingers) {
        FingerLbl->clear();
        return;
    }
    // Quote characters are shown bare; any other character is put in double quotes.
    auto quoted = [](QChar ch) {
        return ch == u'\'' || ch == u'"' ? QString(ch) : QStringLiteral("\"") + ch + u'"';
    };
    TKeyInfoExt *ctrl = nullptr;
    const TKeyInfoExt *k = keys->getKeyInfo(QString(c), &ctrl);
    QString F = keys->FingerName(k ? k->Finger : 0);
    QString C;
    // C names the control key and its finger; a dead key replaces it, and N and F then name the
    // base letter and its finger.
    if (ctrl)
        C = T(1712) + ctrl->getCaption(0) + T(1713) + keys->FingerName(ctrl->Finger);
    QString N = quoted(c);
    QString intro = T(1725) + N;
    if (CurrentHelp.viaDeadKey) {
        C = T(1714) + CurrentHelp.deadKeyControl + CurrentHelp.deadKey + T(1715) + keys->FingerName(CurrentHelp.deadKeyFinger);
        N = quoted(CurrentHelp.baseLetter);
        const TKeyInfoExt *b = keys->getKeyInfo(QString(CurrentHelp.baseLetter));
        F = keys->FingerName(b ? b->Finger : 0);
    }
    // Enter and Space are named by their texts instead of being quoted.
    if (c == u'\r' || c == u' ') {
        N = c == u'\r' ? T(164) : T(150);
        intro = T(1716) + N;
    }
    // With a control or dead key the help takes three lines; otherwise one.
    if (!C.isEmpty()) {
        m_kept[0] = intro;
        m_kept[1] = T(1717) + C;
        m_kept[2] = T(1718) + N + T(1719) + F;
    } else {
        m_kept[0] = T(1725) + N + T(1713) + F;
        m_kept[1].clear();
        m_kept[2].clear();
    }
    IntroText->setText(m_kept[0]);
    IntroRow1->setText(m_kept[1]);
    IntroRow2->setText(m_kept[2]);
}

void TIntroKeysEvent::KeyPressed(QChar &key)
{
    // While finishing, keys are queued and cleared, so nothing reaches the judging path.
    if (FinishTimer->IsActive()) {
        // The last key was typed; the drill closes in a moment.
        if (!key.isNull())
            Queued.push_back(key);
        key = QChar();
        return;
    }
    // After the end only Space or Enter acts: it closes with crDone.
    if (vEventMode == TEventMode::emEnd) {
        if (key == u' ' || key == u'\r')
            SetCloseResult(crDone);
        key = QChar();
        return;
    }
    TKeyboardEventT<TCustomTypingEvent2>::KeyPressed(key);
}

void TIntroKeysEvent::ShortCutKey(int key, bool &handled)
{
    // Esc while the drill closes itself must not turn done into cancel.
    if (FinishTimer->IsActive()) {
        // Marking it handled keeps the base handler from closing with a different result.
        handled = true;
        return;
    }
    TKeyboardEventT<TCustomTypingEvent2>::ShortCutKey(key, handled);
}

void TIntroKeysEvent::JudgeKey(QChar key)
{
    // Only PRESS mode judges keys, and none past the end of the series.
    if (!pressMode || CharIndex >= CurSequence.size())
        return;
    const QChar due = CurSequence[CharIndex];
    DrillRightKey = due;
    QString shown;
    if (KeyMatches(key, due, ForceEnter)) {
        shown = T(PraiseTextNumber(Random()));
        Display->RemoveMarks();
        RecordStroke(due, false);
        ErrorsMade = false;
        ++CharIndex;
        SetCompleted(GetTextCompleted());
        // The last key completes a pass, right when it had no error, and Finish follows.
        if (CharIndex >= CurSequence.size()) {
            ++Repeats;
            if (!RepetitionErrors)
                ++VRightRepeats;
            ShowLamps();
            Finish();
        } else {
            DrawArea->SetSequence(CurSequence, CharIndex, T(149), T(150));
            ExplainKey(CurSequence[CharIndex]);
        }
    } else {
        shown = T(1723);
        BookSounds::Play(3);
        // Only the first wrong key at a position is recorded.
        if (!ErrorsMade)
            RecordStroke(due, true);
        ErrorsMade = true;
        RepetitionErrors = true;
        ShowWrongKey(due, key);
    }
    IntroText->setText(shown);
    IntroRow1->clear();
    IntroRow2->clear();
    // The feedback text shows for a second before the explanation returns; while finishing it
    // stays.
    if (!FinishTimer->IsActive())
        DelayTimer->Start(1000);
}

void TIntroKeysEvent::Finish()
{
    // DelayTimer is stopped so the last praise stays up until the drill closes.
    DelayTimer->Stop();
    DrawArea->SetSequence(CurSequence, -1, T(149), T(150));
    TimerStop();
    SetCompleted(GetTextCompleted());
    FinishTimer->Start(1000);
}

void TIntroKeysEvent::TimerStop()
{
    TKeyboardEventT<TCustomTypingEvent2>::TimerStop();
    EventsStg->EndMessagePanel->hide();
    HandleEnter = false;
    // The result counts as completed whenever the clock stops, which the reading page reaches in
    // Load.
    if (ResultItem)
        ResultItem->Completed = true;
}

void TIntroKeysEvent::Unload()
{
    DelayTimer->Stop();
    FinishTimer->Stop();
    Queued.clear();
    TKeyboardEventT<TCustomTypingEvent2>::Unload();
    IntroRow1->hide();
    IntroRow2->hide();
    // Written after the base's Unload, as the last change to the result item.
    if (ResultItem) {
        ResultItem->SubType = QStringLiteral("NK");
        ResultItem->DataFormat = QStringLiteral("STD");
    }
}

// ---- registry ----

void RegisterKeyDrills(DrillRegistry &registry)
{
    // Each factory makes a new drill for every call; the keyword decides the class.
    registry.Register(QStringLiteral("WORD"), [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) -> std::unique_ptr<TEvent> {
        return std::make_unique<TWordEvent>(b, e, m);
    });
    // The keyword is captured by value, so each factory keeps its own; these use the
    // TCustomTypingEvent base.
    for (const char *k : {"KEYBOARD", "KEYBROW", "KEYBSENTENCE", "KEYBPARAGRAPH"}) {
        const QString kw = QLatin1String(k);
        registry.Register(kw, [kw](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) -> std::unique_ptr<TEvent> {
            return std::make_unique<TKeybTextEventT<TCustomTypingEvent>>(b, e, m, kw);
        });
    }
    // WORD2 and SENTENCE2 use the TCustomTypingEvent2 base.
    for (const char *k : {"WORD2", "SENTENCE2"}) {
        const QString kw = QLatin1String(k);
        registry.Register(kw, [kw](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) -> std::unique_ptr<TEvent> {
            return std::make_unique<TKeybTextEventT<TCustomTypingEvent2>>(b, e, m, kw);
        });
    }
    registry.Register(QStringLiteral("NEWKEYS"), [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) -> std::unique_ptr<TEvent> {
        return std::make_unique<TNewKeysEvent>(b, e, m, QStringLiteral("NEWKEYS"));
    });
    registry.Register(QStringLiteral("KEY2"), [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) -> std::unique_ptr<TEvent> {
        return std::make_unique<TNewKeysEvent2>(b, e, m, QStringLiteral("KEY2"));
    });
    registry.Register(QStringLiteral("KEYINTRO"), [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) -> std::unique_ptr<TEvent> {
        return std::make_unique<TIntroKeysEvent>(b, e, m);
    });
}

}  // namespace kv
