// The keyboard window as the main window uses it: it follows the drill selection, the "Keys"
// commands and the settings dialog's choice.
#include "Sdimain.h"

#include "EditorSettings.h"
#include "KeyDataExt.h"
#include "KeyboardWindow.h"
#include "MainWindowText.h"
#include "PrgSetup.h"
#include "SettingsDlg.h"
#include "StartUp.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace kv::app {

void TAppForm::BuildKeyboardWindow()
{
    KeyboardWindow = new TKeyboardWindow(this);
    for (QAction *a : {ShowVirtualKbd1, ShowVirtualKbd}) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &TAppForm::ShowVirtualKbdClick);
    }
    connect(KeyboardWindow, &TKeyboardWindow::FormHide, this, [this] { SetKeyboardActionsChecked(false); });
    // Closing it is turning "Keys" off.
    connect(KeyboardWindow, &TKeyboardWindow::Closed, this, [this] { m_keysOn = false; });
    connect(TheSettingsDlg, &TTheSettingsDlg::LayoutPreview, this, &TAppForm::PreviewSettingsLayout);
}

void TAppForm::SetKeyboardActionsChecked(bool on)
{
    for (QAction *a : {ShowVirtualKbd1, ShowVirtualKbd})
        a->setChecked(on);
}

bool TAppForm::KeyboardShowit()
{
    EditorSession &s = *m_session;
    if (!s.Settings)
        return false;
    // The window draws on its own copy; a layout that cannot be read leaves the old picture.
    const std::shared_ptr<TKeyDataExt> shown = ReadLayout(s.Settings->GetKeyboard(kDefaultLayoutFile, 0), true);
    if (!shown)
        return false;
    // After a preview the settings' layout is the active one again.
    if (s.KeyData && CurrentKeyData() != s.KeyData) {
        SetCurrentKeyData(s.KeyData);
        s.KeyData->activateWindowsLayout(false);
    }
    KeyboardWindow->Showit(shown);
    return true;
}

void TAppForm::KeyboardFollowsSelection(int level)
{
    const bool drill = level == LevelDrill;
    // Drills show it while "Keys" is on; an exercise refreshes it when it shows.
    if (!(drill && m_keysOn) && !(level == LevelExercise && KeyboardWindow->isVisible()))
        return;
    KeyboardWindow->keys = G_thekeys;
    KeyboardWindow->newkeys = G_newkeys;
    if (!KeyboardShowit() || !drill)
        return;
    ShowKeyboardWindow();
    SetKeyboardActionsChecked(true);
}

void TAppForm::ShowVirtualKbdClick()
{
    if (KeyboardWindow->isVisible()) {
        m_keysOn = false;
        KeyboardWindow->hide();
        return;
    }
    const bool shown = KeyboardShowit();
    if (shown)
        ShowKeyboardWindow();
    m_keysOn = shown;
    SetKeyboardActionsChecked(shown);
}

void TAppForm::ShowKeyboardWindow()
{
    if (!m_keyboardPlaced) {
        m_keyboardPlaced = true;
        // Qt puts a remembered place that no screen shows back on a screen.
        if (m_keyboardGeometry.isEmpty() || !KeyboardWindow->restoreGeometry(m_keyboardGeometry)) {
            KeyboardWindow->adjustSize();
            // The window manager's frame, as the main window has it.
            QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                           frameGeometry().right() - geometry().right(),
                           frameGeometry().bottom() - geometry().bottom());
            // Before the main window is first mapped its frame is not known yet: allow for a
            // title bar, so the keyboard window does not run past the screen's edge.
            if (frame.isNull())
                frame = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
            const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
            const QRect available = s ? s->availableGeometry() : QRect(QPoint(0, 0), QSize(1024, 768));
            KeyboardWindow->move(TKeyboardWindow::PlaceBeside(frameGeometry(), KeyboardWindow->size().grownBy(frame),
                                                              available));
        }
    }
    KeyboardWindow->ShowQuietly();
}

void TAppForm::PreviewSettingsLayout(bool clearKeys)
{
    EditorSession &s = *m_session;
    if (!s.Settings || !s.Editor)
        return;
    if (clearKeys) {
        KeyboardWindow->keys.clear();
        KeyboardWindow->newkeys.clear();
    }
    const QString file = LayoutFileWith(*s.Settings, *s.Editor, TheSettingsDlg->Edits());
    // Only shown: the choice counts when the dialog is accepted.
    if (const std::shared_ptr<TKeyDataExt> data = ReadLayout(file, false))
        KeyboardWindow->Showit(data);
    else
        KeyboardWindow->ShowNote(MainWindowText::tr("keyboard %1 not found!").arg(file));

    // Where the author put it: the dialog is centred on the main window, beside which it is.
    ShowKeyboardWindow();
    SetKeyboardActionsChecked(true);
}

void TAppForm::HideKeyboardWindow()
{
    KeyboardWindow->hide();
}

} // namespace kv::app
