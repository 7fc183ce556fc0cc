// File > Import: another tutor's course lands in the course folder and is selected; a course
// already there is replaced only when the author agrees.
#include "AppTestSupport.h"
#include "Contents.h"
#include "Sdimain.h"
#include "TestSupport.h"

#include <QAction>
#include <QFileInfo>
#include <gtest/gtest.h>

using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

TEST(ImportCourse, WritesIntoTheCourseFolderAndAsksBeforeReplacing)
{
    TestInstall inst;
    inst.WriteCourse(QStringLiteral("beta.cnt"), QStringLiteral("Beta"));
    const QString source = kvtest::FixturePath(QStringLiteral("import/mixed.xml"));
    const QString target = inst.Path(QStringLiteral("lessons/mixed.cnt"));

    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());

    dlg.ExpectOpenFile(QString());  // cancelled: nothing happens
    form->ImportCourse1->trigger();
    EXPECT_FALSE(QFileInfo::exists(target));

    dlg.ExpectOpenFile(source).ExpectMessage(QStringLiteral("Imported 4 lessons into ") + target);
    form->ImportCourse1->trigger();
    ASSERT_NE(form->CurrentContents, nullptr);
    EXPECT_EQ(form->CurrentContents->PureFileName, QStringLiteral("mixed.cnt"));
    EXPECT_EQ(form->CurrentContents->Chapters.size(), 4u);
    EXPECT_TRUE(QFileInfo::exists(inst.Path(QStringLiteral("lessons/mixed/l002_1.txt"))));

    kvtest::WriteBytes(target, "$description=changed by hand\r\n");
    dlg.ExpectQuestion(QStringLiteral("Replace them with the imported course?"), kv::DlgNo);
    EXPECT_FALSE(form->ImportCourseFile(source));
    EXPECT_EQ(kvtest::ReadBytes(target), QByteArray("$description=changed by hand\r\n"));

    dlg.ExpectQuestion(QStringLiteral("Replace them with the imported course?"), kv::DlgYes)
        .ExpectMessage(QStringLiteral("Imported 4 lessons"));
    EXPECT_TRUE(form->ImportCourseFile(source));
    EXPECT_NE(kvtest::ReadBytes(target), QByteArray("$description=changed by hand\r\n"));
    EXPECT_EQ(form->CurrentContents->PureFileName, QStringLiteral("mixed.cnt"));
    EXPECT_EQ(dlg.Pending(), 0);
}
