// The course, lesson, exercise and drill pages on their own, over a document and no window: what the
// author changes in a box is one undoable step of the document, and the page follows the
// document's undo and redo by itself. Showing a page changes nothing.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "CourseDocument.h"
#include "CourseEnv.h"
#include "CoursePage.h"
#include "DrillPage.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "KeySequenceGenerator.h"
#include "RunMeasure.h"
#include "ExercisePage.h"
#include "LessonPage.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QUndoStack>
#include <functional>

using namespace kv::app;

namespace {

// Sets up a course environment with a user, key data and the qwerty material base, and loads
// alpha.cnt into a document with no window. The members are built in declaration order, so inst
// exists before the constructor body reads its path, and doc is destroyed before the course it was
// built on.
class PageAloneTest : public ::testing::Test {
protected:
    PageAloneTest()
    {
        env.hasUser = true;
        env.hasKeyData = true;
        env.materialBase = QStringLiteral("qwerty");
        // Starts at 99 so that a call which never sets the status cannot pass as 0.
        int status = 99;
        course = kv::TContents::CreateFromFile(inst.Path(QStringLiteral("lessons/alpha.cnt")), 0, -1, &status);
        EXPECT_EQ(status, 0);
        doc = std::make_unique<kv::CourseDocument>(*course);
    }

    kv::TSimpleCourseEnvironment env;
    kv::ScopedCourseEnvironment scope{&env};
    kvtest::ExpectDialogs dlg;
    kvtest::TestInstall inst;
    std::unique_ptr<kv::TContents> course;
    std::unique_ptr<kv::CourseDocument> doc;
};

// Reads a check box as "on" or "off" and any other box as line-edit text, so the shown value and
// the model value can be compared as strings.
QString Shown(QWidget *w)
{
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    return qobject_cast<QLineEdit *>(w)->text();
}

} // namespace

TEST_F(PageAloneTest, EachBoxIsOneStepAndThePageFollowsUndoAndRedo)
{
    CoursePage coursePage;
    LessonPage lessonPage;
    ExercisePage exercisePage;
    // The indexes are paths into the course: {0} is the first lesson and {0, 1} its second
    // exercise. Showing the pages must leave the undo stack empty.
    coursePage.show(*doc);
    lessonPage.show(*doc, {0}, QStringLiteral("qwerty"));
    exercisePage.show(*doc, {0, 1}, QStringLiteral("qwerty"));
    QUndoStack &stack = doc->UndoStack();
    ASSERT_EQ(stack.count(), 0);

    // typeFive appends to whatever is in the box, while number selects all first so that its
    // digits replace the old value.
    auto typeFive = [](QWidget *w) { QTest::keyClicks(w, QStringLiteral("abcde")); };
    auto number = [](const char *n) {
        return [n](QWidget *w) {
            qobject_cast<QLineEdit *>(w)->selectAll();
            QTest::keyClicks(w, QString::fromLatin1(n));
        };
    };
    // Each case names a page, the control to find on it, how to edit that control, and how to read
    // the matching value from the course.
    struct Case {
        QWidget *page;
        const char *control;
        std::function<void(QWidget *)> edit;
        std::function<QString()> model;
    };
    const kv::TChapter &lesson = *course->Chapters[0];
    const kv::TExercise &exercise = *lesson.Exercises[1];
    const Case cases[] = {
        {&coursePage, "CourseShortName", typeFive, [&] { return course->Name; }},
        {&coursePage, "CourseDescription", typeFive, [&] { return course->Description; }},
        {&coursePage, "ContentsWordDrillMax", number("9"), [&] { return QString::number(course->wordmaxloop); }},
        {&lessonPage, "LessonName", typeFive, [&] { return lesson.Title; }},
        {&lessonPage, "LessonDuration", number("60"), [&] { return QString::number(lesson.VDuration); }},
        {&exercisePage, "ExerciseName", typeFive, [&] { return exercise.ExerciseType; }},
        {&exercisePage, "ExerciseNotes", typeFive, [&] { return exercise.Notes; }},
        {&exercisePage, "ExerciseDuration",
         [](QWidget *w) {
             // Only this case also presses Return, and the step count below is taken after it.
             qobject_cast<QLineEdit *>(w)->selectAll();
             QTest::keyClicks(w, QStringLiteral("40"));
             QTest::keyClick(w, Qt::Key_Return);
         },
         [&] { return QString::number(exercise.VDuration); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        QWidget *box = kvtest::Ctl<QWidget>(*c.page, c.control);
        const int steps = stack.count();
        const QString before = Shown(box), modelBefore = c.model();
        c.edit(box);
        // Several keystrokes still count as exactly one undo step per box; for example, typing
        // "abcde" gives steps + 1, not steps + 5.
        EXPECT_EQ(stack.count(), steps + 1);
        const QString after = Shown(box), modelAfter = c.model();
        EXPECT_NE(after, before);
        EXPECT_NE(modelAfter, modelBefore);

        // The test never refreshes the page, so the box matching the model after undo and redo
        // shows that the page follows the document by itself.
        stack.undo();
        EXPECT_EQ(Shown(box), before);
        EXPECT_EQ(c.model(), modelBefore);
        stack.redo();
        EXPECT_EQ(Shown(box), after);
        EXPECT_EQ(c.model(), modelAfter);
    }
    EXPECT_EQ(dlg.Pending(), 0);
}

TEST_F(PageAloneTest, APageLeftByItsDocumentEditsNothing)
{
    // An empty layout string is passed here, unlike in the test above.
    LessonPage page;
    page.show(*doc, {0}, QString());
    QLineEdit *name = kvtest::Ctl<QLineEdit>(page, "LessonName");
    const QString title = course->Chapters[0]->Title;
    // The document is destroyed while the page still exists; typing afterwards must leave the
    // lesson title as it was.
    doc.reset();
    QTest::keyClicks(name, QStringLiteral("x"));
    EXPECT_EQ(course->Chapters[0]->Title, title);
}

namespace {

// The window's part, as far as the drill page asks for it.
class DrillHost : public IDrillPageHost {
public:
    // Holds one course, whose document DocumentOf returns; once doc is reset, DocumentOf returns
    // null.
    std::vector<std::unique_ptr<kv::TContents>> courses;
    std::unique_ptr<kv::CourseDocument> doc;
    kv::DrillEditContext context;
    QString keys = QStringLiteral("fj");
    // These fields record what the page passed to the host: the drill file it asked to open, and
    // the text typed in the edit area.
    QString openedFile, typed;

    const std::vector<std::unique_ptr<kv::TContents>> &ContList() const override { return courses; }
    kv::CourseDocument *DocumentOf(kv::TContents *course) override
    {
        return course == courses.front().get() ? doc.get() : nullptr;
    }
    kv::DrillEditContext DrillContext() const override { return context; }
    const QString &StudiedKeys() const override { return keys; }
    void ShowStatus(const QString &text) override { status = text; }
    void DrillShown(const kv::TEventLoader &) override { openedFile.clear(); }
    bool OpenDrillText(kv::TContents *, const QString &file) override
    {
        openedFile = file;
        return true;
    }
    void DrillTextEdited(const QString &text, bool) override { typed = text; }
    void UpdateSaveActions() override {}
    void AutoGenerateNewKeysClick() override {}
    void OfferDrillReview(const kv::TEventLoader *, const QString &) override {}
    // Records each question, runs duringQuestion while the question is still "open", and always
    // declines.
    bool OfferReviewUpdate(kv::TContents *, const QString &question) override
    {
        questions << question;
        if (duringQuestion)
            duringQuestion();
        return false;
    }
    // Runs the build callback at once, with a RunDrillEnvironment rooted at the course folder and
    // a generator that produces nothing.
    bool RunMakeEditable(
        const std::function<void(kv::IDrillEnvironment &, kv::IKeySequenceGenerator &)> &build) override
    {
        kv::RunDrillEnvironment env;
        env.crsPath = context.courseFolder;
        kv::NoKeySequenceGenerator none;
        build(env, none);
        return true;
    }

    QString status;
    QStringList questions;
    std::function<void()> duringQuestion;
};

QString ShownValue(QWidget *w)
{
    if (auto *r = qobject_cast<QRadioButton *>(w))
        return r->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    return Shown(w);
}

} // namespace

TEST_F(PageAloneTest, TheDrillPageEditsEachFamilyThroughTheDocumentAndFollowsUndo)
{
    // The five drills cover five families in the order the cases list them: word text, message,
    // new keys, bubbles and key intro.
    inst.Write(QStringLiteral("lessons/all.cnt"),
               {"$description=All Families", "$language=eng", "keyboard=qwerty.kbd", "begin chapter",
                " chapter name=1;Families", " durationpercent=100", " new keys=fj", " begin exercise", "   type=All",
                "   duration=1", "    EVENT=WORD2;3;FILE:alpha1.txt;ENTER;0;0;0;0;0;5;100;150;250;180;2",
                "    EVENT=MESSAGE;1;Read this first.;Welcome;;left", "    EVENT=NEWKEYS;1;FILE:alpha1.txt;SPACE;2;3",
                "    EVENT=BUBBLES;2;none", "    EVENT=KEYINTRO;1;NIL;newkeys;PRESS", " end exercise", "end chapter"});
    DrillHost host;
    int status = 99;
    host.courses.push_back(kv::TContents::CreateFromFile(inst.Path(QStringLiteral("lessons/all.cnt")), 0, -1, &status));
    ASSERT_EQ(status, 0);
    host.doc = std::make_unique<kv::CourseDocument>(*host.courses.front());
    host.context.installFolder = inst.Root();
    host.context.courseFolder = inst.Path(QStringLiteral("lessons"));
    host.context.materialBase = QStringLiteral("qwerty");
    kv::TContents &all = *host.courses.front();
    QUndoStack &stack = host.doc->UndoStack();

    DrillPage page(host);
    // DrillPage has its own show(drill), which hides QWidget::show, so the qualified call is
    // needed to make the widget visible.
    page.QWidget::show();
    auto *families = kvtest::Ctl<QStackedWidget>(page, "NotebookDrills");
    auto typeOver = [](const char *text) {
        return [text](QWidget *w) {
            qobject_cast<QLineEdit *>(w)->selectAll();
            QTest::keyClicks(w, QString::fromLatin1(text));
        };
    };
    struct Case {
        int drill;
        DrillFamily family;
        const char *control;
        std::function<void(QWidget *)> edit;
    };
    const Case cases[] = {
        {0, DrillTextEditor, "DrillDuration", typeOver("7")},
        {1, DrillMessage, "MessageTitle", [](QWidget *w) { QTest::keyClicks(w, QStringLiteral("abcde")); }},
        {2, DrillNewKeys, "newkeysRep1", typeOver("5")},
        {3, DrillAdvanced, "DrillDuration", typeOver("4")},
        {4, DrillIntro, "IntroSpace", [](QWidget *w) { qobject_cast<QRadioButton *>(w)->click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        // The context is set and the drill shown for each case, so the stacked widget's index must
        // equal the family value.
        kv::TEventLoader *drill = all.Chapters[0]->Exercises[0]->EventLoaders[size_t(c.drill)].get();
        const QString lineBefore = drill->WrittenLine();
        page.ShowContext(drill);
        page.show(drill);
        EXPECT_EQ(families->currentIndex(), int(c.family));
        // Showing writes nothing.
        EXPECT_EQ(drill->WrittenLine(), lineBefore);
        QWidget *box = kvtest::Ctl<QWidget>(page, c.control);
        const int steps = stack.count();
        const QString before = ShownValue(box);
        c.edit(box);
        EXPECT_EQ(stack.count(), steps + 1);
        const QString after = ShownValue(box), lineAfter = drill->WrittenLine();
        EXPECT_NE(after, before);
        EXPECT_NE(lineAfter, lineBefore);

        stack.undo();
        EXPECT_EQ(ShownValue(box), before);
        EXPECT_EQ(drill->WrittenLine(), lineBefore);
        stack.redo();
        EXPECT_EQ(ShownValue(box), after);
        EXPECT_EQ(drill->WrittenLine(), lineAfter);
    }

    // The text drill's file goes to the window, and what is typed there too.
    kv::TEventLoader *text = all.Chapters[0]->Exercises[0]->EventLoaders[0].get();
    page.show(text);
    // The page passes the drill's file name without its "FILE:" prefix.
    EXPECT_EQ(host.openedFile, QStringLiteral("alpha1.txt"));
    QTest::keyClicks(kvtest::Ctl<QPlainTextEdit>(page, "EditArea"), QStringLiteral("fj"));
    EXPECT_EQ(host.typed, QStringLiteral("fj"));
    EXPECT_EQ(dlg.Pending(), 0);
}

// The review question lets events run: the drill of the click is kept, and when it left its
// place or its course's document meanwhile nothing is written or changed.
TEST_F(PageAloneTest, MakeEditableKeepsTheDrillOfTheClick)
{
    // Drill 0 uses a WORDBUILDER generator, which asks the review question; drill 1 uses TOUCHING,
    // which does not.
    inst.Write(QStringLiteral("lessons/gen.cnt"),
               {"$description=Generated", "$language=eng", "keyboard=qwerty.kbd", "begin chapter",
                " chapter name=1;Generated", " durationpercent=100", " new keys=fj", " begin exercise", "   type=All",
                "   duration=1", "    EVENT=KEY2;2;WORDBUILDER:fj;SPACE;2;4", "    EVENT=KEY2;2;TOUCHING:fj;SPACE;2;4",
                " end exercise", "end chapter"});
    struct Case {
        const char *what;
        int drill;
        std::function<void(DrillHost &)> meanwhile;
        bool made;
    };
    // The two failing cases act from inside the review question: one deletes the clicked drill
    // through the document, the other destroys the document.
    const Case cases[] = {
        {"touch keys, no question", 1, nullptr, true},
        {"drill deleted", 0, [](DrillHost &h) { h.doc->Delete({0, 0, 0}); }, false},
        {"course closed", 0, [](DrillHost &h) { h.doc.reset(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DrillHost host;
        int status = 99;
        host.courses.push_back(kv::TContents::CreateFromFile(inst.Path(QStringLiteral("lessons/gen.cnt")), 0, -1, &status));
        ASSERT_EQ(status, 0);
        host.doc = std::make_unique<kv::CourseDocument>(*host.courses.front());
        host.context.installFolder = inst.Root();
        host.context.courseFolder = inst.Path(QStringLiteral("lessons"));
        host.context.courseId = QStringLiteral("gen");
        if (c.meanwhile)
            host.duringQuestion = [&] { c.meanwhile(host); };
        kv::TContents &gen = *host.courses.front();
        // Both drills' field 4 and the folder's file list are recorded, so it can be checked
        // afterwards that nothing was written or changed.
        const QStringList before = {gen.Chapters[0]->Exercises[0]->EventLoaders[0]->Field(4),
                                    gen.Chapters[0]->Exercises[0]->EventLoaders[1]->Field(4)};
        const QStringList files = QDir(inst.Path(QStringLiteral("lessons"))).entryList(QDir::Files);
        kv::TEventLoader *drill = gen.Chapters[0]->Exercises[0]->EventLoaders[size_t(c.drill)].get();
        DrillPage page(host);
        page.QWidget::show();
        page.show(drill);
        auto *button = kvtest::Ctl<QPushButton>(page, "MakeFile");
        ASSERT_TRUE(button->isEnabled());
        button->click();
        EXPECT_EQ(host.questions.size(), c.drill == 0 ? 1 : 0);
        if (c.made) {
            // The new file name starts with "gen", the host got it without the "file:" prefix, and
            // the status names the old generator.
            EXPECT_TRUE(drill->Field(4).startsWith(QStringLiteral("file:gen")));
            EXPECT_EQ(host.openedFile, drill->Field(4).mid(5));
            EXPECT_TRUE(host.status.contains(QStringLiteral("TOUCHING:fj")));
            continue;
        }
        // No file was added to the folder, and the status explains why.
        EXPECT_EQ(QDir(inst.Path(QStringLiteral("lessons"))).entryList(QDir::Files), files);
        EXPECT_EQ(host.status, QStringLiteral("The drill was closed meanwhile; nothing was changed."));
        // The drill of the click is not changed, nor is the one that took its place.
        for (const auto &d : gen.Chapters[0]->Exercises[0]->EventLoaders)
            EXPECT_TRUE(before.contains(d->Field(4))) << d->WrittenLine().toStdString();
        // The clicked drill object still holds its original field 4.
        EXPECT_EQ(drill->Field(4), before[c.drill]);
    }
}
