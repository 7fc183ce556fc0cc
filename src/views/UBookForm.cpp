/*
 * Sets up and runs the book window: a fixed-size page (Book) centred in the window, framed by
 * painted cover edges, with page buttons, an optional right-hand menu column and a painted desk
 * background. Most artwork comes from Painted widgets whose lambdas call the form's Paint*
 * methods, and those methods cache the page and background pictures until size, colour or mode
 * changes. Once constructed, the window filters application-wide key and input-method events for
 * itself, turns them into key numbers and characters with dead-key composition, and hands them to
 * the On* callbacks. Keys a callback leaves untaken go on to a focused editing control. Modal runs
 * are kept on a stack so closing or destroying the window can break out of their event loops,
 * innermost first.
 */
#include "UBookForm.h"

#include "BookLayout.h"
#include "Dialogs.h"
#include "Formview.h"
#include "PathResolver.h"
#include "Services.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace kv {

// Maps a Qt key to a numeric key code, or 0 for keys it does not know. Callers skip key handlers
// for 0. Letters and digits become their ASCII capitals and digits, for example Qt::Key_C gives
// 'C'. F1 to F12 count up from 112, so Qt::Key_F3 gives 112 + 2 = 114.
int WindowsKeyNumber(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    // Backtab, which is Shift+Tab, reports the same number as Tab, so callers see it as Tab with
    // the Shift modifier.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    default: return 0;
    }
}

// Takes a colour packed with red in the low byte and blue in bits 16-23, as BgrColor reads it.
// White, and any colour with all three channels above 200, becomes the dark page colour 0x1E1E1E.
// Other bright colours are divided by 4 and dark ones lifted by 40. For example 0x808080 has r = g
// = b = 128, no channel is above 150, so each becomes 168 and the result is 0xA8A8A8.
quint32 GetDarkModeColor(quint32 c)
{
    constexpr quint32 white = 0xFFFFFF, windowColour = 0xFFFFFF, buttonFace = 0xF0F0F0;
    // white and windowColour hold the same value, so either test returns the same dark colour.
    if (c == white || c == windowColour)
        return 0x1E1E1E;
    if (c == buttonFace)
        return 0x2D2D2D;
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (r > 200 && g > 200 && b > 200)
        return 0x1E1E1E;
    if (r > 150 || g > 150 || b > 150) {
        r /= 4;
        g /= 4;
        b /= 4;
    } else {
        // The clamp keeps a lifted channel in one byte so it cannot spill into the next channel
        // when packed.
        r = std::min(r + 40, 255);
        g = std::min(g + 40, 255);
        b = std::min(b + 40, 255);
    }
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

// Unpacks red from the low byte and blue from bits 16-23, so BgrColor(0x0000FF) is pure red.
QColor BgrColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace {

// A widget drawn by a function; the book's artwork is all made this way.
class Painted : public QWidget {
public:
    using Paint = std::function<void(QPainter &, const QWidget *)>;
    // The paint function is stored by move and called on every paint with this widget, so it can
    // read the widget's current rect and geometry.
    Painted(QWidget *parent, Paint paint) : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_paint(p, this);
    }

private:
    Paint m_paint;
};

// The page takes the keys: an input method sends its commits here only when the page says it
// accepts input methods.
class PagePainted : public Painted {
public:
    using Painted::Painted;
    // Book has WA_InputMethodEnabled, and this query reports it as enabled, so commits arrive as
    // InputMethod events. Those events go through the form's event filter.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImHints:
            // No predictive text or automatic capitals, so every key stroke reaches the drill as
            // typed.
            return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        case Qt::ImCursorRectangle:
            return QRect(0, 0, 1, 1);
        default:
            return Painted::inputMethodQuery(query);
        }
    }
};

// A page button: a rounded tab of soft colour with its caption in the palette's text colour,
// so the dark mode's text colour still applies.
class BookPushButton : public QPushButton {
public:
    // dark points at the form's m_darkMode, so each repaint follows the current mode without the
    // button being told of a change.
    BookPushButton(const QString &caption, QWidget *parent, const bool *dark)
        : QPushButton(caption, parent), m_dark(dark)
    {
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Reads the flag through the pointer, which must stay valid as long as the button exists;
        // the form owns both.
        const bool dark = *m_dark;
        const QRectF r = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
        QColor top = dark ? QColor(0x3A, 0x40, 0x48) : QColor(0xF6, 0xF8, 0xFB);
        QColor bottom = dark ? QColor(0x2C, 0x31, 0x38) : QColor(0xDD, 0xE4, 0xEC);
        // A pressed button swaps its gradient so it looks sunk. Hover lightens it only while it is
        // enabled.
        if (isDown())
            std::swap(top, bottom);
        else if (underMouse() && isEnabled()) {
            top = top.lighter(dark ? 125 : 103);
            bottom = bottom.lighter(dark ? 125 : 104);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, dark ? 90 : 35));
        // The shadow is the same rounded shape moved 2 px down and drawn before the face, so only
        // its lower edge shows.
        p.drawRoundedRect(r.translated(0, 2), 9, 9);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(QPen(dark ? QColor(0x55, 0x5C, 0x66) : QColor(0x9F, 0xAE, 0xBE), 1));
        p.drawRoundedRect(r, 9, 9);
        // The caption colour comes from the palette, so SetDarkMode can recolour buttons through
        // their palettes alone.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.setFont(font());
        // TextShowMnemonic draws the "&" marker as an underline rather than as a character.
        p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }

private:
    const bool *m_dark;
};

// Every page button starts 80 by 70 and hidden. SetButtons and ShowMenuColumn decide visibility,
// and PlacePageButtons resizes buttons to fit their captions.
QPushButton *PageButton(QWidget *parent, const char *name, const QString &caption, int x, int y,
                        const bool *dark)
{
    auto *b = new BookPushButton(caption, parent, dark);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 80, 70);
    b->setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    return b;
}

// Decides at the end of HandleKeyEvent whether a key that the callbacks left untaken is sent on to
// the focused widget.
bool IsEditingControl(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

}  // namespace

// Book must exist before SetTurnedOn, which reads and writes Book's palette. The other page parts
// are children of Book, so they move with it when LayoutPage centres it. The four background parts
// are children of the form itself.
TBookFormEx::TBookFormEx(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BookForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    Book = new PagePainted(this, [this](QPainter &p, const QWidget *) { PaintPage(p); });
    Book->setObjectName(QStringLiteral("Book"));
    Book->setAutoFillBackground(true);
    Book->resize(BookWidth, BookHeight);
    Book->setFocusPolicy(Qt::StrongFocus);
    Book->setAttribute(Qt::WA_InputMethodEnabled);
    SetTurnedOn(true);

    TitleShadingPic = new Painted(Book, [this](QPainter &p, const QWidget *w) { PaintTitleBand(p, w->rect()); });
    TitleShadingPic->setObjectName(QStringLiteral("TitleShadingPic"));
    TitleShadingPic->setGeometry(0, 0, BookWidth, 52);
    TitleShadingPic->hide();
    TitleLbl = new QLabel(Book);
    TitleLbl->setObjectName(QStringLiteral("TitleLbl"));
    TitleLbl->move(24, 14);

    // NextBtn and OKBtn share one place; SetButtons chooses which one shows.
    NextBtn = PageButton(Book, "NextBtn", tr("&Next"), 517, 460, &m_darkMode);
    OKBtn = PageButton(Book, "OKBtn", tr("OK"), 517, 460, &m_darkMode);
    CancelBtn = PageButton(Book, "CancelBtn", tr("&Cancel"), 437, 460, &m_darkMode);
    CloseBtn2 = PageButton(Book, "CloseBtn2", tr("Exit"), 24, 460, &m_darkMode);

    MenuPanel = new Painted(Book, [this](QPainter &p, const QWidget *w) { PaintMenu(p, w->rect()); });
    MenuPanel->setObjectName(QStringLiteral("MenuPanel"));
    MenuPanel->setGeometry(BookWidth - 191, 0, 191, BookHeight);
    MenuPanel->hide();
    // The column's Exit sits on MenuPanel and the page's Exit (CloseBtn2) on the page;
    // ShowMenuColumn shows at most one of them.
    CloseBtn = PageButton(MenuPanel, "CloseBtn", tr("Exit"), 40, 400, &m_darkMode);
    // Exit leaves the way the window's close box does.
    for (QPushButton *exit : {CloseBtn, CloseBtn2})
        connect(exit, &QPushButton::clicked, this, &QWidget::close, Qt::QueuedConnection);

    const auto framePart = [this](const char *name) {
        // The four frame parts share one painter. PaintFrame tells them apart by comparing the
        // widget with LeftFrame, TopFrame and RightFrame.
        auto *w = new Painted(Book, [this](QPainter &p, const QWidget *w) { PaintFrame(p, w); });
        w->setObjectName(QLatin1String(name));
        return w;
    };
    LeftFrame = framePart("LeftFrame");
    LeftFrame->setGeometry(0, 0, 6, BookHeight);
    RightFrame = framePart("RightFrame");
    RightFrame->setGeometry(BookWidth - 6, 0, 6, BookHeight);
    TopFrame = framePart("TopFrame");
    TopFrame->setGeometry(0, 0, BookWidth, 6);
    BottomFrame = framePart("BottomFrame");
    BottomFrame->setGeometry(0, BookHeight - 6, BookWidth, 6);
    // Each background part shows its piece of one picture of the whole window.
    const auto backPart = [this](const char *name) {
        auto *w = new Painted(this, [this](QPainter &p, const QWidget *w) {
            // The source rectangle is the part's own geometry in the form, so the four parts line
            // up into one continuous picture around the page.
            p.drawPixmap(QPoint(0, 0), BackgroundPicture(), w->geometry());
        });
        w->setObjectName(QLatin1String(name));
        return w;
    };
    BackPicTop = backPart("BackPicTop");
    BackPicBottom = backPart("BackPicBottom");
    BackPicLeft = backPart("BackPicLeft");
    BackPicRight = backPart("BackPicRight");

    MenuLogo = new QPushButton(MenuPanel);
    MenuLogo->setObjectName(QStringLiteral("MenuLogo"));
    MenuLogo->setFlat(true);
    MenuLogo->setFocusPolicy(Qt::NoFocus);
    MenuLogo->setGeometry(16, 478, 150, 40);
    connect(MenuLogo, &QPushButton::clicked, this, [this] { LogoClick(false); });
    MenuPic = new QLabel(MenuPanel);
    MenuPic->setObjectName(QStringLiteral("MenuPic"));
    MenuPic->hide();

    frozenbook = new QWidget(this);
    frozenbook->setObjectName(QStringLiteral("frozenbook"));
    frozenbook->hide();
    FrozenImage = new QLabel(frozenbook);
    FrozenImage->setObjectName(QStringLiteral("FrozenImage"));

    setMinimumSize(MinClientWidth, MinClientHeight);
    // 12 extra pixels, 6 on each side, give the first layout a margin around the page.
    resize(BookWidth + 12, BookHeight + 12);
    // An empty title hides the title band from the start.
    SetTitle(QString());
    ControlsToFront();
    // Filters key events for the whole application, so keys reach the drill whichever child has
    // focus. The destructor removes the filter again.
    qApp->installEventFilter(this);
}

TBookFormEx::~TBookFormEx()
{
    qApp->removeEventFilter(this);
    // Runs still open at destruction are forced out, and their view pointers cleared, so code that
    // unwinds later finds no view to touch.
    if (!m_runs.empty()) {
        qWarning("book window destroyed with %d modal runs", int(m_runs.size()));
        ForceExit();
        for (ModalRun *r : m_runs)
            r->view = nullptr;
    }
}

void TBookFormEx::SetTitle(const QString &text)
{
    // Tries 20 pt first and falls back to 14 pt only when MaxTitleWidth is positive and exceeded.
    // There is no third size, so a title too wide even at 14 pt stays too wide.
    QFont f(QStringLiteral("DejaVu Sans"), 20, QFont::DemiBold);
    TitleLbl->setFont(f);
    TitleLbl->setText(text);
    TitleLbl->adjustSize();
    if (MaxTitleWidth > 0 && TitleLbl->width() > MaxTitleWidth) {
        f.setPointSize(14);
        TitleLbl->setFont(f);
        TitleLbl->adjustSize();
    }
    // The shaded band shows only under a non-empty title in light mode; SetDarkMode applies the
    // same rule.
    TitleShadingPic->setVisible(!text.isEmpty() && !m_darkMode);
}

QString TBookFormEx::Title() const
{
    return TitleLbl->text();
}

int TBookFormEx::TitlePointSize() const
{
    return TitleLbl->font().pointSize();
}

// flags is a bit set of bbNext, bbCancel and bbOK. The page's Exit is not affected, since
// ShowMenuColumn controls it.
void TBookFormEx::SetButtons(int flags)
{
    m_buttons = flags;
    NextBtn->setVisible(flags & bbNext);
    CancelBtn->setVisible(flags & bbCancel);
    OKBtn->setVisible(flags & bbOK);
    // Placement runs after the captions' visibility is set, so widths always follow the current
    // texts.
    PlacePageButtons();
}

void TBookFormEx::SetCloseEnabled(bool b)
{
    m_closeEnabled = b;
    ShowMenuColumn();
}

void TBookFormEx::SetMenuVisible(bool b)
{
    // Showing an already visible column again does nothing; hiding, or showing a hidden column,
    // always refreshes it.
    if (m_menuVisible && b)
        return;
    m_menuVisible = b;
    ShowMenuColumn();
}

void TBookFormEx::ShowMenuColumn()
{
    // An empty menu column would only cover the right page and repeat the page's Exit: it
    // shows when it has items, and then its Exit stands for the page's.
    bool items = false;
    // Deleted items count as absent, so a menu whose buttons are all gone hides the column.
    for (const auto &b : m_menuItems)
        items = items || b;
    const bool column = m_menuVisible && items;
    MenuPanel->setVisible(column);
    CloseBtn->setVisible(m_closeEnabled);
    CloseBtn2->setVisible(m_closeEnabled && !column);
}

void TBookFormEx::PlacePageButtons()
{
    // A caption wider than its button widens it: Cancel toward the fold (never into it), Next
    // and OK to the right of Cancel, Exit to its right.
    const auto fit = [](QPushButton *b) {
        // The "&" mnemonic marker is not drawn, so it is removed before measuring, and 16 px is
        // added as padding.
        return std::max(80, b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 16);
    };
    const int cancelWidth = fit(CancelBtn);
    // With an 80 px Cancel this gives 437. A 106 px caption gives 411, so the button grows left,
    // unless the right half of the page starts further right.
    const int cancelX = std::max(page::RightHalf.x(), 517 - cancelWidth);
    CancelBtn->setGeometry(cancelX, 460, cancelWidth, 70);
    // Next and OK start where Cancel ends, but never left of 517. For example Cancel at 411 with
    // width 106 ends at 517.
    const int nextX = std::max(517, cancelX + cancelWidth);
    for (QPushButton *b : {NextBtn, OKBtn})
        b->setGeometry(nextX, 460, fit(b), 70);
    CloseBtn2->setGeometry(24, 460, fit(CloseBtn2), 70);
}

// The cached page picture is dropped because it bakes in the spine, which is drawn only while the
// book is turned on.
void TBookFormEx::SetTurnedOn(bool b)
{
    m_turnedOn = b;
    m_pagePicture = QPixmap();
    // Turned on gives white paper, or black in dark mode; turned off gives the grey 0x252525.
    SetBackColor(b ? (m_darkMode ? QColor(Qt::black) : QColor(Qt::white)) : BgrColor(0x252525));
}

void TBookFormEx::SetBackColor(const QColor &c)
{
    // Skips the work when nothing would change. The autofill test lets the first call go through
    // even if the palette already holds the colour.
    if (BackColor() == c && Book->autoFillBackground())
        return;
    QPalette p = Book->palette();
    p.setColor(QPalette::Window, c);
    Book->setPalette(p);
    // The cached page picture is filled with the paper colour, so it must be rebuilt.
    m_pagePicture = QPixmap();
    Book->update();
}

QColor TBookFormEx::BackColor() const
{
    return Book->palette().color(QPalette::Window);
}

void TBookFormEx::AddMenuItem(const QString &name, const QString &caption)
{
    // A name already in the menu only gets its caption changed, so adding the same name twice
    // never makes two buttons.
    if (RenameMenuItem(name, caption))
        return;
    auto *b = new QPushButton(caption, MenuPanel);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    int top = 49;
    // Stacks the new item 12 px under the lowest live item, or at 49 for the first. For example a
    // previous item at y 49 and height 39 puts the next at 100.
    for (auto it = m_menuItems.rbegin(); it != m_menuItems.rend(); ++it)
        if (*it) {
            top = (*it)->y() + (*it)->height() + 12;
            break;
        }
    b->setGeometry(40, top, 175, 39);
    StyleMenuItem(b);
    b->show();
    // The click hands the item and its object name to OnMenuClick, read at click time, so setting
    // the callback later still takes effect.
    connect(b, &QPushButton::clicked, this, [this, b] {
        if (OnMenuClick)
            OnMenuClick(b, b->objectName());
    });
    m_menuItems.push_back(b);
    ShowMenuColumn();
}

// Renames every live item carrying that name and reports whether there was any.
bool TBookFormEx::RenameMenuItem(const QString &name, const QString &label)
{
    bool found = false;
    for (auto &b : m_menuItems)
        if (b && b->objectName() == name) {
            b->setText(label);
            found = true;
        }
    return found;
}

// The matching item becomes disabled and bold, and every other item enabled and plain. PaintMenu
// draws its marker behind disabled items, so a name that matches nothing leaves the column with no
// marker.
void TBookFormEx::ActiveMenuItem(const QString &name)
{
    for (auto &b : m_menuItems) {
        if (!b)
            continue;
        const bool active = b->objectName() == name;
        b->setEnabled(!active);
        QFont f = b->font();
        f.setBold(active);
        b->setFont(f);
        if (!active)
            b->raise();
    }
    MenuPanel->update();
}

// setParent hides a widget, hence the show. The 6 px shift moves positions given inside the frame
// onto the page, whose frame parts are 6 px wide.
void TBookFormEx::MoveControl(QWidget *control)
{
    control->setParent(Book);
    control->move(control->pos() + QPoint(6, 6));
    control->show();
    ControlsToFront();
}

void TBookFormEx::MoveContents(QWidget *source)
{
    const auto children = source->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        // Visibility is recorded first, because reparenting hides each child and the original
        // state must be restored.
        const bool visible = !w->isHidden();
        w->setParent(Book);
        w->move(w->pos() + QPoint(6, 6));
        w->setVisible(visible);
    }
    ControlsToFront();
}

void TBookFormEx::ControlsToFront()
{
    // Raised in this order, so the frame parts end on top of everything, then the page buttons,
    // then the menu column, above any moved-in controls.
    for (QWidget *w : {MenuPanel, static_cast<QWidget *>(CancelBtn), static_cast<QWidget *>(NextBtn),
                       static_cast<QWidget *>(OKBtn), static_cast<QWidget *>(CloseBtn2), TopFrame, BottomFrame,
                       LeftFrame, RightFrame})
        if (w)
            w->raise();
}

void TBookFormEx::captureBook(int mode)
{
    // Mode 3 restores the live page even when capturing is off, so a frozen picture can always be
    // taken down. Modes other than 1, 2 and 3 do nothing.
    if (mode == 3) {
        Book->show();
        frozenbook->hide();
        Book->repaint();
        return;
    }
    if (!EnableCapturing)
        return;
    // Mode 1 only takes the picture. Mode 2 puts it in place of the page and uses it up, so a
    // second mode 2 without a new mode 1 does nothing.
    if (mode == 1) {
        FrozenImage->setPixmap(Book->grab());
        FrozenImage->resize(frozenbook->size());
        CaptureTaken = true;
    } else if (mode == 2 && CaptureTaken) {
        frozenbook->show();
        frozenbook->raise();
        Book->hide();
        CaptureTaken = false;
    }
}

// With true it does nothing. Otherwise it opens the text T(1902) through the shell and reports an
// error when that fails.
void TBookFormEx::LogoClick(bool removeInternetLinks)
{
    if (removeInternetLinks)
        return;
    if (!Dialogs().ShellOpen(T(1902)))
        ReportError(-8001, T(18));
}

// Maps a Qt dead key to the Unicode combining mark of its accent. A null QChar means the key is
// not a dead key.
QChar DeadKeyCombiningMark(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Dead_Grave: return QChar(0x0300);
    case Qt::Key_Dead_Acute: return QChar(0x0301);
    case Qt::Key_Dead_Circumflex: return QChar(0x0302);
    case Qt::Key_Dead_Tilde: return QChar(0x0303);
    case Qt::Key_Dead_Macron: return QChar(0x0304);
    case Qt::Key_Dead_Breve: return QChar(0x0306);
    case Qt::Key_Dead_Abovedot: return QChar(0x0307);
    case Qt::Key_Dead_Diaeresis: return QChar(0x0308);
    case Qt::Key_Dead_Abovering: return QChar(0x030A);
    case Qt::Key_Dead_Doubleacute: return QChar(0x030B);
    case Qt::Key_Dead_Caron: return QChar(0x030C);
    case Qt::Key_Dead_Cedilla: return QChar(0x0327);
    case Qt::Key_Dead_Ogonek: return QChar(0x0328);
    default: return {};
    }
}

// Null combining or empty text returns text unchanged. Only the first character is combined; the
// rest follows as it is. For example circumflex with "a" normalises to the single character "â".
QString ComposeDeadKey(QChar combining, const QString &text)
{
    if (combining.isNull() || text.isEmpty())
        return text;
    const QString composed = (QString(text[0]) + combining).normalized(QString::NormalizationForm_C);
    // NFC gave one character, so a precomposed letter exists.
    if (composed.size() == 1)
        return composed + text.mid(1);
    // No such letter (or Space): the accent itself, then the key.
    static const QHash<char16_t, char16_t> spacing = {
        {0x0300, u'`'},    {0x0301, 0x00B4}, {0x0302, u'^'},    {0x0303, u'~'},    {0x0304, 0x00AF},
        {0x0306, 0x02D8}, {0x0307, 0x02D9}, {0x0308, 0x00A8}, {0x030A, 0x02DA}, {0x030B, 0x02DD},
        {0x030C, 0x02C7}, {0x0327, 0x00B8}, {0x0328, 0x02DB}};
    // Marks missing from the table show as themselves. For example circumflex with "x" gives "^x",
    // and with a space gives just "^".
    const QString shown(QChar(spacing.value(combining.unicode(), combining.unicode())));
    return text[0] == u' ' ? shown + text.mid(1) : shown + text;
}

// A true result means the character is still to be delivered; HandleKeyEvent then passes the key
// on to a focused editing control. Control characters other than backspace, tab and return are
// dropped with false.
bool TBookFormEx::FeedChar(QChar c)
{
    const ushort u = c.unicode();
    if (u < 32 && u != 8 && u != 9 && u != 13)
        return false;
    // Without a handler nothing takes the character, so it counts as still to be delivered.
    if (!OnKeyPress)
        return true;
    OnKeyPress(c);
    // A character that is null after OnKeyPress has run counts as taken.
    return !c.isNull();
}

void TBookFormEx::ForceExit()
{
    m_forcedExit = true;
    // Newest run first, so the innermost event loop is told to exit before the ones that contain
    // it.
    for (auto it = m_runs.rbegin(); it != m_runs.rend(); ++it) {
        ModalRun *r = *it;
        r->forced = true;
        if (r->view)
            r->view->ExitModal = true;
        if (r->loop)
            r->loop->exit(0);
    }
}

void TBookFormEx::PushRun(ModalRun *run)
{
    m_runs.push_back(run);
}

void TBookFormEx::PopRun(ModalRun *run)
{
    // Removes every entry for run, not just the last; other runs keep their order.
    std::erase(m_runs, run);
}

void TBookFormEx::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    LayoutPage();
}

void TBookFormEx::LayoutPage()
{
    // Centres the page. For example a window 100 px wider than BookWidth puts the page at x = 50.
    const int x = (width() - BookWidth) / 2, y = (height() - BookHeight) / 2;
    Book->setGeometry(x, y, BookWidth, BookHeight);
    frozenbook->setGeometry(Book->geometry());
    // The background around the page, flush with it.
    BackPicLeft->setGeometry(0, 0, x, height());
    BackPicRight->setGeometry(x + BookWidth, 0, width() - x - BookWidth, height());
    BackPicTop->setGeometry(x, 0, BookWidth, y);
    BackPicBottom->setGeometry(x, y + BookHeight, BookWidth, height() - y - BookHeight);
    // The background picture depends on the page's position as well as the window size, so it is
    // rebuilt after every layout.
    m_backPicture = QPixmap();
    MenuPanel->update();
}

bool TBookFormEx::LoadBookPicture(const QString &installFolder)
{
    // The picture is a function-level static, shared by every form and replaced on each call.
    static QPixmap picture;
    QString path;
    // The result is also stored in TCustomBookView::BookPictureLoaded. It is false if the file is
    // not found, will not load as BMP, or loads empty.
    TCustomBookView::BookPictureLoaded = PathResolver::Find(installFolder, u"bookimg.pic", &path)
                                         && picture.load(path, "BMP") && !picture.isNull();
    return TCustomBookView::BookPictureLoaded;
}

bool TBookFormEx::AddMenuPicture(const QString &file, const QString &link)
{
    QPixmap pm;
    // On failure the previous picture and link stay as they were.
    if (!pm.load(file))
        return false;
    MenuPic->setPixmap(pm);
    MenuPic->resize(pm.size());
    // The picture is anchored to the bottom of the menu column and starts hidden.
    MenuPic->move(0, MenuPanel->height() - pm.height());
    MenuPic->hide();
    MenuLink = link;
    return true;
}

void TBookFormEx::DestroyMenu()
{
    // Deleting through the stored pointers removes the buttons from MenuPanel. The list is then
    // cleared, so ShowMenuColumn finds no items and hides the column.
    for (auto &b : m_menuItems)
        delete b.data();
    m_menuItems.clear();
    ShowMenuColumn();
}

void TBookFormEx::SetDarkMode(bool dark)
{
    m_darkMode = dark;
    const auto textColour = [](QWidget *w, const QColor &c) {
        QPalette p = w->palette();
        p.setColor(QPalette::ButtonText, c);
        p.setColor(QPalette::WindowText, c);
        w->setPalette(p);
    };
    const QColor light = BgrColor(0xE0E0E0);
    // Dark mode gives page buttons and Exit a fixed light text colour. Light mode restores the
    // application palette's button text colour.
    for (QWidget *b : {static_cast<QWidget *>(NextBtn), static_cast<QWidget *>(OKBtn), static_cast<QWidget *>(CancelBtn),
                       static_cast<QWidget *>(CloseBtn), static_cast<QWidget *>(CloseBtn2)})
        textColour(b, dark ? light : QApplication::palette().color(QPalette::ButtonText));
    textColour(TitleLbl, dark ? light : QColor(Qt::black));
    // Dark mode uses 0x1E1E1E for the paper whether or not the book is turned on.
    SetBackColor(dark ? BgrColor(0x1E1E1E) : (m_turnedOn ? QColor(Qt::white) : BgrColor(0x252525)));
    MenuPanel->setAutoFillBackground(dark);
    MenuPanel->setPalette(QPalette(dark ? BgrColor(0x252525) : QApplication::palette().color(QPalette::Window)));
    setAutoFillBackground(true);
    setPalette(QPalette(dark ? BgrColor(0x1A1A1A) : QApplication::palette().color(QPalette::Window)));
    // The desk background and the logo are light-mode artwork and are hidden in dark mode.
    for (QWidget *w : {BackPicTop, BackPicBottom, BackPicLeft, BackPicRight, static_cast<QWidget *>(MenuLogo)})
        w->setVisible(!dark);
    TitleShadingPic->setVisible(!dark && !TitleLbl->text().isEmpty());
    for (auto &b : m_menuItems)
        if (b)
            StyleMenuItem(b);
    // The page picture holds the mode's spine shading, so it is rebuilt on the next paint.
    m_pagePicture = QPixmap();
    update();
    Book->update();
    for (QWidget *w : {TopFrame, BottomFrame, LeftFrame, RightFrame})
        w->update();
}

namespace {

// Colours of the artwork, light and dark.
QColor CoverColour(bool dark) { return dark ? QColor(0x2B, 0x2E, 0x33) : QColor(0x3E, 0x5C, 0x76); }
QColor CoverEdge(bool dark) { return dark ? QColor(0x3C, 0x40, 0x46) : QColor(0x5E, 0x7E, 0x99); }

}  // namespace

const QPixmap &TBookFormEx::BackgroundPicture()
{
    // Cached until the window size changes; LayoutPage also drops it when the page moves.
    if (m_backPicture.size() == size())
        return m_backPicture;
    m_backPicture = QPixmap(size());
    QPainter p(&m_backPicture);
    p.setRenderHint(QPainter::Antialiasing);
    // A calm desk: a soft vertical wash with a faint light from the upper left.
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, QColor(0xE9, 0xEC, 0xEF));
    wash.setColorAt(1, QColor(0xCF, 0xD6, 0xDD));
    p.fillRect(rect(), wash);
    QRadialGradient light(QPointF(width() * 0.25, height() * 0.2), std::max(width(), height()) * 0.8);
    light.setColorAt(0, QColor(255, 255, 255, 90));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(rect(), light);
    // The book's cover, a little larger than the page, with a soft shadow beneath.
    const QRectF page = Book->geometry();
    const QRectF cover = page.adjusted(-12, -10, 12, 12);
    // Eight translucent rounded rectangles, each 1 px larger and 4 px lower than the cover, stack
    // into a shadow that darkens toward the cover.
    for (int i = 8; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x28, 0x30, 10));
        p.drawRoundedRect(cover.adjusted(-i, -i + 4, i, i + 4), 8 + i, 8 + i);
    }
    QLinearGradient leather(cover.topLeft(), cover.bottomRight());
    // The desk is always drawn in its light colours, since dark mode hides the parts that show it.
    leather.setColorAt(0, CoverEdge(false));
    leather.setColorAt(1, CoverColour(false));
    p.setBrush(leather);
    p.setPen(QPen(CoverColour(false).darker(130), 1));
    p.drawRoundedRect(cover, 8, 8);
    // Page edges peeking out below the page.
    p.setPen(QPen(QColor(0xD8, 0xD4, 0xCC), 1));
    for (int i = 1; i <= 3; ++i)
        p.drawLine(QPointF(page.left() + 4 + i, page.bottom() + 1 + i * 2),
                   QPointF(page.right() - 4 - i, page.bottom() + 1 + i * 2));
    return m_backPicture;
}

void TBookFormEx::PaintPage(QPainter &painter)
{
    const QColor paper = BackColor();
    // Built once and reused. SetTurnedOn, SetBackColor and SetDarkMode clear it when the paper or
    // spine must change.
    if (m_pagePicture.isNull()) {
        m_pagePicture = QPixmap(BookWidth, BookHeight);
        QPainter p(&m_pagePicture);
        p.fillRect(m_pagePicture.rect(), paper);
        if (m_turnedOn) {
            // The spine: a shadow folding into the middle of the open book, and a faint
            // darkening toward the outer edges where the paper curves away.
            const int mid = BookWidth / 2;
            // Dark paper needs stronger shadow alpha for the spine to show.
            const int shade = m_darkMode ? 120 : 42;
            QLinearGradient spine(mid - 46, 0, mid + 46, 0);
            spine.setColorAt(0, QColor(0, 0, 0, 0));
            spine.setColorAt(0.47, QColor(0, 0, 0, shade));
            spine.setColorAt(0.5, QColor(0, 0, 0, shade + 20));
            spine.setColorAt(0.53, QColor(0, 0, 0, shade));
            spine.setColorAt(1, QColor(0, 0, 0, 0));
            // The spine band is 92 px wide, centred on the fold, darkest at its middle.
            p.fillRect(QRect(mid - 46, 0, 92, BookHeight), spine);
            p.setPen(QPen(QColor(0, 0, 0, m_darkMode ? 160 : 55), 1));
            p.drawLine(mid, 0, mid, BookHeight);
            for (bool left : {true, false}) {
                QLinearGradient curl(left ? 6 : BookWidth - 6, 0, left ? 30 : BookWidth - 30, 0);
                curl.setColorAt(0, QColor(0, 0, 0, m_darkMode ? 70 : 18));
                curl.setColorAt(1, QColor(0, 0, 0, 0));
                p.fillRect(left ? QRect(6, 0, 24, BookHeight) : QRect(BookWidth - 30, 0, 24, BookHeight), curl);
            }
            // Stacked page edges along the bottom of both pages.
            const QColor edge = m_darkMode ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xD9, 0xD5, 0xCD);
            p.setPen(QPen(edge, 1));
            for (int i = 0; i < 3; ++i) {
                const int y = BookHeight - 8 - i * 2;
                p.drawLine(8 + i * 3, y, mid - 6, y);
                p.drawLine(mid + 6, y, BookWidth - 9 - i * 3, y);
            }
        }
    }
    painter.drawPixmap(0, 0, m_pagePicture);
}

void TBookFormEx::PaintFrame(QPainter &p, const QWidget *w)
{
    // The cover's edge around the page, with a thin highlight on its inner side.
    const QRect r = w->rect();
    // A taller-than-wide part is a side, so its gradient runs across its width; top and bottom
    // parts run down their height.
    const bool vertical = r.height() > r.width();
    QLinearGradient g(0, 0, vertical ? r.width() : 0, vertical ? 0 : r.height());
    // The positions flip for the right and bottom parts, so the darker colour is always on the
    // outer side.
    const bool outerFirst = w == LeftFrame || w == TopFrame;
    g.setColorAt(outerFirst ? 0 : 1, CoverColour(m_darkMode).darker(115));
    g.setColorAt(outerFirst ? 1 : 0, CoverEdge(m_darkMode));
    p.fillRect(r, g);
    p.setPen(m_darkMode ? QColor(0x50, 0x55, 0x5C) : QColor(0x9D, 0xB6, 0xCB));
    // The highlight goes on the side facing the page and stops 6 px short of each end. BottomFrame
    // is the only part left for the final branch.
    if (w == LeftFrame)
        p.drawLine(r.right(), 6, r.right(), r.bottom() - 6);
    else if (w == RightFrame)
        p.drawLine(0, 6, 0, r.bottom() - 6);
    else if (w == TopFrame)
        p.drawLine(6, r.bottom(), r.right() - 6, r.bottom());
    else
        p.drawLine(6, 0, r.right() - 6, 0);
}

// Dark mode gives enabled items light text; light mode gives them dark grey.
void TBookFormEx::StyleMenuItem(QPushButton *b) const
{
    // The active item is disabled so it cannot be clicked; it shows in the accent colour on
    // its marker rather than greyed out.
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, m_darkMode ? BgrColor(0xE0E0E0) : BgrColor(0x3B3D40));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, m_darkMode ? QColor(0xA8, 0xC4, 0xDC) : QColor(0x2E, 0x4A, 0x62));
    b->setPalette(p);
}

void TBookFormEx::PaintMenu(QPainter &p, const QRect &r)
{
    // A tinted column set off from the page by a soft rule, and a marker behind the active item.
    p.setRenderHint(QPainter::Antialiasing);
    // Light mode fades the tint in from transparent at the column's left edge; dark mode relies on
    // the panel's own filled background.
    if (!m_darkMode) {
        QLinearGradient g(0, 0, r.width(), 0);
        g.setColorAt(0, QColor(0xEE, 0xF2, 0xF6, 0));
        g.setColorAt(0.15, QColor(0xEE, 0xF2, 0xF6, 220));
        g.setColorAt(1, QColor(0xE4, 0xEA, 0xF0, 235));
        p.fillRect(r, g);
    }
    QLinearGradient rule(0, 0, 0, r.height());
    const QColor ruleColour = m_darkMode ? QColor(0x45, 0x49, 0x50) : QColor(0x9D, 0xB6, 0xCB);
    rule.setColorAt(0, Qt::transparent);
    rule.setColorAt(0.2, ruleColour);
    rule.setColorAt(0.8, ruleColour);
    rule.setColorAt(1, Qt::transparent);
    // The 1 px rule at the column's left edge fades out at the top and bottom fifths.
    p.fillRect(QRectF(0, 0, 1, r.height()), rule);
    for (const auto &b : m_menuItems)
        if (b && !b->isEnabled() && b->isVisibleTo(MenuPanel)) {
            // The tab reaches 12 px left of the item but no closer than 8 px to the column edge,
            // keeping the rule clear.
            const QRectF tab = QRectF(b->geometry()).adjusted(-12, 0, 0, 0).intersected(QRectF(r).adjusted(8, 0, 0, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(m_darkMode ? QColor(0x34, 0x38, 0x3F) : QColor(0xFF, 0xFF, 0xFF));
            // Items reach past the 191 px panel, so widening the tab 12 px to the right puts its
            // right corners outside the panel; only the left corners show rounded.
            p.drawRoundedRect(tab.adjusted(0, 0, 12, 0), 8, 8);
            p.setBrush(m_darkMode ? QColor(0x6A, 0x8C, 0xAA) : QColor(0x3E, 0x5C, 0x76));
            p.drawRoundedRect(QRectF(tab.left() + 4, tab.top() + 9, 3, tab.height() - 18), 1.5, 1.5);
        }
}

void TBookFormEx::PaintTitleBand(QPainter &p, const QRect &r)
{
    // A soft band fading into the page, with a thin accent rule under the title.
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, r.height());
    g.setColorAt(0, QColor(0xDC, 0xE6, 0xF0));
    g.setColorAt(1, QColor(0xDC, 0xE6, 0xF0, 0));
    p.fillRect(r, g);
    QLinearGradient rule(24, 0, r.width() - 24, 0);
    rule.setColorAt(0, QColor(0x3E, 0x5C, 0x76, 170));
    rule.setColorAt(0.6, QColor(0x3E, 0x5C, 0x76, 60));
    rule.setColorAt(1, QColor(0x3E, 0x5C, 0x76, 0));
    p.fillRect(QRectF(24, r.height() - 4, r.width() - 48, 1.5), rule);
}

void TBookFormEx::closeEvent(QCloseEvent *e)
{
    // With no modal run open the window closes normally.
    if (m_runs.empty()) {
        QWidget::closeEvent(e);
        return;
    }
    // The owner deletes the window once the runs have unwound.
    e->ignore();
    // With runs open, the close is refused and the window hidden, and the runs are forced out.
    hide();
    ForceExit();
}

// Only widgets inside this window count, and only while no other window is the active modal
// widget.
bool TBookFormEx::OwnsReceiver(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this)
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == this;
}

bool TBookFormEx::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        // m_resending keeps the copy that HandleKeyEvent sends to the focused control from being
        // filtered a second time.
        if (!m_resending && OwnsReceiver(watched))
            return HandleKeyEvent(watched, event);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Always returns true, so every key event of this window is consumed here. Keys reach an editing
// control only through the copy sent at the end.
bool TBookFormEx::HandleKeyEvent(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    if (event->type() == QEvent::InputMethod) {
        const auto *ime = static_cast<QInputMethodEvent *>(event);
        // A preedit is a dead key (or a compose sequence) under way.
        if (!ime->preeditString().isEmpty() && OnDeadKey)
            OnDeadKey();
        // The input method composes dead keys itself, so a raw dead key still pending from a key
        // press is dropped.
        m_pendingDeadKey = QChar();
        // Composed forms, so a decomposed commit ("e" + combining acute) is one character.
        for (QChar c : ime->commitString().normalized(QString::NormalizationForm_C))
            FeedChar(c);
        return true;
    }
    auto *ke = static_cast<QKeyEvent *>(event);
    int key = WindowsKeyNumber(ke->key());
    const QChar combining = DeadKeyCombiningMark(ke->key());
    if (!combining.isNull()) {
        if (OnDeadKey)
            OnDeadKey();
        // Without an input method the dead key comes raw: compose it with the next letter.
        if (event->type() == QEvent::KeyPress && ke->text().isEmpty())
            m_pendingDeadKey = combining;
        return true;
    }
    // Releases go only to OnKeyUp, and only for keys with a number.
    if (event->type() == QEvent::KeyRelease) {
        if (OnKeyUp && key)
            OnKeyUp(key, ke->modifiers());
        return true;
    }
    bool swallowed = false;
    const int k = ke->key();
    // Space, Return, Enter and Escape are offered as shortcuts first; a handled shortcut stops the
    // key here.
    if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
        bool handled = false;
        if (OnShortCut)
            OnShortCut(key, handled);
        if (handled)
            return true;
    }
    if (OnKeyDown && key) {
        // Scan codes below 8 give 0. Otherwise 8 is subtracted, so a native code of 38 reaches
        // OnKeyDown as 30.
        const int scan = ke->nativeScanCode() >= 8 ? int(ke->nativeScanCode()) - 8 : 0;
        OnKeyDown(key, ke->modifiers(), scan);
        if (key == 0)
            swallowed = true;
    }
    if (!swallowed) {
        const QString text =
            ComposeDeadKey(m_pendingDeadKey, ke->text()).normalized(QString::NormalizationForm_C);
        // The pending mark is cleared only by a key that produced text, so a modifier pressed
        // between the dead key and the letter does not lose it.
        if (!ke->text().isEmpty())
            m_pendingDeadKey = QChar();
        // An empty text counts as left over, so keys without text still reach a focused editing
        // control.
        bool anyLeft = text.isEmpty();
        for (QChar c : text)
            if (FeedChar(c))
                anyLeft = true;
        swallowed = !anyLeft;
    }
    QWidget *focus = QApplication::focusWidget();
    // The copy carries every field of the original key, so the control sees the key as it was
    // pressed, without dead-key composition.
    if (!swallowed && focus && focus->window() == this && IsEditingControl(focus)) {
        QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                       ke->nativeVirtualKey(), ke->nativeModifiers(), ke->text(), ke->isAutoRepeat(),
                       ke->count());
        m_resending = true;
        QCoreApplication::sendEvent(focus, &copy);
        m_resending = false;
    }
    return true;
}

}  // namespace kv
