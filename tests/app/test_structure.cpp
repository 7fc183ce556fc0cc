// Structure edits from the tree: where new objects go and what is selected, deleting with its
// questions, moves, undo and redo, and commands with nothing selected.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "TestSupport.h"
#include "CourseTreeModel.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kv::app;
using kv::DlgNo;
using kv::DlgYes;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

using Path = std::vector<int>;

// Walks down from item one child index at a time, so the empty path returns item itself (the
// course node for Select({})); once a step yields null, every later step keeps null instead of
// asking a missing node for its child.
kvtest::Node NodeAt(kvtest::Node item, const Path &path)
{
    for (int i : path)
        item = item ? item->child(i) : nullptr;
    return item;
}

// Paths come from the tree model's own PathOf, so a Current() result can be compared directly with
// the index lists written in the cases below.
Path PathOf(kvtest::Node item)
{
    return kv::app::CourseTreeModel::PathOf(item);
}

// Whether every node stands for the object at its place in the course.
bool TreeMatches(kvtest::Node courseNode, kv::TContents &c)
{
    // Sizes are compared before any indexing, so l always stays inside Chapters. Each level then
    // checks object identity, not just counts: the lesson, exercise and drill each node stands for
    // must be the very object at the same index in Chapters, Exercises and EventLoaders. The first
    // mismatch returns false.
    if (courseNode->childCount() != int(c.Chapters.size()))
        return false;
    for (int l = 0; l < courseNode->childCount(); ++l) {
        kvtest::Node ln = courseNode->child(l);
        kv::TChapter &ch = *c.Chapters[size_t(l)];
        if (TreeBuilder::Lesson(ln) != &ch || ln->childCount() != ch.ExerciseItems())
            return false;
        for (int x = 0; x < ln->childCount(); ++x) {
            kv::TExercise &ex = *ch.Exercises[size_t(x)];
            kvtest::Node xn = ln->child(x);
            if (TreeBuilder::Exercise(xn) != &ex || xn->childCount() != ex.NumberOfEvents())
                return false;
            for (int d = 0; d < xn->childCount(); ++d)
                if (TreeBuilder::Drill(xn->child(d)) != ex.EventLoaders[size_t(d)].get())
                    return false;
        }
    }
    return true;
}

// Each test, and each case of a table test, starts from a freshly started editor on the untouched
// install, so edits made by one case never leak into the next.
class StructureTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void Restart()
    {
        // The old editor is destroyed before the new one starts, so at most one form exists at a
        // time.
        form.reset();
        form = StartEditor(inst.Root());
        // ASSERT in a void helper only returns from Restart; alpha would then keep its old value,
        // but the failure is still recorded for the test.
        ASSERT_FALSE(form->QuitRequested());
        // alpha is a plain pointer into the new form's course list and is re-read on every
        // restart; a pointer taken before Restart must not be used after it.
        alpha = form->ContList().front().get();
    }
    kvtest::Node CourseNode() { return kvtest::CourseNode(*form, QStringLiteral("Alpha Course")); }
    void Select(const Path &p) { form->SelectNode(NodeAt(CourseNode(), p)); }
    Path Current() { return PathOf(kvtest::Current(*form)); }

    // Members are destroyed in reverse order, so the form goes first, then the dialog script, then
    // the install it was reading from.
    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kv::TContents *alpha = nullptr;
};

} // namespace

TEST_F(StructureTest, NewObjectsGoWhereTheSelectedNodeSays)
{
    struct Case {
        const char *what;
        Path selected;
        bool insert;
        Path expected;
        int level;
    };
    // Each case gives the selected path, whether FileNew1Execute inserts before the selection
    // (true) or adds at the end (false), and the path and level of the node selected afterwards.
    // With a fresh course of two lessons, adding at the course gives {2}; adding an exercise to
    // lesson {0} gives {0,2} because that lesson has two; adding a drill to exercise {0,1} gives
    // {0,1,1} because it has one; a drill added from {0,0,1} lands at {0,0,4} after its exercise's
    // four drills.
    const Case cases[] = {
        {"course: add a lesson", {}, false, {2}, LevelLesson},
        {"lesson: insert a lesson", {0}, true, {0}, LevelLesson},
        {"lesson: add an exercise, its node selected", {0}, false, {0, 2}, LevelExercise},
        {"exercise: insert an exercise", {0, 1}, true, {0, 1}, LevelExercise},
        {"exercise: add a drill", {0, 1}, false, {0, 1, 1}, LevelDrill},
        {"drill: insert before it", {0, 0, 1}, true, {0, 0, 1}, LevelDrill},
        {"drill: add at the end of its exercise", {0, 0, 1}, false, {0, 0, 4}, LevelDrill},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Restart refreshes alpha too, so the checks below look at this case's course, not the
        // previous one's.
        Restart();
        Select(k.selected);
        form->FileNew1Execute(k.insert);
        EXPECT_EQ(Current(), k.expected);
        EXPECT_EQ(form->Current().level, k.level);
        EXPECT_TRUE(alpha->EditorChanges);
        EXPECT_TRUE(form->AnyCourseChanged());
        // Besides selecting the right node, every insertion must leave the tree in step with the
        // course objects at every level.
        EXPECT_TRUE(TreeMatches(CourseNode(), *alpha));
    }
    // The new exercise came with its first drill.
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->NumberOfEvents(), 5);
}

TEST_F(StructureTest, NothingSelectedDoesNothing)
{
    // An empty model index clears the tree's current item, so the form has no course, lesson or
    // drill to act on.
    kvtest::Tree(*form)->setCurrentIndex({});
    EXPECT_EQ(form->Current().course, nullptr);
    EXPECT_FALSE(kvtest::Act(*form, "ArrowUp")->isVisible());
    form->FileNew1Execute(false);
    form->FileNew1Execute(true);
    form->DeleteNode();
    form->ArrowUpDown(1);
    EXPECT_FALSE(form->AnyCourseChanged());
    EXPECT_FALSE(alpha->EditorChanges);
    // No dialog was queued, so none may be left waiting either: none of the commands above got as
    // far as asking a question.
    EXPECT_EQ(dlg.Pending(), 0);
}

TEST_F(StructureTest, MovesStopAtTheEndsAndKeepTheObjectSelected)
{
    struct Case {
        Path first;
        const char *arrow;
    } cases[] = {{{0, 0}, "Move Exercise down"}, {{0}, "Move Lesson down"}, {{0, 0, 0}, "Move Drill down"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.arrow);
        Restart();
        Select(k.first);
        void *first = TreeBuilder::Object(kvtest::Current(*form));
        EXPECT_TRUE(kvtest::Act(*form, "ArrowDown")->isVisible());
        EXPECT_EQ(kvtest::Act(*form, "ArrowDown")->text(), QString::fromLatin1(k.arrow));
        // Moving the first object up is refused at the start of its list and must not mark the
        // course as edited.
        form->ArrowUpDown(-1);
        EXPECT_FALSE(alpha->EditorChanges);
        form->ArrowUpDown(1);
        // The object moves one place later, e.g. {0,0} becomes {0,1}, and the selection follows
        // the object rather than staying on the old place.
        Path second = k.first;
        ++second.back();
        EXPECT_EQ(Current(), second);
        EXPECT_EQ(TreeBuilder::Object(kvtest::Current(*form)), first);
        EXPECT_TRUE(alpha->EditorChanges);
        EXPECT_TRUE(TreeMatches(CourseNode(), *alpha));
        // Undo must put the same object, not a copy, back at its first place.
        kvtest::Act(*form, "Undo1")->trigger();
        EXPECT_EQ(TreeBuilder::Object(NodeAt(CourseNode(), k.first)), first);
        EXPECT_TRUE(TreeMatches(CourseNode(), *alpha));
    }
    // A moved lesson is numbered by its new place, in the tree as in the course.
    Select({1});
    // The form here is the last case's: the drill was moved and then undone. Lesson {1} moved up
    // becomes the first lesson, so its number is 1, it is the selected lesson and its node text is
    // rebuilt from it.
    form->ArrowUpDown(-1);
    EXPECT_EQ(alpha->Chapters[0]->ChapterNumber, 1);
    EXPECT_EQ(form->Current().lesson, alpha->Chapters[0].get());
    EXPECT_EQ(CourseNode()->child(0)->text(0), TreeBuilder::LessonText(*alpha->Chapters[0]));
}

TEST_F(StructureTest, DeletedDrillComesBackWithUndo)
{
    Select({0, 0, 1});
    // The drill's address is kept to prove that undo restores this very object.
    kv::TEventLoader *drill = form->Current().drill;
    // Each question is answered in order: the first delete is refused and must leave all four
    // drills, the second is accepted and removes one.
    dlg.ExpectQuestion(QStringLiteral("The chosen drill will be deleted"), DlgNo);
    form->DeleteNode();
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->NumberOfEvents(), 4);
    dlg.ExpectQuestion(QStringLiteral("The chosen drill will be deleted"), DlgYes);
    form->DeleteNode();
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->NumberOfEvents(), 3);
    // After deleting the second drill the selection falls back to the drill before it.
    EXPECT_EQ(Current(), (Path{0, 0, 0}));
    EXPECT_TRUE(TreeMatches(CourseNode(), *alpha));
    ASSERT_TRUE(kvtest::Act(*form, "Undo1")->isEnabled());
    kvtest::Act(*form, "Undo1")->trigger();
    // Undo puts the same drill object back at index 1, so the deleted object was not destroyed.
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->EventLoaders[1].get(), drill);
    EXPECT_TRUE(TreeMatches(CourseNode(), *alpha));
    kvtest::Act(*form, "Redo1")->trigger();
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->NumberOfEvents(), 3);
    EXPECT_TRUE(TreeMatches(CourseNode(), *alpha));
    EXPECT_EQ(dlg.Pending(), 0);
}

TEST_F(StructureTest, DeletingTheLessonUnderTheSelectionLeavesNoDanglingPage)
{
    // A drill inside lesson {1} is selected first, so its page has been shown for an object that
    // the lesson's deletion removes.
    Select({1, 0, 0});
    Select({1});
    dlg.ExpectQuestion(QStringLiteral("The chosen lesson will be deleted"), DlgYes);
    form->DeleteNode();
    EXPECT_EQ(alpha->Chapters.size(), 1u);
    // With lesson {1} gone, the selection and the form's current lesson both move to the remaining
    // lesson {0}.
    EXPECT_EQ(Current(), (Path{0}));
    EXPECT_EQ(form->Current().lesson, alpha->Chapters[0].get());
    EXPECT_TRUE(TreeMatches(CourseNode(), *alpha));
}

TEST_F(StructureTest, CourseFileGoesOnlyAfterTheSecondYes)
{
    // ScopedTrash gives the test its own trash, so deleted files are looked for there.
    kvtest::ScopedTrash trash;
    const QString file = inst.Path(QStringLiteral("lessons/alpha.cnt"));
    const int courses = kvtest::TopLevelCount(*form);
    form->SelectNode(CourseNode());
    // Deleting a course asks twice: whether it will be deleted, then whether to move it to the
    // trash. A No to the second leaves the file on disk and the course in the tree.
    dlg.ExpectQuestion(QStringLiteral("will be deleted"), DlgYes)
        .ExpectQuestion(QStringLiteral("move this course to the trash"), DlgNo);
    form->DeleteNode();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(kvtest::TopLevelCount(*form), courses);

    dlg.ExpectQuestion(QStringLiteral("will be deleted"), DlgYes)
        .ExpectQuestion(QStringLiteral("move this course to the trash"), DlgYes)
        .ExpectMessage(QStringLiteral("moved to the trash"));
    form->DeleteNode();
    EXPECT_FALSE(QFileInfo::exists(file));
    // Both Yes answers and the message move the file out, drop one top-level node, and remove the
    // course object from the form's list, so alpha now points at nothing the form still holds.
    EXPECT_EQ(kvtest::TopLevelCount(*form), courses - 1);
    EXPECT_EQ(kvtest::CourseNode(*form, QStringLiteral("Alpha Course")), nullptr);
    for (const auto &c : form->ContList())
        EXPECT_NE(c.get(), alpha);
    // With the last course gone, the commands find nothing to work on.
    form->FileNew1Execute(false);
    // Every queued question and message was used, and the new-object command after the deletion
    // raised no further dialog.
    EXPECT_EQ(dlg.Pending(), 0);
}

// Enter, Enter must not delete a course: both questions answer No to Enter.
TEST_F(StructureTest, CourseQuestionsDefaultToNo)
{
    // Both questions are answered here only to reach the end; what is checked is how each question
    // box was shown.
    form->SelectNode(CourseNode());
    dlg.ExpectQuestion(QStringLiteral("will be deleted"), DlgYes)
        .ExpectQuestion(QStringLiteral("move this course to the trash"), DlgNo);
    form->DeleteNode();
    int questions = 0;
    for (const auto &box : dlg.Shown())
        if (box.kind == kv::ScriptedDialogs::Box::Question) {
            ++questions;
            // YesNoDefaultNo makes Enter answer No, so two presses of Enter cannot delete a
            // course.
            EXPECT_EQ(box.buttons, kv::DlgButtons::YesNoDefaultNo) << box.text.toStdString();
        }
    EXPECT_EQ(questions, 2);
}

// The course goes to the trash with its backup and the text folder an import made for it; the
// message names where each went.
TEST_F(StructureTest, DeletedCourseGoesToTheTrashWithItsBackupAndTexts)
{
    // A second course is written whose only drill reads a text through FILE:beta/l001_1.txt,
    // together with a backup file and that text's folder, so there is a folder the course really
    // reads from.
    kvtest::ScopedTrash trash;
    inst.Write(QStringLiteral("lessons/beta.cnt"),
               {QStringLiteral("$description=Beta Course"), QStringLiteral("begin chapter"),
                QStringLiteral(" chapter name=1;One"), QStringLiteral(" durationpercent=100"),
                QStringLiteral(" begin exercise"), QStringLiteral("   type=Text"), QStringLiteral("   duration=1"),
                QStringLiteral("    EVENT=TEXT;1;FILE:beta/l001_1.txt"), QStringLiteral(" end exercise"),
                QStringLiteral("end chapter")});
    inst.Write(QStringLiteral("lessons/beta.cnt.bak"), {QStringLiteral("$description=Beta Course")});
    QDir(inst.Path(QStringLiteral("lessons"))).mkdir(QStringLiteral("beta"));
    inst.Write(QStringLiteral("lessons/beta/l001_1.txt"), {QStringLiteral("asdf jkl")});
    // A folder named after a course that reads nothing from it is not the course's.
    QDir(inst.Path(QStringLiteral("lessons"))).mkdir(QStringLiteral("alpha"));
    // The editor loaded its courses before Beta was written, so it is restarted to list it.
    Restart();
    form->SelectNode(kvtest::CourseNode(*form, QStringLiteral("Beta Course")));
    dlg.ExpectQuestion(QStringLiteral("will be deleted"), DlgYes)
        .ExpectQuestion(QStringLiteral("move this course to the trash"), DlgYes)
        .ExpectMessage(trash.Files());
    form->DeleteNode();
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_EQ(kvtest::CourseNode(*form, QStringLiteral("Beta Course")), nullptr);
    for (const char *name : {"beta.cnt", "beta.cnt.bak", "beta"}) {
        SCOPED_TRACE(name);
        // Each of the course file, its backup and its text folder must leave the lessons folder,
        // appear in the trash and be named in the last message.
        EXPECT_FALSE(QFileInfo::exists(inst.Path(QStringLiteral("lessons/") + QLatin1String(name))));
        EXPECT_TRUE(QFileInfo::exists(trash.Files() + u'/' + QLatin1String(name)));
        EXPECT_TRUE(dlg.Shown().back().text.contains(trash.Files() + u'/' + QLatin1String(name)));
    }
    EXPECT_TRUE(QFileInfo::exists(trash.Files() + QStringLiteral("/beta/l001_1.txt")));
    // The empty alpha folder stays: Alpha reads nothing from it, so it is not moved with any
    // course.
    EXPECT_TRUE(QFileInfo(inst.Path(QStringLiteral("lessons/alpha"))).isDir());
}

// Without a trash nothing is deleted: the course stays listed and its file where it was.
TEST_F(StructureTest, CourseStaysWhenTheTrashCannotBeMade)
{
    kvtest::ScopedTrash trash;
    // Block keeps the trash from being created, so the move to it fails.
    trash.Block();
    const QString file = inst.Path(QStringLiteral("lessons/alpha.cnt"));
    const QByteArray bytes = kvtest::ReadBytes(file);
    // Whether a files folder already exists in the working directory is recorded first, so the
    // check below fails only if the failed delete created one.
    const bool strayBefore = QDir::current().exists(QStringLiteral("files"));
    form->SelectNode(CourseNode());
    dlg.ExpectQuestion(QStringLiteral("will be deleted"), DlgYes)
        .ExpectQuestion(QStringLiteral("move this course to the trash"), DlgYes)
        .ExpectMessage(QStringLiteral("could not be moved to the trash"));
    form->DeleteNode();
    EXPECT_EQ(dlg.Pending(), 0);
    // The course file keeps its exact bytes, the course keeps its node, and it is still the same
    // first object in the list.
    EXPECT_EQ(kvtest::ReadBytes(file), bytes);
    EXPECT_NE(CourseNode(), nullptr);
    EXPECT_EQ(form->ContList().front().get(), alpha);
    EXPECT_EQ(QDir::current().exists(QStringLiteral("files")), strayBefore);
}

TEST_F(StructureTest, EditsReadBackFromTheSavedFile)
{
    Select({0});
    // The old lessons shift to {1} and {2}; the new first lesson gets one exercise.
    form->FileNew1Execute(true);  // a new first lesson
    form->FileNew1Execute(false); // with a new exercise
    Select({1, 0, 0});
    // The first drill of the old first exercise is moved down, swapping the first two drills.
    form->ArrowUpDown(1);
    Select({1, 1, 0});
    dlg.ExpectQuestion(QStringLiteral("The chosen drill will be deleted"), DlgYes);
    form->DeleteNode();
    // The drill deletion is undone, so the saved course keeps that drill.
    kvtest::Act(*form, "Undo1")->trigger();
    ASSERT_EQ(form->SaveCourseFile(*alpha).outcome, SaveOutcome::Saved);
    int status = -1;
    // The saved file is read back by a separate load, and status 0 means the load succeeded.
    auto back = kv::TContents::CreateFromFile(inst.Path(QStringLiteral("lessons/alpha.cnt")), 0, 35, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(back->Chapters.size(), 3u);
    EXPECT_EQ(back->Chapters[0]->Title, QStringLiteral("My New Lesson"));
    ASSERT_EQ(back->Chapters[0]->ExerciseItems(), 1);
    EXPECT_EQ(back->Chapters[0]->Exercises[0]->EventLoaders[0]->EventType, QStringLiteral("BUBBLES"));
    const kv::TExercise &moved = *back->Chapters[1]->Exercises[0];
    ASSERT_EQ(moved.NumberOfEvents(), 4);
    // The old first two drills come back in swapped order, WORD2 before KEYINTRO.
    EXPECT_EQ(moved.EventLoaders[0]->EventType, QStringLiteral("WORD2"));
    EXPECT_EQ(moved.EventLoaders[1]->EventType, QStringLiteral("KEYINTRO"));
    EXPECT_EQ(back->Chapters[1]->Exercises[1]->NumberOfEvents(), 1);
    // The keys of the old first lesson still lead to the later ones.
    EXPECT_EQ(back->Chapters[1]->Exercises[1]->KeyLevelList.size(), 2);
    // The last lesson's key level read back must equal the one in the edited course held in
    // memory.
    EXPECT_EQ(back->Chapters[2]->Exercises[0]->VKeyLevel, alpha->Chapters[2]->Exercises[0]->VKeyLevel);
}

// Ctrl+N does what the menu entry beside it says, at every level.
TEST_F(StructureTest, CtrlNAddsWhatTheEntryBesideItNames)
{
    // Each case gives the selection, the caption the File menu's Ctrl+N entry must show, the start
    // of the tool button's tip, and where the new object appears.
    struct Case {
        Path selected;
        const char *caption, *tip;
        Path added;
        int level;
    } cases[] = {
        {{}, "New Lesson", "Add New Lesson", {2}, LevelLesson},
        {{0}, "New Exercise", "Add New Exercise", {0, 2}, LevelExercise},
        {{0, 1}, "New Drill", "Add New Drill", {0, 1, 1}, LevelDrill},
        {{0, 0, 1}, "New Drill to end", "Add New Drill", {0, 0, 4}, LevelDrill},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.caption);
        Restart();
        // The window is shown and made active before the key press, since the Ctrl+N shortcut is
        // only delivered to an active window.
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Select(k.selected);
        QList<QAction *> withKey;
        for (QAction *a : kvtest::Ctl<QMenu>(*form, "File1")->actions())
            if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+N")))
                withKey << a;
        // Exactly one File menu entry may carry Ctrl+N; its caption changes with the level of the
        // selection.
        ASSERT_EQ(withKey.size(), 1);
        EXPECT_EQ(withKey[0]->text(), QString::fromLatin1(k.caption));
        EXPECT_TRUE(kvtest::Act(*form, "ToolNew")->toolTip().startsWith(QString::fromLatin1(k.tip)))
            << kvtest::Act(*form, "ToolNew")->toolTip().toStdString();
        QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(Current(), k.added);
        EXPECT_EQ(form->Current().level, k.level);
        // The course has two lessons from the start, so only the lesson case grows it to three.
        EXPECT_EQ(alpha->Chapters.size(), k.level == LevelLesson ? 3u : 2u);
    }
}

TEST_F(StructureTest, EditCourseStructureOpensTheCourseFile)
{
    Select({0, 0});
    kvtest::Act(*form, "EditCurrentCourse1")->trigger();
    // Editing the structure opens the course file through one shell request, whose text is the
    // path it opens.
    ASSERT_EQ(dlg.CountShown(kv::ScriptedDialogs::Box::Shell), 1);
    // canonicalFilePath resolves relative parts and links, so both sides compare as the same file.
    // It returns an empty string for a missing file, so the file must exist.
    EXPECT_EQ(QFileInfo(dlg.Shown().back().text).canonicalFilePath(),
              QFileInfo(inst.Path(QStringLiteral("lessons/alpha.cnt"))).canonicalFilePath());
}

TEST_F(StructureTest, CreateNewCourseWritesItAndSelectsIt)
{
    const int courses = kvtest::TopLevelCount(*form);
    form->SelectNode(CourseNode());
    // With the course node selected, inserting makes a whole new course instead of a lesson.
    form->FileNew1Execute(true);
    ASSERT_EQ(kvtest::TopLevelCount(*form), courses + 1);
    kv::TContents *made = form->Current().course;
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, alpha);
    EXPECT_EQ(made->Name, QStringLiteral("New course"));
    EXPECT_EQ(made->Description, QStringLiteral("Enter here the course description"));
    // The new course's file name starts with zcrs in any case, and the file is written under
    // lessons at once.
    EXPECT_TRUE(made->PureFileName.startsWith(QStringLiteral("zcrs"), Qt::CaseInsensitive));
    EXPECT_TRUE(QFileInfo::exists(inst.Path(QStringLiteral("lessons/") + made->PureFileName)));
    EXPECT_EQ(form->Current().level, int(LevelCourse));
    // Its first lesson comes with the reader's practice time.
    form->FileNew1Execute(false);
    EXPECT_EQ(made->Chapters.size(), 1u);
}

// The author's place in the tree stays on its drill, with the branches that were open, through
// edits around it, their undo and redo.
TEST_F(StructureTest, SelectionAndOpenBranchesSurviveEditsUndoAndRedo)
{
    // The node pointers taken here are used again after every edit, so these edits must keep those
    // tree items alive rather than rebuild them.
    const kvtest::Node secondLesson = NodeAt(CourseNode(), {1});
    secondLesson->setExpanded(true);
    Select({0, 1, 0});
    const kvtest::Node drillNode = kvtest::Current(*form);
    const kvtest::Node closedExercise = NodeAt(CourseNode(), {0, 0});
    void *const drill = TreeBuilder::Object(drillNode);
    // The edits below go straight through the course document, not the form's commands; the tree
    // must still follow them.
    kv::CourseDocument *doc = form->DocumentOf(alpha);
    auto kept = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(TreeBuilder::Object(kvtest::Current(*form)), drill);
        EXPECT_EQ(form->Current().drill, drill);
        EXPECT_TRUE(drillNode->parent()->isExpanded());
        EXPECT_TRUE(drillNode->parent()->parent()->isExpanded());
        EXPECT_TRUE(secondLesson->isExpanded());
        EXPECT_FALSE(closedExercise->isExpanded());
    };
    ASSERT_TRUE(doc->SetField(kv::DocField::LessonTitle, {0}, QStringLiteral("Renamed")));
    kept("a field edit");
    ASSERT_TRUE(doc->NewLesson(0));
    // A lesson inserted at the front shifts the selected drill from {0,1,0} to {1,1,0} while the
    // same drill stays selected.
    EXPECT_EQ(Current(), (Path{1, 1, 0}));
    kept("a lesson before it");
    // Moving the drill's exercise up one place moves the drill with it.
    ASSERT_TRUE(doc->Move({1, 1}, -1));
    kept("its exercise moved");
    ASSERT_TRUE(doc->Delete({0}));
    kept("the lesson before it deleted");
    // Four undos match the four edits: the rename, the new lesson, the move and the deletion.
    for (int i = 0; i < 4; ++i) {
        kvtest::Act(*form, "Undo1")->trigger();
        kept("undo");
    }
    EXPECT_EQ(Current(), (Path{0, 1, 0}));
    // Undoing every edit returns the course to its unchanged state, so it no longer counts as
    // changed.
    EXPECT_FALSE(form->AnyCourseChanged());
    for (int i = 0; i < 4; ++i) {
        kvtest::Act(*form, "Redo1")->trigger();
        kept("redo");
    }
    // After redoing all four edits, the tree again matches the edited course at every level.
    EXPECT_TRUE(TreeMatches(CourseNode(), *alpha));
}
