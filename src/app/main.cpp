#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KV Course Editor"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kestrova Course Editor"));
    w.setCentralWidget(new QLabel(QStringLiteral("Kestrova Course Editor")));
    w.resize(900, 600);
    w.show();
    return app.exec();
}
