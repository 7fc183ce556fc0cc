/*
 * Runs a course, an exercise or a single drill as the editor preview would, headless and
 * repeatable. A fake clock serves as both clock and timer factory, a seeded random source replaces
 * the global one, dialogs are recorded instead of shown, and a RunPlayer feeds keys from a script.
 * RunReplayCommand parses the options and the script, checks the installation, reads the course,
 * loads its layout, opens the KVEditor profile and wires a CourseRun to all of these before
 * executing. Each finished drill calls ctx.onDrill, which appends a JSON record; after the run the
 * records, bookmark, studied time, boxes and save state are printed as one object. RunTypesCommand
 * reports which drill keywords the registry can run.
 */
#include "RunReplay.h"

#include "Analyzer.h"
#include "BookMark.h"
#include "Chapter.h"
#include "Clock.h"
#include "Contents.h"
#include "ProfileResultViews.h"
#include "CourseKeyboard.h"
#include "CourseRun.h"
#include "Dialogs.h"
#include "DrillFamilies.h"
#include "EventLdr.h"
#include "EventRun.h"
#include "GameDrills.h"
#include "Exercise.h"
#include "TopTen.h"
#include "KeyDataExt.h"
#include "LangRes.h"
#include "LessonRun.h"
#include "LessonViews.h"
#include "PrgSetup.h"
#include "ProfileRunUser.h"
#include "RunMeasure.h"
#include "RunPlayer.h"
#include "Services.h"
#include "StrUtils.h"
#include "ToolSupport.h"
#include "UBookForm.h"
#include "User.h"
#include "UserStatistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include <array>

using kvtool::Json;
using kvtool::JsonText;
using kvtool::TakeOption;

namespace {

// Boxes are answered, never shown: messages are noted, questions answered Yes (the top-ten
// lock's No).
class RecordingDialogs : public kv::IDialogs {
public:
    // Noted with caption and text only, since a message has no answer.
    void Message(const QString &caption, const QString &text, kv::DlgIcon) override
    {
        boxes.push_back(Json::Object{{QStringLiteral("caption"), caption}, {QStringLiteral("text"), text}});
    }
    // The startsWith match is tried only when kv::T(259) is non-empty, because an empty prefix
    // would match every text and turn every answer into No.
    int Question(const QString &caption, const QString &text, kv::DlgButtons, kv::DlgIcon) override
    {
        // Nobody waits for a top-ten list another program holds.
        const bool no = !kv::T(259).isEmpty() && text.startsWith(kv::T(259));
        boxes.push_back(Json::Object{{QStringLiteral("caption"), caption},
                                     {QStringLiteral("text"), text},
                                     {QStringLiteral("answer"), no ? QStringLiteral("no") : QStringLiteral("yes")}});
        return no ? kv::DlgNo : kv::DlgYes;
    }
    // File pickers return empty names and shell or program starts report failure, so nothing
    // outside the process is opened; sounds are dropped.
    QString OpenFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool ShellOpen(const QString &) override { return false; }
    bool StartProgram(const QString &, const QStringList &) override { return false; }
    void PlaySound(const QString &) override {}
    // Shared with the error-reporter hooks in RunReplayCommand, so boxes and reported errors come
    // out in one list, in the order they happened.
    Json::Array boxes;
};

// level is rounded to three decimals (1.23456 becomes 1.235). Extra values that are whole are
// written as integers, so 4.0 prints as 4 while 4.5 stays a double.
Json GameJson(const kv::TCustomGameEvent::Summary &g)
{
    Json::Object o{{QStringLiteral("score"), g.score},           {QStringLiteral("endedBy"), g.endedBy},
                   {QStringLiteral("gameMs"), g.gameMs},         {QStringLiteral("ticks"), g.ticks},
                   {QStringLiteral("level"), std::round(g.level * 1000) / 1000},
                   {QStringLiteral("lost"), g.lost},             {QStringLiteral("hits"), g.hits},
                   {QStringLiteral("wrongKeys"), g.wrongKeys},   {QStringLiteral("words"), g.words}};
    for (const auto &[name, value] : g.extra)
        o.emplace_back(name, value == std::floor(value) ? Json(qint64(value)) : Json(value));
    return o;
}

// The game's list after the run: as the top-ten view left it, else (no profile, so no view and
// no write) where the score would go.
Json TopTenJson(const kv::DrillRunReport &r, const kv::RunPlayer &player, const QString &dataFolder,
                const QString &playerName)
{
    kv::RunPlayer::TopTenSeen seen;
    if (player.topTen) {
        seen = *player.topTen;
    } else {
        // The list name comes from the drill kind registered for the keyword, or is the keyword
        // itself when none is registered.
        const kv::DrillKind *kind = kv::FindDrillKind(r.keyword);
        kv::TtopTen list(dataFolder);
        // Any retry request is answered no, so a list that cannot be read does not hold up the
        // run.
        list.AskRetry = [] { return false; };
        list.LoadTop10List(kind ? kind->topTenName.toString() : r.keyword);
        seen.file = list.Name;
        // Places the score in the loaded list only; the rows then show the list with this score in
        // it, at most ten of them.
        seen.place = list.addToTop10List(r.result.Score, playerName);
        for (int i = 0; i < list.MaxRecords && i < 10; ++i)
            seen.rows << list.TopTableList[size_t(i)].Name + u';' + QString::number(list.TopTableList[size_t(i)].Score);
    }
    Json::Array rows;
    for (const QString &row : seen.rows) {
        // The split is at the last ';', so a name containing ';' stays whole: "a;b;120" gives name
        // "a;b" and score 120.
        const qsizetype cut = row.lastIndexOf(u';');
        rows.emplace_back(Json::Object{{QStringLiteral("name"), row.left(cut)},
                                       {QStringLiteral("score"), row.mid(cut + 1).toLongLong()}});
    }
    // Only the file name is reported, not the folder it lives in.
    return Json::Object{{QStringLiteral("file"), QFileInfo(seen.file).fileName()},
                        {QStringLiteral("place"), seen.place},
                        {QStringLiteral("rows"), std::move(rows)},
                        {QStringLiteral("written"), seen.written}};
}

// "L", "L.E" or "L.E.D": one to three positive numbers.
Json DrillJson(const kv::DrillRunReport &r)
{
    // "unavailable" is derived: the drill did not run, was not skipped and is not one that runs
    // nothing. A skipped drill's record ends after these flags; result fields appear only when the
    // drill produced a result.
    Json::Object o{
        {QStringLiteral("place"), QStringLiteral("%1.%2.%3").arg(r.lesson).arg(r.exercise).arg(r.drill)},
        {QStringLiteral("keyword"), r.keyword},
        {QStringLiteral("ran"), r.ran},
        {QStringLiteral("unavailable"), !r.ran && !r.skipped && !r.none},
        {QStringLiteral("skipped"), r.skipped},
        {QStringLiteral("runsNothing"), r.none},
    };
    if (r.skipped)
        return o;
    o.emplace_back(QStringLiteral("closeResult"), r.closeResult);
    o.emplace_back(QStringLiteral("returned"), r.returned);
    if (r.hasResult) {
        const kv::TResultItem &i = r.result;
        o.emplace_back(QStringLiteral("result"),
                       Json::Object{{QStringLiteral("dataFormat"), i.DataFormat},
                                    {QStringLiteral("subType"), i.SubType},
                                    {QStringLiteral("duration"), i.Duration},
                                    {QStringLiteral("typingTime"), i.TypingTime},
                                    {QStringLiteral("grossSpeed"), i.GrossSpeed},
                                    {QStringLiteral("netSpeed"), i.NetSpeed},
                                    {QStringLiteral("accuracy"), i.Accuracy},
                                    {QStringLiteral("grossHits"), i.GrossHits},
                                    {QStringLiteral("errors"), i.Errors},
                                    {QStringLiteral("completed"), i.Completed},
                                    {QStringLiteral("passed"), i.Passed},
                                    {QStringLiteral("testName"), i.TestName}});
        // The result in the text form it takes as an entry.
        o.emplace_back(QStringLiteral("entry"), i.ToText());
        o.emplace_back(QStringLiteral("stored"), r.stored);
        o.emplace_back(QStringLiteral("checked"), r.checked);
    }
    return o;
}

}  // namespace

// Registers the same drills as a run does, then reports each listed keyword, in list order, as
// "runs" or "unavailable"; keywords outside the list are not reported. Always returns 0.
int RunTypesCommand(QTextStream &out)
{
    kv::DrillRegistry registry;
    kv::RegisterAllDrills(registry);
    kv::RegisterGameDrills(registry);
    static const char *const kKeywords[] = {
        "MESSAGE", "HTMLMESSAGE", "BUILDER", "KEYBOARD", "KEYBROW", "KEYBSENTENCE", "KEYBPARAGRAPH",
        "WORD", "TEXT", "EXAM", "EXAMINTERNAL", "EXAM2", "EASYEXAM", "TEST", "SENTENCE", "PARAGRAPH",
        "WORDTRIS", "CLOUDS", "CLOUDRACE", "BUBBLES", "PIPEGAME", "ABC", "KEY2", "WORD2", "SENTENCE2",
        "PARAGRAPH2", "TEXT2", "NEWKEYS", "KEYINTRO"};
    Json::Object o;
    for (const char *k : kKeywords)
        o.emplace_back(QString::fromLatin1(k),
                       registry.Has(QString::fromLatin1(k)) ? QStringLiteral("runs") : QStringLiteral("unavailable"));
    out << JsonText(Json(std::move(o)));
    out.flush();
    return 0;
}

// Returns ExitOk when the player noted no failures and the profile was saved exactly when --save
// had a profile to write, and ExitFindings otherwise. Usage errors give 2, and failed checks of
// the installation, course, layout or profile give their own codes.
int RunReplayCommand(QStringList args, QTextStream &out, QTextStream &err)
{
    bool bad = false;
    const QString home = TakeOption(args, QStringLiteral("--home"), &bad);
    const QString keys = TakeOption(args, QStringLiteral("--keys"), &bad);
    const QString seed = TakeOption(args, QStringLiteral("--seed"), &bad);
    const bool save = args.removeAll(QStringLiteral("--save")) > 0;
    // A place is parsed only when exactly COURSE and the place remain after the options; any extra
    // word leaves it unset and gives usage.
    const auto place = args.size() == 2 ? kvtool::ParsePlace(args[1]) : std::nullopt;
    int seedValue = 1;
    if (!seed.isEmpty() && !kv::TryStrToInt(seed, seedValue))
        bad = true;
    if (bad || !place) {
        err << "usage: kvtool run COURSE.cnt L[.E[.D]] [--home DIR] [--keys FILE|-] [--save] [--seed N]\n"
               "       kvtool run COURSE.cnt L.E.D --plan ...\n       kvtool run --types\n";
        return 2;
    }
    QString script;
    // "--keys -" reads the script from stdin. Without --keys the script stays empty and still goes
    // through ParsePlayerScript.
    if (!keys.isEmpty()) {
        QFile f;
        const bool open = keys == u"-" ? f.open(stdin, QIODevice::ReadOnly) : (f.setFileName(keys), f.open(QIODevice::ReadOnly));
        // On an open failure CheckInputFile's code wins when it is not ExitOk; only otherwise is
        // the open error itself reported as findings.
        if (!open) {
            if (const int r = kvtool::CheckInputFile(keys, err); r != kvtool::ExitOk)
                return r;
            err << "kvtool: cannot read " << keys << ": " << f.errorString() << "\n";
            return kvtool::ExitFindings;
        }
        script = QString::fromUtf8(f.readAll());
    }
    QString scriptError;
    const auto steps = kv::ParsePlayerScript(script, &scriptError);
    if (!steps) {
        err << "kvtool: " << keys << ": " << scriptError << "\n";
        return 2;
    }

    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    kvtool::ToolEnvironment toolEnv;
    if (const int r = toolEnv.Setup(inst, QString(), err); r != kvtool::ExitOk)
        return r;
    // Read before the run's dialogs take the reader's messages.
    std::unique_ptr<kv::TContents> course;
    if (const int r = kvtool::ReadCourseArgument(args[0], &course, err); r != kvtool::ExitOk)
        return r;
    // The one fake clock is both clock and timer factory, so timers advance with the time it
    // gives; the old clock, timers and random source are kept for Restore.
    kv::FakeClock clock;
    kv::IClock *oldClock = kv::SetClock(&clock);
    kv::ITimerFactory *oldTimers = kv::SetTimers(&clock);
    kv::SeededRandom random{quint32(seedValue)};
    kv::IRandom *oldRandom = kv::SetRandom(&random);
    RecordingDialogs dialogs;
    kv::ScopedDialogs scopedDialogs(&dialogs);
    // Puts clock, timers and random source back on every return from here on, the error returns
    // below included, and clears the error reporter.
    struct Restore {
        kv::IClock *c;
        kv::ITimerFactory *t;
        kv::IRandom *r;
        ~Restore()
        {
            kv::SetClock(c);
            kv::SetTimers(t);
            kv::SetRandom(r);
            kv::SetErrorReporter(nullptr, nullptr);
        }
    } restore{oldClock, oldTimers, oldRandom};
    // Reported errors go into the dialog boxes, tagged "error" instead of "caption", so they sit
    // among the boxes in the order they occurred.
    kv::SetErrorReporter(
        [&dialogs](int code, const QString &detail) {
            dialogs.boxes.push_back(Json::Object{{QStringLiteral("error"), code}, {QStringLiteral("text"), detail}});
            return code;
        },
        [&dialogs](int code, int second) {
            dialogs.boxes.push_back(
                Json::Object{{QStringLiteral("error"), code}, {QStringLiteral("text"), QString::number(second)}});
            return code;
        });

    const std::vector<int> &p = *place;
    // The lesson is checked against the chapter count before indexing. Exercise and drill are
    // checked only when given, each against the lesson or exercise that holds it; 2.5 in a lesson
    // with four exercises is rejected.
    if (p[0] > int(course->Chapters.size())) {
        err << "kvtool: no lesson " << p[0] << " in " << args[0] << "\n";
        return 2;
    }
    kv::TChapter &lesson = *course->Chapters[size_t(p[0] - 1)];
    if ((p.size() > 1 && p[1] > lesson.ExerciseItems())
        || (p.size() > 2 && p[2] > lesson.Exercises[size_t(p[1] - 1)]->NumberOfEvents())) {
        err << "kvtool: no drill " << args[1] << " in " << args[0] << "\n";
        return 2;
    }
    const QString layoutFile = kv::CourseLayoutFile(*course, toolEnv);
    QString refused;
    // Null when the layout cannot be used; refused then may carry the reason, and the message
    // falls back to naming the file and folder.
    std::shared_ptr<kv::TKeyDataExt> layout = kv::LoadRunKeyboard(inst.keyboards, layoutFile, &refused);
    if (!layout) {
        err << "kvtool: "
            << (refused.isEmpty() ? QStringLiteral("the course's layout ") + layoutFile + QStringLiteral(" cannot be loaded from ") + inst.keyboards
                                  : refused)
            << "\n";
        return kvtool::ExitFindings;
    }
    // The loaded layout serves as reference keymap for the whole run and is released when this
    // scope ends.
    kv::ScopedReferenceKeymap keymap(layout.get());

    // The editor's profile; only --save writes it, and not while an editor holds it.
    kv::TProgramSettings settings(inst.home);
    // The pages' texts, as the editor's preview shows them.
    kv::TLocalize texts(inst.home);
    texts.LoadAuto(QStringLiteral("language"), kv::TLocalize::Replace);
    kv::TUserStatistics stats;
    // The run's typing goes into the key set the editor's previews feed.
    stats.SelectKeySet(kv::kEditorKeySet);
    kv::TUserContext userCtx;
    // With no data path in the settings, "<home>/data" is used.
    userCtx.DataPath = settings.DataPath.isEmpty() ? QDir(inst.home).filePath(QStringLiteral("data")) : settings.DataPath;
    userCtx.RootPath = inst.home;
    // Course criteria and locks of the installation's policy hold for the run.
    userCtx.PolicySettings = toolEnv.PolicyStore();
    userCtx.Statistics = &stats;
    userCtx.MakeResults = [] { return std::make_unique<kv::TResults>(); };
    userCtx.LogError = [&](int code, const QString &text) { err << "kvtool: " << code << " " << text << "\n"; };
    std::unique_ptr<kv::TUser> profile;
    // With --save the profile is opened by CreateUser with an exclusive lock; without it FindUser
    // opens it read-only and may give null. A profile error ends the command through
    // ProfileFailed.
    try {
        profile = save ? kv::TUser::CreateUser(userCtx, QStringLiteral("KVEditor"), -1, kv::TUser::LockExclusive, false)
                       : kv::TUser::FindUser(userCtx, QStringLiteral("KVEditor"), false, -1, kv::TUser::LockReadOnly);
    } catch (const kv::TUserError &e) {
        return kvtool::ProfileFailed(e, QStringLiteral("KVEditor"), userCtx.DataPath, err);
    }
    // Without a profile the run goes to this in-memory user, which gets the key levels and the
    // policy directly; a profile user gets only the key levels.
    kv::MemoryRunUser memoryUser;
    std::unique_ptr<kv::ProfileRunUser> profileUser;
    kv::IRunUser *user = &memoryUser;
    const kv::CourseKeyLevels levels = kv::RunKeyLevels(*course, layout);
    if (profile) {
        profileUser = std::make_unique<kv::ProfileRunUser>(*profile);
        profileUser->keyLevels = levels.levels;
        user = profileUser.get();
    } else {
        memoryUser.keyLevels = levels.levels;
        memoryUser.policy = toolEnv.PolicyStore();
    }
    kv::TAnalyzer analyzer;
    // The global analyzer is swapped for this one until the run ends and is restored right after
    // the player stops.
    kv::TAnalyzer *oldAnalyzer = kv::SetAnalyzer(&analyzer);
    analyzer.SetStatistics(&stats);

    kv::DrillRegistry registry;
    kv::RegisterAllDrills(registry);
    kv::RegisterGameDrills(registry);

    kv::TBookFormEx book;
    book.SetTitle(QStringLiteral("Editor Preview"));
    book.show();
    kv::CourseRunSetup setup;
    setup.book = &book;
    setup.course = course.get();
    setup.keyData = layout;
    setup.user = user;
    setup.registry = &registry;
    setup.crsPath = inst.courses;
    setup.installPath = inst.home;
    setup.profile = profile.get();
    // Taken from the profile when one opened, else from the tool environment.
    setup.alternativeKeyboard = profile ? profile->alternativeKeyboard : toolEnv.alternativeKeyboard;
    setup.exerciseLevels = levels.exercises;
    setup.policyDefaultWizard = toolEnv.PolicyText(QStringLiteral("DefaultWizard"));
    setup.languageCode = texts.ActiveLanguage();
    setup.testTextsFolder = settings.CustomStoryPath;
    kv::CourseRun run(setup);
    kv::RunContext &ctx = run.ctx;
    kv::AnalyzerMeasure &measure = run.measure;
    kv::TBookMark &bookmark = run.bookmark;
    // The result views need the profile; without --save the interim page shows the values.
    if (profile)
        ctx.showResultView = kv::ProfileResultViews(&book, *profile, toolEnv.PolicyStore(), save);
    ctx.log = [&err](const QString &text) { err << "kvtool: " << text << "\n"; };
    // The resulting state is reported as "numLock" at the end.
    const kv::NumLockState numLock = kv::SwitchOnNumLock(*course, ctx);
    Json::Array drills;
    kv::RunPlayer player(&book, &clock, *steps);
    // Index of the next game summary: player.games grows as game drills end, and each GAME result
    // takes the next one in order.
    size_t gamesReported = 0;
    ctx.onDrill = [&](const kv::DrillRunReport &r) {
        Json drill = DrillJson(r);
        auto *o = std::get_if<Json::Object>(&drill.v);
        // Key drills judge every stroke of the key due.
        if (o && r.ran)
            o->emplace_back(QStringLiteral("strokes"),
                            Json::Object{{QStringLiteral("right"), measure.rightStrokes},
                                         {QStringLiteral("wrong"), measure.wrongStrokes}});
        // Zeroed after every drill, whether it ran or not, so each record counts only its own
        // strokes.
        measure.rightStrokes = measure.wrongStrokes = 0;
        if (o && r.ran && r.hasResult && r.result.DataFormat == u"GAME") {
            if (gamesReported < player.games.size())
                o->emplace_back(QStringLiteral("game"), GameJson(player.games[gamesReported++]));
            o->emplace_back(QStringLiteral("topTen"), TopTenJson(r, player, userCtx.DataPath, user->Name()));
            // Cleared so the next game drill does not report this one's list.
            player.topTen.reset();
        }
        drills.push_back(std::move(drill));
    };

    player.Start();
    // Read before the run so the reported studied time is the difference the run made.
    const int timeBefore = user->Setting(QStringLiteral("TimeStudied"), 0);
    int result = 0;
    // The bookmark starts at the requested place, with a missing exercise or drill taken as 1.
    bookmark.Chapter = p[0];
    bookmark.Exercise = p.size() > 1 ? p[1] : 1;
    bookmark.Event = p.size() > 2 ? p[2] : 1;
    // Place length picks the scope: three numbers run one drill, two run an exercise, one runs the
    // lessons of the course.
    if (p.size() == 3) {
        kv::TEventLoader &drill = *lesson.Exercises[size_t(p[1] - 1)]->EventLoaders[size_t(p[2] - 1)];
        kv::PrepareLoader(drill, ctx, 0);
        result = kv::ExecuteEvent(drill, ctx);
    } else if (p.size() == 2) {
        bool completed = false;
        result = kv::ExecuteExercise(*lesson.Exercises[size_t(p[1] - 1)], ctx, completed);
    } else {
        bool completed = false;
        result = kv::ExecuteLessons(*course, ctx, completed);
    }
    player.Stop();
    kv::SetAnalyzer(oldAnalyzer);
    // "saved" only when every write of the profile went through, the last one included.
    const bool saved = save && profile && !ctx.saveFailureReported && user->Save();
    // The short-circuit above means Save is called only with --save, a profile and no failure
    // reported during the run.
    if (save && profile && !saved)
        err << "kvtool: the profile KVEditor in " << userCtx.DataPath
            << " could not be written; the file keeps what it held before the run\n";

    const Json root = Json::Object{
        {QStringLiteral("drills"), std::move(drills)},
        {QStringLiteral("return"), result},
        {QStringLiteral("bookmark"), Json::Object{{QStringLiteral("chapter"), bookmark.Chapter},
                                                  {QStringLiteral("exercise"), bookmark.Exercise},
                                                  {QStringLiteral("event"), bookmark.Event},
                                                  {QStringLiteral("timeStudied"), bookmark.TimeStudied}}},
        {QStringLiteral("timeStudied"), user->Setting(QStringLiteral("TimeStudied"), 0) - timeBefore},
        {QStringLiteral("views"), Json::List(player.viewsSeen)},
        {QStringLiteral("failures"), Json::List(player.failures)},
        {QStringLiteral("boxes"), std::move(dialogs.boxes)},
        {QStringLiteral("saved"), saved},
        {QStringLiteral("numLock"), numLock == kv::NumLockState::On          ? QStringLiteral("on")
                                    : numLock == kv::NumLockState::LeftAlone ? QStringLiteral("leftAlone")
                                                                             : QStringLiteral("notNeeded")},
    };
    out << JsonText(root);
    out.flush();
    // saved must equal save && profile: a run without --save passes with saved false, while a
    // --save run that failed to write gives findings.
    return player.failures.isEmpty() && saved == (save && profile) ? kvtool::ExitOk : kvtool::ExitFindings;
}
