/*
 * Converts a KTouch XML course or a GTypist script into a course file and prints what was written
 * as JSON. It checks the arguments and the input file, then looks up the installation's KVKeyb.ini
 * to map the source's layout. ImportCourse does the conversion, and its status picks the exit
 * code.
 */
#include "ImportCommand.h"

#include "CourseImport.h"
#include "PathResolver.h"
#include "ToolSupport.h"

#include <QFileInfo>

using kvtool::HomeFolder;
using kvtool::Json;
using kvtool::JsonText;
using kvtool::TakeOption;

int RunImportCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = TakeOption(args, QStringLiteral("--home"), &bad);
    // --force may appear anywhere and any number of times; every copy is removed before the word
    // count is checked.
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    const QString kind = args.value(0);
    if (bad || args.size() != 3 || (kind != u"ktouch" && kind != u"gtypist")) {
        err << "usage: kvtool import ktouch COURSE.xml OUT.cnt [--force] [--home DIR]\n"
               "       kvtool import gtypist SCRIPT.typ OUT.cnt [--force] [--home DIR]\n";
        return 2;
    }
    const QString in = args[1];
    // Made absolute so the report names the course by its full path.
    const QString target = QFileInfo(args[2]).absoluteFilePath();
    if (const int r = kvtool::CheckInputFile(in, err); r != kvtool::ExitOk)
        return r;
    // The layout list of the installation maps the source's layout to one of ours.
    QString keyb;
    // If KVKeyb.ini is not found, keyb stays empty and is passed on as it is.
    kv::PathResolver::Find(HomeFolder(home), u"KVKeyb.ini", &keyb);
    const kv::ImportResult r = kv::ImportCourse(kind == u"ktouch" ? kv::ImportFormat::KTouch : kv::ImportFormat::Gtypist,
                                                in, target, keyb, force);
    switch (r.status) {
    // An existing target without --force and a bad target are usage errors (2); unreadable input
    // or a failed write give 1.
    case kv::ImportResult::Exists:
        err << "kvtool: " << r.error << "; not replaced without --force\n";
        return 2;
    case kv::ImportResult::BadTarget:
        err << "kvtool: " << r.error << "\n";
        return 2;
    case kv::ImportResult::BadInput:
    case kv::ImportResult::WriteFailed:
        err << "kvtool: " << r.error << "\n";
        return 1;
    case kv::ImportResult::Written:
        break;
    }
    const Json::Object report = {
        {QStringLiteral("course"), target},
        {QStringLiteral("lessons"), r.lessons},
        {QStringLiteral("layout"), r.layoutFile.isEmpty() ? Json() : Json(r.layoutFile)},
        {QStringLiteral("texts"), Json::List(r.textFiles)},
        {QStringLiteral("unmapped"), Json::List(r.unmapped)},
    };
    out << JsonText(report);
    out.flush();
    // Unmapped items appear in the report and again on err, but the import still exits 0.
    for (const QString &u : r.unmapped)
        err << "kvtool: not mapped: " << u << "\n";
    return 0;
}

int RunImportCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunImportCommand(args, out, err);
}
