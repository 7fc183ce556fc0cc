/*
 * Tests reports from sample results to output: builders such as DiplomaReport, ResultsReport and
 * LessonPlanReport produce a TReport of blocks, and TReportRenderer turns it into page images, PDF
 * or PNG. Page images are compared pixel by pixel with stored golden pictures, and PDF text is
 * read back with pdftotext, with those checks skipped where it is not installed. The preview and
 * print dialogs are replaced through static function hooks, and the command-line tool runs as a
 * separate process so its exit codes can be checked. The Reports fixture fixes the locale and
 * gives each test its own temporary folder.
 */
#include "ReportPreview.h"
#include "ReportSamples.h"
#include "ReportRenderer.h"
#include "ReportWays.h"
#include "Diffkeys.h"
#include "LessonPlan.h"
#include "LessonPlanReport.h"
#include "Services.h"
#include "ResultReports.h"
#include "StrUtils.h"
#include "TestSupport.h"
#include "UResults.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using kv::TReportRenderer;
using kvtest::Learner;
using kvtest::SomeResults;
using kvtest::View;

// A school name without an image serves as the report source for the Reports tests.
const kv::TReportSource kSource{QStringLiteral("Riverside School"), QImage()};

class Reports : public ::testing::Test {
protected:
    // A fixed locale keeps dates and numbers the same on every machine, and TearDown puts back the
    // system locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QTemporaryDir dir;
};

// Share of pixels whose colour differs by more than a little; antialiasing may move a few.
double Differing(const QImage &a, const QImage &b)
{
    // Images of different sizes count as wholly different.
    if (a.size() != b.size())
        return 1;
    qint64 off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts only if some channel differs by more than 64 out of 255, so slight
            // antialiasing shifts are ignored.
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 64)
                ++off;
        }
    // The result is a share between 0 and 1. For example, 100 differing pixels in a 1000 by 1000
    // image give 0.0001.
    return double(off) / (double(a.width()) * a.height());
}

using kvtest::HavePdfToText;
using kvtest::PdfText;

// A diploma and a two-page results report are drawn at 60 dpi, and each page is compared with its
// stored picture. Setting KV_REGENERATE_GOLDEN to 1 rewrites the pictures first, so that run
// compares them with themselves.
TEST_F(Reports, PagesMatchTheGoldenPictures)
{
    const auto results = SomeResults(40);
    // The chart's reference lines are named by the language file's texts.
    kv::SetTextSource([](int n) { return QStringLiteral("T%1").arg(n); });
    kv::TDifficultKeys keys;
    const QString chars = QStringLiteral("qzxyäp;ö");
    // Eight keys get 40 hits and 8 samples each, with 2 errors for the first four characters and 1
    // for the last four, since i/4 is 0 or 1.
    for (int i = 0; i < chars.size(); ++i) {
        kv::TKeyCounters c;
        c.TotalHits = c.OrigTotalHits = 40;
        c.SampleHits = c.OrigSampleHits = 8;
        c.ErrorHits = c.OrigErrorHits = 2 - i / 4;
        c.LastSampleHits = 1;
        keys.SetCounters(chars[i], c);
    }
    struct Case {
        const char *name;
        kv::TReport report;
        int pages;
    };
    const Case cases[] = {
        {"diploma", kv::DiplomaReport(*results[3], Learner(), kSource, {QStringLiteral("Net speed at least 20 WPM")}), 1},
        {"results", kv::ResultsReport(View(results), Learner(), kSource, {}, &keys), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QImage> pages = TReportRenderer::Images(c.report, QPageSize(QPageSize::A4), 60);
        ASSERT_EQ(pages.size(), c.pages);
        for (int i = 0; i < pages.size(); ++i) {
            const QString golden = kvtest::GoldenPath(QStringLiteral("reports/%1-%2.png").arg(QLatin1String(c.name)).arg(i + 1));
            if (qEnvironmentVariableIntValue("KV_REGENERATE_GOLDEN") == 1) {
                QDir().mkpath(QFileInfo(golden).absolutePath());
                ASSERT_TRUE(pages[i].save(golden));
            }
            const QImage expected(golden);
            ASSERT_FALSE(expected.isNull()) << golden.toStdString();
            // Both images are converted to RGB32 so format differences do not count, and under
            // half a percent of the pixels may differ.
            EXPECT_LT(Differing(pages[i].convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32)),
                      0.005) << golden.toStdString();
        }
    }
    // Clearing the text source lets later tests use the usual texts.
    kv::SetTextSource({});
}

TEST_F(Reports, PdfTextHoldsNameSpeedsAndTestAndRepeatsTheHeader)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const auto results = SomeResults(40);
    const QString diploma = dir.filePath(QStringLiteral("diploma.pdf"));
    QString error;
    // results[7] is a passed test because 7 % 4 == 3, and its accuracy is 88 + 7 = 95.
    ASSERT_TRUE(TReportRenderer::WritePdf(kv::DiplomaReport(*results[7], Learner(), kSource), diploma,
                                          QPageSize(QPageSize::A4), &error)) << error.toStdString();
    const QString text = PdfText(diploma);
    // Net 135 and gross 155 characters per minute are 27 and 31 WPM.
    for (const char *want : {"Anna Example", "The quick fox", "27 WPM", "31 WPM", "95 %", "Riverside School"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << "\n" << text.toStdString();

    const QString report = dir.filePath(QStringLiteral("results.pdf"));
    // With 40 results the table runs onto a second page, which must repeat the header row and
    // carry its page number.
    ASSERT_TRUE(TReportRenderer::WritePdf(kv::ResultsReport(View(results), Learner(), kSource, {}, nullptr), report,
                                          QPageSize(QPageSize::A4), &error));
    const QString second = PdfText(report, 2);
    EXPECT_TRUE(second.contains(QLatin1String("Accuracy")) && second.contains(QLatin1String("Course")))
        << "the header row repeats on page 2:\n" << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("Page 2 of 2")));
}

// A lesson plan is a report: each lesson's table keeps its header on every page it reaches,
// and a heading never stays behind at the foot of a page without its table.
TEST_F(Reports, LessonPlanTablesRepeatTheirHeaderAcrossPages)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // planOf builds two lessons: the first with firstRows exercise rows, the second with three.
    const auto planOf = [](int firstRows) {
        kv::LessonPlan plan;
        plan.program = QStringLiteral("Kestrova");
        plan.name = QStringLiteral("Long course");
        plan.minutes = 90;
        for (int l = 1; l <= 2; ++l) {
            kv::LessonPlanLesson lesson;
            lesson.title = QStringLiteral("Part %1").arg(l);
            lesson.minutes = 45;
            lesson.keys = QStringLiteral("fj");
            for (int e = 1; e <= (l == 1 ? firstRows : 3); ++e)
                lesson.exercises.push_back({QStringLiteral("Exercise row %1").arg(e), 1, QString()});
            plan.lessons.push_back(lesson);
        }
        return plan;
    };
    const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
    QString error;
    // The first lesson's length moves the second one's heading down the page until it would
    // reach the foot.
    for (int rows = 30; rows <= 44; ++rows) {  // at 36-38 it lands there on A4
        SCOPED_TRACE(rows);
        // Each pass rewrites the same PDF file.
        ASSERT_TRUE(TReportRenderer::WritePdf(kv::LessonPlanReport(planOf(rows)), pdf, QPageSize(QPageSize::A4), &error))
            << error.toStdString();
        for (int page = 1; page <= 3; ++page) {
            const QString text = PdfText(pdf, page);
            if (page == 1)
                EXPECT_TRUE(text.contains(QLatin1String("Lesson plan: Long course")) && text.contains(QLatin1String("1 h 30")));
            if (text.contains(QLatin1String("Exercise row")))
                EXPECT_TRUE(text.contains(QLatin1String("No.")) && text.contains(QLatin1String("Notes"))) << page;
            if (text.contains(QLatin1String("Lesson 2: Part 2")))
                EXPECT_TRUE(text.contains(QLatin1String("2.1"))) << "heading alone on page " << page;
        }
    }
}

// Very long names and names in Cyrillic, Greek or Hebrew script must stay inside the diploma frame
// and come out whole in the PDF text.
TEST_F(Reports, LongAndNonLatinNamesStayOnThePage)
{
    const auto results = SomeResults(4);
    const QString longName = QString(u'W').repeated(150);
    const QString names[] = {longName, QStringLiteral("Ольга Петрова-Водкина и Ἀλέξανδρος"), QStringLiteral("מרים כהן"),
                             QStringLiteral("Friedrich Wilhelm Maximilian von und zu Hohenzollern-Sigmaringen-Altenburg")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.left(20).toStdString());
        const QList<QImage> pages =
            TReportRenderer::Images(kv::DiplomaReport(*results[3], Learner(name), kSource), QPageSize(QPageSize::A4), 40);
        ASSERT_EQ(pages.size(), 1);
        // Nothing but the frame lies outside the inner frame line (8 + 3 mm, at 40 dpi ~ 18 px).
        const QImage &img = pages[0];
        // edge is one pixel beyond the inner frame line. The strips checked are the outer edge - 3
        // = 16 columns on each side, for the rows between the top and bottom edges.
        const int edge = 19;
        // ink counts dark pixels, those with gray below 200, in the left and right strips.
        int ink = 0;
        for (int y = edge; y < img.height() - edge; ++y)
            for (int x = 0; x < edge - 3; ++x)
                if (qGray(img.pixel(x, y)) < 200 || qGray(img.pixel(img.width() - 1 - x, y)) < 200)
                    ++ink;
        // The frame's own lines are in there; a name running off adds far more.
        EXPECT_LT(ink, 4 * img.height());
        // Every letter is on the page: none cut off at the edge.
        if (HavePdfToText()) {
            const QString pdf = dir.filePath(QStringLiteral("name.pdf"));
            ASSERT_TRUE(TReportRenderer::WritePdf(kv::DiplomaReport(*results[3], Learner(name), kSource), pdf,
                                                  QPageSize(QPageSize::A4), nullptr));
            // Whitespace is removed on both sides, so line breaks that pdftotext adds to a wrapped
            // name do not matter.
            const QString text = PdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s")));
            const QString want = QString(name).remove(QRegularExpression(QStringLiteral("\\s")));
            EXPECT_TRUE(text.contains(want)) << text.toStdString();
        }
    }
}

// A list with no results and a filter that drops every result by starting in 2030 both give one
// page whose blocks hold the empty-state text.
TEST_F(Reports, NoResultsGiveAnEmptyStatePage)
{
    const std::vector<std::unique_ptr<kv::TResultItem>> none;
    const auto some = SomeResults(6);
    kv::TResultsFilter later;
    later.From = QDate(2030, 1, 1);
    for (const kv::TReport &r : {kv::ResultsReport(View(none), Learner(), kSource, {}, nullptr),
                                 kv::ResultsReport(View(some), Learner(), kSource, later, nullptr)}) {
        const QList<QImage> pages = TReportRenderer::Images(r, QPageSize(QPageSize::A4), 40);
        ASSERT_EQ(pages.size(), 1);
        bool found = false;
        for (const kv::TReportBlock &b : r.Blocks)
            found = found || b.Text == QLatin1String("No results to report");
        EXPECT_TRUE(found);
    }
}

TEST_F(Reports, FilterByCourseAndDates)
{
    const auto results = SomeResults(10);
    struct Case {
        QString course;
        QDate from, to;
        int count;
    };
    // Courses match without regard to case, and both date ends count. From 3 to 5 March gives i =
    // 2, 3 and 4, so three results. German basics is every odd i, so from 3 March that is 3, 5, 7
    // and 9.
    const Case cases[] = {
        {QString(), {}, {}, 10},
        {QStringLiteral("german BASICS"), {}, {}, 5},
        {QString(), QDate(2026, 3, 3), QDate(2026, 3, 5), 3},
        {QStringLiteral("German basics"), QDate(2026, 3, 3), {}, 4},
    };
    for (const Case &c : cases) {
        kv::TResultsFilter f{c.course, c.from, c.to};
        int n = 0;
        for (const auto &r : results)
            n += f.Matches(*r);
        EXPECT_EQ(n, c.count) << c.course.toStdString();
    }
    kv::TResultItem unreadable;
    // A result whose load failed is rejected even by an empty filter.
    unreadable.LoadStatus = -1;
    EXPECT_FALSE(kv::TResultsFilter{}.Matches(unreadable));
}

// ReportWaysFrom reads the three settings through the callback. DisablexxPDF turns PDF off just as
// DisablePDF does, and Any is false once both print and PDF are off.
TEST(ReportWays, SettingsSwitchWaysOff)
{
    struct Case {
        int noPrint, noPdf, noXxPdf;
        bool print, pdf, any;
    };
    const Case cases[] = {
        {0, 0, 0, true, true, true},   {1, 0, 0, false, true, true}, {0, 1, 0, true, false, true},
        {0, 0, 1, true, false, true},  {1, 1, 0, false, false, false}, {1, 0, 1, false, false, false},
    };
    for (const Case &c : cases) {
        const kv::TReportWays w = kv::ReportWaysFrom([&](const QString &key) {
            return key == u"DisablePrintReport" ? c.noPrint : key == u"DisablePDF" ? c.noPdf
                                                            : key == u"DisablexxPDF" ? c.noXxPdf : 0;
        });
        EXPECT_EQ(w.Print, c.print);
        EXPECT_EQ(w.Pdf, c.pdf);
        EXPECT_EQ(w.Any(), c.any);
    }
    // The US locale gets Letter paper and Germany gets A4.
    EXPECT_EQ(TReportRenderer::DefaultPageSize(QLocale(QLocale::English, QLocale::UnitedStates)).id(), QPageSize::Letter);
    EXPECT_EQ(TReportRenderer::DefaultPageSize(QLocale(QLocale::German, QLocale::Germany)).id(), QPageSize::A4);
}

TEST_F(Reports, PreviewOffersPdfBesidePrintAndLeavesOutWhatIsOff)
{
    const auto results = SomeResults(4);
    const kv::TReport report = kv::DiplomaReport(*results[3], Learner(), kSource);
    const QString target = dir.filePath(QStringLiteral("saved.pdf"));
    // Every PDF the preview saves goes to target, without a file dialog.
    kv::TReportPreview::AskPdfPath = [&](QWidget *, const QString &) { return target; };
    // The first field is Print and the second Pdf: both on, print off, then PDF off.
    for (const kv::TReportWays ways : {kv::TReportWays{true, true}, kv::TReportWays{false, true}, kv::TReportWays{true, false}}) {
        bool shown = false;
        kv::TReportPreview::Exec = [&](QPrintPreviewDialog &d) {
            shown = true;
            auto *print = d.findChild<QAction *>(QStringLiteral("PrintAction"));
            auto *pdf = d.findChild<QAction *>(QStringLiteral("SavePdfAction"));
            // When print is off, the print action is there but hidden. When PDF is off, the PDF
            // action does not exist at all.
            EXPECT_TRUE(print && print->isVisible() == ways.Print);
            EXPECT_EQ(pdf != nullptr, ways.Pdf);
            if (pdf)
                pdf->trigger();
            return 0;
        };
        kv::TReportPreview::Show(report, ways);
        EXPECT_TRUE(shown);
    }
    // LastPdf holds the path of the last PDF saved.
    EXPECT_EQ(kv::TReportPreview::LastPdf, target);
    // Printing without PDF: the print dialog offers no file output.
    int asked = 0;
    // The hook rejects the print dialog so nothing is printed, after checking that file output is
    // off.
    kv::TReportPreview::ExecPrintDialog = [&](QPrintDialog &d) {
        ++asked;
        EXPECT_FALSE(d.testOption(QAbstractPrintDialog::PrintToFile));
        return int(QDialog::Rejected);
    };
    kv::TReportPreview::Exec = [&](QPrintPreviewDialog &d) {
        d.findChild<QAction *>(QStringLiteral("PrintAction"))->trigger();
        return 0;
    };
    kv::TReportPreview::Show(report, kv::TReportWays{true, false});
    EXPECT_EQ(asked, 1);
    // The hook goes back to showing the real dialog.
    kv::TReportPreview::ExecPrintDialog = [](QPrintDialog &d) { return d.exec(); };
    // The earlier PDF triggers wrote target.
    EXPECT_GT(QFileInfo(target).size(), 1000);
    // No way out at all: nothing is shown.
    bool shown = false;
    kv::TReportPreview::Exec = [&](QPrintPreviewDialog &) { return shown = true; };
    // With both ways off, Show returns without running the dialog.
    kv::TReportPreview::Show(report, kv::TReportWays{false, false});
    EXPECT_FALSE(shown);
    kv::TReportPreview::Exec = [](QPrintPreviewDialog &d) { return d.exec(); };
}

// kvtool report on an installation holding the language file and one profile.
TEST_F(Reports, ToolWritesReportsAndAnswersExitCodes)
{
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    ASSERT_TRUE(QFile::copy(kvtest::DataPath(QStringLiteral("language.ENG")), home + QStringLiteral("/language.ENG")));
    ASSERT_TRUE(QFile::copy(kvtest::FixturePath(QStringLiteral("results/pupil.usr")), home + QStringLiteral("/Pupil.usr")));
    // A second profile with a single result record: a diploma for it fails with 1, while its
    // results report succeeds.
    kvtest::WriteBytes(home + QStringLiteral("/NoTests.usr"),
                       "UserName=No Tests\nReCnt=1\nRe0=BKM;Other;1;1;1;0;1;46002;60;KB;0;0;TIME;2;60;60;0;0\n");
    // The test the results were held to; a result keeps only its name.
    QDir().mkpath(home + QStringLiteral("/Texts"));
    // The test definition supplies the criteria that the diploma prints.
    kvtest::WriteBytes(home + QStringLiteral("/Texts/fox.exi"),
                       "Name=Story, \"the fox\"\nMinAccuracy=90\nMinSpeed=20\nmustTypeAll=0\nTime=5\n");
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    struct Case {
        QStringList args;
        int exit;
        QString written;
    };
    // Exit 0 means the file was written. Exit 1 means the report could not be made: entry 0 or 77,
    // no test result, or a folder that does not exist. Exit 2 means bad usage: an unreadable date,
    // two outputs or none, an unknown user, or an unknown report kind.
    const Case cases[] = {
        {{"diploma", "--home", home, "--user", "Pupil", "--pdf", out + "/d.pdf"}, 0, out + "/d.pdf"},
        {{"diploma", "--home", home, "--user", "Pupil", "--entry", "2", "--png", out + "/d.png"}, 0, out + "/d.png"},
        {{"diploma", "--home", home, "--user", "Pupil", "--entry", "0", "--png", out + "/x.png"}, 1, {}},
        {{"diploma", "--home", home, "--user", "Pupil", "--entry", "77", "--png", out + "/x.png"}, 1, {}},
        {{"diploma", "--home", home, "--user", "NoTests", "--pdf", out + "/x.pdf"}, 1, {}},
        {{"results", "--home", home, "--user", "Pupil", "--course", "German basics", "--from", "2025-12-01", "--pdf", out + "/r.pdf"}, 0, out + "/r.pdf"},
        {{"results", "--home", home, "--user", "NoTests", "--png", out + "/e.png"}, 0, out + "/e.png"},
        {{"results", "--home", home, "--user", "Pupil", "--from", "yesterday", "--pdf", out + "/x.pdf"}, 2, {}},
        {{"results", "--home", home, "--user", "Pupil", "--pdf", out + "/x.pdf", "--png", out + "/x.png"}, 2, {}},
        {{"results", "--home", home, "--user", "Pupil"}, 2, {}},
        {{"results", "--home", home, "--user", "Nobody", "--pdf", out + "/x.pdf"}, 2, {}},
        {{"diploma", "--home", home, "--user", "Pupil", "--pdf", out + "/missing/dir/d.pdf"}, 1, {}},
        {{"certificate", "--home", home, "--pdf", out + "/x.pdf"}, 2, {}},
    };
    for (const Case &c : cases) {
        QProcess p;
        // KV_KVTOOL is a macro holding the tool's path.
        p.start(QStringLiteral(KV_KVTOOL), QStringList{QStringLiteral("report")} + c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.exit) << c.args.join(u' ').toStdString() << "\n" << p.readAllStandardError().toStdString();
        if (!c.written.isEmpty()) {
            EXPECT_GT(QFileInfo(c.written).size(), 1000) << c.written.toStdString();
        }
    }
    // No failed case left an output file behind.
    EXPECT_FALSE(QFileInfo::exists(out + "/x.pdf") || QFileInfo::exists(out + "/x.png"));
    if (HavePdfToText()) {
        const QString text = PdfText(out + "/d.pdf");
        EXPECT_TRUE(text.contains(QLatin1String("Pupil")) && text.contains(QLatin1String("the fox"))) << text.toStdString();
        // The criteria the test asks for now, and only those.
        EXPECT_TRUE(text.contains(QLatin1String("Net speed at least 20 WPM"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("Accuracy at least 90 %")));
        EXPECT_TRUE(text.contains(QLatin1String("Time: 5 min")));
        EXPECT_FALSE(text.contains(QLatin1String("Gross speed at least")) || text.contains(QLatin1String("whole text")));
        // r.pdf was filtered to German basics, so the course name Other must not appear in it.
        EXPECT_FALSE(PdfText(out + "/r.pdf").contains(QLatin1String("Other")));
    }
}

}  // namespace

namespace {

// A full disk: the writers fail, say so, and keep the file that was there.
TEST(ReportWrites, FullDiskFailsAndKeepsTheOldFile)
{
    const auto results = kvtest::SomeResults(3);
    const kv::TReport report = kv::DiplomaReport(*results[2], kvtest::Learner(), {QStringLiteral("School"), QImage()});
    // Both files are written before Fill, so they exist with known bytes when the writers fail.
    kvtest::FullDisk disk(256 * 1024);
    const QString pdf = disk.FilePath(QStringLiteral("old.pdf")), png = disk.FilePath(QStringLiteral("old.png"));
    kvtest::WriteBytes(pdf, "old");
    kvtest::WriteBytes(png, "old");
    disk.Fill();
    QString error;
    EXPECT_FALSE(TReportRenderer::WritePdf(report, pdf, QPageSize(QPageSize::A4), &error));
    EXPECT_FALSE(error.isEmpty());
    // Clearing the message keeps the PNG check from seeing the one left by the PDF writer.
    error.clear();
    EXPECT_FALSE(TReportRenderer::WritePng(report, png, QPageSize(QPageSize::A4), 96, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(kvtest::ReadBytes(pdf), QByteArray("old"));
    EXPECT_EQ(kvtest::ReadBytes(png), QByteArray("old"));
}

}  // namespace
