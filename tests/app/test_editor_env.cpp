// The editor's course environment: a course that turns the layout's semicolon replacement off
// takes it away only while it is read; the next course read has it again.
#include "EditorEnv.h"
#include "KeyDataExt.h"
#include "StartUp.h"
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "UResults.h"
#include "User.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(EditorEnvironment, SemicolonReplacementComesBackForTheNextCourse)
{
    QTemporaryDir dir;
    kv::app::EditorSession session(dir.path());
    session.KeyData = std::make_shared<kv::TKeyDataExt>();
    session.KeyData->semicolonReplacement = QChar(u'\u00F6');
    kv::app::EditorCourseEnvironment env(session);

    env.ClearKeyLevels(); // a course with "nosemicolonreplacement=1" is read
    env.ClearSemicolonReplacement();
    EXPECT_TRUE(session.KeyData->semicolonReplacement.isNull());
    env.ClearSemicolonReplacement(); // twice in one file keeps the layout's own value
    env.ClearKeyLevels();            // the next course is read
    EXPECT_EQ(session.KeyData->semicolonReplacement, QChar(u'\u00F6'));

    // A layout loaded meanwhile keeps its own value.
    env.ClearSemicolonReplacement();
    session.KeyData = std::make_shared<kv::TKeyDataExt>();
    session.KeyData->semicolonReplacement = QChar(u'j');
    env.ClearKeyLevels();
    EXPECT_EQ(session.KeyData->semicolonReplacement, QChar(u'j'));
}

// Lesson locks ask the editor profile's results, which previews fill.
TEST(EditorEnvironment, ExercisePassedAnswersFromTheProfileResults)
{
    kvtest::TestInstall inst;
    kvtest::ExpectDialogs dlg;
    auto form = kvtest::StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kv::app::EditorCourseEnvironment env(*form->Session());
    EXPECT_FALSE(env.ExercisePassed("ALPHA", 1, 2));
    auto *results = dynamic_cast<kv::TResults *>(form->Session()->Editor->Results.get());
    ASSERT_NE(results, nullptr);
    kv::TResultItem done;
    done.IDFormat = "BKM";
    done.Course = "ALPHA";
    done.Lesson = 1;
    done.Exercise = 2;
    done.Checked = true;
    results->AddResult(done);
    EXPECT_TRUE(env.ExercisePassed("ALPHA", 1, 2));
    EXPECT_FALSE(env.ExercisePassed("ALPHA", 1, 1));
}
