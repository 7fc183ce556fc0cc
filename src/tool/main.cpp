// kvtool: the editor's companion command line; reads an installation like the editor does.
#include "AiccCommand.h"
#include "CourseCommands.h"
#include "DrillCommand.h"
#include "ImportCommand.h"
#include "KeyboardCommand.h"
#include "LayoutCommand.h"
#include "PlanCommand.h"
#include "VerifyCommand.h"
#include "UserCommand.h"
#include "RunCommand.h"
#include "EditorSettingsCommand.h"
#include "ResultsCommand.h"
#include "ReportCommand.h"
#include "ReviewCommand.h"
#include "TestsCommand.h"
#include "TopTenCommand.h"
#include "Services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

// Chooses the application class from the raw argv before Qt parses anything, then hands the words
// after the command name to the command found by its exact name.
int main(int argc, char **argv)
{
    // Runs play their views in a window nobody sees; drawing commands need a GUI application.
    bool replay = argc > 1 && qstrcmp(argv[1], "run") == 0;
    // Any "--plan" or "--types" after "run" turns replay off. So "run x.cnt 1.2 --keys s" gets a
    // QApplication, while "run x.cnt 1 --plan" and "run --types" get a plain QCoreApplication.
    for (int i = 2; replay && i < argc; ++i)
        replay = qstrcmp(argv[i], "--plan") != 0 && qstrcmp(argv[i], "--types") != 0;
    // Imported HTML pages are read through the rich-text document, which needs a GUI application.
    const bool drawing = argc > 1 && (qstrcmp(argv[1], "keyboard") == 0 || qstrcmp(argv[1], "tests") == 0 ||
                                       qstrcmp(argv[1], "plan") == 0 || qstrcmp(argv[1], "report") == 0);
    // The platform plugin is picked when the application object is built, so the variable has to
    // be set before the construction below.
    if (replay || drawing)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Replayed runs need widgets (QApplication), drawing commands only need painting and fonts
    // (QGuiApplication), and every other command runs without a platform at all.
    std::unique_ptr<QCoreApplication> application =
        replay    ? std::make_unique<QApplication>(argc, argv)
        : drawing ? std::make_unique<QGuiApplication>(argc, argv)
                  : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    app.setApplicationName(QStringLiteral("kvtool"));
    // Errors the libraries report go to stderr as one line naming what they are about.
    kv::SetErrorReporter(
        [](int code, const QString &detail) {
            // Line breaks in the detail become spaces so each report stays one stderr line; the
            // code is printed after the text.
            QTextStream(stderr) << "kvtool: " << QString(detail).replace(u'\n', u' ') << " (error " << code << ")\n";
            // The reporter hands the code back unchanged to whoever raised it.
            return code;
        },
        [](int code, int second) {
            QTextStream(stderr) << "kvtool: error " << code << " (" << second << ")\n";
            return code;
        });
    // Each command gets the words after its name.
    struct Command {
        // Matched exactly, case included, against the first word; nothing is abbreviated.
        const char *name;
        const char *synopsis;
        const char *what;
        // Receives only the words after the command name, and its return value becomes the
        // process's exit status.
        std::function<int(const QStringList &)> run;
    };
    // Help lists the commands in this order, and find_if stops at the first name that matches.
    const Command commands[] = {
        {"aicc", "aicc COURSE --out DIR [--ostrel] [--home DIR]", "a course's files for learning-management systems",
         [](const QStringList &a) { return RunAiccCommand(a); }},
        {"catalogue", "catalogue [--home DIR] [--layout NAME.kbd]", "one line per course, then totals",
         [](const QStringList &a) { return RunCatalogueCommand(a); }},
        {"course", "course dump FILE.cnt | save IN OUT | edit IN OUT OP...", "a course as JSON, saved, edited",
         [](const QStringList &a) { return RunCourseCommand(a); }},
        {"drill", "drill FILE.cnt L.E.D [edits] [--save OUT]", "the drill page's edits on one drill",
         [](const QStringList &a) { return RunDrillCommand(a); }},
        {"editor-settings", "editor-settings [--home DIR]", "the editor's layout choice, filter, language",
         [](const QStringList &a) { return RunEditorSettingsCommand(a); }},
        {"import", "import ktouch|gtypist IN OUT.cnt [--force]", "a course of another tutor as ours",
         [](const QStringList &a) { return RunImportCommand(a); }},
        {"keyboard", "keyboard NAME.kbd --png OUT [marks]", "the on-screen keyboard as a picture",
         [](const QStringList &a) { return RunKeyboardCommand(a); }},
        {"layout", "layout NAME.kbd", "a keyboard layout as JSON",
         [](const QStringList &a) { return RunLayoutCommand(a); }},
        {"plan", "plan COURSE [--format text|html|pdf|png] [--out FILE]", "a course's lesson plan",
         [](const QStringList &a) { return RunPlanCommand(a); }},
        {"report", "report diploma|results [--home DIR] [--user NAME] ... (--pdf OUT | --png OUT)",
         "a learner's diploma or results report", [](const QStringList &a) { return RunReportCommand(a); }},
        {"results", "results FILE.usr [--course ID]", "a profile's results as CSV",
         [](const QStringList &a) { return RunResultsCommand(a); }},
        {"review", "review build|dump|make ...", "a course's review database and drill material",
         [](const QStringList &a) { return RunReviewCommand(a); }},
        {"run", "run FILE.cnt L[.E[.D]] --plan | --keys SCRIPT [--save]; run --types", "a drill or lesson run",
         [](const QStringList &a) { return RunRunCommand(a); }},
        {"tests", "tests [--all] [--lang CODE] | tests import FILE [--name N] [--save]", "the typing tests; a text to import",
         [](const QStringList &a) { return RunTestsCommand(a); }},
        {"topten", "topten NAME [--add SCORE PLAYER] [--home DIR]", "a game's top-ten list as JSON",
         [](const QStringList &a) { return RunTopTenCommand(a); }},
        {"user", "user [--home DIR] [--name NAME]", "a profile's results and difficult keys",
         [](const QStringList &a) { return RunUserCommand(a); }},
        {"verify", "verify [COURSE] [--format tsv|log|json]", "study material against the keys taught",
         [](const QStringList &a) { return RunVerifyCommand(a); }},
    };
    // Each synopsis is padded to 58 columns; a longer one is not cut, so its description simply
    // moves further right.
    auto help = [&](QTextStream &to) {
        to << "usage: kvtool COMMAND [ARGS]   (--home DIR names the installation folder)\n\n";
        for (const Command &c : commands)
            to << "  kvtool " << QString::fromUtf8(c.synopsis).leftJustified(58) << ' ' << c.what << "\n";
        to << "\nExit status: 0 ok; 1 findings, an unreadable or damaged input, or a failed write;\n"
              "2 a usage error or an input that does not exist. See kvtool(1).\n";
    };
    const QStringList args = app.arguments().mid(1);
    // value(0) gives an empty string when there are no words, which falls through to the
    // unknown-command branch below.
    const QString first = args.value(0);
    // Help asked for goes to stdout with status 0; help shown after a bad command goes to stderr
    // with status 2.
    if (first == u"--help" || first == u"-h" || first == u"help") {
        QTextStream out(stdout);
        help(out);
        return 0;
    }
    const auto it = std::find_if(std::begin(commands), std::end(commands),
                                 [&](const Command &c) { return first == QLatin1String(c.name); });
    if (it == std::end(commands)) {
        QTextStream err(stderr);
        // With no words at all only the help is printed, without a "no command" line.
        if (!first.isEmpty())
            err << "kvtool: no command " << first << "\n";
        help(err);
        return 2;
    }
    // The command's own status is returned unchanged, so 0, 1 and 2 keep the meanings the help
    // text gives.
    return it->run(args.mid(1));
}
