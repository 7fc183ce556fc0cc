// The drill page driven like the author drives it: typing, lists, boxes, saving.
#include "AppTestSupport.h"
#include "Contents.h"
#include "DrillEdit.h"
#include "DrillPage.h"
#include "EventLdr.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Each test starts the editor on a fresh installation and keeps the Alpha Course tree node; drills
// are reached from it by lesson, exercise and drill index.
class DrillPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
        ASSERT_NE(course, nullptr);
    }
    // Indices are zero-based: Node(0, 0, 1) is the second drill of the first exercise of the first
    // lesson.
    kvtest::Node Node(int lesson, int exercise, int drill)
    {
        return course->child(lesson)->child(exercise)->child(drill);
    }
    // Gives the loader behind a drill's tree item, so checks read the event that the page edits.
    kv::TEventLoader *Drill(int lesson, int exercise, int drill)
    {
        return TreeBuilder::Drill(Node(lesson, exercise, drill));
    }
    kv::TContents *Course() { return TreeBuilder::Course(course); }
    // The course file's drill lines.
    QStringList SavedLines()
    {
        // Reads the saved course file, splits it at CRLF and keeps each trimmed line starting with
        // EVENT, EVENT_NONE lines included, so value(1) is the second drill line as written.
        QStringList lines;
        for (const QString &l : QString::fromLatin1(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/alpha.cnt"))))
                                    .split(QStringLiteral("\r\n")))
            if (l.trimmed().startsWith(QStringLiteral("EVENT")))
                lines << l.trimmed();
        return lines;
    }
    void Save()
    {
        // Saving asks first; Yes is queued, and Pending confirms that the question was shown.
        dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course: Alpha Course"), kv::DlgYes);
        form->SaveChanges1Click();
        EXPECT_EQ(dlg.Pending(), 0);
    }

    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kvtest::Node course;
};

}  // namespace

TEST_F(DrillPageTest, TypingIsFilteredByTheStudiedKeys)
{
    form->SelectNode(Node(0, 0, 1));  // WORD2 with alpha1.txt, keys "fj"
    ASSERT_EQ(form->StudiedKeys(), QStringLiteral("fj"));
    EXPECT_FALSE(form->DrillTextChanged());
    // The cursor goes to the end so the typed keys append to the loaded fjf jfj ffj jjf.
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->moveCursor(QTextCursor::End);
    QTest::keyClicks(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea"), QStringLiteral(" fjx"));
    // Of the typed space, f, j and x, only x is not a studied key: it appears as an underscore,
    // the status bar gives a note and one sound box is counted.
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), QStringLiteral("fjf jfj ffj jjf fj_"));
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith(QStringLiteral("Note: The pressed key cannot")));
    EXPECT_EQ(dlg.CountShown(kv::ScriptedDialogs::Box::Sound), 1);
    EXPECT_TRUE(form->DrillTextChanged());
    // Shortcuts pass: the box's own undo takes the typing back.
    QTest::keyClick(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), QStringLiteral("fjf jfj ffj jjf fj_"));

    // 750 characters for 5 minutes fill the gauge; a cleared duration empties it.
    form->SelectNode(Node(0, 0, 1));
    // 750 f characters for 5 minutes fill the gauge to 100, while 749 give 99: 749 / 750 is 99.87,
    // and the value is not rounded up.
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setPlainText(QString(750, u'f'));
    // Ctrl+A selects the duration, so the typed 5 replaces it.
    QTest::keyClick(kvtest::Ctl<QLineEdit>(*form, "DrillDuration"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(kvtest::Ctl<QLineEdit>(*form, "DrillDuration"), QStringLiteral("5"));
    EXPECT_EQ(kvtest::Ctl<QProgressBar>(*form, "SufficiencyGauge")->value(), 100);
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setPlainText(QString(749, u'f'));
    EXPECT_EQ(kvtest::Ctl<QProgressBar>(*form, "SufficiencyGauge")->value(), 99);
    // Backspace deletes the single digit 5, leaving the duration empty, which the gauge shows as
    // 0.
    QTest::keyClick(kvtest::Ctl<QLineEdit>(*form, "DrillDuration"), Qt::Key_Backspace);
    EXPECT_EQ(kvtest::Ctl<QProgressBar>(*form, "SufficiencyGauge")->value(), 0);

    // The text is saved with the course.
    QTest::keyClicks(kvtest::Ctl<QLineEdit>(*form, "DrillDuration"), QStringLiteral("2"));
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setPlainText(QStringLiteral("fj jf"));
    Save();
    // Saving the course writes the drill text too: the line gains a trailing blank and the CRLF
    // line end.
    EXPECT_EQ(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/alpha1.txt"))), QByteArray("fj jf \r\n"));
}

TEST_F(DrillPageTest, TypeConditionAndGoalReachTheFile)
{
    form->SelectNode(Node(0, 0, 1));
    // Showing changes nothing.
    EXPECT_FALSE(Course()->EditorChanges);
    kvtest::Ctl<QComboBox>(*form, "DrillType")->setFocus();
    // Arrow keys open the list rather than walking through the types.
    QTest::keyClick(kvtest::Ctl<QComboBox>(*form, "DrillType"), Qt::Key_Down);
    // After Down the type is still WORD2.
    EXPECT_EQ(Drill(0, 0, 1)->EventType, QStringLiteral("WORD2"));
    kvtest::Ctl<QComboBox>(*form, "DrillType")->hidePopup();
    // A pick of the current entry changes nothing.
    emit kvtest::Ctl<QComboBox>(*form, "DrillType")->activated(4);
    EXPECT_FALSE(Course()->EditorChanges);

    kvtest::Ctl<QComboBox>(*form, "DrillType")->setCurrentIndex(7);
    emit kvtest::Ctl<QComboBox>(*form, "DrillType")->activated(7);  // Text Drill
    kvtest::Ctl<QComboBox>(*form, "DrillLayout")->setCurrentIndex(7);
    emit kvtest::Ctl<QComboBox>(*form, "DrillLayout")->activated(7);  // <Never>
    // End puts the cursor after the current value, so 5 is appended to it.
    kvtest::Ctl<QLineEdit>(*form, "GoalSpme")->setFocus();
    QTest::keyClick(kvtest::Ctl<QLineEdit>(*form, "GoalSpme"), Qt::Key_End);
    QTest::keyClicks(kvtest::Ctl<QLineEdit>(*form, "GoalSpme"), QStringLiteral("5"));
    EXPECT_TRUE(Course()->EditorChanges);
    EXPECT_TRUE(form->windowTitle().contains(u'*'));
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Data changed - Remember to save changes"));
    // Layout <Never> makes the drill inactive: the loader's nonactive flag is set and the tree
    // shows the item in the inactive colour.
    EXPECT_TRUE(Drill(0, 0, 1)->nonactive);
    EXPECT_EQ(Node(0, 0, 1)->foreground(0).color(), kInactiveDrillColor);
    Save();
    // The inactive drill is written as EVENT_NONE, with type TEXT2 and the changed fields.
    EXPECT_EQ(SavedLines().value(1), QStringLiteral("EVENT_NONE=TEXT2;3;FILE:alpha1.txt;ENTER;0;0;0;0;0;5;100;1505;250;180;2"));
}

TEST_F(DrillPageTest, DrillChangesUndoThroughTheEditMenu)
{
    form->SelectNode(Node(0, 0, 1));
    // The event string as loaded, compared again after both undos.
    const QString read = Drill(0, 0, 1)->EventString;
    kvtest::Ctl<QComboBox>(*form, "DrillType")->setCurrentIndex(7);
    emit kvtest::Ctl<QComboBox>(*form, "DrillType")->activated(7);  // Text Drill
    QTest::keyClick(kvtest::Ctl<QLineEdit>(*form, "DrillDuration"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(kvtest::Ctl<QLineEdit>(*form, "DrillDuration"), QStringLiteral("12"));
    // Field 3 of the event holds the drill's duration.
    ASSERT_EQ(Drill(0, 0, 1)->Field(3), QStringLiteral("12"));
    const QString edited = Drill(0, 0, 1)->EventString;

    // Undo and redo rebuild the course's branch.
    const auto trigger = [this](QAction *action) {
        // course is fetched again after every action because the tree node it held is replaced.
        action->trigger();
        course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
    };
    // The duration typed is one step, the type another.
    trigger(kvtest::Act(*form, "Undo1"));
    // The first undo takes back only the duration; the type stays TEXT2.
    EXPECT_EQ(Drill(0, 0, 1)->EventType, QStringLiteral("TEXT2"));
    trigger(kvtest::Act(*form, "Undo1"));
    EXPECT_EQ(Drill(0, 0, 1)->EventString, read);
    EXPECT_EQ(Drill(0, 0, 1)->EventType, QStringLiteral("WORD2"));
    // The second undo restores the loaded event and keeps the drill selected; the page again shows
    // index 4 and the goal line that the loader's UpdateString gives.
    EXPECT_EQ(kvtest::Current(*form), Node(0, 0, 1));
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "DrillType")->currentIndex(), 4);
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "GoalLineLabel")->text(), Drill(0, 0, 1)->UpdateString());

    // Two redos give back both steps in order.
    trigger(kvtest::Act(*form, "Redo1"));
    trigger(kvtest::Act(*form, "Redo1"));
    EXPECT_EQ(Drill(0, 0, 1)->EventString, edited);
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "DrillType")->currentIndex(), 7);
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "DrillDuration")->text(), QStringLiteral("12"));
    EXPECT_TRUE(Course()->EditorChanges);
}

TEST_F(DrillPageTest, TabbingThroughChangesNothing)
{
    form->SelectNode(Node(0, 0, 1));
    kvtest::Ctl<QComboBox>(*form, "DrillLayout")->setFocus();
    // Each Tab goes to whatever has focus, walking three steps past the layout box; moving focus
    // alone must mark nothing.
    QTest::keyClick(kvtest::Ctl<QComboBox>(*form, "DrillLayout"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(Course()->EditorChanges);
    EXPECT_FALSE(form->DrillTextChanged());
}

TEST_F(DrillPageTest, KeyIntroductionOptions)
{
    form->SelectNode(Node(0, 0, 0));  // KEYINTRO;1;NIL;newkeys;PRESS
    // A KEYINTRO drill shows the introduction page, with its radio buttons set from the drill's
    // fields, newkeys and PRESS.
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "NotebookDrills")->currentIndex(), int(DrillIntro));
    EXPECT_TRUE(kvtest::Ctl<QRadioButton>(*form, "IntroNewKeys")->isChecked());
    EXPECT_TRUE(kvtest::Ctl<QRadioButton>(*form, "IntroPress")->isChecked());
    // NIL is no text.
    EXPECT_FALSE(kvtest::Ctl<QPlainTextEdit>(*form, "IntroKeymemo")->isEnabled());
    EXPECT_TRUE(kvtest::Ctl<QPlainTextEdit>(*form, "IntroKeymemo")->toPlainText().isEmpty());
    EXPECT_FALSE(Course()->EditorChanges);

    kvtest::Ctl<QRadioButton>(*form, "IntroSpace")->click();
    // Field 5 holds the keys percent-encoded, so a space is stored as %20.
    EXPECT_EQ(Drill(0, 0, 0)->Field(5), QStringLiteral("%20"));
    // Typed through the input method: the test keyboard knows no "é".
    const QString typed = QString::fromUtf8("\xC3\xA9;");
    // setText does not emit textEdited, so the signal that a user's typing sends is emitted by
    // hand. The é and the semicolon are stored as %E9%3B, which keeps the field separator out of
    // the field, and the custom-keys button turns on.
    kvtest::Ctl<QLineEdit>(*form, "IntroCustomkeys")->setText(typed);
    emit kvtest::Ctl<QLineEdit>(*form, "IntroCustomkeys")->textEdited(typed);
    EXPECT_TRUE(kvtest::Ctl<QRadioButton>(*form, "IntroCustomKeys")->isChecked());
    EXPECT_EQ(Drill(0, 0, 0)->Field(5), QStringLiteral("%E9%3B"));
    EXPECT_TRUE(Course()->EditorChanges);
    EXPECT_TRUE(form->AnyCourseChanged());
}

TEST_F(DrillPageTest, GameToWordDrillOffersANewFile)
{
    form->SelectNode(Node(1, 0, 0));  // BUBBLES;2;none
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "NotebookDrills")->currentIndex(), int(DrillAdvanced));
    // Switching a game to a word drill needs a text file; the question whether to create it is
    // answered Yes.
    dlg.ExpectQuestion(QStringLiteral("does not exist yet."), kv::DlgYes);
    // Index 4 is the word drill type.
    kvtest::Ctl<QComboBox>(*form, "DrillType")->setCurrentIndex(4);
    emit kvtest::Ctl<QComboBox>(*form, "DrillType")->activated(4);
    EXPECT_EQ(dlg.Pending(), 0);
    // The new file's name comes from the form. Only its alpha0201 start is checked, and the field
    // stores the name after a lowercase file: prefix.
    const QString name = form->DrillTextName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("alpha0201")));
    EXPECT_EQ(Drill(1, 0, 0)->Field(4), QStringLiteral("file:") + name);
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), QStringLiteral("Type here"));
    // The file is created in lessons with the default text Type here and a CRLF line end.
    EXPECT_EQ(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/") + name)), QByteArray("Type here\r\n"));
}

// A text named outside the installation is not read: the page says why instead.
TEST_F(DrillPageTest, ATextOutsideTheInstallationIsNotShown)
{
    // The file lies one level above the installation root, which from the lessons folder is
    // ../../outside.txt.
    kvtest::WriteBytes(inst.Path(QStringLiteral("../outside.txt")), "secret words\r\n");
    // The field is set on the loader directly, before the page is shown, so the page meets the
    // path when it loads the drill.
    kv::SetDrillField(*Drill(0, 0, 1), 4, QStringLiteral("FILE:../../outside.txt"));
    form->SelectNode(Node(0, 0, 1));
    EXPECT_FALSE(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText().contains(QStringLiteral("secret")));
    // In place of the file's contents, the editing area is read-only, the info box names the path,
    // and no text file name is kept.
    EXPECT_TRUE(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->isReadOnly());
    EXPECT_TRUE(kvtest::Ctl<QPlainTextEdit>(*form, "AdvancedInfo")->toPlainText().contains(QStringLiteral("\"../../outside.txt\" leads outside")))
        << kvtest::Ctl<QPlainTextEdit>(*form, "AdvancedInfo")->toPlainText().toStdString();
    EXPECT_TRUE(form->DrillTextName().isEmpty());
}

TEST_F(DrillPageTest, UnknownTypeDisablesThePage)
{
    // FANCYGAME is a type the page does not know, so its type, layout, duration, goal and object
    // controls are disabled.
    form->SelectNode(Node(0, 0, 3));  // FANCYGAME
    for (QWidget *w : std::initializer_list<QWidget *>{kvtest::Ctl<QComboBox>(*form, "DrillType"), kvtest::Ctl<QComboBox>(*form, "DrillLayout"), kvtest::Ctl<QLineEdit>(*form, "DrillDuration"),
                                                       kvtest::Ctl<QLineEdit>(*form, "GoalAccu"), kvtest::Ctl<QComboBox>(*form, "objectCombo")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Selecting a known drill enables the page again.
    form->SelectNode(Node(0, 0, 1));
    EXPECT_TRUE(kvtest::Ctl<QComboBox>(*form, "DrillType")->isEnabled());
}

TEST_F(DrillPageTest, ChangedTextStaysThroughAnotherDrillAndIsSavedWithTheCourse)
{
    form->SelectNode(Node(0, 0, 1));
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->moveCursor(QTextCursor::End);
    // Appends a space and jj to the loaded text.
    QTest::keyClicks(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea"), QStringLiteral(" jj"));
    const QString typed = kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText();
    // Nothing asked and nothing lost: the text is an unsaved edit of the course.
    form->SelectNode(Node(0, 1, 0));
    form->SelectNode(Node(0, 0, 1));
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), typed);
    EXPECT_TRUE(form->DrillTextChanged());
    EXPECT_TRUE(form->windowTitle().endsWith(u'*'));
    EXPECT_TRUE(kvtest::Act(*form, "ActSave")->isEnabled());
    // One undo step takes the typing back, and a redo brings it again.
    kvtest::Act(*form, "Undo1")->trigger();
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), QStringLiteral("fjf jfj ffj jjf"));
    EXPECT_FALSE(form->windowTitle().endsWith(u'*'));
    kvtest::Act(*form, "Redo1")->trigger();
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), typed);

    // A text that cannot be written stays, still changed, with the course.
    inst.Remove(QStringLiteral("lessons/alpha1.txt"));
    ASSERT_TRUE(QDir().mkpath(inst.Path(QStringLiteral("lessons/alpha1.txt"))));
    kvtest::WriteBytes(inst.Path(QStringLiteral("lessons/alpha1.txt/x")), "x");
    // Expectations are queued in order: the save question, the write error for alpha1.txt, then
    // the failure to save.
    dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course: Alpha Course"), kv::DlgYes)
        .ExpectMessage(QStringLiteral("alpha1.txt write error"))
        .ExpectMessage(QStringLiteral("Failed to save"));
    form->SaveChanges1Click();
    EXPECT_EQ(dlg.Pending(), 0);
    // The failed save keeps the typed text, its changed flag and the course's changes.
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), typed);
    EXPECT_TRUE(form->DrillTextChanged());
    EXPECT_TRUE(Course()->EditorChanges);

    // With the folder gone and a plain file back, the save writes the typed text with a trailing
    // blank and CRLF, and both changed flags clear.
    QDir(inst.Path(QStringLiteral("lessons/alpha1.txt"))).removeRecursively();
    kvtest::WriteBytes(inst.Path(QStringLiteral("lessons/alpha1.txt")), "fjf jfj ffj jjf\r\n");
    Save();
    EXPECT_EQ(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/alpha1.txt"))), QByteArray("fjf jfj ffj jjf jj \r\n"));
    EXPECT_FALSE(form->DrillTextChanged());
    EXPECT_FALSE(Course()->EditorChanges);
}

TEST_F(DrillPageTest, KeysFromTheTextBoxSaveAndOpenTheMenuWithoutAQuestion)
{
    // Real key events need a shown, active window; each focus change is waited for, for up to 2000
    // ms.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SelectNode(Node(0, 0, 1));
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->hasFocus(); }, 2000));
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->moveCursor(QTextCursor::End);
    QTest::keyClicks(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea"), QStringLiteral(" f"));
    // Leaving the box asks nothing; the text stays changed.
    kvtest::Ctl<QLineEdit>(*form, "DrillDuration")->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->DrillTextChanged());
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->hasFocus(); }, 2000));

    // Alt+F opens the File menu.
    QTest::keyClick(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea"), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kvtest::Ctl<QMenu>(*form, "File1")->isVisible(); }, 2000));
    EXPECT_EQ(dlg.Pending(), 0);
    // Escape closes the menu and a second Escape leaves the menu bar; hide and activateWindow make
    // sure the window is active again for Ctrl+S.
    QTest::keyClick(kvtest::Ctl<QMenu>(*form, "File1"), Qt::Key_Escape);
    QTest::keyClick(form->menuBar(), Qt::Key_Escape);
    kvtest::Ctl<QMenu>(*form, "File1")->hide();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // Ctrl+S saves it.
    kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setFocus();
    QCoreApplication::processEvents();
    dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course: Alpha Course"), kv::DlgYes);
    // Ctrl+S in the text box saves after the question; the file gets the typed f, a trailing blank
    // and CRLF.
    QTest::keyClick(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_EQ(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/alpha1.txt"))), QByteArray("fjf jfj ffj jjf f \r\n"));
    EXPECT_FALSE(form->DrillTextChanged());
}

// The window and the page both follow an undo; the page is shown again once, so a text file
// that is still missing is asked for once.
TEST_F(DrillPageTest, AnUndoShowsTheDrillOnce)
{
    const QString missing = QStringLiteral("Text file de.txt does not exist yet.");
    // de.txt is missing, so showing this drill asks whether to create it; No leaves it missing.
    dlg.ExpectQuestion(missing, kv::DlgNo);
    form->SelectNode(Node(0, 0, 2));  // TEXT;1;FILE:de.txt
    const QString line = Drill(0, 0, 2)->WrittenLine();
    auto *minutes = kvtest::Ctl<QLineEdit>(*form, "DrillDuration");
    const QString shown = minutes->text();
    minutes->selectAll();
    // Typing 4 replaces the selected duration and changes the line that the drill would write.
    QTest::keyClicks(minutes, QStringLiteral("4"));
    EXPECT_NE(Drill(0, 0, 2)->WrittenLine(), line);
    // Exactly one more question is queued, for the single time the undo shows the page again.
    dlg.ExpectQuestion(missing, kv::DlgNo);
    kvtest::Act(*form, "Undo1")->trigger();
    EXPECT_EQ(dlg.Pending(), 0);
    // The undo restores both the shown minutes and the written line.
    EXPECT_EQ(minutes->text(), shown);
    EXPECT_EQ(Drill(0, 0, 2)->WrittenLine(), line);
}
