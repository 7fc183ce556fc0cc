// Export and Print Lesson Plan in the editor, on a copy of the shipped courses.
#include "AppTestSupport.h"
#include "Contents.h"
#include "ReportPreview.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kv::app;

namespace {

// Tests the editor's Export and Print Lesson Plan commands on a full copy of the shipped lessons.
// The fixture starts the editor and keeps both actions. SelectCourse picks a top-level node by
// course file name, and the actions' enabled state follows that selection. Export writes a text
// plan and an HTML plan under LessonPlans and hands the text plan to the shell to open. Print goes
// through TReportPreview::Exec, which the tests replace so they can inspect the preview dialog
// without running it, and then restore. The last test varies the installation's policy settings
// and checks which of Print and PDF the preview keeps.
class EditorLessonPlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole shipped lessons tree is copied so that en_qwerty and its real exercise data
        // are there; the expected duration depends on that data.
        kvtest::CopyTree(kvtest::DataPath(QStringLiteral("lessons")), inst.Path(QStringLiteral("lessons")));
        form = kvtest::StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // Both actions are looked up once by object name and shared by every test of the fixture.
        exportPlan = kvtest::Act(*form, "GenerateLessonPlan1");
        printPlan = kvtest::Act(*form, "PrintLessonPlan1");
    }
    void SelectCourse(const QString &file)
    {
        // Names are compared without regard to case, so the lowercase en_qwerty.cnt finds the
        // course; the loop stops at the first match.
        for (int i = 0; i < kvtest::TopLevelCount(*form); ++i) {
            kvtest::Node node = kvtest::TopLevel(*form, i);
            const kv::TContents *c = TreeBuilder::Course(node);
            if (c && c->PureFileName.compare(file, Qt::CaseInsensitive) == 0) {
                kvtest::Tree(*form)->setCurrentIndex(node);
                // The short wait lets the selection's effects reach the actions before a test
                // reads their enabled state.
                QTest::qWait(1);
                return;
            }
        }
        // No top-level node held that course. The test is marked failed but keeps running.
        ADD_FAILURE() << "no course " << file.toStdString();
    }
    QString PlanFile(const char *suffix) const
    {
        // Both formats share one base name, so the txt and html plans sit side by side in
        // LessonPlans.
        return inst.Path(QStringLiteral("LessonPlans/EN_QWERTY lesson plan.") + QLatin1String(suffix));
    }
    // Counts the requests to open a file in the desktop shell that the scripted dialogs recorded.
    int ShellOpens() const { return dlg.CountShown(kv::ScriptedDialogs::Box::Shell); }

    kvtest::TestInstall inst;
    kvtest::ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    QAction *exportPlan = nullptr, *printPlan = nullptr;
};

TEST_F(EditorLessonPlan, WritesBothFilesAndOpensTheText)
{
    // An empty current index leaves nothing selected, and both commands must then be disabled.
    kvtest::Tree(*form)->setCurrentIndex(QModelIndex());
    QTest::qWait(1);
    EXPECT_FALSE(exportPlan->isEnabled());
    EXPECT_FALSE(printPlan->isEnabled());

    SelectCourse(QStringLiteral("en_qwerty.cnt"));
    ASSERT_TRUE(exportPlan->isEnabled());
    EXPECT_TRUE(printPlan->isEnabled());
    exportPlan->trigger();
    const QByteArray text = kvtest::ReadBytes(PlanFile("txt"));
    // On failure the first 200 bytes of the text plan are printed, which is enough to see its
    // header lines.
    EXPECT_TRUE(text.contains("\r\nDuration: 9 h 20 min.\r\n")) << text.left(200).toStdString();
    EXPECT_TRUE(kvtest::ReadBytes(PlanFile("html")).contains("<meta charset=\"utf-8\">"));
    ASSERT_EQ(ShellOpens(), 1);
    // The last shown box is the shell request, and its text is the path of the text plan.
    EXPECT_EQ(dlg.Shown().back().text, PlanFile("txt"));

    // A second export replaces the files; nothing else is left in the folder.
    exportPlan->trigger();
    EXPECT_EQ(ShellOpens(), 2);
    // Hidden files are counted too, so any file besides the two plans raises the count above 2.
    EXPECT_EQ(QDir(inst.Path(QStringLiteral("LessonPlans"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(EditorLessonPlan, AFailedWriteIsReportedAndOpensNothing)
{
    // A directory standing at the text plan's path makes writing that file fail.
    ASSERT_TRUE(QDir().mkpath(PlanFile("txt") + QStringLiteral("/inside")));
    SelectCourse(QStringLiteral("en_qwerty.cnt"));
    dlg.ExpectMessage(QStringLiteral(" write error"));
    exportPlan->trigger();
    EXPECT_EQ(dlg.Pending(), 0);
    // When the write fails the shell is never asked to open anything.
    EXPECT_EQ(ShellOpens(), 0);
    EXPECT_TRUE(QFileInfo(PlanFile("txt") + QStringLiteral("/inside")).isDir());
    // The HTML plan is not written either once the text plan fails.
    EXPECT_FALSE(QFileInfo::exists(PlanFile("html")));
}

TEST_F(EditorLessonPlan, PrintShowsTheReportPreviewWithPdf)
{
    SelectCourse(QStringLiteral("en_qwerty.cnt"));
    // Exec is a replaceable hook. The previous value is kept and put back right after the trigger
    // so later tests get the real preview.
    const auto exec = kv::TReportPreview::Exec;
    QString title;
    bool pdf = false, print = false;
    kv::TReportPreview::Exec = [&](QPrintPreviewDialog &d) {
        title = d.windowTitle();
        // The hook only records whether the dialog carries the PDF button and a visible print
        // action, then returns 0 without showing anything.
        pdf = d.findChild<QWidget *>(QStringLiteral("SavePdfButton")) != nullptr;
        const auto *action = d.findChild<QAction *>(QStringLiteral("PrintAction"));
        print = action && action->isVisible();
        return 0;
    };
    printPlan->trigger();
    kv::TReportPreview::Exec = exec;
    EXPECT_TRUE(title.startsWith(QStringLiteral("Lesson plan: "))) << title.toStdString();
    EXPECT_TRUE(pdf);
    EXPECT_TRUE(print);
    // Printing does not also export, so no text plan appears.
    EXPECT_FALSE(QFileInfo::exists(PlanFile("txt")));
}

// The installation's settings take Print or "Save as PDF..." out of the plan's preview as out
// of every report; with both off the plan is not shown at all.
TEST(EditorLessonPlanWays, FollowTheInstallationsSettings)
{
    // Each case gives one policy.dyn setting and whether the preview opens and keeps Print and
    // PDF. The DisablexxPDF key is expected to remove PDF just as DisablePDF does.
    const struct {
        const char *setting;
        bool preview, print, pdf;
    } cases[] = {
        {"DisablePDF=1", true, true, false},
        {"DisablexxPDF=1", true, true, false},
        {"DisablePrintReport=1", true, false, true},
        {"DisablePrintReport=1\r\nDisablePDF=1", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        kvtest::TestInstall inst;
        kvtest::CopyTree(kvtest::DataPath(QStringLiteral("lessons")), inst.Path(QStringLiteral("lessons")));
        // The three base settings come first, followed by the case's line. The combined case joins
        // two settings with CRLF inside one entry.
        inst.Write(QStringLiteral("policy.dyn"), {QStringLiteral("wpm_length=5"), QStringLiteral("ostrelmode=0"),
                                                  QStringLiteral("keyboardlayout=qwerty.kbd"), QLatin1String(c.setting)});
        kvtest::ExpectDialogs dlg;
        auto form = kvtest::StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // Each course is made current in turn, so the last one stays selected and Print runs on
        // it.
        for (int i = 0; i < kvtest::TopLevelCount(*form); ++i)
            if (TreeBuilder::Course(kvtest::TopLevel(*form, i)))
                kvtest::Tree(*form)->setCurrentIndex(kvtest::TopLevel(*form, i));
        QTest::qWait(1);
        const auto exec = kv::TReportPreview::Exec;
        bool shown = false, pdf = false, print = false;
        kv::TReportPreview::Exec = [&](QPrintPreviewDialog &d) {
            shown = true;
            pdf = d.findChild<QWidget *>(QStringLiteral("SavePdfButton")) != nullptr;
            const auto *action = d.findChild<QAction *>(QStringLiteral("PrintAction"));
            print = action && action->isVisible();
            return 0;
        };
        // With Print and PDF both off, no preview opens and a message containing "switched off" is
        // expected instead.
        if (!c.preview)
            dlg.ExpectMessage(QStringLiteral("switched off"));
        kvtest::Act(*form, "PrintLessonPlan1")->trigger();
        kv::TReportPreview::Exec = exec;
        EXPECT_EQ(shown, c.preview);
        EXPECT_EQ(print, c.print);
        EXPECT_EQ(pdf, c.pdf);
        // The expected message, where there is one, must have been shown.
        EXPECT_EQ(dlg.Pending(), 0);
    }
}

}  // namespace
