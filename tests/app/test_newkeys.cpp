// Introduced keys from the exercise page: the scripted dialog, rows that know their entry, the
// immediate save with its backup, and a save that fails.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "NewKeysForm.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kv::app;
using kv::DlgNo;
using kv::DlgYes;
using kvtest::ExpectDialogs;
using kvtest::ReadBytes;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Uses the default install with alpha.cnt and starts each test on the second exercise of the first
// lesson; alpha points into the editor's own model, so the tests can compare what is in memory
// with what ReadBack parses from disk.
class NewKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        alpha = form->ContList().front().get();
        file = inst.Path(QStringLiteral("lessons/alpha.cnt"));
        SelectExercise(0, 1);
    }
    // l and x are lesson and exercise indexes; the assertion checks that the tree node and the
    // model exercise agree.
    void SelectExercise(int l, int x)
    {
        kvtest::Node node = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"))->child(l)->child(x);
        form->SelectNode(node);
        ASSERT_EQ(form->Current().exercise, alpha->Chapters[size_t(l)]->Exercises[size_t(x)].get());
    }
    // The dialog answers OK with these keys and, when layout >= 0, that layout entry.
    void Answer(const QString &keys, int layout = -1, int result = QDialog::Accepted)
    {
        // The hook stands in for running the dialog. The lambda captures by value, so the strings
        // outlive Answer. When a layout is given, it also calls the combo's change handler with
        // that index, and it returns result as the dialog code.
        kvtest::Ctl<kv::app::TNewKeysForm1>(*form, "NewKeysForm1")->ExecHook = [=](TNewKeysForm1 &d) {
            d.Edit1->setText(keys);
            if (layout >= 0) {
                d.LayoutCombo->setCurrentIndex(layout);
                d.LayoutComboChange(layout);
            }
            return result;
        };
    }
    // Returns the first row whose text starts with start, or -1 when no row does; callers pass a
    // trailing space when one entry's keys are a prefix of another's.
    int RowOf(const QString &start)
    {
        for (int i = 0; i < kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")->count(); ++i)
            if (kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")->item(i)->text().startsWith(start))
                return i;
        return -1;
    }
    // Parses the course file again from disk, apart from the editor's model, and expects a status
    // of 0.
    std::unique_ptr<kv::TContents> ReadBack()
    {
        int status = -1;
        auto c = kv::TContents::CreateFromFile(file, 0, 35, &status);
        EXPECT_EQ(status, 0);
        return c;
    }

    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kv::TContents *alpha = nullptr;
    QString file;
};

} // namespace

TEST_F(NewKeysTest, AddedKeysAreWrittenAtOnceWithABackup)
{
    // Captured first so that the .bak file can be checked against the file as it was before the
    // immediate save.
    const QByteArray original = ReadBytes(file);
    // The keys are given with surrounding spaces; the entry read back is "gh", so the spaces are
    // not stored.
    Answer(QStringLiteral(" gh "));
    form->AddNewkeysClick();
    EXPECT_EQ(ReadBytes(file + QStringLiteral(".bak")), original);
    auto back = ReadBack();
    EXPECT_EQ(back->Chapters[0]->Exercises[1]->KeyLevelList.back(), QStringLiteral("new keys=gh"));
    // The lesson after counts one key line more.
    EXPECT_EQ(back->Chapters[1]->Exercises[0]->VKeyLevel, alpha->Chapters[1]->Exercises[0]->VKeyLevel);
    EXPECT_GE(RowOf(QStringLiteral("gh")), 0);
    // The immediate save leaves the same exercise selected.
    EXPECT_EQ(form->Current().exercise, alpha->Chapters[0]->Exercises[1].get());

    // The same entry again is refused; another layout is another entry.
    dlg.ExpectMessage(QStringLiteral("duplicates cannot be added"));
    // The hook from the earlier Answer is still set, so this click offers "gh" again and is
    // refused.
    form->AddNewkeysClick();
    EXPECT_EQ(dlg.Pending(), 0);
    // Layout index 1 stores the entry with a "_qwerty" suffix on its key, which is why it is not a
    // duplicate.
    Answer(QStringLiteral("gh"), 1);
    form->AddNewkeysClick();
    EXPECT_TRUE(alpha->Chapters[0]->Exercises[1]->KeyLevelList.contains(QStringLiteral("new keys_qwerty=gh")));
    // Cancel changes nothing.
    Answer(QStringLiteral("zz"), -1, QDialog::Rejected);
    // The hook still sets "zz" but reports Rejected, so no entry may appear.
    form->AddNewkeysClick();
    EXPECT_FALSE(alpha->Chapters[0]->KeyLevelDataList.join(u',').contains(QStringLiteral("zz")));
}

TEST_F(NewKeysTest, RowsKnowTheirEntryAndInheritedRowsAreLocked)
{
    const int inherited = RowOf(QStringLiteral("fj"));
    const int own = RowOf(QStringLiteral("dk"));
    ASSERT_GE(inherited, 0);
    ASSERT_GE(own, 0);
    // Selecting the inherited row turns off Edit and Remove, and selecting an own row turns them
    // back on.
    kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")->setCurrentRow(inherited);
    EXPECT_FALSE(kvtest::Ctl<QPushButton>(*form, "EditNewkeys")->isEnabled());
    EXPECT_FALSE(kvtest::Ctl<QPushButton>(*form, "RemoveNewkeys")->isEnabled());
    kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")->setCurrentRow(own);
    EXPECT_TRUE(kvtest::Ctl<QPushButton>(*form, "EditNewkeys")->isEnabled());
    EXPECT_TRUE(kvtest::Ctl<QPushButton>(*form, "RemoveNewkeys")->isEnabled());

    // A QWERTY-only entry edited without touching the list keeps its prefix, even after the
    // dialog last showed another layout.
    Answer(QStringLiteral("xy"), 1);
    form->AddNewkeysClick();
    Answer(QStringLiteral("xyz"), 0);
    form->AddNewkeysClick();
    // The trailing space keeps this from matching the "xyz" row.
    kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")->setCurrentRow(RowOf(QStringLiteral("xy ")));
    // No layout is passed, so the combo stays where the previous dialog left it; the edit must
    // still keep the entry's "_qwerty" prefix.
    Answer(QStringLiteral("xq"));
    form->EditNewkeysClick();
    const QStringList &list = alpha->Chapters[0]->Exercises[1]->KeyLevelList;
    EXPECT_TRUE(list.contains(QStringLiteral("new keys_qwerty=xq"))) << list.join(u',').toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("new keys=xyz")));
    EXPECT_FALSE(list.contains(QStringLiteral("new keys_qwerty=xy")));
}

// The lesson keeps removed keys: the next exercise introduces them, the file says so at once.
TEST_F(NewKeysTest, RemovedKeysGoToTheNextExercise)
{
    // With no row selected, Remove only shows the message.
    kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")->setCurrentRow(-1);
    dlg.ExpectMessage(QStringLiteral("Select one of the New keys rows first"));
    form->RemoveNewkeysClick();
    SelectExercise(0, 0);
    // The later lesson's level in memory, before the removal, is what the file must still show
    // afterwards.
    const int later = alpha->Chapters[1]->Exercises[0]->VKeyLevel;
    kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")->setCurrentRow(RowOf(QStringLiteral("fj")));
    dlg.ExpectQuestion(QStringLiteral("do not want to teach these letters"), DlgYes);
    form->RemoveNewkeysClick();
    EXPECT_EQ(dlg.Pending(), 0);
    auto back = ReadBack();
    // The lesson's own list is unchanged, the first exercise's list is empty, and the second
    // exercise now counts level 2.
    EXPECT_EQ(back->Chapters[0]->KeyLevelDataList, (QStringList{"new keys=fj", "new keys=dk"}));
    EXPECT_TRUE(back->Chapters[0]->Exercises[0]->KeyLevelList.isEmpty());
    EXPECT_EQ(back->Chapters[0]->Exercises[1]->VKeyLevel, 2);
    EXPECT_EQ(back->Chapters[1]->Exercises[0]->VKeyLevel, later);
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->VKeyLevel, 0);
    EXPECT_EQ(RowOf(QStringLiteral("fj")), -1);
    // And back with undo, which leaves the course to be saved again.
    kvtest::Act(*form, "Undo1")->trigger();
    EXPECT_EQ(alpha->Chapters[0]->Exercises[0]->VKeyLevel, 1);
    EXPECT_TRUE(alpha->EditorChanges);
}

TEST_F(NewKeysTest, FailedImmediateSaveIsReportedAndKeepsTheChange)
{
    // A non-empty folder where the course file was: the write cannot replace it.
    QFile::remove(file);
    // mkpath creates both the folder and its child x, so the path of the course file becomes a
    // non-empty folder.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/x")));
    Answer(QStringLiteral("gh"));
    // The expectations are met in order: first the missing file is taken as changed elsewhere and
    // the author goes on, then the write fails.
    dlg.ExpectQuestion(QStringLiteral("changed by another program"), DlgYes)
        .ExpectMessage(QStringLiteral("could not be saved"));
    form->AddNewkeysClick();
    EXPECT_EQ(dlg.Pending(), 0);
    // The change stays in memory and the course stays marked, so it can still be saved later.
    EXPECT_TRUE(alpha->EditorChanges);
    EXPECT_TRUE(alpha->Chapters[0]->Exercises[1]->KeyLevelList.contains(QStringLiteral("new keys=gh")));
    EXPECT_EQ(form->Current().exercise, alpha->Chapters[0]->Exercises[1].get());
}
