/*
 * Runs "kvtool user". It opens a profile read-only and dumps its results, course bookmarks,
 * difficult-key statistics for two key sets and word count as JSON. The profile loader reports
 * problems through LogError, and unreadable result entries are found while listing; both are
 * counted. The JSON is still written, and any count above zero makes the exit 1.
 */
#include "UserCommand.h"

#include "Diffkeys.h"
#include "PrgSetup.h"
#include "ToolSupport.h"
#include "UResults.h"
#include "User.h"
#include "UserStatistics.h"

#include <QDir>

using kvtool::HomeFolder;
using kvtool::Json;
using kvtool::JsonText;
using kvtool::TakeOption;

namespace {

// The key is "Re" followed by UniqueID, e.g. 42 gives "Re42". An unreadable result gives only key,
// load code and raw text; a readable one gives every field plus its priority.
Json ResultJson(const kv::TResultItem &r)
{
    const QString key = QStringLiteral("Re%1").arg(r.UniqueID);
    if (!r.Readable())
        return Json::Object{{QStringLiteral("key"), key}, {QStringLiteral("code"), r.LoadStatus},
                            {QStringLiteral("raw"), r.RawText}};
    return Json::Object{
        {QStringLiteral("key"), key},
        {QStringLiteral("fields"),
         Json::Object{
             {QStringLiteral("UniqueID"), r.UniqueID},
             {QStringLiteral("IDFormat"), r.IDFormat},
             {QStringLiteral("DataFormat"), r.DataFormat},
             {QStringLiteral("SubType"), r.SubType},
             {QStringLiteral("IDName"), r.IDName},
             {QStringLiteral("Course"), r.Course},
             {QStringLiteral("Lesson"), r.Lesson},
             {QStringLiteral("Exercise"), r.Exercise},
             {QStringLiteral("Event"), r.Event},
             {QStringLiteral("Checked"), r.Checked},
             {QStringLiteral("DateTime"), r.DateTime},
             {QStringLiteral("Duration"), r.Duration},
             {QStringLiteral("TypingTime"), r.TypingTime},
             {QStringLiteral("Completed"), r.Completed},
             {QStringLiteral("FullTime"), r.FullTime},
             {QStringLiteral("CumulativeTypingTime"), r.CumulativeTypingTime},
             {QStringLiteral("GrossSpeed"), r.GrossSpeed},
             {QStringLiteral("NetSpeed"), r.NetSpeed},
             {QStringLiteral("Accuracy"), r.Accuracy},
             {QStringLiteral("Rhythm"), r.Rhythm},
             {QStringLiteral("Efficiency"), r.Efficiency},
             {QStringLiteral("DiffIndex"), r.DiffIndex},
             {QStringLiteral("GrossHits"), r.GrossHits},
             {QStringLiteral("Errors"), r.Errors},
             {QStringLiteral("ErrorFactor"), r.ErrorFactor},
             {QStringLiteral("Passed"), r.Passed},
             {QStringLiteral("TestName"), r.TestName},
             {QStringLiteral("Score"), r.Score},
         }},
        {QStringLiteral("priority"), kv::TResults::GetResultPriority(&r)},
    };
}

// The ranking runs over positions 1 to RankedCount, each with the counters of its character. The
// dictionary of all counted characters is added only when withDictionary is true.
Json KeySetJson(int set, kv::TDifficultKeys &k, bool withDictionary)
{
    Json::Array ranking;
    for (int i = 1; i <= k.RankedCount(); ++i) {
        const QChar c = k.Chars(i);
        const kv::TKeyCounters n = k.Counters(c);
        ranking.push_back(Json::Object{
            {QStringLiteral("char"), QString(c)},
            {QStringLiteral("code"), int(c.unicode())},
            {QStringLiteral("index"), k.Indexes(i)},
            {QStringLiteral("lastSample"), k.LastSample(i)},
            {QStringLiteral("total"), n.TotalHits},
            {QStringLiteral("samples"), n.SampleHits},
            {QStringLiteral("errors"), n.ErrorHits},
        });
    }
    const kv::TReviewIndexes r = kv::ReviewIndexes(&k);
    Json::Object o{
        {QStringLiteral("set"), set},
        {QStringLiteral("combLimit"), k.CombLimit()},
        {QStringLiteral("ranking"), std::move(ranking)},
        {QStringLiteral("difficultKeys"),
         Json::Object{{QStringLiteral("all"), k.GetDifficultKeys(8, 0)},
                      {QStringLiteral("lower"), k.GetDifficultKeys(8, 1)},
                      {QStringLiteral("upper"), k.GetDifficultKeys(8, 2)}}},
        {QStringLiteral("gradeValue"), k.GradeValue()},
        {QStringLiteral("indexes"),
         Json::Object{{QStringLiteral("key"), r.KeyIndex},
                      {QStringLiteral("capital"), r.CapitalIndex},
                      {QStringLiteral("composite"), r.CompositeIndex},
                      {QStringLiteral("difficulty"), r.DifficultyIndex}}},
    };
    if (withDictionary) {
        Json::Array dict;
        for (const auto &[code, c] : k.Dictionary())
            dict.push_back(Json::Object{{QStringLiteral("char"), QString(QChar(code))},
                                        {QStringLiteral("code"), int(code)},
                                        {QStringLiteral("total"), c.TotalHits},
                                        {QStringLiteral("samples"), c.SampleHits},
                                        {QStringLiteral("errors"), c.ErrorHits}});
        o.emplace_back(QStringLiteral("dictionary"), std::move(dict));
    }
    return o;
}

}  // namespace

int RunUserCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = TakeOption(args, QStringLiteral("--home"), &bad);
    QString name = TakeOption(args, QStringLiteral("--name"), &bad);
    // 2 is the ExitUsage value written literally.
    if (bad || !args.isEmpty()) {
        err << "usage: kvtool user [--home DIR] [--name NAME]\n";
        return 2;
    }
    // Without --name the profile named "KVEditor" is opened.
    if (name.isEmpty())
        name = QStringLiteral("KVEditor");
    const QString folder = HomeFolder(home);
    if (const int r = kvtool::CheckInstallation(kvtool::InstallationFolders(folder), err); r != kvtool::ExitOk)
        return r;
    kv::TProgramSettings settings(folder);

    kv::TUserStatistics stats;
    int problems = 0;
    kv::TUserContext ctx;
    // Without a data path in the settings, profiles are looked for in "data" under the folder.
    // This differs from InstallationFolders, which falls back to the folder itself.
    ctx.DataPath = settings.DataPath.isEmpty() ? QDir(folder).filePath(QStringLiteral("data")) : settings.DataPath;
    ctx.RootPath = folder;
    ctx.Statistics = &stats;
    ctx.MakeResults = [] { return std::make_unique<kv::TResults>(); };
    // Messages go to stderr; the error log is not written.
    ctx.LogError = [&](int code, const QString &text) {
        err << "kvtool: " << code << " " << text << "\n";
        ++problems;
    };
    std::unique_ptr<kv::TUser> user;
    try {
        // Profile failures are thrown as TUserError and reported by ProfileFailed. A null answer
        // means no such profile, and exits with 2.
        user = kv::TUser::FindUser(ctx, name, false, -1, kv::TUser::LockReadOnly);
    } catch (const kv::TUserError &e) {
        return kvtool::ProfileFailed(e, name, ctx.DataPath, err);
    }
    if (!user) {
        err << "kvtool: no profile " << name << " in " << ctx.DataPath << "\n";
        return 2;
    }

    // The cast relies on Results having been made by ctx.MakeResults, which builds a TResults.
    auto &results = static_cast<kv::TResults &>(*user->Results);
    Json::Array items;
    for (const auto &r : results.ResultList) {
        items.push_back(ResultJson(*r));
        if (!r->Readable())
            ++problems;
    }
    Json::Object bookmarks;
    // Bookmarks are lines whose key starts with "Crs." in any case and has an "=" after its first
    // character. "Crs.Basics=3.2" gives key "Crs.Basics" with value "3.2". A store that returns no
    // values counts as an empty list.
    for (const QString &line : user->DynamicFile->GetAllValues().value_or(QStringList())) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.startsWith(u"Crs.", Qt::CaseInsensitive))
            bookmarks.emplace_back(line.left(eq), line.mid(eq + 1));
    }
    const Json root = Json::Object{
        {QStringLiteral("profile"), user->SettingsPath()},
        {QStringLiteral("highestID"), results.highestID},
        {QStringLiteral("results"), std::move(items)},
        {QStringLiteral("bookmarks"), std::move(bookmarks)},
        {QStringLiteral("keySets"), Json::Array{KeySetJson(2, stats.Set2(), true), KeySetJson(1, stats.Set1(), false)}},
        {QStringLiteral("words"), stats.Words().Count()},
    };
    out << JsonText(root);
    out.flush();
    return problems > 0 ? 1 : 0;
}

int RunUserCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunUserCommand(args, out, err);
}
