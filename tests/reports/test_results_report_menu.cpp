#include "Dialogs.h"
#include "ReportPreview.h"
#include "ResultsReportMenu.h"
#include "TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kv::app::ResultsReportMenu;

class ResultsReportMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(kvtest::DataPath(QStringLiteral("language.ENG")), dir.filePath(QStringLiteral("language.ENG"))));
        ASSERT_TRUE(QFile::copy(kvtest::FixturePath(QStringLiteral("results/pupil.usr")), dir.filePath(QStringLiteral("Pupil.usr"))));
        kvtest::WriteBytes(dir.filePath(QStringLiteral("Anna.usr")), "UserName=Anna\nDisablePrintReport=1\nDisablePDF=1\n");
        menu = std::make_unique<ResultsReportMenu>(&window, [this] { return dir.path(); }, [] { return nullptr; });
        menu->AskProfile = [this](QWidget *, const QStringList &profiles) {
            offered = profiles;
            return pick;
        };
        kv::TReportPreview::Exec = [this](QPrintPreviewDialog &d) {
            previews << d.windowTitle();
            return 0;
        };
    }
    void TearDown() override { kv::TReportPreview::Exec = [](QPrintPreviewDialog &d) { return d.exec(); }; }

    QTemporaryDir dir;
    QMainWindow window;
    std::unique_ptr<ResultsReportMenu> menu;
    QStringList offered, previews;
    QString pick;
};

TEST_F(ResultsReportMenuTest, PickedProfileOpensItsReportInThePreview)
{
    kvtest::ExpectDialogs dialogs;
    pick = QStringLiteral("Pupil");
    menu->Action()->trigger();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Anna"), QStringLiteral("Pupil")}));
    EXPECT_EQ(previews, QStringList{QStringLiteral("Results of Pupil")});
    EXPECT_TRUE(dialogs.Shown().empty());
    // Nothing was written into the installation.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ResultsReportMenuTest, CancelNoProfilesAndSwitchedOffWaysShowNoPreview)
{
    kvtest::ExpectDialogs dialogs;
    pick.clear();
    menu->Run();
    pick = QStringLiteral("Anna");
    dialogs.ExpectMessage(QStringLiteral("switched off"));
    menu->Run();
    pick = QStringLiteral("Nobody");
    dialogs.ExpectMessage(QStringLiteral("Nobody"));
    menu->Run();
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    dialogs.ExpectMessage(QStringLiteral("no profiles"));
    menu->Run();
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(dialogs.Pending(), 0);
}

}  // namespace
