#pragma once
// The book window: a fixed-size page with a title line, the page buttons, the exit buttons
// and a menu panel. Views move their controls onto the page while they are shown and run
// modally on a stack of local event loops kept here.
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QEventLoop;
class QPainter;
class QLabel;
class QPushButton;

namespace kv {

class TFormView;

// Page button flags.
enum BookButton : int { bbNext = 1, bbCancel = 2, bbOK = 4 };

// Windows key number of a Qt key (8, 9, 13, 27, 32, 33..46, '0'..'9', 'A'..'Z', F1..F12);
// 0 for keys without one.
int WindowsKeyNumber(int qtKey);

// The combining mark of a Qt dead key (Key_Dead_Acute: U+0301); null for other keys.
QChar DeadKeyCombiningMark(int qtKey);
// text after a raw dead key: its first letter composed with the mark ("e" + U+0301: "é"); a
// letter without such a form, or Space, gets the accent in front.
QString ComposeDeadKey(QChar combining, const QString &text);

// Dark-mode mapping of a view colour, both as 0xBBGGRR.
quint32 GetDarkModeColor(quint32 colour);
// A 0xBBGGRR value as a QColor.
QColor BgrColor(quint32 bgr);

class TBookFormEx : public QWidget {
    Q_OBJECT
public:
    static constexpr int BookWidth = 790;
    static constexpr int BookHeight = 540;
    static constexpr int MinClientWidth = 780;
    static constexpr int MinClientHeight = 550;

    explicit TBookFormEx(QWidget *parent = nullptr);
    ~TBookFormEx() override;

    QWidget *Book = nullptr;
    QLabel *TitleLbl = nullptr;
    QWidget *TitleShadingPic = nullptr;
    QPushButton *NextBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *CloseBtn2 = nullptr;
    QWidget *MenuPanel = nullptr;
    QPushButton *CloseBtn = nullptr;
    QWidget *frozenbook = nullptr;
    QLabel *FrozenImage = nullptr;
    QWidget *LeftFrame = nullptr, *RightFrame = nullptr, *TopFrame = nullptr, *BottomFrame = nullptr;
    QWidget *BackPicTop = nullptr, *BackPicBottom = nullptr, *BackPicLeft = nullptr, *BackPicRight = nullptr;
    QPushButton *MenuLogo = nullptr;
    QLabel *MenuPic = nullptr;
    QString MenuLink;
    bool AddingSmallItems = false;
    bool FirstSmallItem = false;

    void SetTitle(const QString &text);
    QString Title() const;
    int MaxTitleWidth = 0;
    // Point size of the title font (20, or 14 when the title is too wide).
    int TitlePointSize() const;

    void SetButtons(int flags);
    int Buttons() const { return m_buttons; }
    void SetCloseEnabled(bool b);
    void SetMenuVisible(bool b);
    bool MenuVisible() const { return m_menuVisible; }
    void SetTurnedOn(bool b);
    bool TurnedOn() const { return m_turnedOn; }
    void SetBackColor(const QColor &c);
    QColor BackColor() const;
    bool DarkMode() const { return m_darkMode; }
    void SetDarkMode(bool dark);
    // Bits per pixel of the window's screen.
    int GetBitsPerPixel() const { return depth(); }

    // The book picture ("bookimg.pic" in the installation folder), loaded once at start.
    static bool LoadBookPicture(const QString &installFolder);

    // Menu items are named buttons on the menu panel.
    void AddMenuItem(const QString &name, const QString &caption);
    bool RenameMenuItem(const QString &name, const QString &label);
    void ActiveMenuItem(const QString &name);
    int MenuItemCount() const { return int(m_menuItems.size()); }
    // The picture at the bottom of the menu, kept hidden, and the link it stands for.
    bool AddMenuPicture(const QString &file, const QString &link);
    void AddSmallItems() { AddingSmallItems = true; FirstSmallItem = true; }
    void AddBigItems() { AddingSmallItems = false; }
    void DestroyMenu();
    std::function<void(QObject *sender, const QString &item)> OnMenuClick;

    // Controls moved onto the page from a stage form, offset by 6 pixels right and down.
    void MoveControl(QWidget *control);
    void MoveContents(QWidget *source);
    void ControlsToFront();

    // 1 takes a still picture of the page (only while capturing), 2 shows it in place of the
    // page, 3 shows the live page again. Never processes events: a view's show must not run
    // other events before the view is active.
    void captureBook(int mode);
    bool EnableCapturing = false;
    bool CaptureTaken = false;

    // The logo click: opens text 1902 with the shell unless internet links are removed.
    void LogoClick(bool removeInternetLinks);

    // Key events of the current view, set by the book view's load. A handler marks a short
    // cut handled, or sets a key to 0 to swallow it.
    std::function<void(int key, bool &handled)> OnShortCut;
    std::function<void(int &key, Qt::KeyboardModifiers shift, int scanCode)> OnKeyDown;
    std::function<void(QChar &key)> OnKeyPress;
    std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyUp;
    // A dead key was pressed or released, or an input method shows a preedit.
    std::function<void()> OnDeadKey;
    // The widget that takes the keys (input methods are enabled on it).
    QWidget *KeyTarget() const { return Book; }
    // Hands one character to OnKeyPress; answers false when it was swallowed.
    bool FeedChar(QChar c);

    // Modal runs of views in this window, innermost last.
    int ModalDepth() const { return int(m_runs.size()); }
    // Set once the window was closed or the application quit while a view ran; from then on
    // every modal run on this window ends at once with close result 0.
    bool ForcedExit() const { return m_forcedExit; }
    // Ends every modal run, innermost first, without asking the views' close queries.
    void ForceExit();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TFormView;
    struct ModalRun {
        TFormView *view = nullptr;
        QEventLoop *loop = nullptr;
        bool forced = false;
    };
    void PushRun(ModalRun *run);
    void PopRun(ModalRun *run);
    bool HandleKeyEvent(QObject *watched, QEvent *event);
    bool OwnsReceiver(QObject *watched) const;
    void LayoutPage();
    // The window's artwork; the pictures are cached and redrawn after a resize or a colour change.
    const QPixmap &BackgroundPicture();
    void PaintPage(QPainter &p);
    void PaintFrame(QPainter &p, const QWidget *frame);
    void PaintTitleBand(QPainter &p, const QRect &r);
    void PaintMenu(QPainter &p, const QRect &r);
    void StyleMenuItem(QPushButton *b) const;
    void ShowMenuColumn();
    void PlacePageButtons();

    std::vector<ModalRun *> m_runs;
    std::vector<QPointer<QPushButton>> m_menuItems;
    int m_buttons = 0;
    bool m_menuVisible = false;
    bool m_closeEnabled = false;
    bool m_turnedOn = true;
    bool m_darkMode = false;
    bool m_forcedExit = false;
    bool m_resending = false;
    QChar m_pendingDeadKey;  // combining mark of a raw dead key waiting for its letter
    QPixmap m_backPicture;
    QPixmap m_pagePicture;
};

}  // namespace kv
