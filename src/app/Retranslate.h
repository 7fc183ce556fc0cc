#pragma once
// Captions that follow the interface language. The editor's windows are made before start-up
// reads the author's language from the profile, and the settings dialog may change it later:
// a window sets its captions in one function, which runs now and on every language change.
#include <functional>

class QWidget;

namespace kv::app {

void Retranslated(QWidget *window, std::function<void()> setCaptions);

} // namespace kv::app
