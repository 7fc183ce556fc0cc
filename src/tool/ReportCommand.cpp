/*
 * Renders a learner's diploma or results report from a profile into a PDF or PNG file. The first
 * word picks the kind. Common options are taken next, then the kind's own options, and any word
 * left over, including the other kind's options, counts as bad usage. After the installation check
 * and the language texts, TProfileReport must open the profile before any report is built. The
 * diploma comes from one passed test entry plus the test's current criteria, and the results
 * report comes from a course and date filter. Nothing is printed on success; only the file is
 * written.
 */
#include "ReportCommand.h"

#include "LangRes.h"
#include "PrgSetup.h"
#include "ProfileReport.h"
#include "ReportRenderer.h"
#include "ResultReports.h"
#include "ToolSupport.h"
#include "UResults.h"
#include "UTestEvent.h"
#include "User.h"

#include <QDir>

using kvtool::TakeOption;

namespace {

constexpr int kPngDpi = 96;

const char *const kUsage =
    "usage: kvtool report diploma [--home DIR] [--user NAME] [--entry N] (--pdf OUT | --png OUT)\n"
    "       kvtool report results [--home DIR] [--user NAME] [--course ID] [--from DATE] [--to DATE]"
    " (--pdf OUT | --png OUT)\n";

}  // namespace

int RunReportCommand(const QStringList &argsIn, QTextStream &, QTextStream &err)
{
    QStringList args = argsIn;
    const QString kind = args.isEmpty() ? QString() : args.takeFirst();
    // An empty or unknown kind is marked bad here, but the options are still taken, so one usage
    // message covers both cases.
    bool bad = kind != u"diploma" && kind != u"results";
    const QString home = TakeOption(args, QStringLiteral("--home"), &bad);
    QString name = TakeOption(args, QStringLiteral("--user"), &bad);
    const QString pdf = TakeOption(args, QStringLiteral("--pdf"), &bad);
    const QString png = TakeOption(args, QStringLiteral("--png"), &bad);
    QString entry, course, from, to;
    if (kind == u"diploma") {
        entry = TakeOption(args, QStringLiteral("--entry"), &bad);
    } else {
        course = TakeOption(args, QStringLiteral("--course"), &bad);
        from = TakeOption(args, QStringLiteral("--from"), &bad);
        to = TakeOption(args, QStringLiteral("--to"), &bad);
    }
    // The filter is filled even for a diploma, where it stays empty and unused. Dates that were
    // not given parse to invalid QDates.
    kv::TResultsFilter filter;
    filter.Course = course;
    filter.From = QDate::fromString(from, Qt::ISODate);
    filter.To = QDate::fromString(to, Qt::ISODate);
    bool entryOk = true;
    // -1 means no --entry was given, which chooses the latest passed test. An explicitly given
    // negative number takes the same path.
    const int entryId = entry.isEmpty() ? -1 : entry.toInt(&entryOk);
    // pdf.isEmpty() == png.isEmpty() rejects both missing and both given, so exactly one output
    // must be named.
    if (bad || !args.isEmpty() || pdf.isEmpty() == png.isEmpty() || !entryOk || (!from.isEmpty() && !filter.From.isValid()) ||
        (!to.isEmpty() && !filter.To.isValid())) {
        err << kUsage;
        return kvtool::ExitUsage;
    }
    // Without --user the profile named KVEditor is opened.
    if (name.isEmpty())
        name = QStringLiteral("KVEditor");
    const QString folder = kvtool::HomeFolder(home);
    if (const int r = kvtool::CheckInstallation(kvtool::InstallationFolders(folder), err); r != kvtool::ExitOk)
        return r;
    kv::TLocalize texts(folder);
    kvtool::LoadLanguageTexts(texts, folder);
    kv::TProfileReport profile;
    QString why;
    try {
        // Any outcome other than Opened ends with the reason Open put in why. A TUserError thrown
        // while opening is reported by ProfileFailed.
        if (profile.Open(folder, name, nullptr, &why) != kv::TProfileReport::Opened) {
            err << "kvtool: " << why << "\n";
            return kvtool::ExitUsage;
        }
    } catch (const kv::TUserError &e) {
        return kvtool::ProfileFailed(e, name, folder, err);
    }

    kv::TReport report;
    if (kind == u"diploma") {
        const kv::TResultItem *chosen = entryId >= 0 ? profile.Entry(entryId) : profile.LatestPassedTest();
        if (!chosen) {
            err << "kvtool: profile " << name
                << (entryId >= 0 ? QStringLiteral(" has no entry Re%1").arg(entryId) : QStringLiteral(" has no passed typing test"))
                << "\n";
            return kvtool::ExitFindings;
        }
        // An entry picked by --entry may be any kind of result, so it is checked to be a passed
        // test.
        if (!kv::IsTestResult(*chosen) || !chosen->Passed) {
            err << "kvtool: entry Re" << entryId << " is not a passed typing test; a results report fits it\n";
            return kvtool::ExitFindings;
        }
        // A result keeps only the test's name: its criteria are the test's as it is now.
        QStringList criteria;
        const kv::TProgramSettings settings(folder);
        // If the test is found neither in the custom story path nor in the installation's
        // TestTexts folder, the diploma is made with no criteria lines.
        if (kv::TestCriteria c; kv::FindTestCriteria(chosen->TestName, settings.CustomStoryPath,
                                                     QDir(folder).filePath(QStringLiteral("TestTexts")), &c))
            criteria = kv::TestCriteriaLines(c);
        report = kv::DiplomaReport(*chosen, profile.Learner, profile.Source, criteria);
    } else {
        report = profile.Report(filter);
    }

    const QPageSize size = kv::TReportRenderer::DefaultPageSize();
    QString error;
    // The PDF is written when --pdf was given; otherwise the PNG is written at kPngDpi.
    const bool ok = pdf.isEmpty() ? kv::TReportRenderer::WritePng(report, png, size, kPngDpi, &error)
                                  : kv::TReportRenderer::WritePdf(report, pdf, size, &error);
    if (!ok)
        return kvtool::WriteFailed(pdf.isEmpty() ? png : pdf, error, err);
    return kvtool::ExitOk;
}

int RunReportCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunReportCommand(args, out, err);
}
