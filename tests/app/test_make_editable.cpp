// "Make a drill editable" in the editor, on a copy of the shipped courses: the generated key
// drill gets its own file, the course is marked, Undo puts the generator back, Save writes it.
#include "AppTestSupport.h"
#include "Contents.h"
#include "EventLdr.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv::app;

namespace {

// Copies the shipped lessons into a fresh install so the editor loads and writes the copy and the
// test data stays untouched; SetUp then picks the third drill of the first exercise of the second
// lesson and checks that its field 4 is the KEYBUILDER:e generator before any action runs.
class MakeEditableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::CopyTree(kvtest::DataPath(QStringLiteral("lessons")), inst.Path(QStringLiteral("lessons")));
        form = kvtest::StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        kvtest::Node course = kvtest::CourseNode(*form, QStringLiteral("English Touch Typing (US QWERTY)"));
        ASSERT_NE(course, nullptr);
        // The child indexes depend on the shipped course's layout, so the assertion on field 4
        // below is what catches a shifted tree.
        node = course->child(1)->child(0)->child(2);
        drill = TreeBuilder::Drill(node);
        qwerty = TreeBuilder::Course(course);
        ASSERT_EQ(drill->Field(4), QStringLiteral("KEYBUILDER:e"));
        // The MakeFile button acts on the selected drill, so the drill must be selected first; the
        // assertion ties the selection to the model's drill object.
        form->SelectNode(node);
        ASSERT_EQ(form->Current().drill, drill);
    }
    QString CourseFile() const { return inst.Path(QStringLiteral("lessons/en_qwerty.cnt")); }

    kvtest::TestInstall inst;
    kvtest::ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kvtest::Node node;
    kv::TEventLoader *drill = nullptr;
    kv::TContents *qwerty = nullptr;
};

}  // namespace

TEST_F(MakeEditableTest, AKeyDrillGetsItsFileUndoPutsTheGeneratorBackAndSaveKeepsIt)
{
    // The written line and the course file's bytes are kept so that Undo can be checked for
    // restoring them exactly.
    const QString line = drill->WrittenLine();
    const QByteArray saved = kvtest::ReadBytes(CourseFile());
    auto *button = kvtest::Ctl<QPushButton>(*form, "MakeFile");
    ASSERT_FALSE(button->isHidden());
    ASSERT_TRUE(button->isEnabled());

    // No review data yet: the author is asked first and declines.
    dlg.ExpectQuestion(QStringLiteral("Do you want to update Review Wizard Data now?"), kv::DlgNo);
    // The click runs with the review question answered No; Pending() of 0 shows that the question
    // was actually asked.
    button->click();
    EXPECT_EQ(dlg.Pending(), 0);
    const QString f4 = drill->Field(4);
    ASSERT_TRUE(f4.startsWith(QStringLiteral("file:"))) << f4.toStdString();
    // Field 4 now holds "file:" plus a name relative to the lessons folder; mid(5) drops that
    // five-character prefix.
    const QString file = inst.Path(QStringLiteral("lessons/") + f4.mid(5));
    const QByteArray written = kvtest::ReadBytes(file);
    EXPECT_FALSE(written.isEmpty());
    EXPECT_FALSE(written.contains('%'));
    EXPECT_TRUE(written.contains('e'));
    // The page shows the new file's text for editing, and the status names the old field 4.
    const QString shown = kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText();
    // Only the first lines are compared. The file is split on '\r' while the edit box text is
    // split on '\n'.
    EXPECT_EQ(shown.split(u'\n').first(), QString::fromLatin1(written.split('\r').first()));
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("KEYBUILDER:e")));
    EXPECT_TRUE(qwerty->EditorChanges);
    EXPECT_TRUE(form->AnyCourseChanged());

    // Undo restores field 4 and the exact written line, deletes the new file and clears the
    // changed mark; the course file was never rewritten.
    kvtest::Act(*form, "Undo1")->trigger();
    EXPECT_EQ(drill->Field(4), QStringLiteral("KEYBUILDER:e"));
    EXPECT_EQ(drill->WrittenLine(), line);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(form->AnyCourseChanged());
    EXPECT_EQ(kvtest::ReadBytes(CourseFile()), saved);

    // Redo recreates the file with the same bytes as the first time.
    kvtest::Act(*form, "Redo1")->trigger();
    EXPECT_EQ(drill->Field(4), f4);
    EXPECT_EQ(kvtest::ReadBytes(file), written);
    dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course: English Touch Typing"), kv::DlgYes);
    kvtest::Act(*form, "ActSave")->trigger();
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_FALSE(form->AnyCourseChanged());
    const QByteArray after = kvtest::ReadBytes(CourseFile());
    // After the save, the course line carries the file name where the generator was, and no
    // "KEYBUILDER:e;" text is left.
    EXPECT_TRUE(after.contains(("EVENT=KEY2;2;" + f4 + ";SPACE").toLatin1())) << after.toStdString();
    EXPECT_FALSE(after.contains("KEYBUILDER:e;"));
}
