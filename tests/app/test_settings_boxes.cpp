// The settings boxes of the course, lesson and exercise pages, typed and chosen as a user does.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Each test starts the editor on a fresh installation; node is the tree node of the course named
// "Alpha Course".
class SettingsBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        alpha = form->ContList().front().get();
        node = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
    }
    // Selecting everything first makes the typed keys replace the old contents one key at a time,
    // so each key reaches the box's handlers.
    void Type(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Qt emits activated only when a user chooses an item, so it is emitted here by hand after
    // setting the index. A failed assertion returns only from this helper.
    void Choose(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }

    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kv::TContents *alpha = nullptr;
    kvtest::Node node;
};

} // namespace

// Filling the course, lesson and exercise pages on selection must not flag anything as changed.
TEST_F(SettingsBoxTest, FillingAPageMarksNothing)
{
    form->SelectNode(node);
    form->SelectNode(node->child(0));
    form->SelectNode(node->child(0)->child(0));
    EXPECT_FALSE(alpha->EditorChanges);
    EXPECT_FALSE(form->AnyCourseChanged());
}

// Typed text must reach the course and the tree at once.
TEST_F(SettingsBoxTest, CourseBoxes)
{
    form->SelectNode(node);
    Type(kvtest::Ctl<QLineEdit>(*form, "CourseShortName"), QStringLiteral("Beta"));
    EXPECT_EQ(alpha->Name, QStringLiteral("Beta"));
    EXPECT_TRUE(alpha->EditorChanges);
    EXPECT_TRUE(form->AnyCourseChanged());
    EXPECT_EQ(node->text(0), QStringLiteral("Beta"));
    // "x" is not a number, so the loop count becomes 0 and the field beside it keeps its 2.
    Type(kvtest::Ctl<QLineEdit>(*form, "ContentsWordDrillLoop"), QStringLiteral("x"));
    EXPECT_EQ(alpha->wordloop, 0);
    EXPECT_EQ(alpha->newkeysloops, 2);
    Type(kvtest::Ctl<QLineEdit>(*form, "ContentsWordDrillLoop"), QStringLiteral("7"));
    EXPECT_EQ(alpha->wordloop, 7);

    // Choosing the numeric pad stores its layout file and disables the alternate keyboards box.
    Choose(kvtest::Ctl<QComboBox>(*form, "ContentsKeyboardCombo"), QStringLiteral("Numpad"));
    EXPECT_EQ(alpha->vKeyboardLayout, QStringLiteral("numpad.kbd"));
    EXPECT_FALSE(kvtest::Ctl<QCheckBox>(*form, "AlternateKeyboards")->isEnabled());
    Choose(kvtest::Ctl<QComboBox>(*form, "ContentsKeyboardCombo"), QStringLiteral("All keyboards"));
    EXPECT_EQ(alpha->vKeyboardLayout, QStringLiteral("all"));

    // Item 3 of the course time box stands for 45 minutes; with static durations on, the same
    // choice stores the item index 3 instead of the minutes.
    const int fortyFive = 3;
    kvtest::Ctl<QComboBox>(*form, "CourseTime")->setCurrentIndex(fortyFive);
    emit kvtest::Ctl<QComboBox>(*form, "CourseTime")->activated(fortyFive);
    EXPECT_EQ(alpha->DefaultDuration, 45);
    alpha->staticDurationsystem = true;
    emit kvtest::Ctl<QComboBox>(*form, "CourseTime")->activated(fortyFive);
    EXPECT_EQ(alpha->staticDefaultduration, 3);
}

// Text that is not a number gets one message and leaves the lesson's minutes unchanged; a number
// replaces them.
TEST_F(SettingsBoxTest, LessonDurationKeepsItsMinutesOnAnythingButANumber)
{
    form->SelectNode(node->child(0));
    const int before = alpha->Chapters[0]->VDuration;
    dlg.ExpectMessage(QStringLiteral("is not a valid integer value"));
    Type(kvtest::Ctl<QLineEdit>(*form, "LessonDuration"), QStringLiteral("x"));
    EXPECT_EQ(alpha->Chapters[0]->VDuration, before);
    EXPECT_EQ(dlg.Pending(), 0);
    Type(kvtest::Ctl<QLineEdit>(*form, "LessonDuration"), QStringLiteral("50"));
    EXPECT_EQ(alpha->Chapters[0]->VDuration, 50);
}

// Notes count as a change at once; exercise minutes apply only when Enter is pressed.
TEST_F(SettingsBoxTest, ExerciseBoxes)
{
    form->SelectNode(node->child(0)->child(0));
    Type(kvtest::Ctl<QLineEdit>(*form, "ExerciseNotes"), QStringLiteral("Slowly"));
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->Notes, QStringLiteral("Slowly"));
    // Notes are a change like any other: saving must not skip them.
    EXPECT_TRUE(form->AnyCourseChanged());
    // Typed minutes stay as typed once Enter takes them; the other exercises share what is
    // left of the lesson, and the tree shows the minutes a save gives back.
    Type(kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration"), QStringLiteral("30"));
    EXPECT_NE(alpha->Chapters[0]->Exercises[0]->VDuration, 30);
    QTest::keyClick(kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration"), Qt::Key_Return);
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->VDuration, 30);
    EXPECT_NE(alpha->Chapters[0]->Exercises[1]->VDuration, 0);
    EXPECT_TRUE(node->child(0)->child(1)->text(0).contains(
        QStringLiteral("(%1 min.)").arg(alpha->Chapters[0]->Exercises[1]->VDuration)));
}

// A refused value produces exactly one message, and the minutes, the box text, the tree text and
// the change flags all stay as they were.
TEST_F(SettingsBoxTest, RefusedExerciseMinutesAreSaidOnceAndNeverShown)
{
    struct Case {
        int lesson;
        const char *typed;  // keys added after the minutes shown
        const char *message;
    };
    const Case cases[] = {
        {1, "0", "Please add more exercises"},  // one exercise: its minutes are the lesson's
        {0, "x", "is not a valid integer value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        kvtest::Node exNode = node->child(c.lesson)->child(0);
        form->SelectNode(exNode);
        kv::TExercise *ex = alpha->Chapters[size_t(c.lesson)]->Exercises[0].get();
        const int minutes = ex->VDuration;
        const QString shown = kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration")->text();
        const QString tree = exNode->text(0);
        dlg.ExpectMessage(QString::fromLatin1(c.message));
        // Moves the cursor to the end, so the typed keys are added to the minutes shown.
        kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration")->end(false);
        QTest::keyClicks(kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration"), QString::fromLatin1(c.typed));
        QTest::keyClick(kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration"), Qt::Key_Return);
        // Enter again and leaving the box say nothing more.
        QTest::keyClick(kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration"), Qt::Key_Return);
        emit kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration")->editingFinished();
        EXPECT_EQ(dlg.Pending(), 0);
        EXPECT_EQ(ex->VDuration, minutes);
        EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration")->text(), shown);
        EXPECT_EQ(exNode->text(0), tree);
        EXPECT_FALSE(form->AnyCourseChanged());
    }
}
