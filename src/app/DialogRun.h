#pragma once
// Runs a modal dialog centred on the screen, or hands it to the test script's hook instead.
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <functional>

namespace kv::app {

template <class D>
int RunCentredDialog(D &dialog, const std::function<int(D &)> &hook)
{
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        dialog.adjustSize();
        dialog.move(s->availableGeometry().center() - dialog.rect().center());
    }
    // Scripted runs stay unshown: a shown dialog would take the focus from the tests' windows.
    if (hook)
        return hook(dialog);
    return dialog.exec();
}

} // namespace kv::app
