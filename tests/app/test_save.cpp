// Save All Changes, undo of the drill text, reload and close, driven through the real window
// on the test installation: what reaches the disk, what stays flagged, and what is asked.
#include "AppTestSupport.h"
#include "Clock.h"
#include "Chapter.h"
#include "Contents.h"
#include "CourseSaver.h"
#include "DrillTextFile.h"
#include "PrgSetup.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TreeBuilder.h"
#include "User.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeView>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>
#include <functional>
#include <utility>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv::app;
using kv::DlgCancel;
using kv::DlgNo;
using kv::DlgYes;
using kvtest::ExpectDialogs;
using kvtest::ReadBytes;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Prefix of the question asked before a course is saved; the course name follows it, and several
// tests pass the prefix alone.
const QString kAsk = QStringLiteral("Do you want to save the changes to course: ");

// Each test gets a fresh installation, its own dialog expectations and an editor started on them.
// Members are built in declaration order and destroyed in reverse, so the form goes first while
// the installation files and the dialog expectations still exist.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against an
        // editor that asked to quit at startup.
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // A raw pointer into the course list: it stays valid only while the list keeps this course
        // object, and a reload that goes through replaces it.
        alpha = form->ContList().front().get();
        path = inst.Path(QStringLiteral("lessons/alpha.cnt"));
        // Read before any change, so later comparisons show whether a save reached the disk.
        original = ReadBytes(path);
    }
    // Renames the course through its document, which flags the course as changed just as an edit
    // in the window does.
    void Change(const QString &name)
    {
        form->DocumentOf(alpha)->SetField(kv::DocField::CourseName, {}, name, false);
    }
    // Opens the File menu as a user would before reading whether Save All Changes is enabled.
    bool SaveEnabled()
    {
        form->File1Click();
        return kvtest::Act(*form, "SaveChanges1")->isEnabled();
    }
    // The author types text into the open drill text name.
    void OpenText(const QString &name, const QString &text)
    {
        // The name is chosen first and the text set afterwards, so the editor holds text that
        // differs from the file and counts as a changed drill text.
        form->SetDrillTextFile(alpha, name);
        kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setPlainText(text);
    }

    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kv::TContents *alpha = nullptr;
    QString path;
    QByteArray original;
};

// One save writes the course, its backup and the drill text, and clears every change flag; a
// second save must not replace the backup made by the first.
TEST_F(SaveTest, SaveWritesCourseBackupAndTextAndKeepsTheFirstBackup)
{
    Change(QStringLiteral("Alpha Renamed"));
    EXPECT_TRUE(form->windowTitle().endsWith(u'*'));
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Data changed - Remember to save changes"));
    EXPECT_TRUE(kvtest::Act(*form, "ActSave")->isEnabled());
    // Two spaces, a trailing space and two empty lines: the save is expected to write "new
    // words\r\n" and to show "new words" in the editor afterwards.
    OpenText(QStringLiteral("alpha1.txt"), QStringLiteral("new  words \n\n"));
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setLineWrapMode(QPlainTextEdit::NoWrap);

    // The preview belongs to this course's file before the save, so the null check after the save
    // shows that saving dropped that preview.
    ASSERT_EQ(form->PreviewCourseFile(), alpha->PureFileName);
    dlg.ExpectQuestion(kAsk + QStringLiteral("Alpha Renamed"), DlgYes);
    // The toolbar action asks the same question as the menu item.
    kvtest::Act(*form, "ActSave")->trigger();
    // The preview copy was read from the old file.
    EXPECT_EQ(form->PreviewCourse(), nullptr);
    EXPECT_EQ(dlg.Pending(), 0);
    // Course files are written with CRLF line ends.
    EXPECT_TRUE(ReadBytes(path).contains("$description=Alpha Renamed\r\n"));
    // The backup holds the exact bytes read before the first save.
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".bak")), original);
    EXPECT_EQ(ReadBytes(inst.Path(QStringLiteral("lessons/alpha1.txt"))), QByteArray("new words\r\n"));
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), QStringLiteral("new words"));
    // The course flag, the any-course flag and the drill-text flag must all be cleared.
    EXPECT_FALSE(alpha->EditorChanges || form->AnyCourseChanged() || form->DrillTextChanged());
    EXPECT_FALSE(form->windowTitle().endsWith(u'*'));
    EXPECT_FALSE(SaveEnabled());

    // A second save in the same session: the backup still equals the bytes from before the first
    // save, not the result of that save.
    Change(QStringLiteral("Alpha Again"));
    dlg.ExpectQuestion(kAsk + QStringLiteral("Alpha Again"), DlgYes);
    form->SaveChanges1Click();
    EXPECT_TRUE(ReadBytes(path).contains("$description=Alpha Again\r\n"));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".bak")), original);
}

// Answering No writes nothing and keeps the change flag, so reload and close still ask before
// throwing the change away.
TEST_F(SaveTest, NoLeavesTheFileAndTheCourseChangedSoSaveReloadAndCloseStillAsk)
{
    Change(QStringLiteral("Not Saved"));
    dlg.ExpectQuestion(kAsk, DlgNo);
    // The file must still hold the original bytes and the change must stay flagged.
    form->SaveChanges1Click();
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_TRUE(alpha->EditorChanges);
    EXPECT_TRUE(SaveEnabled());

    // Declining to lose the changes keeps the very same course object, so the course list was not
    // rebuilt.
    dlg.ExpectQuestion(QStringLiteral("Are you sure you want to lose unsaved changes"), DlgNo);
    form->ReloadCourselist1Click();
    EXPECT_EQ(form->ContList().front().get(), alpha);

    // The window is shown so that a refused close can be seen as the window staying visible.
    form->show();
    dlg.ExpectQuestion(kAsk + QStringLiteral("Not Saved"), DlgCancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Pending of zero means every expected dialog appeared.
    EXPECT_EQ(dlg.Pending(), 0);
}

// A save that cannot write keeps all change flags, and closing tries the save again and then asks
// before dropping the changes.
TEST_F(SaveTest, FailedSaveKeepsFlagsAndCloseAsksBeforeLosingThem)
{
    // Another program puts a folder where the course was: no write can succeed, even as root.
    ASSERT_TRUE(QFile::remove(path));
    // The child folder keeps the folder non-empty, so it cannot simply be removed and replaced by
    // a file.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/keep")));
    Change(QStringLiteral("Kept In Memory"));
    // Asked because the course file on disk no longer matches what was loaded.
    const QString changed = QStringLiteral("was changed by another program since it was loaded. Replace it?");
    dlg.ExpectQuestion(kAsk, DlgYes)
        .ExpectQuestion(changed, DlgYes)
        .ExpectMessage(QStringLiteral("amount of failures: 1\nalpha.cnt: "));
    // The course must stay flagged, Save must stay enabled and the title must keep its star.
    form->SaveChanges1Click();
    EXPECT_TRUE(alpha->EditorChanges);
    EXPECT_TRUE(form->AnyCourseChanged());
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(form->windowTitle().endsWith(u'*'));

    form->show();
    // Close repeats the save, the same two questions and a failure notice before the final
    // question; No keeps the window open with the change still flagged.
    dlg.ExpectQuestion(kAsk, DlgYes)
        .ExpectQuestion(changed, DlgYes)
        .ExpectMessage(QStringLiteral("Failed to save the course Files"))
        .ExpectQuestion(QStringLiteral("Some changes could not be saved. Close anyway?"), DlgNo);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(alpha->EditorChanges);
    EXPECT_EQ(dlg.Pending(), 0);
}

// A non-empty folder sits where the backup goes, so the backup copy fails, and the save must stop
// before it touches the course file.
TEST_F(SaveTest, BackupThatCannotBeMadeLeavesTheCourseUntouched)
{
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".bak/x")));
    Change(QStringLiteral("No Backup"));
    dlg.ExpectQuestion(kAsk, DlgYes).ExpectMessage(QStringLiteral("alpha.cnt: "));
    form->SaveChanges1Click();
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_TRUE(alpha->EditorChanges);
}

// A course marked as not read whole is refused with a message after the save question, with no
// offer to write it anyway.
TEST_F(SaveTest, CourseNotReadWholeIsNeverWrittenUnasked)
{
    // The catalogue listed it empty: writing it would wipe the file.
    alpha->LoadStatus = -1;
    Change(QStringLiteral("Empty"));
    dlg.ExpectQuestion(kAsk, DlgYes).ExpectMessage(QStringLiteral("could not be read"));
    form->SaveChanges1Click();
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_TRUE(alpha->EditorChanges);
}

// A course cut short may be written only if the author agrees; answering No leaves the file byte
// for byte as it was.
TEST(SavePartlyRead, CourseCutShortIsWrittenOnlyAfterAQuestion)
{
    TestInstall inst;
    // The file ends right after its chapter begins, so reading it stops short.
    inst.Write(QStringLiteral("lessons/cut.cnt"),
               {QStringLiteral("$description=Cut"), QStringLiteral("begin chapter"),
                QStringLiteral(" chapter name=1;Only lesson")});
    const QByteArray before = ReadBytes(inst.Path(QStringLiteral("lessons/cut.cnt")));
    ExpectDialogs dlg;
    // Complaints from reading the cut file at startup must not fail the test.
    dlg.AllowAnyMessages(); // the reader's own complaints
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kv::TContents *cut = nullptr;
    // The course is found by its name rather than by its place in the list.
    for (const auto &c : form->ContList())
        if (c->Name == QStringLiteral("Cut"))
            cut = c.get();
    ASSERT_NE(cut, nullptr);
    // Flags the course as changed without editing anything in it.
    form->DocumentOf(cut)->SetUnsaved();
    dlg.ExpectQuestion(kAsk, DlgYes).ExpectQuestion(QStringLiteral("was read only partly"), DlgNo);
    form->SaveChanges1Click();
    EXPECT_EQ(ReadBytes(inst.Path(QStringLiteral("lessons/cut.cnt"))), before);
    EXPECT_TRUE(cut->EditorChanges);
    EXPECT_EQ(dlg.Pending(), 0);
    // The course the tree shows is the current one again, not the last one asked about.
    EXPECT_EQ(form->Current().course, form->ContList().front().get());
}

// Test exporter that records the base path of every call and fails each one with the same error
// text.
class RecordingExporter : public ICourseExporter {
public:
    QStringList bases;
    bool Export(const kv::TContents &, const QString &basePath, QString *error, QString *) override
    {
        bases << basePath;
        *error = QStringLiteral("server busy");
        return false;
    }
};

TEST_F(SaveTest, ExportsFollowAWrittenFileAndTheirFailuresAreShown)
{
    RecordingExporter exporter;
    form->Saver().SetExporter(&exporter);
    // With both modes on, each course that is written is exported twice.
    form->Saver().ostrelMode = true;
    form->Saver().aiccMode = true;

    // With the backup blocked the course is not written, so no export may run.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".bak/x")));
    Change(QStringLiteral("Not Written"));
    dlg.ExpectQuestion(kAsk, DlgYes).ExpectMessage(QStringLiteral("Failed to save"));
    form->SaveChanges1Click();
    EXPECT_TRUE(exporter.bases.isEmpty());

    // Once the blocking folder is gone the course is written, both exports fail, and both failures
    // appear in one message, one line each.
    ASSERT_TRUE(QDir(path + QStringLiteral(".bak")).removeRecursively());
    dlg.ExpectQuestion(kAsk, DlgYes).ExpectMessage(QStringLiteral("alpha.cnt: server busy\nalpha.cnt: server busy"));
    form->SaveChanges1Click();
    const QString root = QDir::cleanPath(form->Session()->Settings->RootPath);
    // Both targets lie two levels above the root and end in ALPHA, the course file's base name in
    // capitals.
    EXPECT_EQ(exporter.bases, (QStringList{QDir::cleanPath(root + QStringLiteral("/../../appdata/courses/ALPHA")),
                                           QDir::cleanPath(root + QStringLiteral("/../../aicc/ALPHA"))}));
    // Failed exports do not keep the course flagged, since the course file itself was written.
    EXPECT_FALSE(alpha->EditorChanges);
}

// Text that equals the file writes nothing and asks nothing; a name that leads outside the
// installation is refused and stays flagged.
TEST_F(SaveTest, DrillTextIsWrittenOnlyWhenChangedAndOnlyInsideTheInstallation)
{
    const QString text = inst.Path(QStringLiteral("lessons/alpha1.txt"));
    const QByteArray before = ReadBytes(text);
    DrillTextFile read;
    ASSERT_TRUE(ReadDrillText(text, &read));
    // The same lines the file holds, joined with newlines: nothing has really changed, so the
    // first save writes nothing and asks nothing.
    OpenText(QStringLiteral("alpha1.txt"), read.lines.join(u'\n'));
    form->SaveChanges1Click();
    EXPECT_EQ(ReadBytes(text), before);

    // From the lessons folder, this name leads to "../outside.txt" relative to the installation
    // root, which is the path the last check looks at.
    OpenText(QStringLiteral("../../outside.txt"), QStringLiteral("x"));
    dlg.ExpectQuestion(kAsk, DlgYes)
        .ExpectMessage(QStringLiteral("File ../../outside.txt write error"))
        .ExpectMessage(QStringLiteral("outside.txt"));
    form->SaveChanges1Click();
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_TRUE(form->DrillTextChanged());
    EXPECT_TRUE(SaveEnabled());
    EXPECT_FALSE(QFile::exists(inst.Path(QStringLiteral("../outside.txt"))));
}

// Undo reads the file before it replaces anything, so a missing or unreadable file leaves the
// typed text and its flag in place.
TEST_F(SaveTest, UndoReadsTheFileFirstAndKeepsEditsWhenItCannot)
{
    // A non-empty folder under a text file's name makes the read fail instead of finding no file.
    ASSERT_TRUE(QDir().mkpath(inst.Path(QStringLiteral("lessons/folder.txt/x"))));
    struct Case {
        const char *name, *message;
    } cases[] = {{"gone.txt", "File gone.txt is missing!"}, {"folder.txt", "File folder.txt read error"}};
    for (const Case &c : cases) {
        OpenText(QString::fromLatin1(c.name), QStringLiteral("my edits"));
        dlg.ExpectMessage(QString::fromLatin1(c.message));
        form->UndoChanges1Click();
        EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), QStringLiteral("my edits")) << c.name;
        EXPECT_TRUE(form->DrillTextChanged()) << c.name;
    }
    // With a readable file, the Edit menu offers Undo; Undo fills both text boxes from the file,
    // clears the flag, and then greys itself out.
    OpenText(QStringLiteral("alpha1.txt"), QStringLiteral("my edits"));
    form->Edit1Click();
    EXPECT_TRUE(kvtest::Act(*form, "UndoChanges1")->isEnabled());
    form->UndoChanges1Click();
    DrillTextFile read;
    ASSERT_TRUE(ReadDrillText(inst.Path(QStringLiteral("lessons/alpha1.txt")), &read));
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), read.lines.join(u'\n'));
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "NewKeysMemo1")->toPlainText(), read.lines.join(u'\n'));
    EXPECT_FALSE(form->DrillTextChanged());
    form->Edit1Click();
    EXPECT_FALSE(kvtest::Act(*form, "UndoChanges1")->isEnabled());
}

// A reload builds new course objects but keeps the same node selected, the same branches open, and
// no drill text chosen.
TEST_F(SaveTest, ReloadKeepsThePlaceAndTheOpenBranches)
{
    // The second exercise of the first lesson; only the course and that lesson get opened, so the
    // second lesson stays closed.
    kvtest::Node exercise = kvtest::TopLevel(*form, 0)->child(0)->child(1);
    kvtest::TopLevel(*form, 0)->setExpanded(true);
    kvtest::TopLevel(*form, 0)->child(0)->setExpanded(true);
    form->SelectNode(exercise);
    form->SetDrillTextFile(alpha, QStringLiteral("alpha1.txt"));

    form->ReloadCourselist1Click();
    kvtest::Node top = kvtest::TopLevel(*form, 0);
    EXPECT_NE(form->ContList().front().get(), alpha);
    EXPECT_EQ(kvtest::Current(*form), top->child(0)->child(1));
    EXPECT_EQ(form->Current().exercise, TreeBuilder::ExerciseOf(top->child(0)->child(1)));
    EXPECT_TRUE(top->isExpanded());
    EXPECT_TRUE(top->child(0)->isExpanded());
    EXPECT_FALSE(top->child(1)->isExpanded());
    EXPECT_TRUE(form->DrillTextName().isEmpty());
}

// Closing the window writes the editor profile to disk, including a setting made during the
// session.
TEST_F(SaveTest, CloseWritesTheEditorProfile)
{
    form->Session()->Editor->SetSetting(QStringLiteral("SaveTestMark"), QStringLiteral("written"));
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ReadBytes(inst.Path(QStringLiteral("KVEditor.usr"))).contains("written"));
}

// A save killed at any instant leaves the old course or the new one, never a mixture.
TEST_F(SaveTest, KilledSaveLeavesTheOldOrTheNewCourse)
{
    // The extra chapters make the file large enough that a kill can land while it is being
    // written.
    for (int i = 0; i < 100; ++i)
        alpha->AddChapter(std::make_unique<kv::TChapter>());
    // Removes the maker line without its line end, so two saves of the same course compare equal
    // whatever their save times.
    auto content = [](QByteArray bytes) {
        // The maker line carries the time of the save.
        const qsizetype at = bytes.indexOf("'Created by");
        return at < 0 ? bytes : bytes.remove(at, bytes.indexOf('\n', at) - at);
    };
    QByteArray variants[2];
    for (int v = 0; v < 2; ++v) {
        alpha->Name = v ? QStringLiteral("New") : QStringLiteral("Old");
        // Zero from SaveToFile means the file was written; each variant is stored for later
        // comparison.
        ASSERT_EQ(alpha->SaveToFile(path), 0);
        variants[v] = content(ReadBytes(path));
    }
    // A tiny file would be written too quickly for a kill to land in the middle of a write.
    ASSERT_GT(variants[0].size(), 3000);

    // How long one save takes here: the kills fall within the first few saves.
    CourseSaver saver(inst.Path(QStringLiteral("lessons")));
    // Times one save in microseconds, with at least 100, and adds half: for example, 2,000,000 ns
    // gives 2000 µs and a sleep of at most 3000 µs. This save leaves "New" on disk.
    QElapsedTimer timer;
    timer.start();
    saver.SaveCourseFile(*alpha);
    const auto span = useconds_t(std::max<qint64>(timer.nsecsElapsed() / 1000, 100) * 3 / 2);


    // A fixed seed makes the sleep lengths repeat from run to run.
    std::mt19937 random(11);
    int seen[2] = {0, 0};
    for (int kill = 0; kill < 200; ++kill) {
        // Lets the child start with the other variant: with "Old" on disk, n = 1 gives (0 + 1) % 2
        // = 1, so the child writes "New" first.
        const int onDisk = content(ReadBytes(path)) == variants[1] ? 1 : 0;
        int ready[2];
        // The child writes one byte before its first save and one after each save.
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child saves without end until it is killed; changing its copy of the course after
        // the fork leaves the parent's course untouched.
        if (child == 0) {
            ::close(ready[0]);
            const char go = 1;
            (void)!::write(ready[1], &go, 1);
            // What the parent's saver remembers is stale once a child wrote the file.
            CourseSaver own(inst.Path(QStringLiteral("lessons")));
            for (int n = 1;; ++n) {
                alpha->Name = (onDisk + n) % 2 ? QStringLiteral("New") : QStringLiteral("Old");
                own.SaveCourseFile(*alpha);
                (void)!::write(ready[1], &go, 1);
            }
        }
        ::close(ready[1]);
        // The first byte shows the child is running; on odd kills a second byte shows that one
        // save has finished.
        char go = 0;
        (void)!::read(ready[0], &go, 1);
        // Every other kill comes after a whole save, so both outcomes occur however slow
        // the machine is.
        if (kill % 2)
            (void)!::read(ready[0], &go, 1);
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, span)(random));
        ::kill(child, SIGKILL);
        // Reaping the child makes sure it has stopped before the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        const QByteArray now = content(ReadBytes(path));
        // Minus one means the file matches neither variant: a mixed or cut-short file.
        const int which = now == variants[0] ? 0 : now == variants[1] ? 1 : -1;
        ASSERT_GE(which, 0) << "kill " << kill << ": " << now.size() << " bytes";
        ++seen[which];
    }
    // The kills hit the loop at different points.
    EXPECT_GT(seen[0], 0);
    // Both results must occur for the test to show anything.
    EXPECT_GT(seen[1], 0);
}

} // namespace

namespace {

// Answers Yes to every question, and while the first one is open does what a user could do
// meanwhile: the boxes run nested event loops.
class MeanwhileDialogs : public kv::ConsoleDialogs {
public:
    // Runs once: it is cleared before it is called, so a question asked from inside it runs
    // nothing more.
    std::function<void()> meanwhile;
    QStringList asked;
    // Always answers Yes and records the text; messages are recorded too.
    int Question(const QString &, const QString &text, kv::DlgButtons, kv::DlgIcon) override
    {
        asked << text;
        if (auto f = std::exchange(meanwhile, nullptr))
            f();
        return DlgYes;
    }
    void Message(const QString &, const QString &text, kv::DlgIcon) override { asked << text; }
};

// A reload and a close tried while the save question is open must not ask anything or destroy the
// course; the close happens once the save has finished.
TEST(SaveBusy, ReloadWaitsItsTurnAndCloseFollowsTheSave)
{
    TestInstall inst;
    MeanwhileDialogs dlg;
    // Every dialog goes to this recorder until the scope ends.
    kv::ScopedDialogs scope(&dlg);
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kv::TContents *alpha = form->ContList().front().get();
    form->show();
    alpha->Name = QStringLiteral("Busy");
    form->DocumentOf(alpha)->SetUnsaved();
    // Starts as true, so the false check shows that close was really called and refused.
    bool closedMeanwhile = true;
    dlg.meanwhile = [&] {
        form->ReloadCourselist1Click(); // would destroy the course being saved
        closedMeanwhile = form->close();
    };
    form->SaveChanges1Click();
    // Only the save question was asked: the reload did not ask about losing the change.
    EXPECT_EQ(dlg.asked, QStringList{kAsk + QStringLiteral("Busy")});
    EXPECT_EQ(form->ContList().front().get(), alpha);
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_TRUE(form->isVisible());
    // The close that had to wait comes once the save is over.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

} // namespace

namespace {

// A drill text typed before a crash is kept aside, not written to its file, and written there only
// if restoring it is confirmed at the next start.
TEST(SaveAutosave, AnUnsavedDrillTextComesBackAtTheNextStart)
{
    TestInstall inst;
    const QString file = inst.Path(QStringLiteral("lessons/alpha1.txt"));
    const QByteArray original = ReadBytes(file);
    {
        ExpectDialogs dlg;
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        form->SetDrillTextFile(form->ContList().front().get(), QStringLiteral("alpha1.txt"));
        // The text is loaded first, so the typed text counts as an edit of that file.
        ASSERT_TRUE(form->LoadDrillText());
        kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setPlainText(QStringLiteral("typed before the crash"));
        EXPECT_TRUE(form->Autosave());
        form.reset(); // ends without closing, as a crash would
    }
    // The autosave left the real file untouched.
    EXPECT_EQ(ReadBytes(file), original);
    {
        ExpectDialogs dlg;
        // The text is an unsaved edit of its course, which comes back too when asked for.
        dlg.ExpectQuestion(QStringLiteral("drill text alpha1.txt were not saved when the editor last ended"), DlgYes)
            .ExpectQuestion(QStringLiteral("Changes to these courses were not saved"), DlgNo);
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // Restoring writes the kept text to the file.
        EXPECT_TRUE(ReadBytes(file).contains("typed before the crash"));
        EXPECT_EQ(dlg.Pending(), 0);
    }
    {
        ExpectDialogs dlg; // asked once only
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
    }
}

// A change autosaved while the editor runs comes back at the next start if restoring is confirmed,
// and its copy is deleted if restoring is declined.
TEST(SaveAutosave, UnsavedCoursesComeBackAtTheNextStartUnlessDeclined)
{
    TestInstall inst;
    const QString file = inst.Path(QStringLiteral("lessons/alpha.cnt"));
    const QByteArray original = ReadBytes(file);
    QString copy;
    {
        ExpectDialogs dlg;
        kv::FakeClock clock;
        // The fake clock drives the editor's timers; the earlier factory is put back at the end.
        kv::ITimerFactory *oldTimers = kv::SetTimers(&clock);
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        copy = form->AutosaveFolder() + QStringLiteral("/alpha.cnt");
        kv::TContents *alpha = form->ContList().front().get();
        alpha->Name = QStringLiteral("Kept Over");
        form->DocumentOf(alpha)->SetUnsaved();
        // No copy exists after 59 s, and one exists after 60 s.
        clock.Advance(59000);
        EXPECT_FALSE(QFile::exists(copy));
        clock.Advance(1000);
        EXPECT_TRUE(ReadBytes(copy).contains("$description=Kept Over"));
        form.reset(); // ends without closing, as a crash would
        // The form is destroyed before the timers are put back, so none of its timers outlives the
        // fake clock.
        kv::SetTimers(oldTimers);
    }
    {
        ExpectDialogs dlg;
        dlg.ExpectQuestion(QStringLiteral("not saved when the editor last ended: alpha.cnt. Restore them?"), DlgYes);
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        kv::TContents *alpha = form->ContList().front().get();
        EXPECT_EQ(alpha->Name, QStringLiteral("Kept Over"));
        // The restored course is flagged and can be saved, while its file on disk still holds the
        // original bytes.
        EXPECT_TRUE(alpha->EditorChanges);
        EXPECT_TRUE(kvtest::Act(*form, "SaveChanges1")->isEnabled());
        EXPECT_EQ(ReadBytes(file), original);
    }
    {
        ExpectDialogs dlg;
        dlg.ExpectQuestion(QStringLiteral("Restore them?"), DlgNo);
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // Declining restores nothing and deletes the kept copy.
        EXPECT_EQ(form->ContList().front()->Name, QStringLiteral("Alpha Course"));
        EXPECT_FALSE(QFile::exists(copy));
    }
}

// A failed save keeps the autosave copy; a successful save removes the autosave folder.
TEST_F(SaveTest, SavedCoursesLeaveNoAutosaveAndFailedOnesKeepOne)
{
    const QString copy = form->AutosaveFolder() + QStringLiteral("/alpha.cnt");
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".bak/x"))); // the first save fails
    Change(QStringLiteral("Try"));
    dlg.ExpectQuestion(kAsk, DlgYes).ExpectMessage(QStringLiteral("alpha.cnt: "));
    form->SaveChanges1Click();
    EXPECT_TRUE(ReadBytes(copy).contains("$description=Try"));

    ASSERT_TRUE(QDir(path + QStringLiteral(".bak")).removeRecursively());
    dlg.ExpectQuestion(kAsk, DlgYes);
    form->SaveChanges1Click();
    EXPECT_FALSE(QFileInfo::exists(form->AutosaveFolder()));
}

// A full disk: Save All Changes, the autosave copy and the editor profile all fail, say so, and
// leave the files as they were; the course stays changed.
TEST(SaveFullDisk, NothingIsCutAndTheChangeStays)
{
    // A small file system that the test can fill.
    kvtest::FullDisk disk(2 * 1024 * 1024);
    TestInstall inst(disk.Path());
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kv::TContents *alpha = form->ContList().front().get();
    const QString path = inst.Path(QStringLiteral("lessons/alpha.cnt"));
    const QString profile = inst.Path(QStringLiteral("KVEditor.usr"));
    // The profile is written while there is still room, so there are bytes on disk to compare with
    // later.
    ASSERT_TRUE(form->Session()->Editor->updateToDatabase());
    const QByteArray original = ReadBytes(path), profileBytes = ReadBytes(profile);
    ASSERT_FALSE(profileBytes.isEmpty());
    disk.Fill();

    alpha->Name = QStringLiteral("Typed Before The Disk Filled");
    form->DocumentOf(alpha)->SetUnsaved();
    const QString textPath = inst.Path(QStringLiteral("lessons/alpha1.txt"));
    const QByteArray textBytes = ReadBytes(textPath);
    form->SetDrillTextFile(alpha, QStringLiteral("alpha1.txt"));
    ASSERT_TRUE(form->LoadDrillText());
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setPlainText(QStringLiteral("typed words"));
    // The texts are written with their course: a course that failed keeps them unsaved too.
    dlg.ExpectQuestion(kAsk, DlgYes).ExpectMessage(QStringLiteral("alpha.cnt: "));
    form->SaveChanges1Click();
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(ReadBytes(textPath), textBytes);
    EXPECT_TRUE(form->DrillTextChanged());
    EXPECT_TRUE(alpha->EditorChanges);
    EXPECT_TRUE(form->windowTitle().endsWith(u'*'));
    EXPECT_FALSE(form->Autosave());

    form->Session()->Editor->SetSetting(QStringLiteral("FullDiskMark"), QStringLiteral("x"));
    // Writing the profile fails with one message for the settings and one for the statistics, and
    // the old profile stays as it was.
    dlg.ExpectMessage(QStringLiteral("SaveSettings")).ExpectMessage(QStringLiteral("SaveStatistics"));
    EXPECT_FALSE(form->Session()->Editor->updateToDatabase());
    EXPECT_EQ(ReadBytes(profile), profileBytes);
    EXPECT_EQ(dlg.Pending(), 0);
}

} // namespace
