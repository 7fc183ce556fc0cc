// The new-keys drill page: its repeat boxes and "Generate Drill".
#include "AppTestSupport.h"
#include "Contents.h"
#include "DrillEdit.h"
#include "EventLdr.h"
#include "KeySequenceGenerator.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Records the arguments of the last Generate call and returns the preset lines; the starting
// values -1 and false show when no call was made.
struct FakeGenerator : kv::IKeySequenceGenerator {
    QStringList lines;
    QString keys;
    int level = -1, length = -1;
    bool escaping = false;
    QStringList Generate(const QString &k, int keyLevel, bool esc, int len) override
    {
        keys = k;
        level = keyLevel;
        escaping = esc;
        length = len;
        return lines;
    }
};

class NewKeysDrillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        kvtest::Node course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
        ASSERT_NE(course, nullptr);
        // SetUp then changes field 2 and KeyLevel directly on the model, not through the document,
        // so the page shows the new-keys family and nothing is marked.
        node = course->child(0)->child(1)->child(0);  // KEY2;2;dkdk;SPACE;2;4
        drill = TreeBuilder::Drill(node);
        alpha = TreeBuilder::Course(course);
        kv::SetDrillField(*drill, 2, QStringLiteral("NEWKEYS"));
        drill->KeyLevel = 3;
        form->SelectNode(node);
        ASSERT_EQ(form->Current().drill, drill);
    }
    // True when either the course's flag or the window's view of it reports a change.
    bool Marked() const { return alpha->EditorChanges || form->AnyCourseChanged(); }
    // Selecting all first makes the typed text replace the box's content instead of adding to it.
    void Type(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    TestInstall inst;
    std::unique_ptr<TAppForm> form;
    kvtest::Node node;
    kv::TEventLoader *drill = nullptr;
    kv::TContents *alpha = nullptr;
};

}  // namespace

TEST_F(NewKeysDrillTest, RepeatBoxesWriteOnlyWhenTheAuthorTypes)
{
    // Filling the page shows the fields and writes nothing.
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "newkeysRep1")->text(), QStringLiteral("2"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "NewKeysRep2")->text(), QStringLiteral("4"));
    EXPECT_FALSE(Marked());
    const QStringList asRead = drill->RowList();
    // This goes to the second drill of the lesson's first exercise and back, which refills the
    // page; the row list must come back exactly as it was read.
    form->SelectNode(node->parent()->parent()->child(0)->child(1));
    form->SelectNode(node);
    EXPECT_EQ(drill->RowList(), asRead);

    Type(kvtest::Ctl<QLineEdit>(*form, "newkeysRep1"), QStringLiteral("7"));
    EXPECT_EQ(drill->Field(6), QStringLiteral("7"));
    EXPECT_TRUE(alpha->EditorChanges);
    EXPECT_TRUE(form->AnyCourseChanged());

    // Non-numeric input is stored as "0" in field 7, and field 6 keeps the earlier 7.
    Type(kvtest::Ctl<QLineEdit>(*form, "NewKeysRep2"), QStringLiteral("x"));
    EXPECT_EQ(drill->Field(7), QStringLiteral("0"));
    EXPECT_EQ(drill->Field(6), QStringLiteral("7"));

    // Showing another drill and coming back fills the boxes again without writing.
    form->DocumentOf(alpha)->SetSaved();
    form->SelectNode(node->parent()->parent()->child(0)->child(1));
    form->SelectNode(node);
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "newkeysRep1")->text(), QStringLiteral("7"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "NewKeysRep2")->text(), QStringLiteral("0"));
    EXPECT_FALSE(Marked());
}

TEST_F(NewKeysDrillTest, NothingGeneratedLeavesTheSeries)
{
    // A generator that returns no lines leaves the memo as it was, reports no text change and
    // names the empty result in the status bar.
    form->SetKeySequenceGenerator(std::make_unique<kv::NoKeySequenceGenerator>());
    kvtest::Ctl<QPlainTextEdit>(*form, "NewKeysMemo1")->setPlainText(QStringLiteral("ffjj"));
    kvtest::Ctl<QPushButton>(*form, "AutoGenerateNewKeys")->click();
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "NewKeysMemo1")->toPlainText(), QStringLiteral("ffjj"));
    EXPECT_FALSE(form->DrillTextChanged());
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("No key series")));
}

// The editor's generator is the review builder on the session's layout: series over the
// exercise's new keys and their partners, grouped in fours.
TEST_F(NewKeysDrillTest, TheReviewBuilderMakesTheSeries)
{
    // Guards against a course with no new keys, which would make the checks below pass trivially.
    ASSERT_FALSE(form->NewKeys().isEmpty());
    kvtest::Ctl<QPlainTextEdit>(*form, "NewKeysMemo1")->setPlainText(QStringLiteral("ffjj"));
    kvtest::Ctl<QPushButton>(*form, "AutoGenerateNewKeys")->click();
    const QString text = kvtest::Ctl<QPlainTextEdit>(*form, "NewKeysMemo1")->toPlainText();
    EXPECT_NE(text, QStringLiteral("ffjj"));
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), text);
    for (const QString &line : text.split(u'\n')) {
        // Removing the spaces and grouping again must give back the same line, so every line is
        // exactly in grouped form.
        const QString keys = QString(line).remove(u' ');
        EXPECT_EQ(line, kv::GroupKeySeries(keys)) << line.toStdString();
    }
    for (QChar k : form->NewKeys()) {
        if (!k.isSpace()) {
            EXPECT_TRUE(text.contains(k)) << text.toStdString();
        }
    }
}

TEST_F(NewKeysDrillTest, GeneratedSeriesAreGroupedInFours)
{
    auto fake = std::make_unique<FakeGenerator>();
    FakeGenerator *gen = fake.get();
    gen->lines = {QStringLiteral("fjfjjfjf"), QStringLiteral("jjffj")};
    form->SetKeySequenceGenerator(std::move(fake));
    kvtest::Ctl<QPushButton>(*form, "AutoGenerateNewKeys")->click();
    // The generator receives the page's new keys, the KeyLevel of 3 set in SetUp, escaping on and
    // a length of 8.
    EXPECT_EQ(gen->keys, form->NewKeys());
    EXPECT_EQ(gen->level, 3);
    EXPECT_TRUE(gen->escaping);
    EXPECT_EQ(gen->length, 8);
    // Traced: "fjfjjfjf" becomes "fjfj jfjf " and "jjffj" becomes "jjff j", and the two lines are
    // joined with '\n'; the memo and the edit area show the same text.
    const QString expected = QStringLiteral("fjfj jfjf \njjff j");
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "NewKeysMemo1")->toPlainText(), expected);
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), expected);
}
