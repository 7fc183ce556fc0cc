#include "QtDialogs.h"
#include "Screenshots.h"
#include "Sdimain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KV Course Editor"));
    kv::app::QtDialogs dialogs;
    kv::ScopedDialogs installed(&dialogs);

    kv::app::TAppForm form;
    if (form.QuitRequested())
        return form.QuitStatus();
    dialogs.SetParent(&form);
    form.show();

    // Documentation pictures: the editor shows its pages one by one and ends.
    const QString shots = qEnvironmentVariable("KESTROVA_SCREENSHOTS");
    if (!shots.isEmpty())
        QTimer::singleShot(500, &form, [&form, shots] {
            const int n = kv::app::TakeScreenshots(form, shots);
            QApplication::exit(n > 0 ? 0 : 1);
        });
    return app.exec();
}
