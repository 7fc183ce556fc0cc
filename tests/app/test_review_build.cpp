// Update Review Wizard Database in the editor, on a copy of the shipped courses.
#include "AppTestSupport.h"
#include "Contents.h"
#include "ReviewCommand.h"
#include "ReviewGenerator.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kv::app;

namespace {

// Each test edits a copy of the shipped lessons in its own install, so files the build writes or
// rewrites never touch the shipped data.
class EditorReviewBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::CopyTree(kvtest::DataPath(QStringLiteral("lessons")), inst.Path(QStringLiteral("lessons")));
    }
    // Start is kept out of SetUp so a test can change a course file before the editor reads it, as
    // the wizard-name test does.
    void Start()
    {
        form = kvtest::StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
    }
    // Selects the course whose file is name.
    void Select(const QString &file)
    {
        // Course matching is case-insensitive on PureFileName, and top-level nodes without a
        // course are skipped. If no course matches, the test is marked failed but keeps running
        // with the old selection.
        for (int i = 0; i < kvtest::TopLevelCount(*form); ++i) {
            kvtest::Node node = kvtest::TopLevel(*form, i);
            const kv::TContents *c = TreeBuilder::Course(node);
            if (c && c->PureFileName.compare(file, Qt::CaseInsensitive) == 0) {
                kvtest::Tree(*form)->setCurrentIndex(node);
                // Giving the event loop a turn lets the editor react to the new current node, for
                // example by enabling UpdateReviewWizard1, before the caller checks anything.
                QTest::qWait(1);
                return;
            }
        }
        ADD_FAILURE() << "no course " << file.toStdString();
    }
    // What kvtool builds for the same course into a folder of its own.
    QString KvtoolBuild(const QString &course)
    {
        // kvtool writes into a folder separate from lessons, so its .hdr and .wzd can be compared
        // byte for byte with the files the editor built.
        const QString out = inst.Path(QStringLiteral("kvtool-out"));
        QString o, e;
        QTextStream os(&o), es(&e);
        // A nonzero exit code fails the expectation and prints the command's error stream. The
        // output folder is returned either way.
        EXPECT_EQ(RunReviewCommand({"build", "--home", inst.Root(), "--out", out, course}, os, es), 0)
            << e.toStdString();
        return out;
    }

    // inst is the temporary installation, and dlg holds the dialogs a test expects; form is
    // created only by Start.
    kvtest::TestInstall inst;
    kvtest::ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
};

}  // namespace

TEST_F(EditorReviewBuild, BuildsTheFilesKvtoolBuilds)
{
    Start();
    // The update command stays disabled until a course is selected.
    EXPECT_FALSE(kvtest::Act(*form, "UpdateReviewWizard1")->isEnabled()); // no course yet
    Select(QStringLiteral("en_qwerty.cnt"));
    ASSERT_TRUE(kvtest::Act(*form, "UpdateReviewWizard1")->isEnabled());
    // The course file is read before the build so the test can show afterwards that building
    // leaves it unchanged.
    const QByteArray course = kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/en_qwerty.cnt")));
    kvtest::Act(*form, "UpdateReviewWizard1")->trigger();
    // The state is checked right after trigger without waiting, so the editor's build has already
    // finished when trigger returns.
    auto *w = form->findChild<TReviewGenerator *>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BuildState(), kv::TReviewBuild::Completed);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Review Wizard Generator"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Database creation completed. Click Close to Exit"));
    EXPECT_TRUE(w->CloseBtn->isEnabled());
    EXPECT_EQ(w->Gauge1->value(), w->Gauge1->maximum());
    EXPECT_EQ(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/en_qwerty.cnt"))), course);
    const QString out = KvtoolBuild(QStringLiteral("en_qwerty"));
    for (const char *ext : {".hdr", ".wzd"}) {
        const QByteArray built = kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/en_qwerty") + QLatin1String(ext)));
        // The files must be nonempty so that two missing or empty outputs cannot pass the
        // comparison with kvtool.
        EXPECT_FALSE(built.isEmpty());
        EXPECT_EQ(built, kvtest::ReadBytes(out + QStringLiteral("/en_qwerty") + QLatin1String(ext))) << ext;
    }
}

TEST_F(EditorReviewBuild, ANewWizardNameIsSavedAndAnnouncedOnceTheFilesExist)
{
    QByteArray bytes = kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/numpad.cnt")));
    // Renaming the wizard to old makes the build find a changed name. It then has to write
    // wizardname=numpad back into the course file and show the message expected below.
    bytes.replace("wizardname=numpad", "wizardname=old");
    kvtest::WriteBytes(inst.Path(QStringLiteral("lessons/numpad.cnt")), bytes);
    Start();
    Select(QStringLiteral("numpad.cnt"));
    dlg.ExpectMessage(QStringLiteral("The new Review Wizard Database was assigned for this course."));
    EXPECT_TRUE(form->RunReviewBuild(form->Current().course));
    EXPECT_TRUE(QFileInfo::exists(inst.Path(QStringLiteral("lessons/numpad.hdr"))));
    EXPECT_TRUE(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/numpad.cnt"))).contains("wizardname=numpad\r\n"));
    ASSERT_NE(form->Current().course, nullptr);
    EXPECT_EQ(form->Current().course->vWizardName, QStringLiteral("numpad"));
    // The editor's course knows the new file: saving it asks nothing about another program.
    form->Current().course->EditorChanges = true;
    EXPECT_EQ(form->SaveCourseFile(*form->Current().course).outcome, SaveOutcome::Saved);
}

TEST_F(EditorReviewBuild, EscapeCancelsAndOtherCommandsWaitMeanwhile)
{
    Start();
    Select(QStringLiteral("en_qwerty.cnt"));
    // A stale header is planted so the test can show that a cancelled run leaves existing output
    // untouched.
    kvtest::WriteBytes(inst.Path(QStringLiteral("lessons/en_qwerty.hdr")), "old header");
    bool refused = false;
    // The zero timer fires inside the event loop of the outer RunReviewBuild below, while that
    // build is still running, so every request made in here comes in mid-run.
    QTimer::singleShot(0, form.get(), [&] {
        auto *w = form->findChild<TReviewGenerator *>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->Running());
        EXPECT_FALSE(w->CloseBtn->isEnabled());
        // A second build or a verify run waits for this one.
        refused = !form->RunReviewBuild(form->Current().course);
        kvtest::Act(*form, "VerifyAllMaterial1")->trigger();
        EXPECT_EQ(form->findChild<TReviewGenerator *>(), w);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // This call starts the build that the timer cancels with Escape, so it returns false.
    EXPECT_FALSE(form->RunReviewBuild(form->Current().course));
    EXPECT_TRUE(refused);
    auto *w = form->findChild<TReviewGenerator *>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BuildState(), kv::TReviewBuild::Cancelled);
    // The last log entry records the cancellation.
    EXPECT_EQ(w->Model()->All().back().text, QStringLiteral("Cancelled"));
    // The header keeps its old bytes and no .wzd exists, so the cancelled run wrote neither file.
    EXPECT_EQ(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/en_qwerty.hdr"))), QByteArray("old header"));
    EXPECT_FALSE(QFileInfo::exists(inst.Path(QStringLiteral("lessons/en_qwerty.wzd"))));
}

// A review drill's page offers the build while its course has no review data; Yes builds it.
TEST_F(EditorReviewBuild, TheReviewDrillPageOffersTheBuildWithoutData)
{
    Start();
    kvtest::Node course = kvtest::CourseNode(*form, QStringLiteral("English Touch Typing (US QWERTY)"));
    ASSERT_NE(course, nullptr);
    // This path into the shipped English course leads to its review drill, and the next line
    // checks that the drill is a BUILDER event.
    kvtest::Node review = course->child(11)->child(4)->child(0);
    ASSERT_EQ(TreeBuilder::Drill(review)->EventType, QStringLiteral("BUILDER"));
    kvtest::Node other = course->child(0);
    const QString data = inst.Path(QStringLiteral("lessons/en_qwerty.wzd"));
    const QString question = QStringLiteral("Do you want to update Review Database now?");
    // Selecting another node first makes each call show the review page again, so the question can
    // be asked again.
    auto show = [&] {
        form->SelectNode(other);
        form->SelectNode(review);
        QCoreApplication::processEvents();
    };
    // Answering No leaves the course without .wzd data, and answering Yes runs the build and
    // creates it.
    dlg.ExpectQuestion(question, kv::DlgNo);
    show();
    EXPECT_FALSE(QFileInfo::exists(data));
    dlg.ExpectQuestion(question, kv::DlgYes);
    show();
    EXPECT_TRUE(QFileInfo::exists(data));
    auto *w = form->findChild<TReviewGenerator *>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->BuildState(), kv::TReviewBuild::Completed);
    // With the data there the page asks nothing.
    show();
    // Nothing is expected this time, so the page must not ask. Zero pending shows that the two
    // earlier questions were both asked and answered.
    EXPECT_EQ(dlg.Pending(), 0);
}
