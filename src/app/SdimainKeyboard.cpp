// The keyboard window as the main window uses it.
#include "Sdimain.h"

namespace kv::app {

void TAppForm::BuildKeyboardWindow() {}
void TAppForm::KeyboardFollowsSelection(int) {}
void TAppForm::PreviewSettingsLayout(bool) {}
void TAppForm::HideKeyboardWindow() {}
void TAppForm::SetKeyboardActionsChecked(bool) {}
void TAppForm::ShowVirtualKbdClick() {}
bool TAppForm::KeyboardShowit() { return false; }

} // namespace kv::app
