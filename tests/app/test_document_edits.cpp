// Every box of the pages is an edit of the course's document: one undo step each, undone to the
// value shown and the bytes a save writes, redone again; the changed mark follows the stack.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "NewKeysForm.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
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
    // Reduces any control to a string that can be compared before and after an edit: combo boxes
    // and lists by position rather than text, buttons as on or off. Any other kind of control
    // yields an empty string, and then the check that the edit changed the shown value cannot
    // pass.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return QString::number(c->currentIndex());
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (auto *l = qobject_cast<QListWidget *>(w))
        return QString::number(l->currentRow());
    return {};
}

// Moves the cursor to the end without selecting, so the five letters are appended to the current
// text rather than replacing it, and the result always differs from what was there. The cast
// expects a line edit.
void TypeFive(QWidget *w)
{
    auto *e = qobject_cast<QLineEdit *>(w);
    e->end(false);
    QTest::keyClicks(e, QStringLiteral("abcde"));
}

// Selecting everything first makes the typed digits replace the whole value, so typing 15 into a
// box that shows 10 gives 15, not 1015.
void TypeNumber(QWidget *w, const QString &n)
{
    auto *e = qobject_cast<QLineEdit *>(w);
    e->selectAll();
    QTest::keyClicks(e, n);
}

// Chooses entry 1 unless it is already current, then entry 2, so the choice always moves: current
// 0 or 3 gives 1, current 1 gives 2. setCurrentIndex is a programmatic change, so activated is
// emitted here, giving the page the same signal a user's pick sends.
void ChooseOther(QWidget *w)
{
    auto *c = qobject_cast<QComboBox *>(w);
    const int i = c->currentIndex() == 1 ? 2 : 1;
    c->setCurrentIndex(i);
    emit c->activated(i);
}

// click() goes through the button's own click handling, so a check box or radio button toggles and
// emits clicked as if it were pressed.
void Click(QWidget *w)
{
    qobject_cast<QAbstractButton *>(w)->click();
}

// Row 1 becomes 0 and any other row becomes 1, so the selection always moves. The list needs two
// rows; with fewer, the assertion fails and returns from this helper. itemClicked is emitted by
// hand because setCurrentRow does not send it.
void ChooseOtherRow(QWidget *w)
{
    auto *l = qobject_cast<QListWidget *>(w);
    ASSERT_GE(l->count(), 2);
    l->setCurrentRow(l->currentRow() == 1 ? 0 : 1);
    emit l->itemClicked(l->currentItem());
}

// Each test builds a fresh installation and editor. alpha points at the first loaded course, the
// one the Node default names Alpha Course; SetUp adds a second course, Beta, with the drill kinds
// the first lacks.
class DocumentEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drill families the first course lacks: a message page and a new-keys drill.
        inst.Write(QStringLiteral("lessons/beta.cnt"),
                   {"$description=Beta Course", "$language=eng", "keyboard=qwerty.kbd", "begin chapter",
                    " chapter name=1;Pages", " durationpercent=100", " new keys=fj", " begin exercise",
                    "   type=Pages", "   duration=1", "    EVENT=MESSAGE;1;Read this first.;Welcome;;left",
                    "    EVENT=NEWKEYS;1;FILE:alpha1.txt;SPACE;2;3", " end exercise", "end chapter"});
        // Two picture files are written beside the courses; the messagepicture case later requires
        // its list to hold at least two rows.
        for (const char *picture : {"hands.png", "keys.png"})
            inst.Write(QString::fromLatin1(picture), {"picture"});
        // The course files are written before the editor starts on the installation root;
        // QuitRequested being false means start-up went on.
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        alpha = form->ContList().front().get();
    }
    // Writes the course to copy.cnt rather than to its own file, so a probe leaves the real course
    // file alone; with no argument it saves alpha. LastSaveError is put back afterwards, so the
    // probe leaves that field as it found it.
    QByteArray SaveBytes(kv::TContents *course = nullptr)
    {
        course = course ? course : alpha;
        // Writes stay inside the installation.
        const QString path = inst.Path(QStringLiteral("copy.cnt"));
        const QString lastError = course->LastSaveError;
        EXPECT_EQ(course->SaveToFile(path), 0);
        course->LastSaveError = lastError;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Without the line that holds the time of saving.
        QByteArray bytes = f.readAll();
        // The Created by line carries the time of saving, so it is cut from its quote up to its
        // newline; without this, two saves of the same content a second apart would compare
        // unequal.
        const qsizetype at = bytes.indexOf("'Created by");
        if (at >= 0)
            bytes.remove(at, bytes.indexOf('\n', at) - at);
        return bytes;
    }
    // Walks child indices down from the named course's node: an empty path is the course page, {0}
    // its first lesson, {0, 0} that lesson's first exercise and {0, 0, 1} the second drill in it.
    kvtest::Node Node(const std::vector<int> &path, const QString &course = QStringLiteral("Alpha Course"))
    {
        kvtest::Node item = kvtest::CourseNode(*form, course);
        for (int i : path)
            item = item->child(i);
        return item;
    }
    // The changed mark is an asterisk at the end of the window title.
    bool Marked() const { return form->windowTitle().endsWith(u'*'); }

    TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
    kv::TContents *alpha = nullptr;
};

} // namespace

TEST_F(DocumentEditTest, EachControlIsOneStepUndoneToWhatWasShownAndSaved)
{
    // Builds an edit that replaces a box's value with the given digits; the captured pointer is a
    // string literal, so it stays valid when the case runs.
    auto number = [](const char *n) { return [n](QWidget *w) { TypeNumber(w, QString::fromLatin1(n)); }; };
    struct Case {
        const char *control;
        std::vector<int> node;
        std::function<void(QWidget *)> edit;
        bool beta = false;  // on the second course
    };
    const Case cases[] = {
        // The course page.
        {"CourseShortName", {}, TypeFive},
        {"CourseDescription", {}, TypeFive},
        {"ContentsNewKeysLoop", {}, number("15")},
        {"ContentsWordDrillLoop", {}, number("16")},
        {"ContentsWordDrillMax", {}, number("17")},
        {"AlternateKeyboards", {}, Click},
        {"ContentsLanguageCombo", {}, ChooseOther},
        {"CourseTime", {}, ChooseOther},
        {"ContentsKeyboardCombo", {}, ChooseOther},
        // The lesson and exercise pages.
        {"LessonName", {0}, TypeFive},
        {"LessonDuration", {0}, number("50")},
        {"ExerciseName", {0, 0}, TypeFive},
        {"ExerciseNotes", {0, 0}, TypeFive},
        {"ExerciseDuration", {0, 0},
         [](QWidget *w) {
             TypeNumber(w, QStringLiteral("12"));
             QTest::keyClick(w, Qt::Key_Return);
         }},
        // The drill page and its goals.
        {"DrillType", {0, 0, 1}, ChooseOther},
        {"DrillLayout", {0, 0, 1}, ChooseOther},
        {"DrillDuration", {0, 0, 1}, number("4")},
        {"GoalAccu", {0, 0, 1}, number("95")},
        {"GoalSpmi", {0, 0, 1}, number("111")},
        {"GoalSpme", {0, 0, 1}, number("122")},
        {"goalspmax", {0, 0, 1}, number("133")},
        {"goalkey", {0, 0, 1}, number("144")},
        {"objectCombo", {0, 0, 1}, ChooseOther},
        // A key introduction.
        {"IntroSpace", {0, 0, 0}, Click},
        {"IntroShow", {0, 0, 0}, Click},
        {"IntroCustomkeys", {0, 0, 0}, TypeFive},
        // A message page and the repeat boxes of a new-keys drill.
        {"MessageTitle", {0, 0, 0}, TypeFive, true},
        {"messagepicture", {0, 0, 0}, ChooseOtherRow, true},
        {"newkeysRep1", {0, 0, 1}, number("4"), true},
        {"NewKeysRep2", {0, 0, 1}, number("5"), true},
    };
    // The second course is the last one loaded; its name is asserted so that the beta cases cannot
    // act on the first course by mistake.
    kv::TContents *beta = form->ContList().back().get();
    ASSERT_EQ(beta->Name, QStringLiteral("Beta Course"));
    // Each case must start at the saved state. The previous case ends with an undo back to it, and
    // the Marked and ActSave assertions stop the test if one does not.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        kv::TContents *course = c.beta ? beta : alpha;
        // The course's Name, such as Beta Course, is what the branch is looked up by.
        form->SelectNode(Node(c.node, course->Name));
        QWidget *control = kvtest::Ctl<QWidget>(*form, c.control);
        ASSERT_TRUE(control->isEnabled());
        // Each course has its own document and undo stack, so steps counts only this course's
        // commands.
        QUndoStack &stack = form->DocumentOf(course)->UndoStack();
        const int steps = stack.index();
        const QString before = Shown(control);
        const QByteArray bytesBefore = SaveBytes(course);
        ASSERT_FALSE(Marked());
        ASSERT_FALSE(kvtest::Act(*form, "ActSave")->isEnabled());

        c.edit(control);
        // Exactly one step per edit: TypeFive sends five key presses, yet the index must move from
        // steps to steps + 1, so the keystrokes have to merge into a single command.
        EXPECT_EQ(stack.index(), steps + 1);
        const QString after = Shown(control);
        const QByteArray bytesAfter = SaveBytes(course);
        EXPECT_NE(after, before);
        EXPECT_NE(bytesAfter, bytesBefore);
        EXPECT_TRUE(Marked());
        EXPECT_TRUE(kvtest::Act(*form, "ActSave")->isEnabled());

        // Back at the saved state: nothing is marked and nothing is asked on closing.
        kvtest::Act(*form, "Undo1")->trigger();
        // The control is fetched again rather than reused, so the check reads whatever the page
        // shows after the undo; the shown value and the saved bytes must both equal those taken
        // before the edit.
        EXPECT_EQ(Shown(kvtest::Ctl<QWidget>(*form, c.control)), before);
        EXPECT_EQ(SaveBytes(course), bytesBefore);
        EXPECT_FALSE(Marked());
        EXPECT_FALSE(kvtest::Act(*form, "ActSave")->isEnabled());
        EXPECT_FALSE(form->AnyCourseChanged());

        // Redo must bring back the exact value and bytes seen after the edit; the last undo
        // returns to the saved state that the next case expects.
        kvtest::Act(*form, "Redo1")->trigger();
        EXPECT_EQ(Shown(kvtest::Ctl<QWidget>(*form, c.control)), after);
        EXPECT_EQ(SaveBytes(course), bytesAfter);
        EXPECT_TRUE(Marked());
        kvtest::Act(*form, "Undo1")->trigger();
    }
    // Nothing left to decide: the window closes without a question.
    EXPECT_TRUE(form->close());
    // Zero means no queued dialog answer is left over, so closing asked nothing.
    EXPECT_EQ(dlg.Pending(), 0);
}

TEST_F(DocumentEditTest, SavingMovesTheCleanStateAndUndoPastItMarksAgain)
{
    // {0} is the first lesson of Alpha Course; typing appends five letters to its name.
    form->SelectNode(Node({0}));
    TypeFive(kvtest::Ctl<QLineEdit>(*form, "LessonName"));
    // Saving asks for confirmation first, so the Yes answer is queued before SaveChanges1Click.
    dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course"), kv::DlgYes);
    form->SaveChanges1Click();
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(kvtest::Act(*form, "ActSave")->isEnabled());

    // Saving moved the clean point to the edited name. Undoing past it returns to the name as
    // loaded, Home keys, which now counts as a change.
    kvtest::Act(*form, "Undo1")->trigger();
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(form->AnyCourseChanged());
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "LessonName")->text(), QStringLiteral("Home keys"));
    // Redo returns to the saved point, so the mark and the changed flag clear again without
    // another save.
    kvtest::Act(*form, "Redo1")->trigger();
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(form->AnyCourseChanged());
    EXPECT_EQ(dlg.Pending(), 0);
}

TEST_F(DocumentEditTest, KeysDialogEditsAreOneStepEachUndoneToTheRowsAndBytes)
{
    // {0, 1} is the first lesson's second exercise, whose page shows the new-keys list.
    form->SelectNode(Node({0, 1}));
    // The list is fetched anew on every use instead of being kept.
    auto list = [this] { return kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList"); };
    auto rows = [&] {
        QStringList r;
        for (int i = 0; i < list()->count(); ++i)
            r << list()->item(i)->text();
        return r;
    };
    // Selects the last row that starts with the given keys; when none matches, the selection stays
    // as it was.
    auto select = [&](const QString &start) {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->text().startsWith(start))
                list()->setCurrentRow(i);
    };
    // ExecHook runs in place of showing the dialog: it fills in the keys and reports Accepted, so
    // add and edit complete without a window.
    auto answer = [this](const QString &keys) {
        kvtest::Ctl<kv::app::TNewKeysForm1>(*form, "NewKeysForm1")->ExecHook = [keys](TNewKeysForm1 &d) {
            d.Edit1->setText(keys);
            return int(QDialog::Accepted);
        };
    };
    auto click = [this](const char *button) { kvtest::Ctl<QPushButton>(*form, button)->click(); };
    struct Case {
        const char *name;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"add", [&] { answer(QStringLiteral("gh")); click("AddNewkeys"); }},
        {"edit", [&] { select(QStringLiteral("dk")); answer(QStringLiteral("dq")); click("EditNewkeys"); }},
        {"remove",
         [&] {
             select(QStringLiteral("dk"));
             // Removing asks for confirmation, answered Yes; the Pending check after the edit
             // proves the question came.
             dlg.ExpectQuestion(QStringLiteral("do not want to teach these letters"), kv::DlgYes);
             click("RemoveNewkeys");
         }},
    };
    // Adding, editing and removing keys all go to alpha's stack.
    QUndoStack &stack = form->DocumentOf(alpha)->UndoStack();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = stack.index();
        const QStringList before = rows();
        const QByteArray bytesBefore = SaveBytes();

        c.edit();
        EXPECT_EQ(dlg.Pending(), 0);
        EXPECT_EQ(stack.index(), steps + 1);
        const QStringList after = rows();
        const QByteArray bytesAfter = SaveBytes();
        EXPECT_NE(after, before);
        EXPECT_NE(bytesAfter, bytesBefore);

        kvtest::Act(*form, "Undo1")->trigger();
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(SaveBytes(), bytesBefore);
        kvtest::Act(*form, "Redo1")->trigger();
        EXPECT_EQ(rows(), after);
        EXPECT_EQ(SaveBytes(), bytesAfter);
        // Undoing each case brings the dk row back, so the edit and remove cases both find it.
        kvtest::Act(*form, "Undo1")->trigger();
    }
}
