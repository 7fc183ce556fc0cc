// The editor's course environment: a course that turns the layout's semicolon replacement off
// takes it away only while it is read; the next course read has it again.
#include "EditorEnv.h"
#include "KeyDataExt.h"
#include "StartUp.h"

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
