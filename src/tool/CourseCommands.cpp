/*
 * Runs two kvtool commands. The course command has three forms: dump prints a course as JSON, save
 * reads a course file and writes it to another, and edit applies edits through a CourseDocument
 * before writing. The catalogue command counts lessons, exercises and drills of the installation's
 * courses. The JSON follows the course's tree: CourseToJson lists chapters through LessonJson,
 * each exercise through ExerciseJson and each event loader through DrillJson. Each command takes
 * --home and --layout out of its arguments and sets up the tool environment before any course is
 * read, and the overloads without streams write to stdout and stderr.
 */
#include "CourseCommands.h"
#include "CourseEditCommand.h"

#include "Catalogue.h"
#include "Contents.h"
#include "CourseDocument.h"
#include "CourseEnv.h"
#include "DynamicSettings.h"
#include "KeyDataExt.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "ToolSupport.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <variant>
#include <vector>

namespace {

using kvtool::Json;
using kvtool::ToolEnvironment;
using kvtool::Installation;
using kvtool::InstallationFolders;
using kvtool::HomeFolder;
using kvtool::TakeOption;

// Puts the event string as read next to the text of WrittenLine, so the output shows both;
// "active" is the negation of nonactive.
Json DrillJson(const kv::TEventLoader &d)
{
    const QString &asRead = d.EventString;
    const QString written = d.WrittenLine();
    return Json::Object{
        {QStringLiteral("number"), d.EventNumber},
        {QStringLiteral("selector"), d.eventKeyboard},
        {QStringLiteral("type"), d.EventType},
        {QStringLiteral("fields"), Json::List(d.RowList())},
        {QStringLiteral("seconds"), d.VDuration},
        {QStringLiteral("ratio"), d.VDurationRatio},
        {QStringLiteral("active"), !d.nonactive},
        {QStringLiteral("dataFile"), d.DataFileName},
        {QStringLiteral("line"), asRead},
        {QStringLiteral("written"), written},
        {QStringLiteral("keyLevel"), d.KeyLevel},
        {QStringLiteral("hasGoals"), d.HasGoals()},
    };
}

// The "title" key takes ExerciseType, and the drills are the exercise's event loaders in their
// order.
Json ExerciseJson(kv::TExercise &e)
{
    Json::Array drills;
    for (const auto &d : e.EventLoaders)
        drills.push_back(DrillJson(*d));
    return Json::Object{
        {QStringLiteral("number"), e.ExerciseNumber},
        {QStringLiteral("title"), e.ExerciseType},
        {QStringLiteral("notes"), e.Notes},
        {QStringLiteral("minutes"), e.VDuration},
        {QStringLiteral("ratio"), e.VDurationRatio},
        {QStringLiteral("keyLevel"), e.VKeyLevel},
        {QStringLiteral("drills"), std::move(drills)},
        {QStringLiteral("keyLevelLines"), Json::List(e.KeyLevelList)},
    };
}

// A lesson in the JSON is a chapter of the course, with its exercises in their order.
Json LessonJson(kv::TChapter &c)
{
    Json::Array exercises;
    for (const auto &e : c.Exercises)
        exercises.push_back(ExerciseJson(*e));
    return Json::Object{
        {QStringLiteral("number"), c.ChapterNumber},
        {QStringLiteral("title"), c.Title},
        {QStringLiteral("extraDescription"), c.ExtraDescr},
        {QStringLiteral("picture"), c.PictureFile},
        {QStringLiteral("hideExercises"), c.hideexercises},
        {QStringLiteral("minutes"), c.VDuration},
        {QStringLiteral("practiseTime"), c.PractiseTime},
        {QStringLiteral("newKeys"), c.mynewkeys},
        {QStringLiteral("keyLevelLines"), Json::List(c.KeyLevelDataList)},
        {QStringLiteral("exercises"), std::move(exercises)},
    };
}

// Returns the drill count and leaves the exercise count in *exercises: exercises come from each
// chapter's ExerciseItems, drills from NumberOfEvents summed over the chapter's Exercises. Two
// chapters whose exercises have 2, 3 and 4 events give 9 drills.
int CountDrills(const kv::TContents &c, int *exercises)
{
    int drills = 0;
    *exercises = 0;
    for (const auto &ch : c.Chapters) {
        *exercises += ch->ExerciseItems();
        for (const auto &e : ch->Exercises)
            drills += e->NumberOfEvents();
    }
    return drills;
}

}  // namespace

QString CourseToJson(kv::TContents &c)
{
    Json::Array lessons;
    for (const auto &ch : c.Chapters)
        lessons.push_back(LessonJson(*ch));
    // The encoding is spelled "codepage" for CodePage, "utf-8" for Utf8 and "utf-16" for any other
    // value; durationChoices and accuracyGoals go through Json::OptionalList.
    const Json root = Json::Object{
        {QStringLiteral("id"), c.VCourseID},
        {QStringLiteral("name"), c.Name},
        {QStringLiteral("description"), c.Description},
        {QStringLiteral("language"), c.lang},
        {QStringLiteral("keyboard"), c.vKeyboardLayout},
        {QStringLiteral("alternateKeyboards"), c.alternateKeyboards},
        {QStringLiteral("keyboardBase"), c.KeyboardBase},
        {QStringLiteral("wizard"), c.vWizardName},
        {QStringLiteral("shortName"), c.aiccname},
        {QStringLiteral("goalInfo"), c.goalinfo},
        {QStringLiteral("loadIcr"), c.loadicr},
        {QStringLiteral("icon"), c.crs_icon},
        {QStringLiteral("customCourse"), c.custom_course},
        {QStringLiteral("noSemicolonReplacement"), c.nosemicolonReplacement},
        {QStringLiteral("defaultDuration"), c.DefaultDuration},
        {QStringLiteral("staticDurationSystem"), c.staticDurationsystem},
        {QStringLiteral("staticDefaultDuration"), c.staticDefaultduration},
        {QStringLiteral("durationChoices"), Json::OptionalList(c.DurationChoices)},
        {QStringLiteral("accuracyGoals"), Json::OptionalList(c.accuracygoals)},
        {QStringLiteral("eventDurationMargin"), c.EventDurationMargin},
        {QStringLiteral("dynamicDurationMargin"), c.DynamicDurationMargin},
        {QStringLiteral("newKeysLoops"), c.newkeysloops},
        {QStringLiteral("wordLoop"), c.wordloop},
        {QStringLiteral("wordMaxLoop"), c.wordmaxloop},
        {QStringLiteral("speedbarMaxDefault"), c.speedbar_maxdef},
        {QStringLiteral("accuracybarMinDefault"), c.accuracybar_mindef},
        {QStringLiteral("practiseTime"), c.PractiseTime},
        {QStringLiteral("encoding"), c.FileEncoding == kv::TextEncoding::CodePage ? QStringLiteral("codepage")
                                     : c.FileEncoding == kv::TextEncoding::Utf8   ? QStringLiteral("utf-8")
                                                                                   : QStringLiteral("utf-16")},
        {QStringLiteral("crypted"), c.FileCrypted},
        {QStringLiteral("lessons"), std::move(lessons)},
    };
    return kvtool::JsonText(root);
}

int RunCourseCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = TakeOption(args, QStringLiteral("--home"), &bad);
    const QString layout = TakeOption(args, QStringLiteral("--layout"), &bad);
    // value(0) gives an empty string when no argument is left, which falls through to the usage
    // text.
    const QString sub = args.value(0);
    // dump takes FILE alone, save takes IN and OUT, and edit takes IN, OUT and at least one edit
    // argument; in all three, args[1] is the course read and args[2] the file written.
    if (bad || !((sub == u"dump" && args.size() == 2) || (sub == u"save" && args.size() == 3) ||
                 (sub == u"edit" && args.size() > 3))) {
        err << "usage: kvtool course dump FILE [--home DIR] [--layout NAME.kbd]\n"
               "       kvtool course save IN OUT [--home DIR] [--layout NAME.kbd]\n"
            << kCourseEditUsage;
        return 2;
    }
    const Installation inst = InstallationFolders(HomeFolder(home));
    ToolEnvironment tool;
    // Unlike catalogue, no CheckInstallation runs first here; Setup's own result decides whether
    // the command goes on.
    if (const int r = tool.Setup(inst, layout, err); r != kvtool::ExitOk)
        return r;

    std::unique_ptr<kv::TContents> course;
    if (const int r = kvtool::ReadCourseArgument(args[1], &course, err); r != kvtool::ExitOk)
        return r;
    if (sub == u"dump") {
        out << CourseToJson(*course);
        out.flush();
        return 0;
    }
    if (sub == u"edit") {
        kv::CourseDocument doc(*course);
        // The document works on the loaded course, which is the one saved below. A result of 2 is
        // a usage error and prints the edit usage; any other nonzero result ends the command with
        // nothing written.
        if (const int r = ApplyCourseEdits(doc, args.mid(3), err); r != 0) {
            if (r == 2)
                err << "usage:\n" << kCourseEditUsage;
            return r;
        }
    }
    // save and a successful edit both end here; a nonzero SaveToFile result is reported with
    // LastSaveError through WriteFailed.
    if (course->SaveToFile(args[2]) != 0)
        return kvtool::WriteFailed(args[2], course->LastSaveError, err);
    return kvtool::ExitOk;
}

int RunCourseCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCourseCommand(args, out, err);
}

int RunCatalogueCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = TakeOption(args, QStringLiteral("--home"), &bad);
    const QString layout = TakeOption(args, QStringLiteral("--layout"), &bad);
    if (bad || !args.isEmpty()) {
        err << "usage: kvtool catalogue [--home DIR] [--layout NAME.kbd]\n";
        return 2;
    }
    const Installation inst = InstallationFolders(HomeFolder(home));
    // The installation is checked before setup, and its course folder must exist too before any
    // course is read.
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    ToolEnvironment tool;
    if (const int r = tool.Setup(inst, layout, err); r != kvtool::ExitOk)
        return r;

    if (!QFileInfo(inst.courses).isDir()) {
        err << "kvtool: the installation has no course folder " << inst.courses << "\n";
        return kvtool::ExitUsage;
    }
    // Course by course: a line as soon as a course is read, and nothing kept of it after.
    std::vector<kv::TCourseCatalogue::Failure> failures;
    // The totals are qint64, while each course's own counts are int.
    qint64 courses = 0, lessons = 0, exercises = 0, drills = 0;
    // A nonzero status is kept with the file name and that course is skipped; a course that was
    // read is printed as a tab-separated line of file name, course ID, lessons, exercises and
    // drills, and added to the totals.
    kv::TCourseCatalogue::ForEachCourse(
        inst.courses, 0, -1, [&](const QString &name, int status, std::unique_ptr<kv::TContents> &c) {
            if (status != 0) {
                failures.push_back({name, status});
                return;
            }
            int ex = 0;
            const int dr = CountDrills(*c, &ex);
            out << c->PureFileName << '\t' << c->VCourseID << '\t' << c->Chapters.size() << '\t' << ex << '\t' << dr
                << '\n';
            ++courses;
            lessons += qint64(c->Chapters.size());
            exercises += ex;
            drills += dr;
        });
    // The total line counts only the courses that were read; the failures follow on the error
    // stream after the output is flushed.
    out << "total\t" << courses << '\t' << lessons << '\t' << exercises << '\t' << drills << '\n';
    out.flush();
    for (const auto &f : failures)
        err << "kvtool: cannot read " << f.fileName << " (" << f.status << ")\n";
    // Any unreadable course gives exit code 1 even though the totals were printed.
    return failures.empty() ? 0 : 1;
}

int RunCatalogueCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCatalogueCommand(args, out, err);
}
