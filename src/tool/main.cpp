// kvtool: the editor's companion command line; reads an installation like the editor does.
#include "CourseCommands.h"
#include "DrillCommand.h"
#include "ImportCommand.h"
#include "KeyboardCommand.h"
#include "LayoutCommand.h"
#include "VerifyCommand.h"
#include "UserCommand.h"
#include "RunCommand.h"
#include "EditorSettingsCommand.h"
#include "ResultsCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <functional>
#include <map>
#include <memory>

int main(int argc, char **argv)
{
    // Runs play their views in a window nobody sees; drawing commands need a GUI application.
    bool replay = argc > 1 && qstrcmp(argv[1], "run") == 0;
    for (int i = 2; replay && i < argc; ++i)
        replay = qstrcmp(argv[i], "--plan") != 0 && qstrcmp(argv[i], "--types") != 0;
    const bool drawing = argc > 1 && qstrcmp(argv[1], "keyboard") == 0;
    if (replay || drawing)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        replay    ? std::make_unique<QApplication>(argc, argv)
        : drawing ? std::make_unique<QGuiApplication>(argc, argv)
                  : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    // Each command gets the words after its name.
    const std::map<QString, std::function<int(const QStringList &)>> commands = {
        {QStringLiteral("layout"), [](const QStringList &a) { return RunLayoutCommand(a); }},
        {QStringLiteral("keyboard"), [](const QStringList &a) { return RunKeyboardCommand(a); }},
        {QStringLiteral("course"), [](const QStringList &a) { return RunCourseCommand(a); }},
        {QStringLiteral("catalogue"), [](const QStringList &a) { return RunCatalogueCommand(a); }},
        {QStringLiteral("drill"), [](const QStringList &a) { return RunDrillCommand(a); }},
        {QStringLiteral("verify"), [](const QStringList &a) { return RunVerifyCommand(a); }},
        {QStringLiteral("import"), [](const QStringList &a) { return RunImportCommand(a); }},
        {QStringLiteral("user"), [](const QStringList &a) { return RunUserCommand(a); }},
        {QStringLiteral("run"), [](const QStringList &a) { return RunRunCommand(a); }},
        {QStringLiteral("editor-settings"), [](const QStringList &a) { return RunEditorSettingsCommand(a); }},
        {QStringLiteral("results"), [](const QStringList &a) { return RunResultsCommand(a); }},
    };
    const QStringList args = app.arguments().mid(1);
    const auto it = args.isEmpty() ? commands.end() : commands.find(args.first());
    if (it == commands.end()) {
        QTextStream err(stderr);
        err << "usage: kvtool <command> [options]\ncommands:";
        for (const auto &c : commands)
            err << " " << c.first;
        err << "\n";
        return 2;
    }
    return it->second(args.mid(1));
}
