// The test chooser's diploma button: shown while printing or PDF is allowed, enabled for a
// passed result, opening the diploma in the print preview.
#include "ReportPreview.h"
#include "RunContext.h"
#include "TestChooser.h"
#include "UBookForm.h"
#include "UResults.h"

#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kv;

std::unique_ptr<TResultItem> TestResult(int id, bool passed)
{
    // A typing-test result whose name starts with "Passed" or "Failed" to match the passed flag.
    // The chooser tests use that name to tell the two rows apart, and its date depends on the id.
    auto r = std::make_unique<TResultItem>(id);
    r->DataFormat = QStringLiteral("TEST");
    r->TestName = passed ? QStringLiteral("Passed one") : QStringLiteral("Failed one");
    r->DateTime = 46000 + id;
    r->Duration = r->TypingTime = r->FullTime = 120;
    r->GrossSpeed = 200;
    r->NetSpeed = 180;
    r->Accuracy = 95;
    r->Passed = passed;
    return r;
}

TEST(ChooserDiploma, FollowsThePrintAndPdfSettingsAndThePassedResult)
{
    QTemporaryDir texts;
    // Going by the table, the button hides only when printing is disabled together with either PDF
    // setting. Disabling any one of them alone leaves it shown.
    const struct {
        int noPrint, noPdf, noXxPdf;
        bool shown;
    } cases[] = {
        {0, 0, 0, true}, {1, 0, 0, true}, {0, 1, 0, true}, {0, 0, 1, true}, {1, 1, 0, false}, {1, 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.noPrint << c.noPdf << c.noXxPdf);
        MemoryRunUser user;
        user.name = QStringLiteral("Anna");
        user.results.ResultList.push_back(TestResult(0, true));
        user.results.ResultList.push_back(TestResult(1, false));
        user.SetSetting(QStringLiteral("DisablePrintReport"), c.noPrint);
        user.SetSetting(QStringLiteral("DisablePDF"), c.noPdf);
        user.SetSetting(QStringLiteral("DisablexxPDF"), c.noXxPdf);
        TBookFormEx book;
        book.show();
        TestChoice choice;
        // Every text directory the view takes is the same empty temporary folder.
        TChooseTextView view(&book, &user, {texts.path(), texts.path(), QString(), texts.path(), 5}, choice);
        view.Load();
        EXPECT_EQ(view.DiplomaBtn->isVisibleTo(&book), c.shown);
        if (!c.shown)
            continue;
        QStringList titles;
        // The preview hook is replaced so clicks record titles instead of opening a modal dialog.
        // It is restored afterwards.
        TReportPreview::Exec = [&](QPrintPreviewDialog &d) {
            titles << d.windowTitle();
            return 0;
        };
        // Both rows are selected in turn and the button is clicked on each. It is enabled only for
        // the passed result, and clicking a disabled button does nothing, so only one "Diploma"
        // preview is recorded.
        for (int row = 0; row < 2; ++row) {
            view.ResultListBox->setCurrentRow(row);
            const bool passed = view.ResultListBox->currentItem()->text().contains(QStringLiteral("Passed"));
            EXPECT_EQ(view.DiplomaBtn->isEnabled(), passed) << row;
            view.DiplomaBtn->click();
        }
        TReportPreview::Exec = [](QPrintPreviewDialog &d) { return d.exec(); };
        EXPECT_EQ(titles, QStringList{QStringLiteral("Diploma")});
        view.Unload();
    }
}

// A result keeps only its test's display name; the diploma lists that test's criteria.
TEST(ChooserDiploma, ListsTheCriteriaOfTheTestTheResultNames)
{
    QTemporaryDir texts;
    QFile f(texts.filePath(QStringLiteral("passed.exi")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A test file whose Name matches the passed result. From its minimum speeds, minimum accuracy
    // and Backspace flag, five criteria must come out in the listed order, even with "hidden=1"
    // set.
    f.write("Name=Passed one\nMinSpeed=30\nMinGrossSpeed=35\nMinAccuracy=95\nPreventBackspace=1\nhidden=1\n");
    f.close();
    MemoryRunUser user;
    const std::unique_ptr<TResultItem> passed = TestResult(0, true), other = TestResult(1, true);
    other->TestName = QStringLiteral("A test since deleted");
    TBookFormEx book;
    TestChoice choice;
    TChooseTextView view(&book, &user, {texts.path(), texts.path(), QString(), texts.path(), 5}, choice);
    EXPECT_EQ(view.DiplomaCriteria(*passed),
              (QStringList{QStringLiteral("Net speed at least 30 WPM"), QStringLiteral("Gross speed at least 35 WPM"),
                           QStringLiteral("Accuracy at least 95 %"), QStringLiteral("The whole text typed"),
                           QStringLiteral("No corrections with Backspace")}));
    // A result naming a test that has no file gets an empty criteria list.
    EXPECT_TRUE(view.DiplomaCriteria(*other).isEmpty());
}

}  // namespace
