// Dragging exercises and drills within their parent in the course tree.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "CourseTreeDrag.h"
#include "Exercise.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QTreeView>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Fixture over the started editor's course named Alpha Course; its nodes are found again after
// each edit, while alpha keeps pointing at the course data itself.
class TreeDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // Course must be found before TreeBuilder::Course can read it on the next line.
        Refind();
        alpha = TreeBuilder::Course(course);
    }
    // The branch is rebuilt after every edit.
    void Refind() { course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course")); }
    // Path is relative to the course node: {0, 0, 2} is the third drill of the first exercise of
    // the first lesson.
    kvtest::Node Node(std::initializer_list<int> path)
    {
        kvtest::Node item = course;
        for (int i : path)
            item = item->child(i);
        return item;
    }
    // Drill order as the course data holds it, independent of the tree, so moves are checked on
    // the model itself.
    std::vector<kv::TEventLoader *> Drills(int l, int x)
    {
        std::vector<kv::TEventLoader *> out;
        for (const auto &d : alpha->Chapters[size_t(l)]->Exercises[size_t(x)]->EventLoaders)
            out.push_back(d.get());
        return out;
    }

    TestInstall inst;
    std::unique_ptr<TAppForm> form;
    kvtest::Node course;
    kv::TContents *alpha = nullptr;
};

}  // namespace

TEST_F(TreeDragTest, DrillMovesWithinItsExerciseAsOneUndoStep)
{
    const auto before = Drills(0, 0);
    ASSERT_GE(before.size(), 3u);
    form->SelectNode(Node({0, 0, 0}));
    // With below true the drill lands after the target: dragging drill 0 below drill 2 turns order
    // 0,1,2,3 into 1,2,0,3.
    ASSERT_TRUE(form->CourseTreeDrop(Node({0, 0, 0}), Node({0, 0, 2}), true));
    // The earlier node handles belong to the replaced branch.
    Refind();
    EXPECT_EQ(Drills(0, 0), (std::vector<kv::TEventLoader *>{before[1], before[2], before[0], before[3]}));
    EXPECT_TRUE(alpha->EditorChanges);
    // The tree follows the course and the moved drill stays selected.
    EXPECT_EQ(TreeBuilder::Drill(Node({0, 0, 2})), before[0]);
    EXPECT_EQ(kvtest::Current(*form), Node({0, 0, 2}));

    // One undo must restore the whole order, so the move counts as a single step.
    form->DocumentOf(alpha)->UndoStack().undo();
    EXPECT_EQ(Drills(0, 0), before);
}

TEST_F(TreeDragTest, ExerciseMovesBeforeAnotherOfItsLesson)
{
    kv::TExercise *first = alpha->Chapters[0]->Exercises[0].get();
    kv::TExercise *second = alpha->Chapters[0]->Exercises[1].get();
    // With below false the dragged exercise goes before the target, so exercises 0 and 1 swap.
    ASSERT_TRUE(form->CourseTreeDrop(Node({0, 1}), Node({0, 0}), false));
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0].get(), second);
    EXPECT_EQ(alpha->Chapters[0]->Exercises[1].get(), first);
}

TEST_F(TreeDragTest, OtherDropsAreRefused)
{
    struct Case {
        const char *what;
        std::vector<int> dragged, target;
        bool below;
    };
    // Dropping drill 1 above drill 2 leaves it where it is, so that case is refused as well.
    const Case cases[] = {
        {"drill onto its exercise", {0, 0, 1}, {0, 0}, false},
        {"drill into another exercise", {0, 0, 1}, {0, 1, 0}, false},
        {"exercise into another lesson", {0, 1}, {1, 0}, false},
        {"lesson", {1}, {0}, false},
        {"drill back to its own place", {0, 0, 1}, {0, 0, 2}, false},
        {"drill onto itself", {0, 0, 1}, {0, 0, 1}, true},
    };
    const auto before = Drills(0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::Node dragged = course, target = course;
        for (int i : c.dragged)
            dragged = dragged->child(i);
        for (int i : c.target)
            target = target->child(i);
        // The plan and the editor's drop must both refuse each case.
        EXPECT_FALSE(PlanTreeDrop(dragged, target, c.below).ok);
        EXPECT_FALSE(form->CourseTreeDrop(dragged, target, c.below));
    }
    // After the refused drops, order and change flags are as they were.
    EXPECT_EQ(Drills(0, 0), before);
    EXPECT_FALSE(alpha->EditorChanges);
    EXPECT_FALSE(form->AnyCourseChanged());
}
