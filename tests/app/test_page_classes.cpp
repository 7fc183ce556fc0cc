// The course, lesson and exercise pages on their own, over a document and no window: what the
// author changes in a box is one undoable step of the document, and the page follows the
// document's undo and redo by itself. Showing a page changes nothing.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Contents.h"
#include "CourseDocument.h"
#include "CourseEnv.h"
#include "CoursePage.h"
#include "Exercise.h"
#include "ExercisePage.h"
#include "LessonPage.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>
#include <functional>

using namespace kv::app;

namespace {

class PageAloneTest : public ::testing::Test {
protected:
    PageAloneTest()
    {
        env.hasUser = true;
        env.hasKeyData = true;
        env.materialBase = QStringLiteral("qwerty");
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
    coursePage.show(*doc);
    lessonPage.show(*doc, {0}, QStringLiteral("qwerty"));
    exercisePage.show(*doc, {0, 1}, QStringLiteral("qwerty"));
    QUndoStack &stack = doc->UndoStack();
    ASSERT_EQ(stack.count(), 0);

    auto typeFive = [](QWidget *w) { QTest::keyClicks(w, QStringLiteral("abcde")); };
    auto number = [](const char *n) {
        return [n](QWidget *w) {
            qobject_cast<QLineEdit *>(w)->selectAll();
            QTest::keyClicks(w, QString::fromLatin1(n));
        };
    };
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
        EXPECT_EQ(stack.count(), steps + 1);
        const QString after = Shown(box), modelAfter = c.model();
        EXPECT_NE(after, before);
        EXPECT_NE(modelAfter, modelBefore);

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
    LessonPage page;
    page.show(*doc, {0}, QString());
    QLineEdit *name = kvtest::Ctl<QLineEdit>(page, "LessonName");
    const QString title = course->Chapters[0]->Title;
    doc.reset();
    QTest::keyClicks(name, QStringLiteral("x"));
    EXPECT_EQ(course->Chapters[0]->Title, title);
}
