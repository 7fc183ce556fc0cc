#include "VerifyCommand.h"

#include "Catalogue.h"
#include "KeyDataLevels.h"
#include "ToolSupport.h"
#include "Verifier.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kUsage[] =
    "usage: kvtool verify [--home DIR] [--layout NAME.kbd] [--format tsv|log|json] [--untypable] [COURSE]\n";

QString SeverityName(kv::TVerifyEntry::Severity s)
{
    return s == kv::TVerifyEntry::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

// Tabs and line breaks would break a TSV row.
QString Cell(QString s)
{
    return s.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

}  // namespace

int RunVerifyCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    const QString layout = kvtool::TakeOption(args, QStringLiteral("--layout"), &bad);
    QString format = kvtool::TakeOption(args, QStringLiteral("--format"), &bad);
    const bool untypable = args.removeAll(QStringLiteral("--untypable")) > 0;
    if (format.isEmpty())
        format = QStringLiteral("tsv");
    if (bad || args.size() > 1 || (format != u"tsv" && format != u"log" && format != u"json") ||
        (!args.isEmpty() && args[0].startsWith(u"--"))) {
        err << kUsage;
        return 2;
    }
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    if (!QFileInfo(inst.courses).isDir()) {
        err << "kvtool: the installation has no course folder " << inst.courses << "\n";
        return kvtool::ExitUsage;
    }
    kvtool::ToolEnvironment tool;
    if (const int r = tool.Setup(inst, layout, err); r != kvtool::ExitOk)
        return r;

    const QDir folder(inst.courses);
    QStringList courses;
    if (args.isEmpty()) {
        for (const QString &name : kv::TCourseCatalogue::CourseFiles(inst.courses))
            courses << folder.filePath(name);
    } else {
        QString path;
        if (const int r = kvtool::FindCourseArgument(inst, args[0], &path, err); r != kvtool::ExitOk)
            return r;
        courses << path;
    }

    kv::TVerifySetup setup;
    setup.courseFolder = inst.courses;
    setup.workFolder = inst.home;
    setup.layout = tool.KeyLevelKeyboard();
    setup.hasKeyData = tool.HasKeyData();
    setup.materialBase = tool.MaterialBase();
    setup.languageId = tool.KeyboardLanguageId();
    setup.keyboardFile = tool.keyboardFile;
    // A course that names its layout is checked against it; --layout stands for the others.
    kv::TTypableLayouts layouts(inst.keyboards);
    setup.courseLayout = [&layouts](const QString &file) -> std::optional<kv::TKeyLevelLayout> {
        if (auto data = layouts.Layout(file))
            return kv::KeyLevelLayout(data);
        return std::nullopt;
    };
    if (untypable)
        setup.canType = [&layouts](const QString &file, QChar c) { return layouts.CanType(file, c); };

    kvtool::Json::Array findings;
    kvtool::Json::Object courseLayouts;
    kv::TVerifier verifier(setup, courses, [&](kv::TVerifyEntry &&e) {
        // A course's lines come together, its head line first.
        if (!e.course.isEmpty() && (courseLayouts.empty() || courseLayouts.back().first != e.course))
            courseLayouts.emplace_back(e.course, e.layout);
        if (format == u"log") {
            out << e.text << '\n';
            return;
        }
        if (e.severity == kv::TVerifyEntry::Info)
            return;
        if (format == u"tsv") {
            out << SeverityName(e.severity) << '\t' << Cell(e.course) << '\t' << e.led << '\t' << Cell(e.file) << '\t'
                << e.line << '\t' << e.code << '\t' << Cell(e.text) << '\t' << Cell(e.layout) << '\n';
            return;
        }
        findings.emplace_back(kvtool::Json::Object{
            {QStringLiteral("severity"), SeverityName(e.severity)},
            {QStringLiteral("code"), e.code},
            {QStringLiteral("course"), e.course},
            {QStringLiteral("drill"), e.led},
            {QStringLiteral("file"), e.file},
            {QStringLiteral("line"), e.line},
            {QStringLiteral("word"), e.Word()},
            {QStringLiteral("message"), e.text},
            {QStringLiteral("layout"), e.layout},
        });
    });
    verifier.Run();
    if (format == u"json") {
        out << kvtool::JsonText(kvtool::Json::Object{
            {QStringLiteral("courses"), int(courses.size())},
            {QStringLiteral("errors"), verifier.CriticalErrors()},
            {QStringLiteral("findings"), std::move(findings)},
            {QStringLiteral("layouts"), std::move(courseLayouts)},
        });
    }
    out.flush();
    return verifier.CriticalErrors() > 0 ? 1 : 0;
}

int RunVerifyCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunVerifyCommand(args, out, err);
}
