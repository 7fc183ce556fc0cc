// Saving a course in an installation whose policy asks for the AICC export: the files land
// beside the installation, and what went wrong or changed on the way is said.
#include "AppTestSupport.h"
#include "Contents.h"
#include "CourseDocument.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kv::DlgYes;
using kvtest::ReadBytes;

TEST(AiccSave, SavingACourseWritesItsExportBesideTheInstallation)
{
    QTemporaryDir outer;
    // <outer>/apps/kestrova: the export goes to <outer>/aicc.
    kvtest::TestInstall inst(outer.filePath(QStringLiteral("apps")));
    inst.Write(QStringLiteral("policy.dyn"),
               {QStringLiteral("wpm_length=5"), QStringLiteral("ostrelmode=0"), QStringLiteral("aiccmode=1"),
                QStringLiteral("keyboardlayout=qwerty.kbd"), QStringLiteral("AUrl=http://lms.example/run.html")});
    ASSERT_TRUE(QFile::copy(kvtest::DataPath(QStringLiteral("lessons/en_qwerty.cnt")),
                            inst.Path(QStringLiteral("lessons/en_qwerty.cnt"))));
    const QString aicc = outer.filePath(QStringLiteral("aicc"));
    ASSERT_TRUE(QDir().mkpath(aicc));

    kvtest::ExpectDialogs dlg;
    auto form = kvtest::StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kv::TContents *course = nullptr;
    for (const auto &c : form->ContList())
        if (c->PureFileName == u"en_qwerty.cnt")
            course = c.get();
    ASSERT_NE(course, nullptr);
    auto save = [&](const QString &name) {
        form->DocumentOf(course)->SetField(kv::DocField::CourseName, {}, name, false);
        dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course: ") + name, DlgYes);
    };

    save(QStringLiteral("Touch \"US\""));
    form->SaveChanges1Click();
    EXPECT_EQ(dlg.Pending(), 0);
    const QString base = aicc + QStringLiteral("/EN_QWERTY");
    const QByteArray crs = ReadBytes(base + QStringLiteral(".crs"));
    EXPECT_TRUE(crs.contains("\r\ncourse_id=KVQN3-uk-0990\r\n")) << crs.toStdString();
    EXPECT_TRUE(crs.contains("\r\ncourse_title=Touch \"US\"\r\n"));
    EXPECT_TRUE(crs.contains("\r\nmax_fields_cst=17\r\ntotal_aus=16\r\n"));
    EXPECT_TRUE(ReadBytes(base + QStringLiteral(".cst")).startsWith("\"block\",\"member\","));
    EXPECT_TRUE(ReadBytes(base + QStringLiteral(".au"))
                    .contains("\"A016\",\"Lesson\",\"\",\"\",\"\",\"http://lms.example/run.html\""));
    EXPECT_TRUE(ReadBytes(base + QStringLiteral(".des")).contains("\"B1\",\"en_qwerty.cnt\",\"Touch US\","));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(".1.base")));

    // A character the code page lacks: exported as "?", and said once for the course.
    save(QStringLiteral("Touch 课"));
    dlg.ExpectMessage(
        QStringLiteral("Saved and exported, with a change:\nen_qwerty.cnt: characters the code page lacks are "
                       "written as \"?\" in the export"));
    form->SaveChanges1Click();
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_TRUE(ReadBytes(base + QStringLiteral(".crs")).contains("\r\ncourse_title=Touch ?\r\n"));
    EXPECT_TRUE(ReadBytes(inst.Path(QStringLiteral("lessons/en_qwerty.cnt"))).contains("Touch 课"));

    // A table that cannot be replaced: the old set stays whole and the report names the file.
    QByteArray tables;
    for (const char *suffix : {".crs", ".cst", ".des"})
        tables += ReadBytes(base + QLatin1String(suffix));
    ASSERT_TRUE(QFile::remove(base + QStringLiteral(".au")));
    kvtest::WriteBytes(base + QStringLiteral(".au/x"), "x");
    save(QStringLiteral("Touch UK"));
    dlg.ExpectMessage(QStringLiteral("Saved, but not exported:\nen_qwerty.cnt: Cannot write \"%1.au\"").arg(base));
    form->SaveChanges1Click();
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_EQ(ReadBytes(base + QStringLiteral(".crs")) + ReadBytes(base + QStringLiteral(".cst")) +
                  ReadBytes(base + QStringLiteral(".des")),
              tables);
    EXPECT_TRUE(ReadBytes(inst.Path(QStringLiteral("lessons/en_qwerty.cnt"))).contains("Touch UK"));

    // No export folder: the course is saved, the folder named and not made.
    ASSERT_TRUE(QDir(aicc).removeRecursively());
    save(QStringLiteral("Touch US"));
    dlg.ExpectMessage(QStringLiteral("Saved, but not exported:\nen_qwerty.cnt: The folder \"%1\" does not exist")
                          .arg(QDir::cleanPath(aicc)));
    form->SaveChanges1Click();
    EXPECT_EQ(dlg.Pending(), 0);
    EXPECT_FALSE(QFileInfo::exists(aicc));
    EXPECT_FALSE(course->EditorChanges);
}

} // namespace
