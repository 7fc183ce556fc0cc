// Every box of the pages is an edit of the course's document: one undo step each, undone to the
// value shown and the bytes a save writes, redone again; the changed mark follows the stack.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// What a control shows, whatever kind it is.
QString Shown(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return QString::number(c->currentIndex());
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    return {};
}

void TypeFive(QWidget *w)
{
    auto *e = qobject_cast<QLineEdit *>(w);
    e->end(false);
    QTest::keyClicks(e, QStringLiteral("abcde"));
}

void TypeNumber(QWidget *w, const QString &n)
{
    auto *e = qobject_cast<QLineEdit *>(w);
    e->selectAll();
    QTest::keyClicks(e, n);
}

void ChooseOther(QWidget *w)
{
    auto *c = qobject_cast<QComboBox *>(w);
    const int i = c->currentIndex() == 1 ? 2 : 1;
    c->setCurrentIndex(i);
    emit c->activated(i);
}

class DocumentEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        alpha = form->ContList().front().get();
        courseNode = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
    }
    QByteArray SaveBytes()
    {
        // Writes stay inside the installation.
        const QString path = inst.Path(QStringLiteral("copy.cnt"));
        const QString lastError = alpha->LastSaveError;
        EXPECT_EQ(alpha->SaveToFile(path), 0);
        alpha->LastSaveError = lastError;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Without the line that holds the time of saving.
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("'Created by");
        if (at >= 0)
            bytes.remove(at, bytes.indexOf('\n', at) - at);
        return bytes;
    }
    QTreeWidgetItem *Node(const std::vector<int> &path)
    {
        QTreeWidgetItem *item = courseNode;
        for (int i : path)
            item = item->child(i);
        return item;
    }
    bool Marked() const { return form->windowTitle().endsWith(u'*'); }

    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kv::TContents *alpha = nullptr;
    QTreeWidgetItem *courseNode = nullptr;
};

} // namespace

TEST_F(DocumentEditTest, EachControlIsOneStepUndoneToWhatWasShownAndSaved)
{
    struct Case {
        const char *name;
        std::vector<int> node;
        std::function<QWidget *(TAppForm &)> control;
        std::function<void(QWidget *)> edit;
    };
    const Case cases[] = {
        {"course name", {}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "CourseShortName"); }, TypeFive},
        {"description", {}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "CourseDescription"); }, TypeFive},
        {"new keys loop", {}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "ContentsNewKeysLoop"); }, [](QWidget *w) { TypeNumber(w, "15"); }},
        {"word loop", {}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "ContentsWordDrillLoop"); }, [](QWidget *w) { TypeNumber(w, "16"); }},
        {"word max", {}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "ContentsWordDrillMax"); }, [](QWidget *w) { TypeNumber(w, "17"); }},
        {"alternate keyboards", {}, [](TAppForm &f) { return kvtest::Ctl<QCheckBox>(f, "AlternateKeyboards"); },
         [](QWidget *w) { qobject_cast<QCheckBox *>(w)->click(); }},
        {"language", {}, [](TAppForm &f) { return kvtest::Ctl<QComboBox>(f, "ContentsLanguageCombo"); }, ChooseOther},
        {"lesson time", {}, [](TAppForm &f) { return kvtest::Ctl<QComboBox>(f, "CourseTime"); }, ChooseOther},
        {"keyboard", {}, [](TAppForm &f) { return kvtest::Ctl<QComboBox>(f, "ContentsKeyboardCombo"); }, ChooseOther},
        {"lesson name", {0}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "LessonName"); }, TypeFive},
        {"lesson minutes", {0}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "LessonDuration"); }, [](QWidget *w) { TypeNumber(w, "50"); }},
        {"exercise name", {0, 0}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "ExerciseName"); }, TypeFive},
        {"notes", {0, 0}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "ExerciseNotes"); }, TypeFive},
        {"exercise minutes", {0, 0}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "ExerciseDuration"); },
         [](QWidget *w) {
             TypeNumber(w, "12");
             QTest::keyClick(w, Qt::Key_Return);
         }},
        {"drill minutes", {0, 0, 1}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "DrillDuration"); }, [](QWidget *w) { TypeNumber(w, "4"); }},
        {"accuracy goal", {0, 0, 1}, [](TAppForm &f) { return kvtest::Ctl<QLineEdit>(f, "GoalAccu"); }, [](QWidget *w) { TypeNumber(w, "95"); }},
        {"objective", {0, 0, 1}, [](TAppForm &f) { return kvtest::Ctl<QComboBox>(f, "objectCombo"); }, ChooseOther},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->SelectNode(Node(c.node));
        QWidget *control = c.control(*form);
        ASSERT_TRUE(control->isEnabled());
        QUndoStack &stack = form->DocumentOf(alpha)->UndoStack();
        const int steps = stack.index();
        const QString before = Shown(control);
        const QByteArray bytesBefore = SaveBytes();
        ASSERT_FALSE(Marked());
        ASSERT_FALSE(form->ActSave->isEnabled());

        c.edit(control);
        EXPECT_EQ(stack.index(), steps + 1);
        const QString after = Shown(control);
        const QByteArray bytesAfter = SaveBytes();
        EXPECT_NE(after, before);
        EXPECT_NE(bytesAfter, bytesBefore);
        EXPECT_TRUE(Marked());
        EXPECT_TRUE(form->ActSave->isEnabled());

        // Back at the saved state: nothing is marked and nothing is asked on closing.
        form->Undo1->trigger();
        EXPECT_EQ(Shown(c.control(*form)), before);
        EXPECT_EQ(SaveBytes(), bytesBefore);
        EXPECT_FALSE(Marked());
        EXPECT_FALSE(form->ActSave->isEnabled());
        EXPECT_FALSE(form->AnyCourseChanged());

        form->Redo1->trigger();
        EXPECT_EQ(Shown(c.control(*form)), after);
        EXPECT_EQ(SaveBytes(), bytesAfter);
        EXPECT_TRUE(Marked());
        form->Undo1->trigger();
    }
    // Nothing left to decide: the window closes without a question.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dlg.Pending(), 0);
}

TEST_F(DocumentEditTest, SavingMovesTheCleanStateAndUndoPastItMarksAgain)
{
    form->SelectNode(Node({0}));
    TypeFive(kvtest::Ctl<QLineEdit>(*form, "LessonName"));
    dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course"), kv::DlgYes);
    form->SaveChanges1Click();
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(form->ActSave->isEnabled());

    form->Undo1->trigger();
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(form->AnyCourseChanged());
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "LessonName")->text(), QStringLiteral("Home keys"));
    form->Redo1->trigger();
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(form->AnyCourseChanged());
    EXPECT_EQ(dlg.Pending(), 0);
}
