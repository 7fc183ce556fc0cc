// File > Import: another tutor's course lands in the course folder and is selected; a course
// already there is replaced only when the author agrees.
#include "AppTestSupport.h"
#include "Contents.h"
#include "Sdimain.h"
#include "TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

// Drives File > Import end to end against a temporary install. Scripted dialogs answer the
// open-file box, the questions and the messages, and each expectation is queued before the action
// that shows it. After each step the test checks the course folder, the form's current course and
// the log of shown boxes. The first test walks through cancelling, a first import, and refusing
// and then agreeing to replace a hand-edited course. The second runs one import for each answer to
// the unsaved-changes question. The third redirects the XDG data variables and checks where the
// open dialog starts.
TEST(ImportCourse, WritesIntoTheCourseFolderAndAsksBeforeReplacing)
{
    TestInstall inst;
    inst.WriteCourse(QStringLiteral("beta.cnt"), QStringLiteral("Beta"));
    // The test expects the imported course at lessons/mixed.cnt, which is the fixture's base name
    // with the course extension.
    const QString source = kvtest::FixturePath(QStringLiteral("import/mixed.xml"));
    const QString target = inst.Path(QStringLiteral("lessons/mixed.cnt"));

    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());

    dlg.ExpectOpenFile(QString());  // cancelled: nothing happens
    kvtest::Act(*form, "ImportCourse1")->trigger();
    // The target must still be absent after the cancel, so the existence checks further down prove
    // that the second trigger wrote it.
    EXPECT_FALSE(QFileInfo::exists(target));

    // The 4 in the message is the same count as the Chapters size checked below, so a fixture with
    // a different number of lessons changes both checks.
    dlg.ExpectOpenFile(source).ExpectMessage(QStringLiteral("Imported 4 lessons into ") + target);
    kvtest::Act(*form, "ImportCourse1")->trigger();
    ASSERT_NE(form->Current().course, nullptr);
    EXPECT_EQ(form->Current().course->PureFileName, QStringLiteral("mixed.cnt"));
    EXPECT_EQ(form->Current().course->Chapters.size(), 4u);
    // The lesson texts go into a folder named after the course, next to the .cnt file.
    EXPECT_TRUE(QFileInfo::exists(inst.Path(QStringLiteral("lessons/mixed/l002_1.txt"))));

    // Rewriting the target by hand puts a course in the way, so the next import has to ask before
    // it replaces it.
    kvtest::WriteBytes(target, "$description=changed by hand\r\n");
    dlg.ExpectQuestion(QStringLiteral("Replace them with the imported course?"), kv::DlgNo);
    // Calling ImportCourseFile directly skips the open dialog. After No it returns false, and the
    // byte comparison shows the hand-written content stayed.
    EXPECT_FALSE(form->ImportCourseFile(source));
    EXPECT_EQ(kvtest::ReadBytes(target), QByteArray("$description=changed by hand\r\n"));

    dlg.ExpectQuestion(QStringLiteral("Replace them with the imported course?"), kv::DlgYes)
        .ExpectMessage(QStringLiteral("Imported 4 lessons"));
    EXPECT_TRUE(form->ImportCourseFile(source));
    // After Yes the file no longer holds the hand-written bytes, and the imported course is
    // current again.
    EXPECT_NE(kvtest::ReadBytes(target), QByteArray("$description=changed by hand\r\n"));
    EXPECT_EQ(form->Current().course->PureFileName, QStringLiteral("mixed.cnt"));
    // Every queued answer must have been used, so a dialog that is missing or extra fails here.
    EXPECT_EQ(dlg.Pending(), 0);
    // Every message and question the import showed must carry the Import Course caption. The box
    // text goes into the failure output to tell which box differed.
    for (const auto &box : dlg.Shown()) {
        if (box.kind == kv::ScriptedDialogs::Box::Message || box.kind == kv::ScriptedDialogs::Box::Question) {
            EXPECT_EQ(box.caption, QStringLiteral("Import Course")) << box.text.toStdString();
        }
    }
}

// Unsaved changes before an import: Save, Discard or Cancel for each changed course, as on
// closing. Only Cancel keeps the import out; after the others the course is written and shown.
TEST(ImportCourse, UnsavedChangesAreSavedDiscardedOrKept)
{
    // Each case pairs an answer to the save question with two expectations: whether the import
    // then goes ahead, and whether alpha.cnt receives the rename.
    struct Case {
        const char *name;
        int answer;
        bool imported;
        bool saved;
    } cases[] = {
        {"save", kv::DlgYes, true, true},
        {"discard", kv::DlgNo, true, false},
        {"cancel", kv::DlgCancel, false, false},
    };
    const QString source = kvtest::FixturePath(QStringLiteral("import/mixed.xml"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh install and editor, so files saved or imported in one case cannot
        // affect the next.
        TestInstall inst;
        ExpectDialogs dlg;
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // The first course in the list is the one whose file alpha.cnt is read back below.
        // Renaming it and marking its document unsaved gives the import a changed course to ask
        // about.
        kv::TContents *alpha = form->ContList().front().get();
        alpha->Name = QStringLiteral("Renamed");
        form->DocumentOf(alpha)->SetUnsaved();

        // The question names the course by its new Name, not by the name in its file.
        dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course: Renamed"), c.answer);
        if (c.imported)
            dlg.ExpectMessage(QStringLiteral("Imported 4 lessons"));
        EXPECT_EQ(form->ImportCourseFile(source), c.imported);
        EXPECT_EQ(QFileInfo::exists(inst.Path(QStringLiteral("lessons/mixed.cnt"))), c.imported);
        // Only Save writes the rename, so only then does the course file hold the line ending in
        // =Renamed and CRLF.
        EXPECT_EQ(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/alpha.cnt"))).contains("=Renamed\r\n"), c.saved);
        const bool shown = form->Current().course && form->Current().course->PureFileName == u"mixed.cnt";
        EXPECT_EQ(shown, c.imported);
        // Cancel keeps the change; otherwise it was decided and nothing is left to ask.
        EXPECT_EQ(form->AnyCourseChanged(), !c.imported);
        EXPECT_EQ(dlg.Pending(), 0);
    }
}

// The open dialog starts where the other tutors' packages keep their courses.
TEST(ImportCourse, OpenDialogStartsAtTheInstalledPeersCourses)
{
    QTemporaryDir data, home;
    const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS"), oldHome = qgetenv("XDG_DATA_HOME");
    // Pointing both variables at empty temporary folders means only the folders the cases create
    // can exist.
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    const QString gtypist = data.filePath(QStringLiteral("gtypist")), ktouch = data.filePath(QStringLiteral("ktouch/courses"));
    // The cases run in order and the folders they make stay. With none present the dialog starts
    // at home; once gtypist exists it starts there; once ktouch/courses exists as well, that one
    // is chosen over gtypist.
    struct Case {
        QString make;
        QString folder;
    } cases[] = {
        {QString(), QDir::homePath()},
        {gtypist, gtypist},
        {ktouch, ktouch},
    };
    for (const Case &c : cases) {
        if (!c.make.isEmpty())
            QDir().mkpath(c.make);
        dlg.ExpectOpenFile(QString());
        kvtest::Act(*form, "ImportCourse1")->trigger();
        ASSERT_FALSE(dlg.Shown().empty());
        // The starting folder is read from the text of the last shown box. cleanPath on both sides
        // ignores trailing or doubled separators.
        EXPECT_EQ(QDir::cleanPath(dlg.Shown().back().text), QDir::cleanPath(c.folder));
    }
    // Puts the saved values back for the tests that run later in the same process.
    qputenv("XDG_DATA_DIRS", oldDirs);
    qputenv("XDG_DATA_HOME", oldHome);
}
