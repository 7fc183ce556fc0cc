#include "ReviewCommand.h"

#include "Catalogue.h"
#include "Contents.h"
#include "PathResolver.h"
#include "ReviewBuild.h"
#include "ReviewDb.h"
#include "ToolSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kUsage[] =
    "usage: kvtool review build [--home DIR] [--layout NAME.kbd] [--out DIR] [--log] (COURSE|--all)\n"
    "       kvtool review dump [--home DIR] [--format tsv|json] (COURSE|FILE.hdr)\n"
    "       kvtool review make [--home DIR] [--layout NAME.kbd] COURSE OP KEYS [N] [--level L] [--seed S]\n"
    "         OP: words|sentences|v7|rows|keyseq|keyseq7\n";

int Usage(QTextStream &err)
{
    err << kUsage;
    return kvtool::ExitUsage;
}

kv::TKeyLevelLayout ToolLayout(const kvtool::ToolEnvironment &tool)
{
    return {tool.KeyLevelKeyboard(), tool.MaterialBase(), tool.KeyboardLanguageId(), tool.keyboardFile};
}

int Build(QStringList args, QTextStream &out, QTextStream &err)
{
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    const QString layout = kvtool::TakeOption(args, QStringLiteral("--layout"), &bad);
    const QString outFolder = kvtool::TakeOption(args, QStringLiteral("--out"), &bad);
    const bool log = kvtool::TakeFlag(args, QStringLiteral("--log"));
    const bool all = kvtool::TakeFlag(args, QStringLiteral("--all"));
    if (bad || args.size() != (all ? 0 : 1) || (!args.isEmpty() && args[0].startsWith(u"--")))
        return Usage(err);
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    kvtool::ToolEnvironment tool;
    if (const int r = tool.Setup(inst, layout, err); r != kvtool::ExitOk)
        return r;
    QStringList courses;
    if (all) {
        for (const QString &name : kv::TCourseCatalogue::CourseFiles(inst.courses))
            courses << QDir(inst.courses).filePath(name);
    } else {
        QString path;
        if (const int r = kvtool::FindCourseArgument(inst, args[0], &path, err); r != kvtool::ExitOk)
            return r;
        courses << path;
    }
    if (!outFolder.isEmpty() && !QDir().mkpath(outFolder)) {
        err << "kvtool: cannot make the folder " << outFolder << "\n";
        return kvtool::ExitFindings;
    }
    int exit = kvtool::ExitOk;
    for (const QString &path : courses) {
        kv::TReviewBuildSetup setup;
        setup.layout = ToolLayout(tool);
        setup.hasKeyData = tool.HasKeyData();
        setup.installFolder = inst.home;
        setup.outFolder = outFolder.isEmpty() ? QString() : QFileInfo(outFolder).absoluteFilePath();
        // With --out the course files stay as they are.
        if (outFolder.isEmpty())
            setup.saveCourse = [path](kv::TContents &course, QString *error) {
                if (course.SaveToFile(path) == 0)
                    return true;
                *error = course.LastSaveError;
                return false;
            };
        kv::TReviewBuild build(setup, path, [&](const QString &line) {
            if (log)
                out << line << '\n';
        });
        build.Run();
        const char *result = build.GetState() == kv::TReviewBuild::Completed ? "completed" : "failed";
        if (build.GetState() != kv::TReviewBuild::Completed) {
            exit = kvtool::ExitFindings;
            err << "kvtool: " << QFileInfo(path).fileName() << ": " << build.Error() << "\n";
        }
        out << QFileInfo(path).fileName() << '\t' << build.WizardName() << '\t' << build.Database().groups.size()
            << '\t' << build.Database().words.size() << '\t' << result << '\n';
    }
    out.flush();
    return exit;
}

// The database files a course uses, or those a ".hdr" names.
int DatabaseFiles(const kvtool::Installation &inst, const QString &want, QString *header, QString *data,
                  QTextStream &err)
{
    const QFileInfo fi(want);
    if (want.endsWith(u".hdr", Qt::CaseInsensitive)) {
        if (const int r = kvtool::CheckInputFile(want, err); r != kvtool::ExitOk)
            return r;
        *header = fi.absoluteFilePath();
        *data = kv::PathResolver::Resolve(fi.absolutePath(), QString(fi.completeBaseName() + QStringLiteral(".wzd")));
    } else {
        QString course;
        if (const int r = kvtool::FindCourseArgument(inst, want, &course, err); r != kvtool::ExitOk)
            return r;
        kv::TPrivateCourse c = kv::LoadPrivateCourse(course, {}, false);
        if (!c.contents) {
            err << "kvtool: " << course << " cannot be read\n";
            return kvtool::ExitFindings;
        }
        const QString folder = QFileInfo(course).absolutePath();
        const QString name = c.contents->vWizardName;
        if (name.isEmpty()) {
            err << "kvtool: " << course << " names no review database\n";
            return kvtool::ExitFindings;
        }
        QString why;
        const QString root = kv::PathResolver::ConfinementRoot(inst.home, folder);
        *header = kv::PathResolver::Confine(root, folder, QString(name + QStringLiteral(".hdr")), &why);
        *data = kv::PathResolver::Confine(root, folder, QString(name + QStringLiteral(".wzd")), &why);
        if (header->isEmpty() || data->isEmpty()) {
            err << "kvtool: " << why << "\n";
            return kvtool::ExitFindings;
        }
    }
    for (const QString *p : {header, data})
        if (!QFileInfo::exists(*p)) {
            err << "kvtool: no file " << *p << "\n";
            return kvtool::ExitUsage;
        }
    return kvtool::ExitOk;
}

int Dump(QStringList args, QTextStream &out, QTextStream &err)
{
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    QString format = kvtool::TakeOption(args, QStringLiteral("--format"), &bad);
    if (format.isEmpty())
        format = QStringLiteral("tsv");
    if (bad || args.size() != 1 || args[0].startsWith(u"--") || (format != u"tsv" && format != u"json"))
        return Usage(err);
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    QString header, data;
    if (const int r = DatabaseFiles(inst, args[0], &header, &data, err); r != kvtool::ExitOk)
        return r;
    kv::TReviewDatabase db;
    QStringList faults;
    QString error;
    if (!kv::ReadReviewDatabase(header, data, &db, &faults, &error)) {
        err << "kvtool: " << error << "\n";
        return kvtool::ExitFindings;
    }
    if (format == u"tsv") {
        out << kv::ReviewDumpTsv(db);
    } else {
        kvtool::Json::Array records;
        for (size_t i = 0; i < db.groups.size(); ++i) {
            const kv::TReviewGroup &g = db.groups[i];
            records.emplace_back(kvtool::Json::Object{
                {QStringLiteral("n"), int(i)},
                {QStringLiteral("key"), QString(QChar(g.key))},
                {QStringLiteral("code"), int(g.key)},
                {QStringLiteral("level"), g.level},
                {QStringLiteral("kind"), g.kind},
                {QStringLiteral("first"), g.first},
                {QStringLiteral("count"), g.count},
                {QStringLiteral("words"), kvtool::Json::List(kv::ReviewGroupWords(db, g))},
            });
        }
        out << kvtool::JsonText(kvtool::Json::Object{
            {QStringLiteral("header"), header},
            {QStringLiteral("data"), data},
            {QStringLiteral("records"), std::move(records)},
            {QStringLiteral("faults"), kvtool::Json::List(faults)},
        });
    }
    for (const QString &f : faults)
        err << "kvtool: " << QFileInfo(header).fileName() << ": " << f << "\n";
    out.flush();
    return faults.isEmpty() ? kvtool::ExitOk : kvtool::ExitFindings;
}

}  // namespace

int RunReviewCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString sub = args.value(0);
    if (sub == u"build")
        return Build(args.mid(1), out, err);
    if (sub == u"dump")
        return Dump(args.mid(1), out, err);
    return Usage(err);
}

int RunReviewCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunReviewCommand(args, out, err);
}
