#include "QtDialogs.h"
#include "Screenshots.h"
#include "Sdimain.h"
#include "StartUp.h"
#include "Version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process, so that loading the program and its
// libraries counts too. /proc/self/stat field 22 is in clock ticks since boot, so the figure
// is good to a tick (10 ms).
double MsSinceProcessStart()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // Field 3 (state) is the first after the name.
    const double startTicks = fields.value(22 - 3).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Start-up timing: ends the program once the window has painted for the first time.
class ExitAfterShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("shown after %.0f ms\n", MsSinceProcessStart());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

void Describe(QCoreApplication &app, QCommandLineParser &parser)
{
    QCoreApplication::setApplicationName(QStringLiteral("KV Course Editor"));
    QCoreApplication::setApplicationVersion(kv::ProgramVersionText());
    parser.setApplicationDescription(
        QStringLiteral("Edit, check and preview the courses of the Kestrova typing tutor.\n"
                       "The installation folder is $KESTROVA_HOME, else ~/.local/share/kestrova."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A course file (.cnt) to select at start."),
                                 QStringLiteral("[FILE.cnt]"));
    parser.process(app);  // answers --help and --version and ends the program
}

// --help and --version are answered without a display (over ssh, in package checks).
bool AnsweredWithoutWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"-h", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (AnsweredWithoutWindow(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCommandLineParser parser;
        Describe(core, parser);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("org.kestrova.KVCourseEditor"));
    QCommandLineParser parser;
    Describe(app, parser);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "kveditor: give at most one course file\n");
        return 2;
    }

    kv::app::QtDialogs dialogs;
    kv::ScopedDialogs installed(&dialogs);

    kv::app::TAppForm form;
    if (form.QuitRequested())
        return form.QuitStatus();
    dialogs.SetParent(&form);
    ExitAfterShow exitAfterShow;
    if (qEnvironmentVariableIntValue("KESTROVA_EXIT_AFTER_SHOW") == 1)
        form.installEventFilter(&exitAfterShow);
    form.show();
    if (!files.isEmpty())
        form.SelectCourseFile(files.first());

    // Documentation pictures: the editor shows its pages one by one and ends.
    const QString shots = qEnvironmentVariable("KESTROVA_SCREENSHOTS");
    if (!shots.isEmpty())
        QTimer::singleShot(500, &form, [&form, shots] {
            const int n = kv::app::TakeScreenshots(form, shots);
            QApplication::exit(n > 0 ? 0 : 1);
        });
    const int status = app.exec();
    kv::app::EditorSession::ProcessEnding();
    return status;
}
