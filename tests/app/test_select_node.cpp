// Selecting a node inside a collapsed branch of a shown window selects that node, not the
// branch that opened on the way (opening a node by hand selects it).
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

TEST(SelectNode, ANodeInACollapsedBranchIsTheOneSelected)
{
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    form->show();
    QTreeWidgetItem *course = form->CourseTree->topLevelItem(0);
    ASSERT_NE(course, nullptr);
    form->CourseTree->collapseAll();
    QTreeWidgetItem *exercise = course->child(0)->child(0);
    ASSERT_NE(exercise, nullptr);
    for (QTreeWidgetItem *target : {exercise, exercise->child(0)}) {
        if (!target)
            continue;
        form->CourseTree->collapseAll();
        form->SelectNode(target);
        EXPECT_EQ(form->CourseTree->currentItem(), target);
        EXPECT_EQ(form->CurrentLevel, kv::app::TreeBuilder::Level(target));
    }
    // Opening a branch by hand still selects the node opened.
    form->SelectNode(course->child(0)->child(0));
    form->CourseTree->collapseAll();
    form->CourseTree->expandItem(course);
    EXPECT_EQ(form->CourseTree->currentItem(), course);
}
