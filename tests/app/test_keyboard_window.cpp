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
#include <QTreeView>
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
        form->SetNewUser(false);
        course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
        ASSERT_NE(course, nullptr);
        win = kvtest::Ctl<kv::app::TKeyboardWindow>(*form, "KeyboardWindow");
    }
    // Lesson 1, exercise 2 ("D and K"), its drill: studied f j d k, new d k.
    kvtest::Node DrillOfSecondExercise() { return course->child(0)->child(1)->child(0); }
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
    kvtest::Node course;
    TKeyboardWindow *win = nullptr;
};

} // namespace

TEST_F(KeyboardWindowTest, DrillSelectionShowsTheKeysAndLeavesTheFocusOnTheTree)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    kvtest::Tree(*form)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kvtest::Tree(*form)->hasFocus(); }, 2000));
    form->SelectNode(DrillOfSecondExercise());
    QCoreApplication::processEvents();
    ASSERT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Active Keyboard: qwerty"));
    // The shipped layout whole, not clipped to the classic 411 x 165.
    EXPECT_EQ(win->size(), QSize(540, 180));
    EXPECT_EQ(win->newkeys, QStringLiteral("dk"));
    EXPECT_EQ(Highlighted(), (QStringList{QStringLiteral("d"), QStringLiteral("k")}));
    EXPECT_TRUE(kvtest::Act(*form, "ShowVirtualKbd")->isChecked());
    EXPECT_TRUE(kvtest::Act(*form, "ShowVirtualKbd1")->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, 2000));
    EXPECT_TRUE(kvtest::Tree(*form)->hasFocus());
    // The window draws on its own copy: the active layout carries no marks.
    EXPECT_NE(win->KeyboardPic->KeyData(), kv::CurrentKeyData());
    // An exercise refreshes the visible window with its keys.
    form->SelectNode(course->child(0)->child(0));
    EXPECT_EQ(win->newkeys, QStringLiteral("fj"));
    EXPECT_EQ(Highlighted(), (QStringList{QStringLiteral("f"), QStringLiteral("j")}));
}

TEST_F(KeyboardWindowTest, KeysTwiceHidesAndReleasesBothCommands)
{
    kvtest::Act(*form, "ShowVirtualKbd")->trigger();
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(kvtest::Act(*form, "ShowVirtualKbd1")->isChecked());
    kvtest::Act(*form, "ShowVirtualKbd")->trigger();
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(kvtest::Act(*form, "ShowVirtualKbd")->isChecked());
    EXPECT_FALSE(kvtest::Act(*form, "ShowVirtualKbd1")->isChecked());
    // Hiding it any other way releases them too.
    kvtest::Act(*form, "ShowVirtualKbd1")->trigger();
    EXPECT_TRUE(kvtest::Act(*form, "ShowVirtualKbd")->isChecked());
    win->close();
    EXPECT_FALSE(kvtest::Act(*form, "ShowVirtualKbd")->isChecked());
    EXPECT_FALSE(kvtest::Act(*form, "ShowVirtualKbd1")->isChecked());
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
    const QPoint place(30, 40);
    win->move(place);
    int runs = 0;
    kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg")->ExecHook = [&](TTheSettingsDlg &d) {
        ++runs;
        EXPECT_TRUE(win->isVisible());
        // Where the author has it: beside the main window, the dialog over that.
        EXPECT_EQ(win->pos(), place);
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
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_EQ(runs, 1);
    // As it was before: shown, with the drill's keys on the active layout.
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->pos(), place);
    EXPECT_TRUE(kvtest::Act(*form, "ShowVirtualKbd")->isChecked());
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Active Keyboard: qwerty"));
    EXPECT_EQ(win->newkeys, QStringLiteral("dk"));
    EXPECT_EQ(kv::CurrentKeyData(), active);
    // Hidden before, hidden after.
    kvtest::Act(*form, "ShowVirtualKbd")->trigger();
    ASSERT_FALSE(win->isVisible());
    kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg")->ExecHook = [](TTheSettingsDlg &) {
        return int(QDialog::Rejected);
    };
    kvtest::Act(*form, "Settings1")->trigger();
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(kvtest::Act(*form, "ShowVirtualKbd")->isChecked());
}

TEST_F(KeyboardWindowTest, SmallWindowsFitASmallScreenAtDoubleScale)
{
    // 1366 x 768 pixels at scale 2.
    const QSize screen(683, 384);
    form->SelectNode(DrillOfSecondExercise());
    kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg")->adjustSize();
    kvtest::Ctl<kv::app::TAboutBox>(*form, "AboutBox")->adjustSize();
    for (const QWidget *w : {static_cast<QWidget *>(win),
                             static_cast<QWidget *>(kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg")),
                             static_cast<QWidget *>(kvtest::Ctl<kv::app::TAboutBox>(*form, "AboutBox"))}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_LE(w->width(), screen.width());
        EXPECT_LE(w->height(), screen.height());
    }
}

TEST(KeyboardWindowPlace, BesideTheMainWindowWhereThereIsRoom)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize frame(540, 200);
    struct Case {
        const char *what;
        QRect main;
        QPoint expected;
    } cases[] = {
        {"right of it", {0, 0, 700, 700}, {700, 0}},
        {"left of it", {600, 0, 766, 700}, {60, 0}},
        {"below it", {0, 0, 1366, 500}, {0, 500}},
        {"above it", {0, 300, 1366, 468}, {0, 100}},
        {"slid up along its side", {0, 650, 700, 118}, {700, 568}},
        {"maximised: the bottom right corner", screen, {826, 568}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(TKeyboardWindow::PlaceBeside(k.main, frame, screen), k.expected) << k.what;
}

// The window opens beside the main window only while "Keys" is on, and comes back where the
// author put it at the next start.
TEST_F(KeyboardWindowTest, OpensBesideTheMainWindowWhileKeysIsOnAndRemembersItsPlace)
{
    const QRect available = form->screen()->availableGeometry();
    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(QRect(available.topLeft(), QSize(available.width(), available.height() - 250)));
    form->show();
    QCoreApplication::processEvents();
    form->SelectNode(DrillOfSecondExercise());
    ASSERT_TRUE(win->isVisible());
    EXPECT_FALSE(win->frameGeometry().intersects(form->frameGeometry()));
    EXPECT_TRUE(available.contains(win->frameGeometry()));

    // Keys off: drills no longer bring it back.
    kvtest::Act(*form, "ShowVirtualKbd")->trigger();
    form->SelectNode(course->child(0)->child(0)->child(0));
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(kvtest::Act(*form, "ShowVirtualKbd")->isChecked());
    // On again, then put elsewhere by the author.
    kvtest::Act(*form, "ShowVirtualKbd")->trigger();
    ASSERT_TRUE(win->isVisible());
    const QPoint place(available.left() + 30, available.top() + 40);
    win->move(place);
    // Closed and started again (one editor at a time: the profile is the single-instance
    // guard), on the drill again.
    auto restart = [this] {
        form->close();
        form.reset();
        form = StartEditor(inst.Root());
        win = kvtest::Ctl<kv::app::TKeyboardWindow>(*form, "KeyboardWindow");
        course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
        form->SelectNode(DrillOfSecondExercise());
    };
    restart();
    ASSERT_TRUE(win->isVisible());
    EXPECT_EQ(win->pos(), place);
    // Closing it is Keys off, and that is remembered too.
    win->close();
    restart();
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(kvtest::Act(*form, "ShowVirtualKbd")->isChecked());
}
