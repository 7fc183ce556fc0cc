// The editor opened on one course file: inside the course folder it selects that course; a file
// from elsewhere is copied in only when the author agrees, and never over a course of that name.
#include "AppTestSupport.h"
#include "Contents.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

TEST(OpenCourseFile, SelectsACourseOfTheFolderOrCopiesOneInWhenAsked)
{
    TestInstall inst;
    inst.WriteCourse(QStringLiteral("beta.cnt"), QStringLiteral("Beta"));
    QTemporaryDir outside;
    const QString gamma = outside.path() + QStringLiteral("/gamma.cnt");
    const QString alphaElsewhere = outside.path() + QStringLiteral("/alpha.cnt");
    ASSERT_TRUE(QFile::copy(inst.Path(QStringLiteral("lessons/beta.cnt")), gamma));
    ASSERT_TRUE(QFile::copy(inst.Path(QStringLiteral("lessons/beta.cnt")), alphaElsewhere));

    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());

    EXPECT_TRUE(form->SelectCourseFile(inst.Path(QStringLiteral("lessons/beta.cnt"))));
    ASSERT_NE(form->Current().course, nullptr);
    EXPECT_EQ(form->Current().course->PureFileName, QStringLiteral("beta.cnt"));

    dlg.ExpectMessage(QStringLiteral("does not exist"));
    EXPECT_FALSE(form->SelectCourseFile(outside.path() + QStringLiteral("/missing.cnt")));

    dlg.ExpectMessage(QStringLiteral("already holds a course named alpha.cnt"));
    EXPECT_FALSE(form->SelectCourseFile(alphaElsewhere));

    dlg.ExpectQuestion(QStringLiteral("Copy it there and open it?"), kv::DlgNo);
    EXPECT_FALSE(form->SelectCourseFile(gamma));
    EXPECT_FALSE(QFileInfo::exists(inst.Path(QStringLiteral("lessons/gamma.cnt"))));

    dlg.ExpectQuestion(QStringLiteral("Copy it there and open it?"), kv::DlgYes);
    EXPECT_TRUE(form->SelectCourseFile(gamma));
    EXPECT_TRUE(QFileInfo::exists(inst.Path(QStringLiteral("lessons/gamma.cnt"))));
    ASSERT_NE(form->Current().course, nullptr);
    EXPECT_EQ(form->Current().course->PureFileName, QStringLiteral("gamma.cnt"));
    EXPECT_EQ(dlg.Pending(), 0);
    // Each box says what it is about, not only the product's name.
    for (const auto &box : dlg.Shown())
        EXPECT_EQ(box.caption, QStringLiteral("Open Course")) << box.text.toStdString();
}
