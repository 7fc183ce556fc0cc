// One version from the build: the about box, saved courses and the desktop metainfo agree.
#include "AboutBox.h"
#include "AppTestSupport.h"
#include "Contents.h"
#include "TestSupport.h"
#include "Version.h"

#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The version is compared in three places: the first release in the desktop metainfo, the about
// box label and the "Created by" line of a saved course.
TEST(Version, AboutBoxSavedCoursesAndMetainfoAgree)
{
    const QString version = kv::ProgramVersion();
    ASSERT_FALSE(version.isEmpty());

    // The newest release of the metainfo comes first.
    const QString metainfo = QString::fromUtf8(kvtest::ReadBytes(
        QStringLiteral(KV_DATA_DIR "/../dist/linux/org.kestrova.KVCourseEditor.metainfo.xml")));
    // Only the first release tag is matched, which is the newest.
    const QRegularExpressionMatch release =
        QRegularExpression(QStringLiteral("<release version=\"([^\"]+)\"")).match(metainfo);
    ASSERT_TRUE(release.hasMatch());
    EXPECT_EQ(release.captured(1), version);

    kvtest::TestInstall inst;
    kvtest::ExpectDialogs dlg;
    auto form = kvtest::StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    QString shown;
    // The hook stands in for the dialog's modal run. It records the version label and returns
    // Accepted, so HelpAbout1Click returns without showing a window.
    kvtest::Ctl<kv::app::TAboutBox>(*form, "AboutBox")->ExecHook = [&shown](kv::app::TAboutBox &box) {
        shown = box.Version->text();
        return int(QDialog::Accepted);
    };
    form->HelpAbout1Click();
    EXPECT_EQ(shown, QStringLiteral("Version ") + kv::ProgramVersionText());

    kv::TContents *alpha = form->ContList().front().get();
    // Marking the first course unsaved makes SaveChanges1Click ask its question. Answering Yes
    // writes alpha.cnt, whose "Created by" line must hold the same version followed by " @ ".
    form->DocumentOf(alpha)->SetUnsaved();
    dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course: "), kv::DlgYes);
    form->SaveChanges1Click();
    EXPECT_TRUE(kvtest::ReadBytes(inst.Path(QStringLiteral("lessons/alpha.cnt")))
                    .contains(("'Created by KVEditor v" + version + " @ ").toUtf8()));
}
