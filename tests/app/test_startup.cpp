// Start-up of the editor on a small installation: which stores it uses, what it keeps in the
// workspace, which courses it lists, and every way it ends before the window opens.
#include "AppTestSupport.h"
#include "Clock.h"
#include "Contents.h"
#include "CourseCatalogue.h"
#include "DynamicSettings.h"
#include "FileLock.h"
#include "Installation.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using kv::app::EditorSession;
using kv::app::StartUp;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// SetFileSettings must return 1, or the test fails; the value is still read. GetSettingSi gives
// the stored value as a float.
float ReadReal(const QString &file, const QString &key)
{
    kv::TDynamicSettings s;
    EXPECT_EQ(s.SetFileSettings(file, -3), 1);
    s.LoadSetting();
    return s.GetSettingSi(key);
}

// Reads the same way as ReadReal, but returns a 64-bit integer.
qint64 ReadInt64(const QString &file, const QString &key)
{
    kv::TDynamicSettings s;
    EXPECT_EQ(s.SetFileSettings(file, -3), 1);
    s.LoadSetting();
    return s.GetSettingI64(key);
}

} // namespace

TEST(StartUp, PolicyStoreIsKveditorDynElsePolicyDyn)
{
    struct Case {
        bool withKveditorDyn;
        int wpm;
        const char *file;
    } cases[] = {{false, 5, "policy.dyn"}, {true, 7, "kveditor.dyn"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TestInstall inst;
        if (c.withKveditorDyn)
            inst.Write(QStringLiteral("kveditor.dyn"), {QStringLiteral("wpm_length=7")});
        ExpectDialogs dlg;
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        EXPECT_EQ(QFileInfo(form->Session()->PolicyFile).fileName(), QString::fromLatin1(c.file));
        EXPECT_EQ(form->Session()->WpmLength, c.wpm);
    }
}

// Each case removes one file that the start needs. Each one ends with a quit request, a nonzero
// status and no visible window.
TEST(StartUp, QuitsBeforeTheWindowWhenAStepFails)
{
    struct Case {
        const char *name;
        QStringList remove;
        const char *message;
    } cases[] = {
        {"no policy file", {QStringLiteral("policy.dyn")}, "Neither Kveditor.dyn or POLICY.DYN not found"},
        {"no course file", {QStringLiteral("lessons/alpha.cnt")}, "Contents file(s) *.CNT not available"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestInstall inst;
        for (const QString &f : c.remove)
            inst.Remove(f);
        ExpectDialogs dlg;
        dlg.ExpectMessage(QString::fromLatin1(c.message));
        auto form = StartEditor(inst.Root());
        EXPECT_TRUE(form->QuitRequested());
        EXPECT_NE(form->QuitStatus(), 0);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST(StartUp, MissingCourseFilesNameTheFolder)
{
    TestInstall inst;
    inst.Remove(QStringLiteral("lessons/alpha.cnt"));
    ExpectDialogs dlg;
    // The message begins with its error code. Its text also names the searched pattern with the
    // full lessons path.
    dlg.ExpectMessage(QStringLiteral("#-6123 Contents file(s) *.CNT not available"));
    auto form = StartEditor(inst.Root());
    ASSERT_EQ(dlg.Shown().size(), 1u);
    EXPECT_TRUE(dlg.Shown()[0].text.contains(inst.Path(QStringLiteral("lessons/*.cnt"))))
        << dlg.Shown()[0].text.toStdString();
    EXPECT_EQ(form->QuitStatus(), kv::app::ExitNoCourses);
}

TEST(StartUp, QuitsWhenBothWorkspaceFilesAreHeld)
{
    TestInstall inst;
    // Another editor holds both: it made the installation's lock folder when it started.
    ASSERT_TRUE(kv::ShareLock::PrepareInstallation(inst.Root()));
    // The locks are declared before form and are destroyed after it, so they hold for the whole
    // start.
    kv::ShareLock first, second;
    const QString wks = inst.Path(QStringLiteral("kveditor.wks"));
    ASSERT_TRUE(first.Acquire(wks, kv::Access::ReadWrite, kv::Share::Read));
    ASSERT_TRUE(second.Acquire(wks + QStringLiteral(".2nd"), kv::Access::ReadWrite, kv::Share::Read));
    ExpectDialogs dlg;
    dlg.ExpectMessage(QStringLiteral("User file locked\nThe workspace file is in use"));
    auto form = StartEditor(inst.Root());
    EXPECT_TRUE(form->QuitRequested());
}

TEST(StartUp, WorkspaceThatCannotBeWrittenNamesTheFolder)
{
    // As root every folder is writable: a folder in the way of both workspace files fails
    // their opening the way a read-only installation does.
    TestInstall inst;
    // Each workspace name is taken by a folder that holds a file, so neither file can be opened
    // for writing.
    for (const char *name : {"kveditor.wks", "kveditor.wks.2nd"})
        kvtest::WriteBytes(inst.Path(QString::fromLatin1(name) + QStringLiteral("/keep")), "x");
    ExpectDialogs dlg;
    dlg.ExpectMessage(QStringLiteral(" cannot be written"));
    auto form = StartEditor(inst.Root());
    // Unlike a held workspace, this message names the root folder and does not say "in use". Both
    // cases share the same exit status.
    EXPECT_EQ(form->QuitStatus(), kv::app::ExitWorkspaceLocked);
    ASSERT_EQ(dlg.Shown().size(), 1u);
    EXPECT_TRUE(dlg.Shown()[0].text.contains(inst.Root())) << dlg.Shown()[0].text.toStdString();
    EXPECT_FALSE(dlg.Shown()[0].text.contains(QStringLiteral("in use")));
}

TEST(Installation, CanWriteTellsWhy)
{
    TestInstall inst;
    kvtest::WriteBytes(inst.Path(QStringLiteral("folder/keep")), "x");
    struct Case {
        const char *path;
        bool writable;
    } cases[] = {{"policy.dyn", true}, {"new.wks", true}, {"folder", false}, {"nowhere/new.wks", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        QString reason;
        EXPECT_EQ(kv::app::CanWrite(inst.Path(QString::fromLatin1(c.path)), &reason), c.writable);
        // The reason is filled in exactly when the path cannot be written.
        EXPECT_EQ(reason.isEmpty(), c.writable) << reason.toStdString();
    }
}

// A damaged text table and a missing one end with different statuses. Without its language file
// the folder does not count as an installation.
TEST(StartUp, QuitsWithoutItsTextTable)
{
    struct Case {
        const char *name;
        bool remove;
        int status;
    } cases[] = {{"damaged language file", false, kv::app::ExitTextTable},
                 {"no language file", true, kv::app::ExitInstallFolder}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestInstall inst;
        if (c.remove)
            inst.Remove(QStringLiteral("language.ENG"));
        else
            inst.Write(QStringLiteral("language.ENG"), {QStringLiteral("not a text table")});
        ExpectDialogs dlg;
        // Only the status and at least one box are checked, not the exact text of each message.
        dlg.AllowAnyMessages();
        auto form = StartEditor(inst.Root());
        EXPECT_TRUE(form->QuitRequested());
        EXPECT_EQ(form->QuitStatus(), c.status);
        EXPECT_GE(dlg.Shown().size(), 1u);
    }
}

// A missing layout does not stop the start: the editor opens, reports one message, loads no
// courses and shows an empty tree.
TEST(StartUp, MissingLayoutFileOpensWithAnEmptyTree)
{
    TestInstall inst;
    inst.Remove(QStringLiteral("keyboards/qwerty.kbd"));
    ExpectDialogs dlg;
    dlg.ExpectMessage(QStringLiteral("-500"));
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    ASSERT_EQ(dlg.Shown().size(), 1u);
    EXPECT_TRUE(dlg.Shown()[0].text.contains(QStringLiteral("keyboard ")));
    EXPECT_TRUE(dlg.Shown()[0].text.contains(QStringLiteral("qwerty.kbd not found!")));
    EXPECT_EQ(kvtest::TopLevelCount(*form), 0);
    EXPECT_TRUE(form->ContList().empty());
}

TEST(StartUp, OstrelModeIsReportedAndStartUpGoesOn)
{
    TestInstall inst;
    // This replaces the fixture's policy file with a single line. The mode message names that
    // file's path, and the start still loads the course.
    inst.Write(QStringLiteral("policy.dyn"), {QStringLiteral("ostrelmode=1")});
    ExpectDialogs dlg;
    dlg.ExpectMessage(QStringLiteral("Standard editor in wrong Ostrel mode"));
    auto form = StartEditor(inst.Root());
    EXPECT_FALSE(form->QuitRequested());
    EXPECT_EQ(form->ContList().size(), 1u);
    ASSERT_EQ(dlg.Shown().size(), 1u);
    EXPECT_TRUE(dlg.Shown()[0].text.contains(inst.Path(QStringLiteral("policy.dyn"))));
}

TEST(StartUp, ReloadThatFindsTheLayoutFillsTheChoiceLists)
{
    TestInstall inst;
    const QString folder = inst.Path(QStringLiteral("keyboards"));
    // The whole keyboards folder is moved away, so the layout load fails at start and the course
    // language combo stays empty.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    ExpectDialogs dlg;
    dlg.ExpectMessage(QStringLiteral("qwerty.kbd not found!"));
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    ASSERT_EQ(dlg.Shown().size(), 1u);
    EXPECT_TRUE(dlg.Shown()[0].text.contains(inst.Path(QStringLiteral("keyboards/qwerty.kbd"))))
        << dlg.Shown()[0].text.toStdString();
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "ContentsLanguageCombo")->count(), 0);

    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
    // After the folder is back, a reload loads the layout and fills both combos, and shows no new
    // message.
    form->ReloadCourselist1Click();
    EXPECT_EQ(dlg.Shown().size(), 1u);
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "ContentsLanguageCombo")->currentText(), QStringLiteral("English"));
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "ContentsKeyboardCombo")->currentText(), QStringLiteral("English (US, QWERTY)"));
    form->SelectNode(kvtest::CourseNode(*form, QStringLiteral("Alpha Course"))->child(0)->child(1));
    // The second exercise of the first chapter is now checked against the loaded layout.
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "ExcInfo2")->text(), QStringLiteral("All drills are supported by the current QWERTY keyboard layout"));
}

TEST(StartUp, WorkspaceCountsEveryStart)
{
    TestInstall inst;
    const QString wks = inst.Path(QStringLiteral("kveditor.wks"));
    // FakeClock is installed through SetClock and the previous clock is restored at the end, so
    // all three starts read a time the test controls.
    kv::FakeClock clock(45000.0);
    kv::IClock *old = kv::SetClock(&clock);
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        {
            ExpectDialogs dlg;
            // The inner scope destroys the editor, which writes the workspace before the checks
            // read it.
            auto form = StartEditor(inst.Root());
            ASSERT_FALSE(form->QuitRequested());
        }
        // The usage count rises by one per start, while the install time stays at the first
        // start's value and the access time follows the clock.
        EXPECT_EQ(ReadInt64(wks, QStringLiteral("UsageTimes")), start);
        EXPECT_FLOAT_EQ(ReadReal(wks, QStringLiteral("InstallDateTime")), 45000.0f);
        EXPECT_FLOAT_EQ(ReadReal(wks, QStringLiteral("AccessDateTime")), float(clock.Now()));
        // The clock moves by 24*3600*1000 = 86400000 per start. The LL suffix keeps the product in
        // 64-bit arithmetic.
        clock.Advance(24LL * 3600 * 1000);
    }
    kv::SetClock(old);
}

TEST(StartUp, ProfileIsCreatedOnceAndMarksTheNewUser)
{
    TestInstall inst;
    // The first start creates the profile and marks the user as new. The second finds the profile
    // and does not.
    for (bool expectNew : {true, false}) {
        ExpectDialogs dlg;
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        EXPECT_EQ(form->NewUser(), expectNew);
        EXPECT_TRUE(QFileInfo::exists(inst.Path(QStringLiteral("KVEditor.usr"))));
    }
}

TEST(StartUp, SecondEditorStopsAtTheProfile)
{
    TestInstall inst;
    // ready carries the child's start result to the parent. release tells the child when to exit.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child closes the pipe ends it does not use, starts without a window (nullptr) and
    // reports 'y' only if the start returned 0. It then blocks until the parent writes.
    if (pid == 0) {
        // The first editor: start up without a window and hold the profile until told.
        close(ready[0]);
        close(release[1]);
        auto *session = new EditorSession(inst.Root());
        const int status = StartUp(*session, nullptr).Run();
        const char answer = status == 0 ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        char go;
        (void)!read(release[0], &go, 1);
        // _exit leaves the child without running atexit handlers or static destructors.
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char answer = 0;
    // The read blocks until the child has started, so the second editor runs only while the first
    // holds the profile.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    {
        ExpectDialogs dlg;
        dlg.ExpectMessage(QStringLiteral("It appears another KVEditor is already running. Please close it first."));
        auto form = StartEditor(inst.Root());
        EXPECT_TRUE(form->QuitRequested());
        EXPECT_NE(form->QuitStatus(), 0);
        // The second editor fell back to the ".2nd" workspace before it stopped.
        EXPECT_TRUE(form->Session()->WorkspaceFile.endsWith(QStringLiteral("kveditor.wks.2nd")));
    }
    (void)!write(release[1], "x", 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child is reaped before the third start, so its profile is free again.
    EXPECT_TRUE(WIFEXITED(status));
    // Once the first editor is gone, the next one starts.
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    EXPECT_FALSE(form->QuitRequested());
}

TEST(StartUp, LanguageFilterKeepsCoursesWithoutLanguage)
{
    TestInstall inst;
    // A profile written in advance sets the course-language filter to ENG from the start.
    inst.Write(QStringLiteral("KVEditor.usr"), {QStringLiteral("UserName=KVEditor"), QStringLiteral("EditorLang=ENG")});
    inst.WriteCourse(QStringLiteral("nolang.cnt"), QStringLiteral("No Language"));
    inst.WriteCourse(QStringLiteral("finnish.cnt"), QStringLiteral("Suomi"), QStringLiteral("fin"));
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    EXPECT_EQ(form->ActiveLanguage(), QStringLiteral("ENG"));
    // The Finnish course is hidden, while the course without a language is shown next to the
    // English one.
    EXPECT_EQ(kvtest::TopLevelTexts(*form),
              (QStringList{QStringLiteral("Alpha Course"), QStringLiteral("No Language")}));
}

TEST(StartUp, EachCourseFileIsLoadedAsItselfInNameOrder)
{
    TestInstall inst;
    inst.WriteCourse(QStringLiteral("a.cnt"), QStringLiteral("Plain A"));
    inst.WriteCourse(QStringLiteral("a.b.cnt"), QStringLiteral("Dotted AB"));
    inst.WriteCourse(QStringLiteral("Bravo.cnt"), QStringLiteral("Bravo"));
    inst.WriteCourse(QStringLiteral("zulu.cnt"), QStringLiteral("Zulu"));
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    // The order is by file name, ignoring case: "a.b.cnt" sorts before "a.cnt", because 'b' comes
    // before 'c' at the third character, and "Bravo" sorts after "alpha" even though it has a
    // capital letter.
    EXPECT_EQ(kvtest::TopLevelTexts(*form),
              (QStringList{QStringLiteral("Dotted AB"), QStringLiteral("Plain A"), QStringLiteral("Alpha Course"),
                           QStringLiteral("Bravo"), QStringLiteral("Zulu")}));
    ASSERT_EQ(form->ContList().size(), 5u);
    EXPECT_EQ(form->ContList()[0]->PureFileName, QStringLiteral("a.b.cnt"));
    // The course ID is the file name up to its last dot, upper-cased, so "a.b.cnt" gives "A.B" and
    // is not cut at the first dot.
    EXPECT_EQ(form->ContList()[0]->VCourseID, QStringLiteral("A.B"));
}

// A large installation: the catalogue reads every course file once, in name order, and the
// tree lists them all; the preview copy of the course shown is read only when asked for. A course
// opened deep down shows its lessons without another catalogue read.
TEST(StartUp, EveryCourseFileIsReadOnce)
{
    TestInstall inst;
    QStringList paths{inst.Path(QStringLiteral("lessons/alpha.cnt"))};
    for (int i = 0; i < 200; ++i) {
        // The names are zero-padded to three digits; for example i = 7 gives "c007". This keeps
        // name order the same as number order, so c199 sorts last.
        const QString name = QStringLiteral("c%1.cnt").arg(i, 3, 10, QLatin1Char('0'));
        inst.WriteCourse(name, QStringLiteral("Course %1").arg(i));
        paths << inst.Path(QStringLiteral("lessons/") + name);
    }
    QList<int> before;
    // Read counts are taken before the start, so only the reads made by this start are compared.
    for (const QString &p : paths)
        before << kv::app::CourseCatalogue::ReadsOf(p);
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    ASSERT_EQ(kvtest::TopLevelCount(*form), 201);
    EXPECT_EQ(kvtest::TopLevel(*form, 200)->text(0), QStringLiteral("Course 199"));
    // The preview is tied to the first course file, alpha.cnt, which sorts before every "c" file.
    EXPECT_EQ(form->PreviewCourseFile(), QStringLiteral("alpha.cnt"));
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(kv::app::CourseCatalogue::ReadsOf(paths[i]) - before[i], 1) << paths[i].toStdString();
    kvtest::Node last = kvtest::TopLevel(*form, 200);
    ASSERT_GT(last->childCount(), 0);
    // Selecting a lesson of the last course uses the catalogue copy and makes no new read.
    form->SelectNode(last->child(0));
    EXPECT_EQ(form->Current().course, form->ContList().back().get());
    EXPECT_EQ(kv::app::CourseCatalogue::ReadsOf(paths.back()) - before.back(), 1);
    ASSERT_NE(form->PreviewCourse(), nullptr);
    // Asking for the preview course reads the file once more, which gives a second read.
    EXPECT_EQ(kv::app::CourseCatalogue::ReadsOf(paths.back()) - before.back(), 2);  // its preview copy
}

TEST(StartUp, EmptyOrDamagedCourseFilesAreListedByFileName)
{
    TestInstall inst;
    kvtest::WriteBytes(inst.Path(QStringLiteral("lessons/empty.cnt")), QByteArray());
    QByteArray noise;
    // 5000 bytes of a fixed pattern, the same on every run, which is not a valid course file.
    for (int i = 0; i < 5000; ++i)
        noise.append(char((i * 7919 + 13) % 256));
    kvtest::WriteBytes(inst.Path(QStringLiteral("lessons/noise.cnt")), noise);
    ExpectDialogs dlg;
    dlg.AllowAnyMessages();
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    EXPECT_EQ(kvtest::TopLevelTexts(*form),
              (QStringList{QStringLiteral("Alpha Course"), QStringLiteral("empty.cnt"), QStringLiteral("noise.cnt")}));
    // Marked, with the reason as the tip, and not chosen for the author.
    for (int i : {1, 2}) {
        kvtest::Node node = kvtest::TopLevel(*form, i);
        SCOPED_TRACE(node->text(0).toStdString());
        EXPECT_FALSE(kv::app::TreeBuilder::Problems(node).isEmpty());
        EXPECT_TRUE(node->toolTip(0).startsWith(QStringLiteral("This course file read with errors")));
        EXPECT_FALSE(node->icon(0).pixmap(16).toImage() ==
                     kvtest::TopLevel(*form, 0)->icon(0).pixmap(16).toImage());
    }
    EXPECT_TRUE(kv::app::TreeBuilder::Problems(kvtest::TopLevel(*form, 0)).isEmpty());
    // The first good course stays selected at start.
    EXPECT_EQ(kvtest::Current(*form), kvtest::TopLevel(*form, 0));
    form->SelectNode(kvtest::TopLevel(*form, 1));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kestrova Course Editor: empty.cnt"));
    // Every node of every course shows its page, and a reload reads the same files again.
    std::function<void(kvtest::Node )> visit = [&](kvtest::Node node) {
        form->SelectNode(node);
        for (int i = 0; i < node->childCount(); ++i)
            visit(node->child(i));
    };
    // Two rounds with a reload between them. The second round checks the reloaded tree and expects
    // the same question again.
    for (int round = 0; round < 2; ++round) {
        // The one drill whose text file is missing offers to create it.
        dlg.ExpectQuestion(QStringLiteral("Text file de.txt does not exist yet."), kv::DlgNo);
        for (int i = 0; i < kvtest::TopLevelCount(*form); ++i)
            visit(kvtest::TopLevel(*form, i));
        form->ReloadCourselist1Click();
    }
    EXPECT_EQ(form->ContList().size(), 3u);
}

TEST(StartUp, DamagedFirstCourseIsReadOnceAndWaitsToBePicked)
{
    TestInstall inst;
    // Sorted before alpha.cnt; its lesson never ends.
    inst.Write(QStringLiteral("lessons/aaa.cnt"),
               {QStringLiteral("$description=Broken"), QStringLiteral("begin chapter"),
                QStringLiteral(" chapter name=1;Cut short"), QStringLiteral(" durationpercent=100")});
    const QString broken = inst.Path(QStringLiteral("lessons/aaa.cnt"));
    const int readsBefore = kv::app::CourseCatalogue::ReadsOf(broken);
    ExpectDialogs dlg;
    dlg.AllowAnyMessages();
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    EXPECT_EQ(kv::app::CourseCatalogue::ReadsOf(broken) - readsBefore, 1);
    const int boxes = dlg.CountShown(kv::ScriptedDialogs::Box::Message);
    ASSERT_GT(boxes, 0);
    QStringList texts;
    for (const auto &box : dlg.Shown())
        texts << box.text;
    // removeDuplicates returning 0 shows that no message was shown twice.
    EXPECT_EQ(texts.removeDuplicates(), 0) << texts.join(u'|').toStdString();

    kvtest::Node brokenNode = kvtest::CourseNode(*form, QStringLiteral("Broken"));
    ASSERT_NE(brokenNode, nullptr);
    // The node's problem list is exactly the list of messages shown, in the same order.
    EXPECT_EQ(kv::app::TreeBuilder::Problems(brokenNode), texts);
    EXPECT_TRUE(brokenNode->toolTip(0).contains(texts.front()));
    // The broken course sorts first, but the first good course is the one selected.
    EXPECT_EQ(kvtest::Current(*form), kvtest::CourseNode(*form, QStringLiteral("Alpha Course")));
    // Picking it shows its page; its messages are not shown a second time.
    form->SelectNode(brokenNode);
    // Picking the broken course shows its page and does not report its messages again.
    EXPECT_EQ(form->Current().course, kv::app::TreeBuilder::Course(brokenNode));
    EXPECT_EQ(dlg.CountShown(kv::ScriptedDialogs::Box::Message), boxes);
}

// The first start is maximised; later starts come back as the author left the window: its
// geometry or maximised state, the selected node and the open branches.
TEST(StartUp, WindowComesBackWhereTheAuthorLeftIt)
{
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    // The first start opens maximised.
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    // The window is shown and events are processed before the state change, so the new geometry
    // applies to a real window.
    form->show();
    QCoreApplication::processEvents();
    form->setWindowState(Qt::WindowNoState);
    const QRect left(40, 60, 700, 500);
    form->setGeometry(left);
    kvtest::Node course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
    ASSERT_NE(course, nullptr);
    // One branch is opened by hand. The selected drill's ancestors are opened by the selection.
    course->child(1)->setExpanded(true);
    kvtest::Node drill = course->child(0)->child(1)->child(0);
    form->SelectNode(drill);
    // Activation leaves a window whose title bar is on the screen where it is.
    form->FormActivate();
    EXPECT_EQ(form->geometry(), left);
    // Closing the window stores the geometry, the selection and the open branches.
    form->close();
    // One editor at a time: the profile is the single-instance guard.
    form.reset();
    form = StartEditor(inst.Root());
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->geometry(), left);
    course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
    ASSERT_NE(course, nullptr);
    ASSERT_NE(kvtest::Current(*form), nullptr);
    // The selected drill comes back at drill level. The branch the author opened and the drill's
    // parent are open again, and the untouched sibling lesson stays closed.
    EXPECT_EQ(kvtest::Current(*form), course->child(0)->child(1)->child(0));
    EXPECT_EQ(form->Current().level, int(kv::app::LevelDrill));
    EXPECT_TRUE(course->child(1)->isExpanded());
    EXPECT_TRUE(course->child(0)->child(1)->isExpanded());
    EXPECT_FALSE(course->child(0)->child(0)->isExpanded());

    form->show();
    // Leaving the window maximised makes the next start open maximised again.
    form->showMaximized();
    QCoreApplication::processEvents();
    form->close();
    form.reset();
    form = StartEditor(inst.Root());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
}

TEST(StartUp, ReloadWithoutCourseFilesKeepsTheOpenCourses)
{
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kv::TContents *course = form->ContList().front().get();
    // The course is marked changed, so the reload asks first and, answered Yes, then goes on.
    form->DocumentOf(course)->SetUnsaved();

    inst.Remove(QStringLiteral("lessons/alpha.cnt"));
    dlg.ExpectQuestion(QStringLiteral("Some changes were made"), kv::DlgYes);
    // When the reload finds no course file, it reports that and keeps what is open.
    dlg.ExpectMessage(QStringLiteral("No course file (*.cnt) was found"));
    form->ReloadCourselist1Click();

    EXPECT_FALSE(form->QuitRequested());
    ASSERT_EQ(form->ContList().size(), 1u);
    // The same course object is kept, still marked changed, as the only top-level node.
    EXPECT_EQ(form->ContList().front().get(), course);
    EXPECT_TRUE(course->EditorChanges);
    EXPECT_TRUE(form->AnyCourseChanged());
    EXPECT_EQ(kvtest::TopLevelCount(*form), 1);
}

TEST(StartUp, ReloadReadsTheFolderAgain)
{
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    // A course file written after the start appears in the tree after a reload.
    inst.WriteCourse(QStringLiteral("beta.cnt"), QStringLiteral("Beta"));
    form->ReloadCourselist1Click();
    EXPECT_EQ(kvtest::TopLevelTexts(*form), (QStringList{QStringLiteral("Alpha Course"), QStringLiteral("Beta")}));
}

TEST(StartUp, FirstCourseIsShownAtStartAndAfterAReloadThatLostTheSelection)
{
    TestInstall inst;
    inst.WriteCourse(QStringLiteral("beta.cnt"), QStringLiteral("Beta"));
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    // The course page never shows empty boxes as if they belonged to a course.
    EXPECT_EQ(kvtest::Current(*form), kvtest::TopLevel(*form, 0));
    EXPECT_EQ(form->Current().course, form->ContList().front().get());
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(kv::app::PageContents));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "CourseShortName")->text(), QStringLiteral("Alpha Course"));

    // A reload keeps the author where they were ...
    form->SelectNode(kvtest::CourseNode(*form, QStringLiteral("Beta"))->child(0));
    inst.WriteCourse(QStringLiteral("aaa.cnt"), QStringLiteral("First Now"));
    form->ReloadCourselist1Click();
    EXPECT_EQ(kvtest::Current(*form), kvtest::CourseNode(*form, QStringLiteral("Beta"))->child(0));
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(kv::app::PageChapter));

    // ... and shows the first course when that course is gone.
    inst.Remove(QStringLiteral("lessons/beta.cnt"));
    form->ReloadCourselist1Click();
    EXPECT_EQ(kvtest::Current(*form), kvtest::TopLevel(*form, 0));
    EXPECT_EQ(form->Current().course, form->ContList().front().get());
    EXPECT_EQ(form->Current().lesson, nullptr);
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(kv::app::PageContents));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "CourseShortName")->text(), QStringLiteral("First Now"));
}

TEST(Installation, MissingFolderIsFilledFromTheBundleOnce)
{
    QTemporaryDir tmp;
    const QString home = tmp.path() + QStringLiteral("/home/kestrova");
    const QString bundle = kvtest::FixturePath(QStringLiteral("app/install"));
    QString error;
    // The sources are tried in turn: the first one does not exist and the bundle fills the folder.
    // No ".partial" folder is left beside it afterwards.
    ASSERT_TRUE(kv::app::PrepareInstallFolder(home, {tmp.path() + QStringLiteral("/nowhere"), bundle}, &error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/lessons/alpha.cnt")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral(".partial")));

    // An existing installation is the author's: it is never filled again.
    QFile::remove(home + QStringLiteral("/lessons/alpha.cnt"));
    ASSERT_TRUE(kv::app::PrepareInstallFolder(home, {bundle}, &error));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/lessons/alpha.cnt")));

    // With no source at all, preparing a missing folder fails and sets an error.
    EXPECT_FALSE(kv::app::PrepareInstallFolder(tmp.path() + QStringLiteral("/other"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Installation, EmptyFolderIsFilledAndAForeignOneIsRefused)
{
    QTemporaryDir tmp;
    const QString bundle = kvtest::FixturePath(QStringLiteral("app/install"));
    const QString empty = tmp.path() + QStringLiteral("/empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    QString error;
    // An empty folder is filled from the bundle like a missing one.
    ASSERT_TRUE(kv::app::PrepareInstallFolder(empty, {bundle}, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(empty + QStringLiteral("/lessons/alpha.cnt")));

    struct Case {
        const char *name;
        QStringList files;
        QStringList missing;
    } cases[] = {
        {"nothing of it", {QStringLiteral("notes.txt")}, {QStringLiteral("language"), QStringLiteral("policy")}},
        {"only an overlay", {QStringLiteral("language.icr"), QStringLiteral("policy.dyn")}, {QStringLiteral("language")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = tmp.path() + u'/' + QString::fromLatin1(c.name);
        for (const QString &f : c.files)
            kvtest::WriteBytes(folder + u'/' + f, "x=1\r\n");
        EXPECT_FALSE(kv::app::PrepareInstallFolder(folder, {bundle}, &error));
        EXPECT_TRUE(error.contains(folder)) << error.toStdString();
        for (const QString &m : c.missing)
            EXPECT_TRUE(error.contains(m)) << error.toStdString();
        // The author's files stay as they were.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/lessons")));
    }
}

TEST(StartUp, EmptyOrForeignInstallFolder)
{
    {
        // An empty folder starts like a missing one.
        QTemporaryDir tmp;
        ExpectDialogs dlg;
        auto form = StartEditor(tmp.path());
        ASSERT_FALSE(form->QuitRequested());
        EXPECT_GT(kvtest::TopLevelCount(*form), 0);
    }
    {
        QTemporaryDir tmp;
        kvtest::WriteBytes(tmp.path() + QStringLiteral("/photo.jpg"), "x");
        ExpectDialogs dlg;
        // A folder holding unrelated files stops the start with one message that names the folder
        // and the missing language file.
        dlg.ExpectMessage(tmp.path());
        auto form = StartEditor(tmp.path());
        EXPECT_EQ(form->QuitStatus(), kv::app::ExitInstallFolder);
        ASSERT_EQ(dlg.Shown().size(), 1u);
        EXPECT_TRUE(dlg.Shown()[0].text.contains(QStringLiteral("language file")));
    }
}

TEST(StartUp, BundledInstallationOpensWithEveryCourse)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + QStringLiteral("/kestrova");
    // The installation is filled from the shipped data folder. A null error pointer is passed, so
    // failure shows only as false.
    ASSERT_TRUE(kv::app::PrepareInstallFolder(root, {kvtest::DataPath()}, nullptr));
    const QStringList files = kv::app::CourseCatalogue::CourseFiles(root + QStringLiteral("/lessons"));
    ASSERT_FALSE(files.isEmpty());
    // No box is scripted, so any message while the bundled courses load would fail the test.
    ExpectDialogs dlg; // the bundled courses read without a single complaint
    auto form = StartEditor(root);
    ASSERT_FALSE(form->QuitRequested());
    // One top-level node per course file, each with at least one child node.
    EXPECT_EQ(kvtest::TopLevelCount(*form), files.size());
    for (int i = 0; i < kvtest::TopLevelCount(*form); ++i)
        EXPECT_GT(kvtest::TopLevel(*form, i)->childCount(), 0) << files.value(i).toStdString();
}
