/*
 * Prints a profile's results as CSV on the output stream and reports unreadable entries on err.
 * The profile is opened through TDynamicSettings and loaded into TResults. Each entry is checked
 * with Readable() before ResultsCsv formats the list, which can be limited to one course.
 */
#include "ResultsCommand.h"

#include "DynamicSettings.h"
#include "ResultsCsv.h"
#include "ToolSupport.h"
#include "UResults.h"

#include <QFileInfo>

using kvtool::TakeOption;

int RunResultsCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString course = TakeOption(args, QStringLiteral("--course"), &bad);
    // Any leftover word starting with a dash, such as an unknown option, is refused as the file
    // name.
    if (bad || args.size() != 1 || args.first().startsWith(u'-')) {
        err << "usage: kvtool results FILE.usr [--course ID]\n";
        return 2;
    }
    const QString file = args.first();
    if (const int r = kvtool::CheckInputFile(file, err); r != kvtool::ExitOk)
        return r;
    // Read-only, others may go on writing; the file is released once read.
    kv::TDynamicSettings profile;
    // Both opening and loading must report 1.
    if (profile.SetFileSettings(file, -4) != 1 || profile.LoadSetting() != 1) {
        err << "kvtool: " << file << " cannot be read as a profile\n";
        return kvtool::ExitFindings;
    }
    kv::TResults results;
    results.Load(profile);
    int damaged = 0;
    // Damaged entries do not stop the export. The CSV is still written, and only the exit code
    // becomes 1.
    for (const auto &r : results.ResultList)
        if (!r->Readable()) {
            err << "kvtool: entry Re" << r->UniqueID << " cannot be read (" << r->LoadStatus << ")\n";
            ++damaged;
        }
    out << QString::fromUtf8(kv::ResultsCsv(results, course));
    out.flush();
    return damaged ? 1 : 0;
}

int RunResultsCommand(const QStringList &args)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    QTextStream err(stderr);
    return RunResultsCommand(args, out, err);
}
