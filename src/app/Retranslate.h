#pragma once
// Captions that follow the interface language. The editor's windows are made before start-up
// reads the author's language from the profile, and the settings dialog may change it later:
// a window sets its captions in one function, which runs now and on every language change.
#include <QList>

#include <functional>

class QWidget;

namespace kv::app {

void Retranslated(QWidget *window, std::function<void()> setCaptions);

// For a page built in one piece before the language is known: takes the captions its labels,
// buttons, group boxes, tool tips and list boxes show now as the English sources and translates
// them, in the first of contexts that knows them, on every language change. A caption the page
// has set since (a value, a message) is left alone.
void RetranslatedCaptions(QWidget *page, const QList<const char *> &contexts);

} // namespace kv::app
