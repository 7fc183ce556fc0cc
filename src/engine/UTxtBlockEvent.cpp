/*
 * Runs the block-at-a-time text drills: Load lays out the view and shows the first block, and each
 * TextFinished pauses the clock and calls ShowNextBlock, which either shows the same line again or
 * reads the next block through the virtual ReadBlock. The paragraph drill adds an on-screen
 * keyboard, made by a swappable factory kept in a function-local static, and keeps the pressed key
 * shown through KeyPressed and the book form's key-up handler until Unload. The easy exam keeps
 * the story pointer it started at and writes it back on Unload.
 */
#include "UTxtBlockEvent.h"

#include "BookLayout.h"
#include "DrillEnv.h"
#include "Eventstg.h"
#include "ExrCanv.h"
#include "KeyDataExt.h"
#include "Keyboard.h"
#include "UBookForm.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

namespace kv {

namespace {

DrillKeyboardFactory &KeyboardFactory()
{
    // Empty until SetDrillKeyboardFactory installs one; an empty factory makes CreateEvent fall
    // back to OnScreenKeyboard.
    static DrillKeyboardFactory factory;
    return factory;
}

void SetPointSize(QWidget *w, int size)
{
    QFont f = w->font();
    f.setPointSize(size);
    // Exercise canvases take their font through SetCanvasFont; other widgets through setFont.
    if (auto *canvas = qobject_cast<TExerciseCanvas *>(w))
        canvas->SetCanvasFont(f);
    else
        w->setFont(f);
}

// The on-screen keyboard over the drill's layout, which outlives the drill.
class OnScreenKeyboard : public IDrillKeyboard {
public:
    OnScreenKeyboard(const TKeyDataExt *layout, bool dark, QWidget *parent)
    {
        // The keyboard is parented to the events stage and stays hidden until LayoutBlockView
        // places and shows it.
        m_keyboard = new TKeyboard(SharedKeyData(layout), parent, dark);
        m_keyboard->setObjectName(QStringLiteral("MyKeyboard"));
        m_keyboard->hide();
    }
    // The QPointer turns null when the parent destroys the keyboard first; the destructor then
    // deletes nothing and the methods below return early.
    ~OnScreenKeyboard() override { delete m_keyboard.data(); }
    QWidget *Widget() override { return m_keyboard; }
    void ShowOnly(const QString &chars) override
    {
        if (!m_keyboard)
            return;
        if (chars.isEmpty())
            m_keyboard->ActivateAll();
        else
            m_keyboard->ActivateChars(chars);
    }
    void SetDownKey(QChar key) override
    {
        if (m_keyboard)
            m_keyboard->SetDownKey(key.isNull() ? QString() : QString(key));
    }

private:
    QPointer<TKeyboard> m_keyboard;
};

}  // namespace

DrillKeyboardFactory SetDrillKeyboardFactory(DrillKeyboardFactory factory)
{
    // Swaps the stored factory for the new one and returns the old one, so a caller can put it
    // back later.
    return std::exchange(KeyboardFactory(), std::move(factory));
}

// ---- TTextBlockEvent ----

void TTextBlockEvent::CreateEvent(const QString &paramString)
{
    TCustomTextEvent::CreateEvent(paramString);
    CopyrightLbl = new QLabel(EventsStg.get());
    CopyrightLbl->setObjectName(QStringLiteral("CopyrightLbl"));
}

void TTextBlockEvent::LayoutBlockView()
{
    if (Keyword == u"SENTENCE" && ViewCanvas)
        SetPointSize(ViewCanvas, m_env.Setting(QStringLiteral("LargeFonts"), 1) != 0 ? 26 : 20);
    if (ViewCanvas) {
        ViewCanvas->resize(ViewCanvas->width(), 200);
        // The typing canvas takes the view's top and its fixed 200-pixel height.
        PlaceTypingCanvas(ViewCanvas->y(), ViewCanvas->height());
    }
    if (CopyrightLbl) {
        MoveToBook(CopyrightLbl);
        // The credit line sits 8 pixels under the view, or at 250 without a view; ShowNextBlock
        // fills it.
        CopyrightLbl->setGeometry(page::LeftHalf.x(), ViewCanvas ? ViewCanvas->geometry().bottom() + 8 : 250,
                                  page::LeftHalf.width(), 20);
        CopyrightLbl->clear();
        CopyrightLbl->show();
    }
}

void TTextBlockEvent::Load()
{
    TCustomTextEvent::Load();
    LayoutBlockView();
    ErrorsMade = false;
    Repeats = 0;
    // The counters are reset before ShowNextBlock, so the first call reads the first block and
    // does not repeat a line.
    CurPtr = PrevPtr = 0;
    ShowNextBlock();
}

TextBlock TTextBlockEvent::ReadBlock()
{
    return ReadLineBlock(Text, CurPtr, RepeatText);
}

void TTextBlockEvent::ShowNextBlock()
{
    ++Repeats;
    // With MaxRepeats 3, a line typed with errors is shown again at Repeats 1 and 2, and at 3 the
    // next block is read, so it appears three times in all.
    if (RepeatRight && ErrorsMade && Repeats < MaxRepeats) {
        if (ViewCanvas)
            ViewCanvas->SetText(CurLine, 0);
        ErrorsMade = false;
        return;
    }
    Repeats = 0;
    ErrorsMade = false;
    CurCopyright.clear();
    const TextBlock b = ReadBlock();
    PrevPtr = b.prevPtr;
    CurPtr = b.curPtr;
    CurCopyright = b.copyright;
    // Reaching the end only marks the drill complete; the block's text is still shown unless it
    // also stops.
    if (b.reachedEnd) {
        TextDone = true;
        SetCompleted(100);
        if (ResultItem)
            ResultItem->Completed = true;
    }
    if (b.stop) {
        // On stop, CurLine and the view keep the previous block.
        TimerStop();
    } else {
        CurLine = b.text;
        if (ViewCanvas)
            ViewCanvas->SetText(CurLine, 0);
    }
    if (CopyrightLbl)
        CopyrightLbl->setText(CurCopyright);
}

void TTextBlockEvent::TextFinished()
{
    // The clock pauses between blocks; SkipNextSample is set before it so the pause is not
    // sampled.
    SkipNextSample = true;
    TimerPause();
    ShowNextBlock();
}

int TTextBlockEvent::GetTextCompleted()
{
    // Uses PrevPtr, as ReadBlock last reported it, not CurPtr.
    return BlockCompleted(Text, PrevPtr);
}

// ---- TSentenceEvent ----

void TSentenceEvent::Load()
{
    // Repetition is switched off before the base Load shows the first sentence.
    MaxRepeats = 0;
    RepeatRight = false;
    TTextBlockEvent::Load();
}

// ---- TParagraphEvent2 ----

TParagraphEvent2::TParagraphEvent2(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure,
                                   const QString &keyword)
    : TTextBlockEvent(book, env, measure, keyword)
{
}

TParagraphEvent2::~TParagraphEvent2() = default;

void TParagraphEvent2::CreateEvent(const QString &paramString)
{
    TTextBlockEvent::CreateEvent(paramString);
    // An earlier keyboard is dropped first; with neither a factory nor key data the drill has
    // none.
    MyKeyboard.reset();
    const bool dark = VDestForm && VDestForm->DarkMode();
    if (const DrillKeyboardFactory &make = KeyboardFactory())
        MyKeyboard = make(m_env.KeyData(), dark, EventsStg.get());
    else if (m_env.KeyData())
        MyKeyboard = std::make_unique<OnScreenKeyboard>(m_env.KeyData(), dark, EventsStg.get());
}

void TParagraphEvent2::LayoutBlockView()
{
    if (CopyrightLbl)
        CopyrightLbl->hide();
    // Paragraph drills demand Enter, and the credit line is hidden here.
    ForceEnter = true;
    if (ViewCanvas) {
        SetPointSize(ViewCanvas, 17);
        ViewCanvas->setGeometry(ViewCanvas->x(), 20, ViewCanvas->width(), 150);
    }
    if (TypingCanvas) {
        SetPointSize(TypingCanvas, 17);
        // Without a view the typing canvas goes to 26.
        PlaceTypingCanvas(ViewCanvas ? ViewCanvas->y() : 26, 150);
        TypingCanvas->setFocus();
    }
    ShowDivider();
    if (VDestForm)
        VDestForm->OnKeyUp = [this](int &, Qt::KeyboardModifiers) {
            if (MyKeyboard)
                MyKeyboard->SetDownKey(QChar());
        };
    if (MyKeyboard && MyKeyboard->Widget()) {
        QWidget *k = MyKeyboard->Widget();
        MoveToBook(k);
        k->setGeometry(page::RightHalf.x(), 200, page::RightHalf.width(), 184);
        // CharsStudied limits the keys shown; an empty set shows every key.
        MyKeyboard->ShowOnly(CharsStudied);
        k->show();
        k->raise();
    }
    PlaceTypeHere(150, 245);
}

void TParagraphEvent2::Load()
{
    // The view stays hidden while the base Load refonts, moves and fills it.
    if (ViewCanvas)
        ViewCanvas->hide();
    TTextBlockEvent::Load();
    if (ViewCanvas)
        ViewCanvas->show();
}

TextBlock TParagraphEvent2::ReadBlock()
{
    return ReadParagraphBlock(Text, CurPtr, RepeatText);
}

void TParagraphEvent2::KeyPressed(QChar &key)
{
    TTextBlockEvent::KeyPressed(key);
    // The base handler may change or clear key, so the key shown pressed is read after it.
    if (!key.isNull() && MyKeyboard)
        MyKeyboard->SetDownKey(key);
}

void TParagraphEvent2::TextFinished()
{
    SkipNextSample = true;
    if (TypingCanvas)
        TypingCanvas->ClearText();
    TimerPause();
    ShowNextBlock();
}

void TParagraphEvent2::Unload()
{
    if (VDestForm)
        VDestForm->OnKeyUp = nullptr;
    TTextBlockEvent::Unload();
    // The keyboard is destroyed only after the base Unload.
    MyKeyboard.reset();
}

// ---- TEasyExamEvent ----

TEasyExamEvent::TEasyExamEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TParagraphEvent2(book, env, measure, QStringLiteral("EASYEXAM"))
{
}

void TEasyExamEvent::CreateEvent(const QString &paramString)
{
    TParagraphEvent2::CreateEvent(paramString);
    TypedText.emplace();
}

void TEasyExamEvent::Load()
{
    // Read before Load moves the pointer, so Unload can write back where this exam began.
    m_startPointer = TextPointer;
    TParagraphEvent2::Load();
    LoadExamCriteria(true);
}

void TEasyExamEvent::Unload()
{
    // Only a run with a result item writes back the StoryPointer setting.
    if (ResultItem)
        m_env.SetSetting(QStringLiteral("StoryPointer"), m_startPointer);
    TParagraphEvent2::Unload();
    FinishExamUnload();
}

}  // namespace kv
