// The keyboard window as the main window uses it: it follows the drill selection, the "Keys"
// commands and the settings dialog's choice.
#include "Sdimain.h"

#include "EditorSettings.h"
#include "KeyDataExt.h"
#include "KeyboardWindow.h"
#include "PrgSetup.h"
#include "SettingsDlg.h"
#include "StartUp.h"

#include <QAction>

namespace kv::app {

void TAppForm::BuildKeyboardWindow()
{
    KeyboardWindow = new TKeyboardWindow(this);
    for (QAction *a : {ShowVirtualKbd1, ShowVirtualKbd}) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &TAppForm::ShowVirtualKbdClick);
    }
    connect(KeyboardWindow, &TKeyboardWindow::FormHide, this, [this] { SetKeyboardActionsChecked(false); });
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
    if (!drill && !(level == LevelExercise && KeyboardWindow->isVisible()))
        return;
    KeyboardWindow->keys = G_thekeys;
    KeyboardWindow->newkeys = G_newkeys;
    if (!KeyboardShowit() || !drill)
        return;
    KeyboardWindow->ShowQuietly();
    SetKeyboardActionsChecked(true);
}

void TAppForm::ShowVirtualKbdClick()
{
    if (KeyboardWindow->isVisible()) {
        KeyboardWindow->hide();
        return;
    }
    const bool shown = KeyboardShowit();
    if (shown)
        KeyboardWindow->ShowQuietly();
    SetKeyboardActionsChecked(shown);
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
        KeyboardWindow->ShowNote(QStringLiteral("keyboard ") + file + QStringLiteral(" not found!"));
    KeyboardWindow->MoveToTop();
    KeyboardWindow->ShowQuietly();
    SetKeyboardActionsChecked(true);
}

void TAppForm::HideKeyboardWindow()
{
    KeyboardWindow->hide();
}

} // namespace kv::app
