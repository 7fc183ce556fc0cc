/*
 * Implements three review subcommands. build runs the review build for one course or for every
 * catalogued course. dump reads a review database, a .hdr header with its .wzd data, and prints it
 * as TSV or JSON. make generates practice lines for given keys with a TRevisionBuilder.
 * RunReviewCommand dispatches on the first word and passes on the rest. Build and make check the
 * installation and set up a ToolEnvironment with an optional layout before loading courses, while
 * dump only resolves the database files. Bad arguments return ExitUsage through Usage.
 */
#include "ReviewCommand.h"

#include "Builder.h"
#include "Catalogue.h"
#include "Clock.h"
#include "Contents.h"
#include "PathResolver.h"
#include "ReviewBuild.h"
#include "ReviewDb.h"
#include "ToolSupport.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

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

// Packs the environment's keyboard, material base, language id and keyboard file into the layout
// that the review build and LoadPrivateCourse take.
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
    // With --all no course word is allowed. Otherwise exactly one is required, and it must not
    // look like an option.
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
        // Takes each course file the catalogue lists in the installation's courses folder and
        // makes it a full path.
        for (const QString &name : kv::TCourseCatalogue::CourseFiles(inst.courses))
            courses << QDir(inst.courses).filePath(name);
    } else {
        QString path;
        if (const int r = kvtool::FindCourseArgument(inst, args[0], &path, err); r != kvtool::ExitOk)
            return r;
        courses << path;
    }
    // mkpath also makes missing parent folders and succeeds when the folder already exists.
    if (!outFolder.isEmpty() && !QDir().mkpath(outFolder)) {
        err << "kvtool: cannot make the folder " << outFolder << "\n";
        return kvtool::ExitFindings;
    }
    // One failing course does not stop the others; it only turns the final exit code into
    // ExitFindings.
    int exit = kvtool::ExitOk;
    for (const QString &path : courses) {
        kv::TReviewBuildSetup setup;
        setup.layout = ToolLayout(tool);
        setup.hasKeyData = tool.HasKeyData();
        setup.installFolder = inst.home;
        // The output folder is made absolute from the current folder before it is handed to the
        // build.
        setup.outFolder = outFolder.isEmpty() ? QString() : QFileInfo(outFolder).absoluteFilePath();
        // With --out the course files stay as they are.
        if (outFolder.isEmpty())
            setup.saveCourse = [path](kv::TContents &course, QString *error) {
                if (course.SaveToFile(path) == 0)
                    return true;
                *error = course.LastSaveError;
                return false;
            };
        // Progress lines reach the output only with --log; without it they are dropped.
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
        // Prints one tab-separated line per course: file name, review database name, group count,
        // word count, and completed or failed. Failed courses get a line too.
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
    // For a .hdr path, the data file is the .wzd with the same complete base name in the same
    // folder; for example lesson.v2.hdr pairs with lesson.v2.wzd.
    if (want.endsWith(u".hdr", Qt::CaseInsensitive)) {
        if (const int r = kvtool::CheckInputFile(want, err); r != kvtool::ExitOk)
            return r;
        *header = fi.absoluteFilePath();
        *data = kv::PathResolver::Resolve(fi.absolutePath(), QString(fi.completeBaseName() + QStringLiteral(".wzd")));
    } else {
        QString course;
        if (const int r = kvtool::FindCourseArgument(inst, want, &course, err); r != kvtool::ExitOk)
            return r;
        // The course is loaded without layout data, since only its review database name is needed.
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
        // Both file names are confined under a root worked out from the installation and the
        // course folder. An empty result means Confine refused the name, and why holds the reason.
        const QString root = kv::PathResolver::ConfinementRoot(inst.home, folder);
        *header = kv::PathResolver::Confine(root, folder, QString(name + QStringLiteral(".hdr")), &why);
        *data = kv::PathResolver::Confine(root, folder, QString(name + QStringLiteral(".wzd")), &why);
        if (header->isEmpty() || data->isEmpty()) {
            err << "kvtool: " << why << "\n";
            return kvtool::ExitFindings;
        }
    }
    // Both branches end here. A resolved file that does not exist is treated as a usage error
    // rather than a finding.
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
    // A false return is fatal. Faults are problems found in a database that was still read, and
    // they only change the exit code.
    if (!kv::ReadReviewDatabase(header, data, &db, &faults, &error)) {
        err << "kvtool: " << error << "\n";
        return kvtool::ExitFindings;
    }
    if (format == u"tsv") {
        out << kv::ReviewDumpTsv(db);
    } else {
        kvtool::Json::Array records;
        // Each group gives one record, numbered by its position. The key is given both as a
        // character and as its code, with the group's words listed.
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
    // Faults are repeated on err in both formats; in JSON they also appear in the "faults" field.
    for (const QString &f : faults)
        err << "kvtool: " << QFileInfo(header).fileName() << ": " << f << "\n";
    out.flush();
    return faults.isEmpty() ? kvtool::ExitOk : kvtool::ExitFindings;
}

int Make(QStringList args, QTextStream &out, QTextStream &err)
{
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    const QString layout = kvtool::TakeOption(args, QStringLiteral("--layout"), &bad);
    const QString levelText = kvtool::TakeOption(args, QStringLiteral("--level"), &bad);
    const QString seedText = kvtool::TakeOption(args, QStringLiteral("--seed"), &bad);
    // The order of ops matters: defaults below gives the default count for the operation at the
    // same index.
    static const QStringList ops = {"words", "sentences", "v7", "rows", "keyseq", "keyseq7"};
    if (bad || args.size() < 3 || args.size() > 4 || !ops.contains(args[1]) || args[2].isEmpty())
        return Usage(err);
    const QString op = args[1], keys = args[2];
    bool ok = true;
    // For example, op "v7" is index 2 in ops, so without N it makes 40.
    const int defaults[] = {6, 6, 40, 10, 8, 16};
    const int n = args.size() > 3 ? args[3].toInt(&ok) : defaults[ops.indexOf(op)];
    // Zero is accepted; only a negative or non-numeric N is refused.
    if (!ok || n < 0)
        return Usage(err);
    // A seeded generator is made only with --seed; otherwise the program's random source is used
    // unchanged.
    std::optional<kv::SeededRandom> seeded;
    if (!seedText.isEmpty()) {
        const uint seed = seedText.toUInt(&ok);
        if (!ok)
            return Usage(err);
        seeded.emplace(seed);
    }
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    kvtool::ToolEnvironment tool;
    if (const int r = tool.Setup(inst, layout, err); r != kvtool::ExitOk)
        return r;
    QString path;
    if (const int r = kvtool::FindCourseArgument(inst, args[0], &path, err); r != kvtool::ExitOk)
        return r;
    const kv::TPrivateCourse course = kv::LoadPrivateCourse(path, ToolLayout(tool), tool.HasKeyData());
    if (!course.contents) {
        err << "kvtool: " << path << " cannot be read\n";
        return kvtool::ExitFindings;
    }
    // By default the level is the number of key levels in the course, so all of them.
    const int level = levelText.isEmpty() ? int(course.keyLevels.size()) : levelText.toInt(&ok);
    if (!ok)
        return Usage(err);
    kv::TRevisionSource src;
    src.keyData = tool.KeyData().get();
    src.courseFolder = QFileInfo(path).absolutePath();
    src.courseWizard = course.contents->vWizardName;
    src.policyDefaultWizard = tool.PolicyText(QStringLiteral("DefaultWizard"));
    const QStringList levels = course.keyLevels;
    // Concatenates the keys of the first upTo levels, capped at the number of levels. With levels
    // "fj", "dk", "sl", upTo 2 gives "fjdk" and upTo 9 gives all three.
    src.studiedKeys = [levels](int upTo) {
        QString keys;
        for (int i = 0; i < std::min<qsizetype>(upTo, levels.size()); ++i)
            keys += levels[i];
        return keys;
    };
    kv::TRevisionBuilder builder(src);
    // The seeded generator replaces the current one only for the generation calls, and the
    // previous one is put back right after. The local seeded lives through that whole window.
    kv::IRandom *previous = seeded ? kv::SetRandom(&*seeded) : nullptr;
    int count = 0;
    // Each operation maps to one builder call. keyseq and keyseq7 differ both in the method called
    // and in the bool they pass.
    if (op == u"words")
        count = builder.GetWords(keys, level, n);
    else if (op == u"sentences")
        count = builder.GetSentencies(keys, level, n);
    else if (op == u"v7")
        count = builder.GetWordsV7(keys, level, n);
    else if (op == u"rows")
        count = builder.GetWordRows(keys, level, n);
    else if (op == u"keyseq")
        count = builder.GetKeySequence(keys, level, false, n);
    else
        count = builder.GetKeySequenceV7(keys, level, true, n);
    if (seeded)
        kv::SetRandom(previous);
    // count is the builder call's return value, and lines are the builder's DataLines after the
    // call.
    out << kvtool::JsonText(kvtool::Json::Object{
        {QStringLiteral("count"), count},
        {QStringLiteral("lines"), kvtool::Json::List(builder.DataLines)},
    });
    out.flush();
    return kvtool::ExitOk;
}

}  // namespace

int RunReviewCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // value(0) gives an empty string when there are no words, which falls through to Usage.
    const QString sub = args.value(0);
    if (sub == u"build")
        return Build(args.mid(1), out, err);
    if (sub == u"dump")
        return Dump(args.mid(1), out, err);
    if (sub == u"make")
        return Make(args.mid(1), out, err);
    return Usage(err);
}

int RunReviewCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunReviewCommand(args, out, err);
}
