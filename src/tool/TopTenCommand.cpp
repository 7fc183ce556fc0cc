/*
 * Runs "kvtool topten". It reads a game's list by name, or with --add enters a score through the
 * list's own confirm path. Either way it then writes the list's file name, status, size and up to
 * ten rows as JSON. Lock retries are refused up front, so a list in use reports "locked" and exits
 * with 1 instead of waiting.
 */
#include "TopTenCommand.h"

#include "LangRes.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "ToolSupport.h"
#include "TopTen.h"

#include <QDate>
#include <QFileInfo>

using kvtool::Json;

namespace kvtool {

// The rows of a list as JSON.
Json TopTenRows(const kv::TtopTen &list, int count)
{
    // Rows stop at both count and MaxRecords. Date is a day count from 1899-12-30, written as an
    // ISO date, so 1 gives 1899-12-31.
    Json::Array rows;
    for (int i = 0; i < count && i < list.MaxRecords; ++i) {
        const kv::TtopTable &e = list.TopTableList[size_t(i)];
        rows.emplace_back(Json::Object{
            {QStringLiteral("place"), i + 1},
            {QStringLiteral("name"), e.Name},
            {QStringLiteral("score"), qint64(e.Score)},
            {QStringLiteral("date"), QDate(1899, 12, 30).addDays(qint64(e.Date)).toString(Qt::ISODate)},
        });
    }
    return Json(std::move(rows));
}

}  // namespace kvtool

int RunTopTenCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    std::optional<std::pair<qint32, QString>> add;
    // Only the first --add is handled, and it takes the next two words as score and player. A
    // non-integer score, or fewer than two words after it, is a usage error.
    if (const qsizetype at = args.indexOf(QStringLiteral("--add")); at >= 0) {
        bool ok = false;
        const qint32 score = args.value(at + 1).toInt(&ok);
        if (!ok || at + 2 >= args.size()) {
            bad = true;
        } else {
            add.emplace(score, args.at(at + 2));
            args.remove(at, 3);
        }
    }
    const QString name = args.value(0);
    // The name must be the one word left. It may not look like an option or contain a path
    // separator or "..", so it stays a plain name inside the data folder.
    if (bad || args.size() != 1 || name.isEmpty() || name.startsWith(u'-') || name.contains(u'/')
        || name.contains(u'\\') || name.contains(QLatin1String(".."))) {
        err << "usage: kvtool topten NAME [--add SCORE PLAYER] [--home DIR]   (NAME: Bubbles, Wordtris, ...)\n";
        return kvtool::ExitUsage;
    }
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    // The program settings confine writes to the installation and make its lock folder.
    kv::TProgramSettings settings(inst.home);
    // A new list is named with the product's name from the language file.
    kv::TLocalize texts(inst.home);
    kvtool::LoadLanguageTexts(texts, inst.home);
    kv::TtopTen list(inst.data);
    // Nobody is there to answer: a list still locked after the retries is left alone.
    list.AskRetry = [] { return false; };

    Json::Object o;
    int exit = kvtool::ExitOk;
    QString state;
    if (add) {
        const kv::TtopTen::Confirmed done = list.ConfirmScore(name, add->first, add->second);
        // 1 is read and -2 is locked; every other status counts as unreadable. Exit 1 also covers
        // a score that earned a place from 1 to 10 but was not written.
        state = done.status == 1 ? QStringLiteral("read") : done.status == -2 ? QStringLiteral("locked") : QStringLiteral("unreadable");
        if (done.status != 1 || (done.place >= 1 && done.place <= 10 && !done.written))
            exit = kvtool::ExitFindings;
        o.emplace_back(QStringLiteral("added"), Json::Object{
                                                    {QStringLiteral("score"), qint64(add->first)},
                                                    {QStringLiteral("player"), add->second},
                                                    {QStringLiteral("place"), done.place},
                                                    {QStringLiteral("written"), done.written},
                                                });
    } else {
        const int status = list.LoadTop10List(name);
        state = status == 1    ? QStringLiteral("read")
                : status == -1 ? QStringLiteral("missing")
                : status == -2 ? QStringLiteral("locked")
                               : QStringLiteral("unreadable");
        // A missing list (-1) is not a failure.
        if (status != 1 && status != -1)
            exit = kvtool::ExitFindings;
    }
    // Inserting at the front in reverse order gives the final order file, status, entries, then
    // "added" when present, then rows.
    o.insert(o.begin(), {QStringLiteral("entries"), list.MaxRecords});
    o.insert(o.begin(), {QStringLiteral("status"), state});
    o.insert(o.begin(), {QStringLiteral("file"), list.Name});
    o.emplace_back(QStringLiteral("rows"), kvtool::TopTenRows(list, 10));
    if (exit != kvtool::ExitOk)
        err << "kvtool: " << list.Name << (state == u"locked" ? " is in use by another program" : " could not be read or written")
            << "\n";
    out << kvtool::JsonText(Json(std::move(o)));
    out.flush();
    return exit;
}

int RunTopTenCommand(const QStringList &args)
{
    QTextStream out(stdout);
    // stdout is set to UTF-8 so player names are written in one fixed encoding.
    out.setEncoding(QStringConverter::Utf8);
    QTextStream err(stderr);
    return RunTopTenCommand(args, out, err);
}
