/*
 * Handles "kvtool run": "--types" goes to the keyword listing, and any call without "--plan" goes
 * to the replay; the rest builds one drill's plan and prints it as JSON. The plan path parses the
 * options, reads the course, finds the drill by lesson, exercise and drill number, and loads a
 * layout into a PlanEnvironment. With a seeded random source and an error reporter that collects
 * into an array, it then builds the parameters, goals, durations and drill text. Both the random
 * source and the reporter are process-wide, so they are swapped in and put back around the work,
 * and every early return after SetRandom restores the old source by hand. For a pipe game,
 * --levels adds every requested level, each built from the same seed.
 */
#include "RunCommand.h"
#include "RunReplay.h"

#include "Chapter.h"
#include "Clock.h"
#include "Contents.h"
#include "DrillEnv.h"
#include "DrillParams.h"
#include "DrillText.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "KeyDataExt.h"
#include "PathResolver.h"
#include "PipeCore.h"
#include "PrgSetup.h"
#include "Services.h"
#include "StrUtils.h"
#include "ToolSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

using kvtool::HomeFolder;
using kvtool::Json;
using kvtool::JsonText;
using kvtool::TakeOption;

namespace {

// The drill's view of the installation: its course folder, the layout asked for and the
// settings given on the command line.
class PlanEnvironment : public kv::IDrillEnvironment {
public:
    QString CrsPath() const override { return crsPath; }
    // Names are lowercased on both read and write, so "GoalLevel" and "goallevel" reach the same
    // entry; a name never set gives def.
    int Setting(const QString &name, int def) const override { return settings.value(name.toLower(), def); }
    void SetSetting(const QString &name, int value) override { settings[name.toLower()] = value; }
    const kv::TKeyDataExt *KeyData() const override { return keyData.get(); }
    const kv::TContents *Course() const override { return course; }

    QString crsPath;
    QMap<QString, int> settings;
    // Stays empty when no layout loads; KeyData then returns null.
    std::shared_ptr<kv::TKeyDataExt> keyData;
    // Not owned; it points into the course read in RunRunCommand and is set only after that read
    // succeeds.
    const kv::TContents *course = nullptr;
};

// Lessons and exercises are matched by the numbers they carry, not by position, while drill is a
// 1-based index into the exercise's loaders. Example: 2.3.4 gives the fourth loader of the
// exercise numbered 3 in the chapter numbered 2. The first match wins; null when nothing matches
// or drill lies outside 1..NumberOfEvents.
const kv::TEventLoader *FindDrill(const kv::TContents &c, int lesson, int exercise, int drill)
{
    for (const auto &ch : c.Chapters)
        if (ch->ChapterNumber == lesson)
            for (const auto &ex : ch->ListExercises())
                if (ex->ExerciseNumber == exercise && drill >= 1 && drill <= ex->NumberOfEvents())
                    return ex->EventLoaders[drill - 1].get();
    return nullptr;
}

Json GoalsJson(const kv::DrillGoals &g)
{
    return Json::Object{
        {QStringLiteral("goalAccuParam"), g.GoalAccuParam},
        {QStringLiteral("goalSpeedMin"), g.GoalSpeedMin},
        {QStringLiteral("goalSpeedMed"), g.GoalSpeedMed},
        {QStringLiteral("goalSpeedMax"), g.GoalSpeedMax},
        {QStringLiteral("goalSpeedMed2"), g.GoalSpeedMed2},
        {QStringLiteral("objective"), g.Objective_ID},
        {QStringLiteral("goalLevel"), g.CurGoalLevel},
        {QStringLiteral("finalGoalAccu"), g.FinalGoalAccu},
        {QStringLiteral("goalAccu"), g.GoalAccu},
        {QStringLiteral("goalAccuMax"), g.GoalAccuMax},
        {QStringLiteral("accuLevels"), Json::Array{g.AccuLevel1, g.AccuLevel2, g.AccuLevel3}},
    };
}

// The pipe game's levels as built with the seed: the repaired keys, the gaps left, the
// validator's answer, whether an exhaustive search finds a route, and the board.
Json PipeLevelsJson(int from, int to, int seed, bool *allWinnable)
{
    // Each level gets a fresh generator with the same seed, so a level's board depends only on its
    // number and the seed, never on the levels built before it.
    Json::Array levels;
    for (int level = from; level <= to; ++level) {
        kv::SeededRandom random{quint32(seed)};
        // The seeded source is installed globally only around InitializeLevel and FindRoute, and
        // the previous one is back before the next level starts.
        kv::IRandom *old = kv::SetRandom(&random);
        kv::PipeCore core;
        core.InitializeLevel(level);
        const bool winnable = !core.FindRoute().empty();
        kv::SetRandom(old);
        *allWinnable = *allWinnable && winnable;
        levels.emplace_back(Json::Object{{QStringLiteral("level"), level},
                                         {QStringLiteral("levelKeys"), core.LevelKeys},
                                         {QStringLiteral("gaps"), core.Gaps()},
                                         {QStringLiteral("validated"), core.Validated},
                                         {QStringLiteral("winnable"), winnable},
                                         {QStringLiteral("speed"), core.WaterFlowSpeed},
                                         {QStringLiteral("grid"), Json::List(core.GridLines())}});
    }
    return levels;
}

}  // namespace

// Returns 0 when the plan is built with no reported errors and every requested pipe level is
// winnable, and 1 otherwise; usage mistakes give 2, and a failed course or layout read gives that
// helper's own code.
int RunRunCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    // Copied because the options are removed from the list as they are read.
    QStringList args = argsIn;
    // removeAll also strips repeats, and "--types" wins over every other word.
    if (args.removeAll(QStringLiteral("--types")) > 0)
        return RunTypesCommand(out);
    if (!args.contains(QStringLiteral("--plan")))
        return RunReplayCommand(args, out, err);
    bool bad = false;
    // Each option is taken out of args, so that after "--plan" is removed only FILE and L.E.D
    // remain for the size check below.
    const QString home = TakeOption(args, QStringLiteral("--home"), &bad);
    const QString layout = TakeOption(args, QStringLiteral("--layout"), &bad);
    const QString goalLevel = TakeOption(args, QStringLiteral("--goal-level"), &bad);
    const QString seed = TakeOption(args, QStringLiteral("--seed"), &bad);
    const QString levels = TakeOption(args, QStringLiteral("--levels"), &bad);
    const bool plan = args.removeAll(QStringLiteral("--plan")) > 0;
    // value(1) gives an empty string instead of reading past the end; a failed parse leaves refOk
    // false and all three numbers 0, which the usage check catches.
    const auto place = kvtool::ParseDrillPlace(args.value(1));
    const bool refOk = place.has_value();
    const auto [lesson, exercise, drill] = place.value_or(std::array<int, 3>{});
    int level = 0, seedValue = 1;
    if (!goalLevel.isEmpty() && (!kv::TryStrToInt(goalLevel, level) || level < 0))
        bad = true;
    if (!seed.isEmpty() && !kv::TryStrToInt(seed, seedValue))
        bad = true;
    int levelFrom = 0, levelTo = 0;
    // Accepts "A" or "A-B". For a single number, first and last are the same part, so "5" means 5
    // to 5. The limits are 1 ≤ A ≤ B ≤ 1000, so "3-2", "0-4", "1-2-3" and "5-1001" are usage
    // errors.
    if (!levels.isEmpty()) {
        const QStringList ends = levels.split(u'-');
        bad = bad || ends.size() > 2 || !kv::TryStrToInt(ends.first(), levelFrom)
              || !kv::TryStrToInt(ends.last(), levelTo) || levelFrom < 1 || levelTo < levelFrom || levelTo > 1000;
    }
    if (bad || !plan || args.size() != 2 || !refOk) {
        err << "usage: kvtool run FILE L.E.D --plan [--home DIR] [--layout NAME.kbd] [--goal-level N] [--seed N]"
               " [--levels A-B (a pipe game)]\n";
        return 2;
    }

    const kvtool::Installation inst = kvtool::InstallationFolders(HomeFolder(home));
    PlanEnvironment env;
    env.crsPath = inst.courses;
    // Installed before the course is read, so everything up to the text build draws from the seed
    // (default 1).
    kv::SeededRandom random{quint32(seedValue)};
    kv::IRandom *oldRandom = kv::SetRandom(&random);

    std::unique_ptr<kv::TContents> course;
    if (const int r = kvtool::ReadCourseArgument(args[0], &course, err); r != kvtool::ExitOk) {
        kv::SetRandom(oldRandom);
        return r;
    }
    const kv::TEventLoader *line = FindDrill(*course, lesson, exercise, drill);
    if (!line) {
        kv::SetRandom(oldRandom);
        err << "kvtool: no drill " << args[1] << " in " << args[0] << "\n";
        return 2;
    }
    // levelFrom is above 0 only when --levels was given, since every valid range starts at 1; the
    // type is compared case-insensitively.
    if (levelFrom > 0 && line->EventType.compare(QLatin1String("PIPEGAME"), Qt::CaseInsensitive) != 0) {
        kv::SetRandom(oldRandom);
        err << "kvtool: --levels is for a pipe game; " << args[1] << " is " << line->EventType << "\n";
        return 2;
    }
    // The layout asked for, else the course's own.
    const QString layoutName = layout.isEmpty() ? course->vKeyboardLayout : layout;
    // A name that does not end in ".kbd" is not loaded, which leaves keyData empty.
    if (layoutName.endsWith(QLatin1String(".kbd"), Qt::CaseInsensitive)) {
        // An existing file is used as given; otherwise the name is looked up in the installation's
        // keyboards folder.
        QString path = QFileInfo(layoutName).isFile() ? layoutName : QString();
        if (path.isEmpty())
            kv::PathResolver::Find(inst.keyboards, layoutName, &path);
        int result = 0;
        if (!path.isEmpty())
            env.keyData = kv::LoadKeyData(path, &result);
        // Only result 1 with data counts as loaded. Anything else drops the layout, and the plan
        // goes on without key data unless --layout asked for it.
        if (!env.keyData || result != 1) {
            env.keyData.reset();
            // An explicit layout's failure is an error: usage when nothing was found, findings
            // when a found file would not load.
            if (!layout.isEmpty()) {
                kv::SetRandom(oldRandom);
                if (path.isEmpty()) {
                    err << "kvtool: the layout " << layout << " is neither a file nor in " << inst.keyboards << "\n";
                    return kvtool::ExitUsage;
                }
                err << "kvtool: the layout " << path << " cannot be loaded; check the file\n";
                return kvtool::ExitFindings;
            }
        }
    }
    env.course = course.get();
    // Stored as the per-course setting "<course ID>.GoalLevel", lowercased by SetSetting, so code
    // reading env sees the level from --goal-level (0 when absent).
    env.SetSetting(course->VCourseID + QStringLiteral(".GoalLevel"), level);

    // Errors of the text sources are part of the plan, not boxes.
    Json::Array errors;
    const kv::ErrorReporterHooks oldReporter = kv::CurrentErrorReporter();
    // Both hooks append to errors and hand the code back unchanged; the second form records its
    // number as the text.
    kv::SetErrorReporter(
        [&errors](int code, const QString &detail) {
            errors.push_back(Json::Object{{QStringLiteral("code"), code}, {QStringLiteral("text"), detail}});
            return code;
        },
        [&errors](int code, int second) {
            errors.push_back(Json::Object{{QStringLiteral("code"), code}, {QStringLiteral("text"), QString::number(second)}});
            return code;
        });

    QStringList params = kv::BuildParamList(line->EventString);
    kv::ResolveGoalReferences(params, course.get());
    const kv::DrillGoals goals = kv::ComputeGoals(params, course->accuracygoals, level);
    const kv::DrillDurations d = kv::ComputeDurations(line->VDuration, line->dynamicduration,
                                                      course->DynamicDurationMargin, true);
    kv::DrillTextOptions options;
    options.autoloop = kv::RepeatsFileText(line->EventType);
    // The layout's semicolon replacement applies only when a layout loaded and the course does not
    // switch replacement off.
    if (env.keyData && !course->nosemicolonReplacement)
        options.replacesemicolon = env.keyData->semicolonReplacement;
    // The fourth parameter is the text source; with fewer than four parameters the source is
    // empty.
    const QString source = params.size() > 3 ? params[3] : QString();
    const QString text = kv::MakeDrillText(source, QString(), env, options, params);
    // Reporter and random source are restored before the JSON is built; PipeLevelsJson installs
    // its own seeded sources.
    kv::SetErrorReporter(oldReporter.report, oldReporter.reportCode);
    kv::SetRandom(oldRandom);

    Json::Object root{
        {QStringLiteral("drill"), args[1]},
        {QStringLiteral("type"), line->EventType},
        {QStringLiteral("params"), Json::List(params)},
        {QStringLiteral("goals"), GoalsJson(goals)},
        {QStringLiteral("goalsInForce"), goals.GoalSystem},
        {QStringLiteral("duration"), d.VDuration},
        {QStringLiteral("minDuration"), d.MinDuration},
        {QStringLiteral("maxDurationDynamic"), d.maxDurationDynamic},
        {QStringLiteral("dynamicDuration"), line->dynamicduration},
        {QStringLiteral("duratstr"), d.duratstr},
        {QStringLiteral("textSource"), source},
        {QStringLiteral("text"), text},
        {QStringLiteral("errors"), std::move(errors)},
    };
    // errors is the last entry of root, so root.back() reads it after it was moved into the
    // object; a non-empty array makes the exit 1.
    const bool hadErrors = !std::get<Json::Array>(root.back().second.v).empty();
    bool allWinnable = true;
    if (levelFrom > 0)
        root.emplace_back(QStringLiteral("pipeLevels"), PipeLevelsJson(levelFrom, levelTo, seedValue, &allWinnable));
    out << JsonText(Json(std::move(root)));
    out.flush();
    return hadErrors || !allWinnable ? 1 : 0;
}

// Same command, writing to stdout and stderr.
int RunRunCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunRunCommand(args, out, err);
}
