// The settings boxes of the course, lesson and exercise pages, typed and chosen as a user does.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

class SettingsBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        alpha = form->ContList().front().get();
        node = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
    }
    void Type(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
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
    QTreeWidgetItem *node = nullptr;
};

} // namespace

TEST_F(SettingsBoxTest, FillingAPageMarksNothing)
{
    form->SelectNode(node);
    form->SelectNode(node->child(0));
    form->SelectNode(node->child(0)->child(0));
    EXPECT_FALSE(alpha->EditorChanges);
    EXPECT_FALSE(form->G_CRSChanged);
}

TEST_F(SettingsBoxTest, CourseBoxes)
{
    form->SelectNode(node);
    Type(form->CourseShortName, QStringLiteral("Beta"));
    EXPECT_EQ(alpha->Name, QStringLiteral("Beta"));
    EXPECT_TRUE(alpha->EditorChanges);
    EXPECT_TRUE(form->G_CRSChanged);
    EXPECT_EQ(node->text(0), QStringLiteral("Beta"));
    Type(form->ContentsWordDrillLoop, QStringLiteral("x"));
    EXPECT_EQ(alpha->wordloop, 0);
    EXPECT_EQ(alpha->newkeysloops, 2);
    Type(form->ContentsWordDrillLoop, QStringLiteral("7"));
    EXPECT_EQ(alpha->wordloop, 7);

    Choose(form->ContentsKeyboardCombo, QStringLiteral("Numpad"));
    EXPECT_EQ(alpha->vKeyboardLayout, QStringLiteral("numpad.kbd"));
    EXPECT_FALSE(form->AlternateKeyboards->isEnabled());
    Choose(form->ContentsKeyboardCombo, QStringLiteral("All keyboards"));
    EXPECT_EQ(alpha->vKeyboardLayout, QStringLiteral("all"));

    const int fortyFive = 3;
    form->CourseTime->setCurrentIndex(fortyFive);
    emit form->CourseTime->activated(fortyFive);
    EXPECT_EQ(alpha->DefaultDuration, 45);
    alpha->staticDurationsystem = true;
    emit form->CourseTime->activated(fortyFive);
    EXPECT_EQ(alpha->staticDefaultduration, 3);
}

TEST_F(SettingsBoxTest, LessonDurationKeepsItsMinutesOnAnythingButANumber)
{
    form->SelectNode(node->child(0));
    const int before = alpha->Chapters[0]->VDuration;
    dlg.ExpectMessage(QStringLiteral("is not a valid integer value"));
    Type(form->LessonDuration, QStringLiteral("x"));
    EXPECT_EQ(alpha->Chapters[0]->VDuration, before);
    EXPECT_EQ(dlg.Pending(), 0);
    Type(form->LessonDuration, QStringLiteral("50"));
    EXPECT_EQ(alpha->Chapters[0]->VDuration, 50);
}

TEST_F(SettingsBoxTest, ExerciseBoxes)
{
    form->SelectNode(node->child(0)->child(0));
    Type(form->ExerciseNotes, QStringLiteral("Slowly"));
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->Notes, QStringLiteral("Slowly"));
    // Notes are a change like any other: saving must not skip them.
    EXPECT_TRUE(form->G_CRSChanged);
    // Typed minutes stay as typed; the other exercises share what is left of the lesson, and
    // the tree shows the minutes a save gives back.
    Type(form->ExerciseDuration, QStringLiteral("30"));
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->VDuration, 30);
    EXPECT_NE(alpha->Chapters[0]->Exercises[1]->VDuration, 0);
    EXPECT_TRUE(node->child(0)->child(1)->text(0).contains(
        QStringLiteral("(%1 min.)").arg(alpha->Chapters[0]->Exercises[1]->VDuration)));

    // A lesson with one exercise: every key tells that there is nothing to share with.
    form->SelectNode(node->child(1)->child(0));
    dlg.ExpectMessage(QStringLiteral("Please add more exercises")).ExpectMessage(QStringLiteral("Please add more exercises"));
    Type(form->ExerciseDuration, QStringLiteral("12"));
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_EQ(alpha->Chapters[1]->Exercises[0]->VDuration, 12);
}
