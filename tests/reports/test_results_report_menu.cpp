/*
 * Exercises the results-report menu against a temporary installation folder. The fixture fills the
 * folder with a language file and two profiles and builds the menu on a main window. It replaces
 * the filter dialog, the profile prompt and the preview's exec hook with lambdas that record what
 * they receive. Each test then triggers the menu and checks the offered profiles, the preview
 * titles, the expected message dialogs and, through a saved PDF, what the report holds. A separate
 * test grabs screenshots of the filter and of each report preview in two languages. It runs only
 * when an environment variable names a folder.
 */
#include "Dialogs.h"
#include "LessonPlan.h"
#include "LessonPlanReport.h"
#include "ReportPreview.h"
#include "ReportSamples.h"
#include "UiTranslation.h"
#include "ResultsReportMenu.h"
#include "Services.h"
#include "TestSupport.h"
#include "UTestEvent.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRect>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

namespace {

using kv::app::ResultsReportMenu;

class ResultsReportMenuTest : public ::testing::Test {
protected:
    // ASSERT_TRUE stops SetUp when a copy fails, so a missing data or fixture file fails the test
    // instead of leaving the menu with too few profiles. The second profile is written by hand
    // with report printing and PDF switched off, which gives the menu one profile it must refuse.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(kvtest::DataPath(QStringLiteral("language.ENG")), dir.filePath(QStringLiteral("language.ENG"))));
        ASSERT_TRUE(QFile::copy(kvtest::FixturePath(QStringLiteral("results/pupil.usr")), dir.filePath(QStringLiteral("Pupil.usr"))));
        kvtest::WriteBytes(dir.filePath(QStringLiteral("Anna.usr")), "UserName=Anna\nDisablePrintReport=1\nDisablePDF=1\n");
        // The folder callback is asked again on every run, so a test can empty and recreate the
        // folder between runs and the menu sees the change.
        menu = std::make_unique<ResultsReportMenu>(&window, [this] { return dir.path(); }, [] { return nullptr; });
        // The default filter accepts unchanged, so tests that do not care about filtering go
        // straight on to the preview.
        menu->ExecFilter = [](kv::app::ResultsFilterDialog &) { return int(QDialog::Accepted); };
        // Records every list of profiles offered and answers with whatever the test put in pick;
        // the third test empties pick and expects neither preview nor message.
        menu->AskProfile = [this](QWidget *, const QStringList &profiles) {
            offered = profiles;
            return pick;
        };
        // This hook is class-wide and captures this. Recording the title and returning at once
        // keeps the preview from blocking for user input.
        kv::TReportPreview::Exec = [this](QPrintPreviewDialog &d) {
            previews << d.windowTitle();
            return 0;
        };
    }
    // Restoring the real exec matters because the hook outlives the fixture. Without it, the next
    // preview would write into the list of a destroyed fixture.
    void TearDown() override { kv::TReportPreview::Exec = [](QPrintPreviewDialog &d) { return d.exec(); }; }

    // Members are destroyed in reverse order. The menu therefore goes before the window it was
    // built on and before the folder it reads.
    QTemporaryDir dir;
    QMainWindow window;
    std::unique_ptr<ResultsReportMenu> menu;
    QStringList offered, previews;
    QString pick;
};

TEST_F(ResultsReportMenuTest, PickedProfileOpensItsReportInThePreview)
{
    // Nothing is expected here, so any message box the run raises would appear in Shown().
    kvtest::ExpectDialogs dialogs;
    pick = QStringLiteral("Pupil");
    // Going through the action rather than Run also checks that the menu action is wired to the
    // report.
    menu->Action()->trigger();
    // Both profiles are offered, including the one whose printing is off; it is refused only after
    // it is picked.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Anna"), QStringLiteral("Pupil")}));
    EXPECT_EQ(previews, QStringList{QStringLiteral("Results of Pupil")});
    EXPECT_TRUE(dialogs.Shown().empty());
    // Nothing was written into the installation.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

// The filter dialog offers the profile's courses and days; the report holds what it chose.
TEST_F(ResultsReportMenuTest, FilterByCourseAndPeriodReachesTheReport)
{
    kvtest::ExpectDialogs dialogs;
    pick = QStringLiteral("Pupil");
    QStringList courses;
    QDate first, last;
    bool refusesBackwards = false;
    // Records the courses and default dates the dialog was built with, then chooses one course and
    // turns both date bounds on.
    menu->ExecFilter = [&](kv::app::ResultsFilterDialog &d) {
        for (int i = 0; i < d.Course->count(); ++i)
            courses << d.Course->itemText(i);
        first = d.From->date();
        last = d.To->date();
        d.Course->setCurrentText(QStringLiteral("German basics"));
        d.FromOn->setChecked(true);
        d.ToOn->setChecked(true);
        d.From->setDate(QDate(2025, 12, 10));
        // Setting the end one day before the start must disable OK. Making both the same day on
        // the next step is a valid one-day range and must enable it again.
        d.To->setDate(QDate(2025, 12, 9));
        refusesBackwards = !d.Buttons->button(QDialogButtonBox::Ok)->isEnabled();
        d.From->setDate(QDate(2025, 12, 9));
        EXPECT_TRUE(d.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
        return int(QDialog::Accepted);
    };
    // The target sits in a subfolder that is created first, so the save does not depend on missing
    // directories.
    const QString pdf = dir.filePath(QStringLiteral("out/filtered.pdf"));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    // AskPdfPath is class-wide too, so its previous value is kept and put back right after the
    // run.
    const auto ask = kv::TReportPreview::AskPdfPath;
    kv::TReportPreview::AskPdfPath = [&](QWidget *, const QString &) { return pdf; };
    kv::TReportPreview::Exec = [this](QPrintPreviewDialog &d) {
        previews << d.windowTitle();
        // Finds the preview's save action by its object name and fires it, so the report is
        // written to the path the replaced AskPdfPath returns.
        d.findChild<QAction *>(QStringLiteral("SavePdfAction"))->trigger();
        return 0;
    };
    menu->Run();
    kv::TReportPreview::AskPdfPath = ask;
    // An "All courses" entry comes first, followed by the profile's own courses.
    EXPECT_EQ(courses, (QStringList{QStringLiteral("All courses"), QStringLiteral("German basics"), QStringLiteral("Other")}));
    EXPECT_EQ(first, QDate(2025, 12, 9));
    // The default range spans three days, which is the span of the fixture profile's results.
    EXPECT_EQ(last, QDate(2025, 12, 11));
    EXPECT_TRUE(refusesBackwards);
    ASSERT_EQ(previews.size(), 1);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The content checks run only when PDF text extraction is available; otherwise only the file's
    // existence is checked.
    if (kvtest::HavePdfToText()) {
        const QString text = kvtest::PdfText(pdf).simplified();
        EXPECT_TRUE(text.contains(QLatin1String("German basics"))) << text.toStdString();
        // The unchosen course names are absent, which shows the filter reached the report and did
        // not merely label it.
        EXPECT_FALSE(text.contains(QLatin1String("All courses")) || text.contains(QLatin1String("Other")));
        EXPECT_TRUE(text.contains(QLatin1String("Period")));
        EXPECT_FALSE(text.contains(QLatin1String("No results to report")));
    }

    // Cancel in the filter dialog shows nothing.
    previews.clear();
    // A rejected filter must end the run before any preview is built.
    menu->ExecFilter = [](kv::app::ResultsFilterDialog &) { return int(QDialog::Rejected); };
    menu->Run();
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(ResultsReportMenuTest, CancelNoProfilesAndSwitchedOffWaysShowNoPreview)
{
    kvtest::ExpectDialogs dialogs;
    // An empty answer cancels the prompt, and no message is expected for it.
    pick.clear();
    menu->Run();
    pick = QStringLiteral("Anna");
    // Picking the profile with printing and PDF switched off must raise a message containing these
    // words.
    dialogs.ExpectMessage(QStringLiteral("switched off"));
    menu->Run();
    // A name that matches no profile file is reported by its name.
    pick = QStringLiteral("Nobody");
    dialogs.ExpectMessage(QStringLiteral("Nobody"));
    menu->Run();
    // Emptying the folder while keeping its path leaves the menu with nothing to offer; the folder
    // callback still returns the same path.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    dialogs.ExpectMessage(QStringLiteral("no profiles"));
    menu->Run();
    EXPECT_TRUE(previews.isEmpty());
    // No expected message is left over, so every message this test announced was actually shown.
    EXPECT_EQ(dialogs.Pending(), 0);
}

}  // namespace

namespace {

// Three lessons of 35 minutes add up to the plan's 105 minutes. Each lesson has five exercises,
// and only the fifth carries a note.
kv::LessonPlan SamplePlan()
{
    kv::LessonPlan plan;
    plan.program = QStringLiteral("Kestrova");
    plan.date = QStringLiteral("13/12/2026");
    plan.name = QStringLiteral("English Touch Typing (US QWERTY)");
    plan.description = QStringLiteral("Learn all letters, capitals, numbers and symbols of the US keyboard by touch.");
    plan.minutes = 105;
    const char *titles[] = {"Home row", "E and I", "R and U"};
    const char *keys[] = {"fjdksla;", "ei", "ru"};
    for (int l = 0; l < 3; ++l) {
        kv::LessonPlanLesson lesson;
        lesson.title = QLatin1String(titles[l]);
        lesson.keys = QLatin1String(keys[l]);
        lesson.minutes = 35;
        for (int e = 1; e <= 5; ++e)
            lesson.exercises.push_back({QStringLiteral("%1: exercise %2").arg(lesson.title).arg(e), 7,
                                        e == 5 ? QStringLiteral("Pass this test to finish the lesson.") : QString()});
        plan.lessons.push_back(lesson);
    }
    return plan;
}

}  // namespace

// The print preview of each report in English and German, for the docs: run with
// KV_REPORT_SCREENSHOTS=<folder> under a window manager (docs/reports.md).
TEST(ReportScreenshots, PreviewOfEachReport)
{
    const QString folder = qEnvironmentVariable("KV_REPORT_SCREENSHOTS");
    // Without the variable the test is skipped, so ordinary runs save no images.
    if (folder.isEmpty())
        GTEST_SKIP() << "KV_REPORT_SCREENSHOTS names no folder";
    // Forty results; the diploma below uses the last one, index 39.
    const auto results = kvtest::SomeResults(40);
    const kv::TReportSource source{QStringLiteral("Riverside School"), QImage()};
    // Each tuple gives the language code to install, the short tag used in the file names and the
    // default locale for dates and numbers.
    for (const auto &[code, lang, locale] : {std::tuple{"ENG", "en", QLocale(QLocale::English, QLocale::UnitedKingdom)},
                                             std::tuple{"GER", "de", QLocale(QLocale::German, QLocale::Germany)}}) {
        kv::InstallUiTranslation(QString::fromLatin1(code));
        QLocale::setDefault(locale);
        // The minutes unit comes from the language file.
        kv::SetTextSource([german = code == std::string_view("GER")](int n) {
            return n == 372 ? QString::fromUtf8(german ? " Min." : " min.") : QString();
        });
        {
            // The results report's filter, as Tools > Results Report... asks it.
            kv::app::ResultsFilterDialog filter(nullptr, {QStringLiteral("EN_QWERTY"), QStringLiteral("German basics")},
                                                QDate(2026, 3, 1), QDate(2026, 4, 9));
            filter.FromOn->setChecked(true);
            filter.move(0, 0);
            filter.show();
            // Pumping events for about 600 ms gives the window manager time to map and paint the
            // dialog before the grab.
            for (int n = 0; n < 20; ++n) {
                QCoreApplication::processEvents();
                QThread::msleep(30);
            }
            const QRect frame = filter.frameGeometry();
            // Grabbing the frame rectangle from the whole screen (window id 0) includes the window
            // decorations in the image.
            EXPECT_TRUE(filter.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .save(QStringLiteral("%1/report-filter-%2.png").arg(folder, QLatin1String(lang))));
        }
        kv::TestCriteria criteria;
        criteria.minSpeed = 25;
        criteria.minAccuracy = 95;
        const kv::TReport reports[] = {
            kv::DiplomaReport(*results[39], kvtest::Learner(QStringLiteral("Anna Example")), source,
                              kv::TestCriteriaLines(criteria)),
            kv::ResultsReport(kvtest::View(results), kvtest::Learner(QStringLiteral("Anna Example")), source, {}, nullptr),
            kv::LessonPlanReport(SamplePlan()),
        };
        const char *names[] = {"diploma", "results", "lesson-plan"};
        for (int i = 0; i < 3; ++i) {
            // The hook captures i by reference and is replaced on each pass, so every preview
            // saves its image under its own report name.
            kv::TReportPreview::Exec = [&](QPrintPreviewDialog &d) {
                d.resize(1100, 720);
                d.move(0, 0);
                d.show();
                for (int n = 0; n < 30; ++n) {
                    QCoreApplication::processEvents();
                    QThread::msleep(30);
                }
                QScreen *screen = d.screen();
                const QImage shot = screen->grabWindow(0, d.frameGeometry().x(), d.frameGeometry().y(),
                                                       d.frameGeometry().width(), d.frameGeometry().height())
                                        .toImage();
                EXPECT_TRUE(shot.save(QStringLiteral("%1/report-%2-%3.png").arg(folder, QLatin1String(names[i]), QLatin1String(lang))));
                return 0;
            };
            // Default ways and no parent window; the replaced Exec above does the showing and
            // grabbing.
            kv::TReportPreview::Show(reports[i], kv::TReportWays{}, nullptr);
        }
    }
    // The language, default locale, text source and exec hook are process-wide, so all four are
    // reset for the tests that follow.
    kv::InstallUiTranslation(QStringLiteral("ENG"));
    QLocale::setDefault(QLocale::system());
    kv::SetTextSource({});
    kv::TReportPreview::Exec = [](QPrintPreviewDialog &d) { return d.exec(); };
}
