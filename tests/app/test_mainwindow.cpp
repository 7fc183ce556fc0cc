// The main window as a whole: keys, the tool bar, and pages that fit a small screen at a large
// scale.
#include "AboutBox.h"
#include "AppTestSupport.h"
#include "CourseCatalogue.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using namespace kv::app;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Checks the editor's main window against a temporary install, with "Alpha Course" found in SetUp.
// Tests select nodes through SelectNode, the tree's keys or its context menu. They then read the
// form's Current() state, the page shown in Notebook1, action shortcuts and enabled flags, and the
// sizes of pages. ShowActive shows the form and waits until it is the active window, which the
// tests that send key clicks need. ForEachNode walks a subtree, and Shape reduces a menu or tool
// bar to a string of its visible items so that the placement of separators can be checked.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the editor asks to quit during start-up, this fatal assertion ends SetUp and gtest
        // skips the test body.
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // The course is found by its shown name. The tests then index its children: child(0) is
        // the first lesson and its child(0) the first exercise.
        course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
        ASSERT_NE(course, nullptr);
    }
    void ShowActive()
    {
        form->show();
        form->activateWindow();
        // Key clicks reach the focused widget, and focus only settles once the window is active,
        // so tests that use keys call this first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kvtest::Node course;
};

// Visits each node before its children, recursively, so f sees every node of the subtree.
void ForEachNode(kvtest::Node node, const std::function<void(kvtest::Node )> &f)
{
    f(node);
    for (int i = 0; i < node->childCount(); ++i)
        ForEachNode(node->child(i), f);
}

// The visible entries of a menu or tool bar, "|" for a separator.
QString Shape(const QList<QAction *> &actions)
{
    // A visible item adds "a" and a visible separator adds "|"; hidden entries are dropped. For
    // example, two separators around a group that is all hidden read as "||".
    QString out;
    for (QAction *a : actions)
        if (a->isVisible())
            out += a->isSeparator() ? u'|' : u'a';
    return out;
}

} // namespace

TEST_F(MainWindowTest, StarKeyOpensTheBranchAndKeepsTheSelection)
{
    ShowActive();
    form->SelectNode(course);
    kvtest::Tree(*form)->setFocus();
    // The asterisk key should expand every descendant of the course while the selection stays on
    // the course itself.
    QTest::keyClick(kvtest::Tree(*form), Qt::Key_Asterisk);
    int closed = 0;
    // Counts the nodes that have children but are still collapsed; zero means the whole branch
    // opened.
    ForEachNode(course, [&](kvtest::Node n) { closed += n->childCount() > 0 && !n->isExpanded(); });
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(kvtest::Current(*form), course);
    EXPECT_EQ(form->Current().level, int(LevelCourse));
    EXPECT_EQ(form->Current().lesson, nullptr);
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(PageContents));
}

TEST_F(MainWindowTest, ArrowKeysWalkTheTreeAndThePageFollows)
{
    ShowActive();
    form->SelectNode(course);
    QTreeView *tree = kvtest::Tree(*form);
    // Collapsing first makes Right expand the course instead of moving into it.
    tree->collapseAll();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_TRUE(course->isExpanded());
    // Down now reaches the first lesson, and the page switches to the chapter page.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(kvtest::Current(*form), course->child(0));
    EXPECT_EQ(form->Current().level, int(LevelLesson));
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(PageChapter));
    // Left from the lesson goes back to the course, and the contents page returns.
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_EQ(kvtest::Current(*form), course);
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(PageContents));
}

TEST_F(MainWindowTest, RightClickSelectsTheNodeAndOpensItsMenu)
{
    ShowActive();
    // The test starts on an exercise, so the right click has to move the selection up to the
    // lesson.
    form->SelectNode(course->child(0)->child(0));
    QTreeView *tree = kvtest::Tree(*form);
    const kvtest::Node lesson = course->child(0);
    // The signal is emitted directly at the centre of the lesson row instead of sending a real
    // mouse event.
    emit tree->customContextMenuRequested(tree->visualRect(lesson).center());
    EXPECT_EQ(kvtest::Current(*form), lesson);
    EXPECT_EQ(form->Current().level, int(LevelLesson));
    // The popup's New entry takes its text from the level that was clicked.
    EXPECT_EQ(kvtest::Act(*form, "PopNew1")->text(), QStringLiteral("Insert New Lesson"));
    EXPECT_TRUE(kvtest::Ctl<QMenu>(*form, "PopupMenu1")->isVisible());
    // Hides the popup the handler opened, so no visible menu outlives the test.
    kvtest::Ctl<QMenu>(*form, "PopupMenu1")->hide();
}

TEST_F(MainWindowTest, CommandsShowTheirKeys)
{
    struct Case {
        QAction *action;
        const char *key;
    } cases[] = {
        {kvtest::Act(*form, "Exit1"), "Ctrl+Q"},        {kvtest::Act(*form, "ReloadCourselist1"), "F5"},
        {kvtest::Act(*form, "SaveChanges1"), "Ctrl+S"}, {kvtest::Act(*form, "UndoChanges1"), "Ctrl+Z"},
        {kvtest::Act(*form, "HelpAbout1"), "F1"},       {kvtest::Act(*form, "FileNew2"), "Ctrl+N"},
        {kvtest::Act(*form, "PopDelete"), "Del"},
    };
    // Each shortcut is compared with a sequence parsed from its text; the object name tells which
    // action failed.
    for (const Case &c : cases)
        EXPECT_EQ(c.action->shortcut(), QKeySequence(QString::fromLatin1(c.key))) << c.action->objectName().toStdString();
    // The tool buttons that share a command name its key.
    EXPECT_TRUE(kvtest::Act(*form, "ActSave")->toolTip().contains(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(kvtest::Act(*form, "ToolNew")->toolTip().contains(QStringLiteral("Ctrl+N")));
}

TEST_F(MainWindowTest, EnabledCommandsAnswerTheirKeys)
{
    ShowActive();
    const QString alpha = inst.Path(QStringLiteral("lessons/alpha.cnt"));
    // ReadsOf counts how often the catalogue read alpha.cnt. A higher count after F5 shows the
    // course list was read again.
    const int reads = CourseCatalogue::ReadsOf(alpha);
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_GT(CourseCatalogue::ReadsOf(alpha), reads);

    int about = 0;
    // ExecHook replaces the About box's modal run; this one counts its calls and returns Accepted.
    kvtest::Ctl<kv::app::TAboutBox>(*form, "AboutBox")->ExecHook = [&about](TAboutBox &) {
        return ++about, int(QDialog::Accepted);
    };
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(about, 1);

    // Ctrl+Q reaches the Exit command, and the form must end hidden.
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowTest, ToolBarArrowsArePicturesAndSeparatorsNeverPair)
{
    for (QAction *arrow : {kvtest::Act(*form, "ArrowUp"), kvtest::Act(*form, "ArrowDown")}) {
        // Each arrow's button is found through the widget the tool bar made for that action.
        auto *button = qobject_cast<QToolButton *>(kvtest::Ctl<QToolBar>(*form, "ToolBar1")->widgetForAction(arrow));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_FALSE(button->toolTip().isEmpty());
    }
    // A course hides the arrows, an exercise shows them.
    for (kvtest::Node node : {course, course->child(0)->child(0), course->child(0)}) {
        // Course, exercise and lesson are visited in that order, so the arrows are hidden, shown,
        // then set again.
        form->SelectNode(node);
        SCOPED_TRACE(node->text(0).toStdString());
        for (const QList<QAction *> &actions :
             {kvtest::Ctl<QToolBar>(*form, "ToolBar1")->actions(), kvtest::Ctl<QMenu>(*form, "File1")->actions(),
              kvtest::Ctl<QMenu>(*form, "Edit1")->actions(), kvtest::Ctl<QMenu>(*form, "Tools1")->actions(),
              kvtest::Ctl<QMenu>(*form, "Help1")->actions(), kvtest::Ctl<QMenu>(*form, "PopupMenu1")->actions()}) {
            const QString shape = Shape(actions);
            // For each selection, a menu or tool bar may not show two separators in a row, nor one
            // at either end.
            EXPECT_FALSE(shape.contains(QStringLiteral("||"))) << shape.toStdString();
            EXPECT_FALSE(shape.startsWith(u'|') || shape.endsWith(u'|')) << shape.toStdString();
        }
    }
}

TEST_F(MainWindowTest, PagesFitASmallScreenAtDoubleScale)
{
    // 1366 x 768 pixels at scale 2.
    const QSize screen(683, 384);
    // Even the smallest width the window asks for must fit the 683 logical pixels.
    EXPECT_LE(form->minimumSizeHint().width(), screen.width());
    // Not maximised (as at the first start): the window the screen holds.
    form->setWindowState(Qt::WindowNoState);
    form->resize(screen);
    form->show();
    // Every page, the drill page with the goal panel open.
    kvtest::Act(*form, "AdvancedGoals1")->trigger();
    // The nodes are the course, a lesson, an exercise and that exercise's second child, which is
    // the drill page.
    for (kvtest::Node node : {course, course->child(0), course->child(0)->child(0),
                                  course->child(0)->child(0)->child(1)}) {
        form->SelectNode(node);
        QCoreApplication::processEvents();
        auto *page = qobject_cast<QScrollArea *>(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentWidget());
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->objectName().toStdString());
        // Each page may scroll only vertically, so its content has to fit the viewport's width on
        // its own.
        EXPECT_EQ(page->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_LE(page->widget()->minimumSizeHint().width(), page->viewport()->width());
        EXPECT_LE(page->widget()->width(), page->viewport()->width());
    }
}

// The preview commands are enabled exactly where a preview can start, from the first
// selection on; a command that reaches a node without one says so.
TEST_F(MainWindowTest, PreviewIsOfferedOnlyWhereItCanStart)
{
    // Reads the tool button's action and checks that the menu and popup preview actions agree with
    // it.
    auto enabled = [this] {
        const bool on = kvtest::Act(*form, "TestDriveBtn")->isEnabled();
        EXPECT_EQ(kvtest::Act(*form, "TestDrive1")->isEnabled(), on);
        EXPECT_EQ(kvtest::Act(*form, "PopPreview")->isEnabled(), on);
        return on;
    };
    // The start selects the first course.
    ASSERT_EQ(form->Current().level, int(LevelCourse));
    // Right after start-up the first course is selected, and no preview can start from a course.
    EXPECT_FALSE(enabled());
    struct Case {
        kvtest::Node node;
        bool on;
    } cases[] = {
        {course->child(0), true},
        {course->child(0)->child(0), true},
        {course->child(0)->child(0)->child(0), true},
        {course, false},
    };
    for (const Case &k : cases) {
        form->SelectNode(k.node);
        EXPECT_EQ(enabled(), k.on) << k.node->text(0).toStdString();
    }
    // Calling the handler directly with the course selected cannot start a preview, so it must
    // leave a status bar message.
    form->TestDriveBtnClick();
    EXPECT_FALSE(form->statusBar()->currentMessage().isEmpty());
    // A new lesson has no exercise to run yet.
    form->FileNew1Execute(false);
    ASSERT_EQ(form->Current().level, int(LevelLesson));
    EXPECT_FALSE(enabled());
}
