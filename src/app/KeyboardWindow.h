#pragma once
// The floating keyboard: the layout being edited for, with the studied keys active and the
// new keys marked. A tool window of the main window that never takes the focus from it.
#include <QWidget>

#include <memory>

class QLabel;

namespace kv {
class TKeyboard;
class TKeyDataExt;
} // namespace kv

namespace kv::app {

class TKeyboardWindow : public QWidget {
    Q_OBJECT
public:
    explicit TKeyboardWindow(QWidget *parent);

    // The studied keys shown active (empty: every key) and the keys marked new.
    QString keys, newkeys;

    // Shows data (a copy only this window draws on) with keys and newkeys, and names the keys
    // the layout lacks; the window is sized to the layout.
    void Showit(std::shared_ptr<kv::TKeyDataExt> data);
    // A line below the keys (empty: none).
    void ShowNote(const QString &note);
    // Where a window of frame size goes beside mainFrame within available, so it covers none of
    // the main window: right of it, else left, below, above; when there is no room beside it
    // (a maximised main window), the bottom right corner of available, over the page rather than
    // the menus, tool bar and tree.
    static QPoint PlaceBeside(const QRect &mainFrame, const QSize &frame, const QRect &available);
    // Shows the window without taking the focus.
    void ShowQuietly();

    kv::TKeyboard *KeyboardPic = nullptr;
    QLabel *NoteLabel = nullptr;

    // The keyboard's background (0xBBGGRR 0xADCEA5).
    static QColor Background();
    // The smallest client size.
    static QSize MinimumClientSize() { return {411, 165}; }

signals:
    // The window hid, for whatever reason.
    void FormHide();
    // The author closed the window.
    void Closed();

protected:
    bool event(QEvent *e) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace kv::app
