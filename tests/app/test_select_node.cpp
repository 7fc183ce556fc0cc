// Selecting a node inside a collapsed branch of a shown window selects that node, not the
// branch that opened on the way (opening a node by hand selects it).
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QTreeView>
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
    kvtest::Node course = kvtest::TopLevel(*form, 0);
    ASSERT_NE(course, nullptr);
    kvtest::Tree(*form)->collapseAll();
    kvtest::Node exercise = course->child(0)->child(0);
    ASSERT_NE(exercise, nullptr);
    for (kvtest::Node target : {exercise, exercise->child(0)}) {
        if (!target)
            continue;
        kvtest::Tree(*form)->collapseAll();
        form->SelectNode(target);
        EXPECT_EQ(kvtest::Current(*form), target);
        EXPECT_EQ(form->Current().level, kv::app::TreeBuilder::Level(target));
    }
    // Opening a branch by hand still selects the node opened.
    form->SelectNode(course->child(0)->child(0));
    kvtest::Tree(*form)->collapseAll();
    kvtest::Tree(*form)->expand(course);
    EXPECT_EQ(kvtest::Current(*form), course);
}
