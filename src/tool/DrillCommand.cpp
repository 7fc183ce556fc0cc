/*
 * Applies the drill page's edits to one drill of a course file, or turns that drill into one with
 * an editable text file. RunDrillCommand strips every option from a copy of the arguments and
 * rejects combinations that do not fit. It then sets up the tool environment, reads the course and
 * finds the drill by its 1-based place. From there it either hands off to MakeEditable, or applies
 * every requested change as a single EditDrill on a CourseDocument. In the edit case it prints a
 * JSON report of the drill before and after and saves the course when --save is given. Refused
 * edits keep only the first reason and give exit 1 after the report.
 */
#include "DrillCommand.h"
#include "ToolSupport.h"

#include "Contents.h"
#include "CourseDocument.h"
#include "CourseEnv.h"
#include "DrillEdit.h"
#include "DrillTables.h"
#include "Builder.h"
#include "Clock.h"
#include "CourseKeyboard.h"
#include "EditableDrill.h"
#include "KeyLevels.h"
#include "RunMeasure.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "KeyDataExt.h"
#include "PathResolver.h"
#include "PrgSetup.h"

#include <QDir>

#include <QFileInfo>

#include <optional>

using kvtool::HomeFolder;
using kvtool::Json;
using kvtool::JsonText;
using kvtool::TakeOption;

namespace {

// Printed for every usage error, including an --intro value that is not recognised.
const char kUsage[] =
    "usage: kvtool drill FILE.cnt L.E.D [--type KEYWORD] [--layout SELECTOR] [--minutes N]\n"
    "                    [--goal FIELD=VALUE]... [--objective INDEX]\n"
    "                    [--intro enter|space|newkeys|keys=TEXT] [--press|--show] [--title TEXT]\n"
    "                    [--save OUT] [--home DIR] [--keyboard NAME.kbd]\n"
    "       kvtool drill FILE.cnt L.E.D --make-editable [--seed N] [--save OUT] [--home DIR]\n"
    "                    [--keyboard NAME.kbd]\n"
    "  --make-editable: one sample of the drill's generated or inline text; with --save the text\n"
    "  file is written beside OUT and field 4 names it there.\n";

// Gives the word used for the text-file state in the JSON report; a value outside the switch gives
// an empty string.
QString StateName(kv::DrillTextState s)
{
    switch (s) {
    case kv::DrillTextState::NoFile: return QStringLiteral("none");
    case kv::DrillTextState::Exists: return QStringLiteral("exists");
    case kv::DrillTextState::Missing: return QStringLiteral("missing");
    case kv::DrillTextState::Outside: return QStringLiteral("outside");
    }
    return {};
}

// Every value of an option that may be given more than once.
QStringList TakeEvery(QStringList &args, const QString &name, bool *bad)
{
    QStringList values;
    // i advances only when nothing was removed, because removing shifts the later words down.
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] != name) {
            ++i;
        } else if (i + 1 >= args.size()) {
            *bad = true;
            // A trailing name with no value sets *bad and is removed alone.
            args.remove(i);
        } else {
            values.append(args[i + 1]);
            // Name and value are both removed: [x, --goal, 11=5, --goal, 12=3] yields [11=5, 12=3]
            // and leaves [x].
            args.remove(i, 2);
        }
    }
    return values;
}

// --make-editable: the text and the file's name; with OUT, the file written beside it and the
// course saved there naming it.
int MakeEditable(kv::TContents &course, kv::TEventLoader &drill, const kv::CoursePath &path, kv::DrillEditContext ctx,
                 kvtool::ToolEnvironment &tool, const QString &place, const QString &save, std::optional<uint> seed,
                 QTextStream &out, QTextStream &err)
{
    std::optional<kv::SeededRandom> seeded;
    if (seed)
        seeded.emplace(*seed);
    // With --seed, a seeded generator replaces the global random source so the sample can be
    // repeated. RandomScope restores the previous source on every return path, and does nothing
    // when no seed was given.
    struct RandomScope {
        bool set;
        kv::IRandom *old;
        ~RandomScope()
        {
            if (set)
                kv::SetRandom(old);
        }
    } randomScope{seeded.has_value(), seeded ? kv::SetRandom(&*seeded) : nullptr};

    kv::RunDrillEnvironment env;
    env.crsPath = ctx.courseFolder;
    env.keyData = tool.KeyData();
    env.course = &course;
    // The levels are computed once and captured by value in the studiedKeys callback below.
    const QStringList levels = kv::RunKeyLevels(course, tool.KeyData()).levels;
    // The generator receives a lambda that builds its revision source from the tool's key data,
    // the course folder, the course's wizard name and the policy's DefaultWizard.
    kv::TRevisionKeySequenceGenerator generator([&] {
        kv::TRevisionSource src;
        src.keyData = tool.KeyData().get();
        src.courseFolder = ctx.courseFolder;
        src.courseWizard = course.vWizardName;
        src.policyDefaultWizard = tool.PolicyText(QStringLiteral("DefaultWizard"));
        src.studiedKeys = [levels](int level) { return kv::StudiedKeysOf(levels, level); };
        return src;
    });

    // Read before any change, so the report still shows the old field 4 after the drill is made
    // editable.
    const QString oldField4 = drill.Field(4);
    kv::MadeEditable made;
    bool ok = false;
    bool written = false;
    std::unique_ptr<kv::CourseDocument> doc;
    if (save.isEmpty()) {
        // Only shown: nothing is written.
        const kv::EditableText text = kv::MakeEditableText(drill, env, generator);
        ok = text.ok;
        made.lines = text.lines;
        made.error = text.refused;
        made.reported = text.reported;
        if (ok) {
            made.fileName = kv::EditableFileName(drill, ctx);
            made.newField4 = kv::EditableField4(drill, made.fileName);
        }
    } else {
        // The review data and the layout are the course's; the new file goes where the course is
        // saved.
        ctx.courseFolder = QFileInfo(save).absolutePath();
        ctx.installFolder = ctx.courseFolder;
        // MakeDrillEditable works through this document, so its change can be undone below if the
        // course cannot be saved.
        doc = std::make_unique<kv::CourseDocument>(course);
        made = kv::MakeDrillEditable(*doc, path, ctx, env, generator);
        ok = made.done;
        // Only the --save path writes anything; without it, written stays false.
        written = made.done;
    }
    // The report is printed on failure too; newField4 falls back to the old field when nothing was
    // made.
    out << JsonText(Json::Object{
        {QStringLiteral("drill"), place},
        {QStringLiteral("made"), ok},
        {QStringLiteral("written"), written},
        {QStringLiteral("text"), made.lines.join(u'\n')},
        {QStringLiteral("file"), made.fileName},
        {QStringLiteral("oldField4"), oldField4},
        {QStringLiteral("newField4"), ok ? made.newField4 : oldField4},
        {QStringLiteral("error"), made.error},
    });
    out.flush();
    if (!ok) {
        // A reported failure is on stderr already.
        if (!made.error.isEmpty() && !made.reported)
            err << "kvtool: " << made.error << "\n";
        return kvtool::ExitFindings;
    }
    // doc is set only with --save, so a run that only shows the text never writes the course.
    if (doc && course.SaveToFile(save) != 0) {
        err << "kvtool: cannot write " << save << ": " << course.LastSaveError << "\n";
        // The course does not name it: the new file goes again.
        doc->UndoStack().undo();
        return kvtool::ExitFindings;
    }
    return kvtool::ExitOk;
}

}  // namespace

int RunDrillCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    // Options are taken out of the copy one by one, so the words left should be exactly FILE and
    // PLACE.
    const QString home = TakeOption(args, QStringLiteral("--home"), &bad);
    const QString keyboard = TakeOption(args, QStringLiteral("--keyboard"), &bad);
    const QString type = TakeOption(args, QStringLiteral("--type"), &bad);
    const QString layout = TakeOption(args, QStringLiteral("--layout"), &bad);
    const QString minutes = TakeOption(args, QStringLiteral("--minutes"), &bad);
    const QStringList goals = TakeEvery(args, QStringLiteral("--goal"), &bad);
    const QString objective = TakeOption(args, QStringLiteral("--objective"), &bad);
    const QString intro = TakeOption(args, QStringLiteral("--intro"), &bad);
    const QString title = TakeOption(args, QStringLiteral("--title"), &bad);
    // Checked on the original words, so --title "" still counts as given even though title is
    // empty.
    const bool hasTitle = argsIn.contains(QStringLiteral("--title"));
    const QString save = TakeOption(args, QStringLiteral("--save"), &bad);
    const bool press = kvtool::TakeFlag(args, QStringLiteral("--press"));
    const bool show = kvtool::TakeFlag(args, QStringLiteral("--show"));
    const bool makeEditable = kvtool::TakeFlag(args, QStringLiteral("--make-editable"));
    const QString seedText = TakeOption(args, QStringLiteral("--seed"), &bad);
    bool seedOk = true;
    // Without --seed, seed is 0 and seedOk stays true; a seed that is not a number sets seedOk
    // false.
    const uint seed = seedText.isEmpty() ? 0 : seedText.toUInt(&seedOk);
    const auto place = kvtool::ParseDrillPlace(args.value(1));
    const bool numbers = place.has_value();
    // Without a valid place all three numbers are 0; the usage check below returns before they are
    // used.
    const auto [lesson, exercise, drillNo] = place.value_or(std::array<int, 3>{});
    // -1 means not given; a given name that yields a negative index is rejected as usage below.
    const int typeIndex = type.isEmpty() ? -1 : kv::EventTypeIndex(type);
    const int layoutIndex = layout.isEmpty() ? -1 : kv::DrillLayoutIndex(layout.toUpper());
    // Bad usage includes stray words, --press together with --show, --seed without
    // --make-editable, and any drill-edit option combined with --make-editable.
    if (bad || args.size() != 2 || !numbers || (press && show) || (!type.isEmpty() && typeIndex < 0) ||
        (!layout.isEmpty() && layoutIndex < 0) || !seedOk || (!seedText.isEmpty() && !makeEditable) ||
        (makeEditable && (!type.isEmpty() || !layout.isEmpty() || !minutes.isEmpty() || !goals.isEmpty() ||
                          !objective.isEmpty() || !intro.isEmpty() || press || show || hasTitle))) {
        err << kUsage;
        return 2;
    }

    const QString installFolder = HomeFolder(home);
    // The same environment as the other commands: a fresh user, the policy and the layout
    // given (else the policy's, else qwerty.kbd), which decide whether a drill runs.
    kvtool::ToolEnvironment tool;
    // A nonzero code from Setup becomes the exit code.
    if (const int r = tool.Setup(kvtool::InstallationFolders(installFolder), keyboard, err); r != kvtool::ExitOk)
        return r;
    std::unique_ptr<kv::TContents> course;
    if (const int r = kvtool::ReadCourseArgument(args[0], &course, err); r != kvtool::ExitOk)
        return r;
    kv::TEventLoader *drill = nullptr;
    // Each level is range-checked before indexing: 2.1.5 in an exercise with 4 drills finds
    // nothing and exits 2.
    if (lesson >= 1 && lesson <= int(course->Chapters.size())) {
        const auto &exs = course->Chapters[lesson - 1]->Exercises;
        if (exercise >= 1 && exercise <= int(exs.size()) && drillNo >= 1 &&
            drillNo <= exs[exercise - 1]->NumberOfEvents())
            drill = exs[exercise - 1]->EventLoaders[drillNo - 1].get();
    }
    if (!drill) {
        err << "kvtool: no drill " << args[1] << " in " << args[0] << "\n";
        return 2;
    }
    // A drill without a parent is given its exercise before anything else uses it.
    if (!drill->Parent)
        drill->Parent = course->Chapters[lesson - 1]->Exercises[exercise - 1].get();

    kv::DrillEditContext ctx;
    ctx.courseFolder = QFileInfo(args[0]).absolutePath();
    // The install folder is kept only when the course lies inside it; otherwise the course folder
    // takes its place.
    ctx.installFolder = kv::PathResolver::IsInside(installFolder, ctx.courseFolder) ? installFolder : ctx.courseFolder;
    ctx.courseId = course->VCourseID;
    ctx.materialBase = tool.materialBase;
    ctx.languageId = tool.keyboardLanguageId;
    ctx.alternativeKeyboard = tool.alternativeKeyboard;
    // A text file name is taken when DrillsUsingTextFile, called with this drill, returns any
    // entries.
    ctx.nameTaken = [&](const QString &name) { return !kv::DrillsUsingTextFile(*course, name, drill).isEmpty(); };

    // Places are shifted to 0-based for the document path.
    if (makeEditable)
        return MakeEditable(*course, *drill, {lesson - 1, exercise - 1, drillNo - 1}, ctx, tool, args[1], save,
                            seedText.isEmpty() ? std::nullopt : std::optional<uint>(seed), out, err);

    // The drill's written line is kept so the report can show it before and after the edit.
    const QString before = drill->WrittenLine();
    // --intro is checked only here, after the course is read, but a bad value still exits 2 with
    // the usage.
    if (!intro.isEmpty() && intro != u"enter" && intro != u"space" && intro != u"newkeys" &&
        !intro.startsWith(u"keys=")) {
        err << kUsage;
        return 2;
    }
    QString refused;
    // Only the first reason is kept, and the edits after it still run.
    auto refuse = [&](const QString &why) {
        if (refused.isEmpty())
            refused = why;
    };
    // One edit of the course's document, as the drill page makes it.
    kv::CourseDocument doc(*course);
    // Every change goes into one EditDrill call titled "Edit Drill"; changed is whatever the
    // lambda returns.
    const bool changed = doc.EditDrill({lesson - 1, exercise - 1, drillNo - 1}, QStringLiteral("Edit Drill"),
                                       [&](kv::TEventLoader &d) {
        bool changed = false;
        if (typeIndex >= 0)
            changed |= kv::ChangeDrillType(d, typeIndex, ctx).changed;
        if (layoutIndex >= 0)
            changed |= kv::SetDrillCondition(d, layoutIndex, ctx);
        // Tested on the original words, so an empty --minutes value still reaches
        // SetDrillDuration.
        if (argsIn.contains(QStringLiteral("--minutes"))) {
            QString why;
            // A false result with no reason means nothing changed and does not count as a refusal.
            if (kv::SetDrillDuration(d, minutes, &why))
                changed = true;
            else if (!why.isEmpty())
                refuse(why);
        }
        for (const QString &g : goals) {
            bool ok = false;
            const int field = g.section(u'=', 0, 0).toInt(&ok);
            // The value is everything after the first '=': 12=80 sets field 12 to 80. Both "20=5"
            // and a bare "12" are refused, and the other goals still apply.
            if (!ok || !g.contains(u'=') || field < 11 || field > 16)
                refuse(QStringLiteral("A goal is FIELD=VALUE with FIELD from 11 to 16: ") + g);
            else
                changed |= kv::SetDrillGoal(d, field, g.section(u'=', 1));
        }
        if (!objective.isEmpty()) {
            bool ok = false;
            const int index = objective.toInt(&ok);
            // Negative or non-numeric indexes are refused here; any upper bound is left to
            // SetDrillObjective.
            if (!ok || index < 0)
                refuse(QStringLiteral("The objective is a list index from 0: ") + objective);
            else
                changed |= kv::SetDrillObjective(d, index);
        }
        if (!intro.isEmpty() || press || show) {
            // On any other drill type, all key-introduction options are refused together.
            if (d.EventType != u"KEYINTRO") {
                refuse(QStringLiteral("Key introduction options need a KEYINTRO drill."));
            } else {
                // Starts from the drill's current options, so only the ones given change.
                kv::KeyIntroOptions o = kv::ReadKeyIntro(d);
                if (intro == u"enter")
                    o.keys = kv::IntroKeys::Enter;
                else if (intro == u"space")
                    o.keys = kv::IntroKeys::Space;
                else if (intro == u"newkeys")
                    o.keys = kv::IntroKeys::NewKeys;
                else if (intro.startsWith(u"keys=")) {
                    o.keys = kv::IntroKeys::Other;
                    // Drops the 5 characters of "keys=": keys=asdf gives asdf.
                    o.otherKeys = intro.mid(5);
                }
                // --press sets press to true and --show sets it to false; with neither, the stored
                // value stays.
                if (press || show)
                    o.press = press;
                changed |= kv::SetKeyIntro(d, o);
            }
        }
        if (hasTitle) {
            QString why;
            if (kv::SetMessageTitle(d, title, &why))
                changed = true;
            else if (!why.isEmpty())
                refuse(why);
        }
        return changed;
    });

    // Planned after the edit, so the report shows the text file of the changed drill.
    const kv::DrillTextPlan text = kv::PlanDrillText(*drill, ctx);
    const QString after = drill->WrittenLine();
    // The report is printed before any refusal or save error is handled, so a caller sees the
    // result either way.
    out << JsonText(Json::Object{
        {QStringLiteral("drill"), args[1]},
        {QStringLiteral("before"), before},
        {QStringLiteral("after"), after},
        {QStringLiteral("changed"), changed},
        {QStringLiteral("type"), drill->EventType},
        {QStringLiteral("typeIndex"), kv::EventTypeIndex(drill->EventType)},
        {QStringLiteral("active"), !drill->nonactive},
        {QStringLiteral("fields"), Json::List(drill->RowList())},
        {QStringLiteral("textFile"), Json::Object{{QStringLiteral("state"), StateName(text.state)},
                                                  {QStringLiteral("name"), text.textFileName},
                                                  {QStringLiteral("alsoUsedBy"),
                                                   Json::List(kv::DrillsUsingTextFile(*course, text.textFileName, drill))}}},
    });
    out.flush();
    // A refusal returns 1 before the save, even if other edits changed the drill in memory.
    if (!refused.isEmpty()) {
        err << "kvtool: " << refused << "\n";
        return 1;
    }
    // Without --save, nothing is written.
    if (!save.isEmpty() && course->SaveToFile(save) != 0) {
        err << "kvtool: cannot write " << save << ": " << course->LastSaveError << "\n";
        return 1;
    }
    return 0;
}

// Uses the process's standard output and standard error.
int RunDrillCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunDrillCommand(args, out, err);
}
