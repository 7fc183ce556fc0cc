// The keyboard window beside the tree, and the small windows on a small screen at a large scale.
#include "AboutBox.h"
#include "AppTestSupport.h"
#include "KeyDataExt.h"
#include "Keyboard.h"
#include "KeyboardWindow.h"
#include "SettingsDlg.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::ExpectDialogs;
using kvtest::ReadBytes;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

class KeyboardWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layouts as shipped.
        for (const char *file : {"qwerty.kbd", "qwertz.kbd"})
            kvtest::WriteBytes(inst.Path(QStringLiteral("keyboards/") + QLatin1String(file)),
                               ReadBytes(QStringLiteral(KV_DATA_DIR "/keyboards/") + QLatin1String(file)));
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // Not the first start: the settings dialog would take the window along when it closes.
        form->newuser = false;
        course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
        ASSERT_NE(course, nullptr);
        win = form->KeyboardWindow;
    }
    // Lesson 1, exercise 2 ("D and K"), its drill: studied f j d k, new d k.
    QTreeWidgetItem *DrillOfSecondExercise() { return course->child(0)->child(1)->child(0); }
    QStringList Highlighted() const
    {
        QStringList out;
        for (const auto &key : win->KeyboardPic->KeyData()->Keys)
            if (key->HighLight)
                out << key->Captions[0];
        out.sort();
        return out;
    }

    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    QTreeWidgetItem *course = nullptr;
    TKeyboardWindow *win = nullptr;
};

} // namespace

TEST_F(KeyboardWindowTest, DrillSelectionShowsTheKeysAndLeavesTheFocusOnTheTree)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->CourseTree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->CourseTree->hasFocus(); }, 2000));
    form->SelectNode(DrillOfSecondExercise());
    QCoreApplication::processEvents();
    ASSERT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Active Keyboard: qwerty"));
    // The shipped layout whole, not clipped to the classic 411 x 165.
    EXPECT_EQ(win->size(), QSize(540, 180));
    EXPECT_EQ(win->newkeys, QStringLiteral("dk"));
    EXPECT_EQ(Highlighted(), (QStringList{QStringLiteral("d"), QStringLiteral("k")}));
    EXPECT_TRUE(form->ShowVirtualKbd->isChecked());
    EXPECT_TRUE(form->ShowVirtualKbd1->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, 2000));
    EXPECT_TRUE(form->CourseTree->hasFocus());
    // The window draws on its own copy: the active layout carries no marks.
    EXPECT_NE(win->KeyboardPic->KeyData(), kv::CurrentKeyData());
    // An exercise refreshes the visible window with its keys.
    form->SelectNode(course->child(0)->child(0));
    EXPECT_EQ(win->newkeys, QStringLiteral("fj"));
    EXPECT_EQ(Highlighted(), (QStringList{QStringLiteral("f"), QStringLiteral("j")}));
}

TEST_F(KeyboardWindowTest, KeysTwiceHidesAndReleasesBothCommands)
{
    form->ShowVirtualKbd->trigger();
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(form->ShowVirtualKbd1->isChecked());
    form->ShowVirtualKbd->trigger();
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(form->ShowVirtualKbd->isChecked());
    EXPECT_FALSE(form->ShowVirtualKbd1->isChecked());
    // Hiding it any other way releases them too.
    form->ShowVirtualKbd1->trigger();
    EXPECT_TRUE(form->ShowVirtualKbd->isChecked());
    win->close();
    EXPECT_FALSE(form->ShowVirtualKbd->isChecked());
    EXPECT_FALSE(form->ShowVirtualKbd1->isChecked());
}

TEST_F(KeyboardWindowTest, ALayoutThatCannotBeReadKeepsTheOldPicture)
{
    form->SelectNode(DrillOfSecondExercise());
    const kv::TKeyboard *pic = win->KeyboardPic;
    const auto active = kv::CurrentKeyData();
    inst.Remove(QStringLiteral("keyboards/qwerty.kbd"));
    dlg.ExpectMessage(QStringLiteral("qwerty.kbd not found!"));
    form->SelectNode(course->child(0)->child(0)->child(0));
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_EQ(win->KeyboardPic, pic);
    EXPECT_EQ(kv::CurrentKeyData(), active);
}

TEST_F(KeyboardWindowTest, SettingsDialogPreviewsTheChoiceWithoutMakingItActive)
{
    form->SelectNode(DrillOfSecondExercise());
    const auto active = kv::CurrentKeyData();
    int runs = 0;
    form->TheSettingsDlg->ExecHook = [&](TTheSettingsDlg &d) {
        ++runs;
        EXPECT_TRUE(win->isVisible());
        EXPECT_EQ(win->y(), win->screen()->availableGeometry().top() + 1);
        // The marks stay until the keyboard choice changes.
        EXPECT_EQ(win->newkeys, QStringLiteral("dk"));
        const int i = d.Keyboardbase->findText(QStringLiteral("German (QWERTZ)"));
        d.Keyboardbase->setCurrentIndex(i);
        emit d.Keyboardbase->activated(i);
        EXPECT_EQ(win->windowTitle(), QStringLiteral("Active Keyboard: qwertz"));
        EXPECT_EQ(kv::CurrentKeyData(), active);
        d.AutoDetect->click();
        EXPECT_TRUE(win->keys.isEmpty());
        EXPECT_TRUE(win->newkeys.isEmpty());
        EXPECT_EQ(win->windowTitle(), QStringLiteral("Active Keyboard: qwerty"));
        return int(QDialog::Rejected);
    };
    form->Settings1->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(form->ShowVirtualKbd->isChecked());
    EXPECT_EQ(kv::CurrentKeyData(), active);
}

TEST_F(KeyboardWindowTest, SmallWindowsFitASmallScreenAtDoubleScale)
{
    // 1366 x 768 pixels at scale 2.
    const QSize screen(683, 384);
    form->SelectNode(DrillOfSecondExercise());
    form->TheSettingsDlg->adjustSize();
    form->AboutBox->adjustSize();
    for (const QWidget *w : {static_cast<QWidget *>(win), static_cast<QWidget *>(form->TheSettingsDlg),
                             static_cast<QWidget *>(form->AboutBox)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_LE(w->width(), screen.width());
        EXPECT_LE(w->height(), screen.height());
    }
}
