/*
 * Runs the kvtool aicc command: after the options are taken out, exactly one course argument must
 * remain and the output folder must already exist. When an installation is found, the tool
 * environment is set up first. The course is then opened, and SaveAICCFile writes its files under
 * a base path in that folder, reading policy texts through the tool. Export errors go line by line
 * to the error stream, and a JSON object on the output stream lists the written and kept files,
 * the errors and whether characters were replaced.
 */
#include "AiccCommand.h"

#include "AiccExport.h"
#include "Contents.h"
#include "ToolSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kUsage[] = "usage: kvtool aicc COURSE --out DIR [--ostrel] [--home DIR]\n";

int Usage(QTextStream &err)
{
    err << kUsage;
    return kvtool::ExitUsage;
}

} // namespace

int RunAiccCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    using kvtool::Json;
    // TakeOption and TakeFlag work on the list they are given, so a copy is used and what is left
    // afterwards can be counted as positional arguments.
    QStringList args = argsIn;
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    const QString outFolder = kvtool::TakeOption(args, QStringLiteral("--out"), &bad);
    const bool ostrel = kvtool::TakeFlag(args, QStringLiteral("--ostrel"));
    if (bad || outFolder.isEmpty() || args.size() != 1 || args[0].startsWith(u"--"))
        return Usage(err);
    // The export goes where it is told and only there: a folder that is not there is not made.
    if (!QFileInfo(outFolder).isDir()) {
        err << "kvtool: the folder " << outFolder << " does not exist\n";
        return kvtool::ExitUsage;
    }
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    kvtool::ToolEnvironment tool;
    // Without an installation a course file is exported with an empty policy.
    if (inst.exists)
        if (const int r = tool.Setup(inst, QString(), err); r != kvtool::ExitOk)
            return r;
    QString path;
    std::unique_ptr<kv::TContents> course;
    if (const int r = kvtool::OpenCourseArgument(inst, args[0], &path, &course, err); r != kvtool::ExitOk)
        return r;

    kv::AiccOptions options;
    // The lambda holds tool by reference, and tool lives until this function returns, after
    // SaveAICCFile is done.
    options.policyText = [&tool](const QString &name) { return tool.PolicyText(name); };
    options.companions = ostrel;
    // The base path is the absolute output folder joined with the course ID, so out "exp" and ID
    // "C1" give "<current folder>/exp/C1".
    const QString base = QDir(QFileInfo(outFolder).absoluteFilePath()).filePath(course->VCourseID);
    const kv::AiccResult r = kv::SaveAICCFile(*course, base, options);
    for (const QString &e : r.errors)
        err << "kvtool: " << e << "\n";
    if (r.lossy)
        err << "kvtool: characters the code page lacks are written as \"?\"\n";
    Json::Object o;
    o.emplace_back(QStringLiteral("course"), path);
    o.emplace_back(QStringLiteral("course_id"), r.courseId);
    o.emplace_back(QStringLiteral("status"), r.ok() ? QStringLiteral("written") : QStringLiteral("failed"));
    o.emplace_back(QStringLiteral("files"), Json::List(r.written));
    o.emplace_back(QStringLiteral("kept"), Json::List(r.kept));
    o.emplace_back(QStringLiteral("errors"), Json::List(r.errors));
    o.emplace_back(QStringLiteral("questionMarks"), r.lossy);
    out << kvtool::JsonText(Json(std::move(o)));
    out.flush();
    // Usage, setup and open failures have already returned here; a failed export still prints its
    // JSON and then exits with ExitFindings.
    return r.ok() ? kvtool::ExitOk : kvtool::ExitFindings;
}

int RunAiccCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunAiccCommand(args, out, err);
}
