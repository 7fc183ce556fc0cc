/*
 * Runs the "kvtool tests" command in one of two modes. Listing loads the typing-test library and
 * writes one JSON object for each item. Import runs FILE through the test importer and prints the
 * text it yields; with --save it also stores that text as a custom test. Options are taken out of
 * the argument list first, so what remains must be empty for a listing and exactly "import FILE"
 * for an import. Both modes need an existing installation, whose settings give the custom story
 * folder and whose language texts give the default language.
 */
#include "TestsCommand.h"

#include "Clock.h"
#include "LangRes.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "Services.h"
#include "StrUtils.h"
#include "ToolSupport.h"
#include "UTestEvent.h"

#include <QDir>

using kvtool::Json;

namespace {

// Gives the word written under "group". Standard, and any value outside the three named cases,
// leaves the switch and gives "standard".
QString GroupName(kv::TestLibraryItem::Group g)
{
    switch (g) {
    case kv::TestLibraryItem::Group::PerUser: return QStringLiteral("perUser");
    case kv::TestLibraryItem::Group::UserMade: return QStringLiteral("userMade");
    case kv::TestLibraryItem::Group::Standard: break;
    }
    return QStringLiteral("standard");
}

// Builds one list entry. "time" is null when the learner chooses, 0 for no limit, and otherwise
// the criteria's minutes, so a 5-minute test writes "time": 5. Keys come out in the order written
// here because Json objects keep insertion order.
Json TestJson(const kv::TestLibraryItem &item)
{
    // item.test is dereferenced without a check, so every library item passed in must carry a
    // test.
    kv::TtypingTest &t = *item.test;
    const kv::TestCriteria c = t.Criteria();
    const Json time = c.time == kv::TestCriteria::Time::LearnerChoice ? Json()
                      : c.time == kv::TestCriteria::Time::NoLimit    ? Json(0)
                                                                     : Json(c.minutes);
    return Json(Json::Object{
        {QStringLiteral("file"), t.Filename},
        {QStringLiteral("folder"), QDir::cleanPath(t.SourcePath)},
        {QStringLiteral("group"), GroupName(item.group)},
        {QStringLiteral("name"), item.displayName},
        {QStringLiteral("credit"), t.Credit()},
        {QStringLiteral("criteria"), Json::Object{{QStringLiteral("minAccuracy"), c.minAccuracy},
                                                  {QStringLiteral("minSpeed"), c.minSpeed},
                                                  {QStringLiteral("minGrossSpeed"), c.minGrossSpeed},
                                                  {QStringLiteral("mustTypeAll"), c.mustTypeAll},
                                                  {QStringLiteral("preventBackspace"), c.preventBackspace}}},
        {QStringLiteral("time"), time},
        {QStringLiteral("locked"), c.timeLocked},
        {QStringLiteral("hidden"), t.GetSettingBo(QStringLiteral("hidden"))},
        {QStringLiteral("language"), t.GetSettingSS(QStringLiteral("language"))},
    });
}

}  // namespace

int RunTestsCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    const QString lang = kvtool::TakeOption(args, QStringLiteral("--lang"), &bad);
    const QString name = kvtool::TakeOption(args, QStringLiteral("--name"), &bad);
    const bool all = kvtool::TakeFlag(args, QStringLiteral("--all"));
    const bool save = kvtool::TakeFlag(args, QStringLiteral("--save"));
    const bool import = args.value(0) == u"import";
    // Usage rule: import needs exactly "import FILE" once the options are gone. Otherwise any
    // leftover word, --save or --name is a usage error, because those two belong to import only.
    if (bad || (import ? args.size() != 2 : (!args.isEmpty() || save || !name.isEmpty()))) {
        err << "usage: kvtool tests [--home DIR] [--all] [--lang CODE]\n"
               "       kvtool tests import FILE [--name N] [--save] [--home DIR]\n";
        return kvtool::ExitUsage;
    }
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    kv::TProgramSettings settings(inst.home);
    kv::TLocalize texts(inst.home);
    kvtool::LoadLanguageTexts(texts, inst.home);
    // The per-user test folder is "TestTexts" directly under the installation folder.
    const QString perUser = QDir(inst.home).filePath(QStringLiteral("TestTexts"));

    if (!import) {
        // Without --lang, the active language of the loaded texts chooses the tests.
        const kv::TestLibrary lib = kv::LoadTestLibrary(settings.CustomStoryPath, all, perUser,
                                                        lang.isEmpty() ? texts.ActiveLanguage() : lang);
        Json::Array list;
        for (const kv::TestLibraryItem &item : lib.items)
            list.push_back(TestJson(item));
        out << kvtool::JsonText(Json(std::move(list)));
        out.flush();
        return kvtool::ExitOk;
    }

    const QString file = args[1];
    if (const int r = kvtool::CheckInputFile(file, err); r != kvtool::ExitOk)
        return r;
    const kv::TestImport taken = kv::ImportTestText(file);
    if (!taken.ok) {
        // CRLF pairs in the importer's message become spaces so the message stays on one line. A
        // failed import prints no JSON and exits with 1.
        err << "kvtool: " << QString(taken.error).replace(QLatin1String("\r\n"), QLatin1String(" ")) << "\n";
        return kvtool::ExitFindings;
    }
    // The answer always begins with "text". "saved" and "file" are added only when --save was
    // given and CheckCustomTest accepted the input.
    Json::Object o{{QStringLiteral("text"), taken.text}};
    int exit = kvtool::ExitOk;
    if (save) {
        kv::CustomTestInput in;
        if (!name.isEmpty())
            in.name = name;
        in.text = taken.text;
        // A rejected custom test sets exit 1 but still prints the imported text, without "saved"
        // or "file".
        if (const QString why = kv::CheckCustomTest(in); !why.isEmpty()) {
            err << "kvtool: " << why << "\n";
            exit = kvtool::ExitFindings;
        } else {
            // Clock().Now() is a day count that DayCountToDateTime turns into a date. The credit
            // joins a localised text, "KVEditor" and today's ISO date, then trims, so an empty
            // localised text leaves no leading space.
            const double now = kv::Clock().Now();
            const QString credit = QStringLiteral("%1 KVEditor %2")
                                       .arg(kv::T(1430), kv::DayCountToDateTime(now).date().toString(Qt::ISODate))
                                       .trimmed();
            const kv::CustomTestSaved made = kv::SaveCustomTest(settings.CustomStoryPath, in, now, credit);
            if (!made.ok) {
                err << "kvtool: " << QString(made.error).replace(u'\n', u' ') << "\n";
                exit = kvtool::ExitFindings;
            }
            // On a failed save the object still gets "saved": false and "file": null, and exit is
            // 1.
            o.emplace_back(QStringLiteral("saved"), made.ok);
            o.emplace_back(QStringLiteral("file"), made.ok ? Json(made.filename) : Json());
        }
    }
    out << kvtool::JsonText(Json(std::move(o)));
    out.flush();
    return exit;
}

// Convenience overload that writes to the process's stdout and stderr.
int RunTestsCommand(const QStringList &args)
{
    QTextStream out(stdout), err(stderr);
    return RunTestsCommand(args, out, err);
}
