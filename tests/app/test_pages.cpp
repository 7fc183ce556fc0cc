// The course tree and the detail pages, driven through the real window on the test
// installation: what each node shows and what each page says about its object.
#include "AppTestSupport.h"
#include "DrillPage.h"
#include "Chapter.h"
#include "Contents.h"
#include "CourseCatalogue.h"
#include "DetailPages.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Services.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using namespace kv::app;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Copies the text of every row, top to bottom, so a whole list can be checked with one QStringList
// comparison; an empty widget gives an empty list.
QStringList Items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Same as the list version but for combo box items, in their shown order; for CourseTime this
// yields the five time choices compared in CoursePage.
QStringList Items(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Each test gets its own installation, dialog expectations and editor. Members are built in
// declaration order, so inst and dlg exist before SetUp starts the editor on them, and destroyed
// in reverse, so form goes before dlg and inst.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // StartEditor opens the editor on the installation root; the ASSERT stops the test at once
        // if starting ended in a quit request, so no test runs on a half-started editor.
        form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        // The ASSERT guarantees course is non-null, which Node() relies on when it calls
        // course->child without checking.
        course = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
        ASSERT_NE(course, nullptr);
    }
    // Lesson i, exercise j, drill k of the Alpha course (from 0).
    kvtest::Node Node(int lesson, int exercise = -1, int drill = -1)
    {
        // Walks down by child index, stopping where an index is left at -1: Node(0) is lesson 1,
        // Node(0, 1) exercise 1.2, Node(0, 0, 1) drill 1.1.2, the word drill.
        kvtest::Node n = course->child(lesson);
        if (exercise >= 0)
            n = n->child(exercise);
        if (drill >= 0)
            n = n->child(drill);
        return n;
    }

    // A fresh test installation holding the Alpha course used throughout this file.
    TestInstall inst;
    ExpectDialogs dlg;
    // The editor window, owned by the fixture and released before dlg and inst.
    std::unique_ptr<TAppForm> form;
    // Tree node of the Alpha course, set in SetUp and the root for every Node() call.
    kvtest::Node course;
};

} // namespace

TEST_F(PagesTest, TreeTextsImagesAndInactiveDrills)
{
    // The minutes in the node texts add up: drills of 1.1 give 7 + 21 + 0 + 7 = 35, exercises 35 +
    // 35 give lesson 1 its 70, and lessons 70 + 80 give the course total of 150 checked on the
    // course page.
    EXPECT_EQ(course->childCount(), 2);
    EXPECT_EQ(course->data(0, RoleImage).toInt(), 13);
    EXPECT_EQ(Node(0)->text(0), QStringLiteral("Lesson 1 Home keys (70 min.)"));
    EXPECT_EQ(Node(1)->text(0), QStringLiteral("Lesson 2 More keys (80 min.)"));
    EXPECT_EQ(Node(0, 1)->text(0), QStringLiteral("1.2 D and K (35 min.)"));
    EXPECT_EQ(Node(0)->data(0, RoleImage).toInt(), 1);
    EXPECT_EQ(Node(0, 0)->data(0, RoleImage).toInt(), 2);

    // One row per drill of exercise 1.1: its index in the exercise, the node text, the image and
    // whether it is shown as inactive.
    struct DrillCase {
        int index;
        const char *text;
        int image;
        bool inactive;
    } drills[] = {
        {0, "1.1.1 Key Introduction (7 min.)", 4, false},
        {1, "1.1.2 Word Drill (21 min.)", 4, false},
        // Not active with a QWERTY layout: field 3 is still a weight, so no minutes.
        {2, "1.1.3 Text Drill (Cross-platform) (0 min.)", 3, true},
        {3, "1.1.4 Drill FANCYGAME (7 min.)", 3, false},
    };
    // SCOPED_TRACE puts the drill text into any failure message, so a failing row of the table can
    // be told apart.
    for (const DrillCase &d : drills) {
        SCOPED_TRACE(d.text);
        kvtest::Node n = Node(0, 0, d.index);
        EXPECT_EQ(n->text(0), QString::fromLatin1(d.text));
        EXPECT_EQ(n->data(0, RoleImage).toInt(), d.image);
        // Inactive drills get a state image and the inactive foreground colour; active ones have
        // no state image, shown as 0.
        EXPECT_EQ(n->data(0, RoleStateImage).toInt(), d.inactive ? 5 : 0);
        EXPECT_EQ(n->foreground(0).color() == kInactiveDrillColor, d.inactive);
    }
    // The exercise counts its one inactive drill, matching the single inactive row above and the
    // "1 of 4" note on the exercise page.
    EXPECT_EQ(TreeBuilder::Exercise(Node(0, 0))->nonactiveevents, 1);
}

TEST_F(PagesTest, CoursePage)
{
    // Selecting the course node fills the contents page and switches the notebook to it.
    form->SelectNode(course);
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(PageContents));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "CourseShortName")->text(), QStringLiteral("Alpha Course"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "CourseDescription")->text(), QStringLiteral("A small course for the editor tests."));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "ContentsNewKeysLoop")->text(), QStringLiteral("2"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "ContentsWordDrillLoop")->text(), QStringLiteral("3"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "ContentsWordDrillMax")->text(), QStringLiteral("4"));
    // The lesson count agrees with the two children of the course node checked in the first test.
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "CourseInfo1")->text(), QStringLiteral("  Amount of Lessons: 2"));
    // 150 minutes: hours, " h ", minutes and text 372.
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "TotalDuration")->text(), QStringLiteral("  Total Duration: 2 h 30 min. (Dynamic)"));
    // The review database is shown under the file name's base name: alpha.cnt gives alpha.
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "CourseInfo2")->text(), QStringLiteral("  Course file name: alpha.cnt"));
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "CourseInfo3")->text(), QStringLiteral("  Review Database: alpha"));
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "ContentsLanguageCombo")->currentText(), QStringLiteral("English"));
    // The first choice is "no time limit", so current index 2 is "35 min.", the figure the lesson
    // page quotes in its duration label.
    EXPECT_EQ(Items(kvtest::Ctl<QComboBox>(*form, "CourseTime")),
              (QStringList{QStringLiteral("no time limit"), QStringLiteral("25 min."), QStringLiteral("35 min."),
                           QStringLiteral("45 min."), QStringLiteral("60 min.")}));
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "CourseTime")->currentIndex(), 2);
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "ContentsKeyboardCombo")->currentText(), QStringLiteral("English (US, QWERTY)"));
    // The keyboard box starts with an entry for all keyboards, while the course's own layout is
    // the one selected.
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "ContentsKeyboardCombo")->itemText(0), QStringLiteral("All keyboards"));
    // Enabled for this QWERTY course; the Dvorak test below expects it disabled.
    EXPECT_TRUE(kvtest::Ctl<QCheckBox>(*form, "AlternateKeyboards")->isEnabled());
    // The preview button is off while a course node is selected.
    EXPECT_FALSE(kvtest::Act(*form, "TestDriveBtn")->isEnabled());
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "DebugLabel")->text(),
              QStringLiteral("Choose one of the lessons to edit the study material."));
    // No trailing asterisk, since nothing is unsaved yet; the next test checks the marked form.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kestrova Course Editor: Alpha Course"));
    // The texts of the new-item actions follow the kind of node selected; the lesson and drill
    // pages expect other texts for the same actions.
    EXPECT_EQ(kvtest::Act(*form, "PopNew1")->text(), QStringLiteral("Create New Course"));
    EXPECT_EQ(kvtest::Act(*form, "FileNew2")->text(), QStringLiteral("New Lesson"));
}

TEST_F(PagesTest, TitleMarksUnsavedChangesOfTheSelectedCourse)
{
    // Marks the first course in ContList unsaved; the title expected below shows this is the Alpha
    // course.
    form->DocumentOf(form->ContList().front().get())->SetUnsaved();
    // An exercise node is selected, so the asterisk follows the course of whatever node is
    // current, not only the course node itself.
    form->SelectNode(Node(1, 0));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kestrova Course Editor: Alpha Course*"));
    // The stored application title stays without the asterisk, which is added only to the window
    // title.
    EXPECT_EQ(form->Session()->ApplicationTitle, QStringLiteral("Kestrova Course Editor: Alpha Course"));
    form->DocumentOf(form->ContList().front().get())->SetSaved();
    // After SetSaved, selecting a node refreshes the title and the mark is gone.
    form->SelectNode(Node(1));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kestrova Course Editor: Alpha Course"));
}

TEST_F(PagesTest, LessonPage)
{
    form->SelectNode(Node(0));
    // A lesson node shows the chapter page.
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(PageChapter));
    // Lessons move as exercises do.
    EXPECT_TRUE(kvtest::Act(*form, "ArrowUp")->isVisible());
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "LessonName")->text(), QStringLiteral("Home keys"));
    // The lesson's 70 minutes can be edited in this dynamic course; the label quotes the 35 min.
    // chosen in CourseTime.
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "LessonDuration")->text(), QStringLiteral("70"));
    EXPECT_TRUE(kvtest::Ctl<QLineEdit>(*form, "LessonDuration")->isEnabled());
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "LessonDurationLabel")->text(), QStringLiteral("minutes of 35 min."));
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "LessonInfo1")->text(), QStringLiteral("Amount of Exercises: 2"));
    // One entry per exercise, in order: fj of exercise 1.1, then dk of exercise 1.2.
    EXPECT_EQ(Items(kvtest::Ctl<QListWidget>(*form, "LessonNewKeyList")), (QStringList{QStringLiteral("fj"), QStringLiteral("dk")}));
    EXPECT_EQ(kvtest::Act(*form, "PopNew1")->text(), QStringLiteral("Insert New Lesson"));
    EXPECT_EQ(kvtest::Act(*form, "FileNew2")->text(), QStringLiteral("New Exercise"));
    // Selection also updates the form's current state: the lesson pointer is the first Chapter
    // object of the first course, not only the widgets.
    EXPECT_EQ(form->Current().lesson, form->ContList().front()->Chapters[0].get());
}

TEST_F(PagesTest, ExercisePagesAndTheirKeys)
{
    form->SelectNode(Node(0, 0));
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(PageExercise));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "ExerciseName")->text(), QStringLiteral("F and J"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "ExerciseNotes")->text(), QStringLiteral("Start slowly."));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "ExerciseDuration")->text(), QStringLiteral("35"));
    // The label quotes the lesson's 70 minutes, of which this exercise takes 35.
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "ExerciseDurationLabel")->text(), QStringLiteral("minutes of lesson duration 70 min."));
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "ExerciseInfo1")->text(), QStringLiteral("Amount of drills in this exercise: 4"));
    // "1 of 4" comes from the one inactive drill, 1.1.3, counted in nonactiveevents.
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "ExcInfo2")->text(), QStringLiteral("Note: 1 of 4 drills are not active for current QWERTY layout"));
    EXPECT_EQ(Items(kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")), QStringList{QStringLiteral("fj")});
    // NewKeys returns only this exercise's keys, fj, while the list widget may add inherited ones.
    EXPECT_EQ(form->NewKeys(), QStringLiteral("fj"));
    EXPECT_TRUE(kvtest::Act(*form, "ArrowUp")->isVisible());
    EXPECT_TRUE(kvtest::Act(*form, "ArrowDown")->isVisible());
    EXPECT_EQ(kvtest::Act(*form, "PopNew2")->text(), QStringLiteral("Add New Drill"));

    form->SelectNode(Node(0, 1));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "ExerciseName")->text(), QStringLiteral("D and K"));
    // With no inactive drill the note changes to the all-supported text.
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "ExcInfo2")->text(), QStringLiteral("All drills are supported by the current QWERTY keyboard layout"));
    // The keys of exercise 1 come again in exercise 2, marked as inherited.
    EXPECT_EQ(Items(kvtest::Ctl<QListWidget>(*form, "ExcNewKeysList")), (QStringList{QStringLiteral("fj [Inherited]"), QStringLiteral("dk")}));
    // NewKeys stays at this exercise's own dk, while StudiedKeys holds the keys of earlier
    // exercises too, f and j included.
    EXPECT_EQ(form->NewKeys(), QStringLiteral("dk"));
    for (QChar k : QStringLiteral("fjdk"))
        EXPECT_TRUE(form->StudiedKeys().contains(k)) << form->StudiedKeys().toStdString();
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "NewKeysLabel")->text(), QStringLiteral("dk"));
}

TEST_F(PagesTest, DrillPageShowsTheDrill)
{
    // Drill 1.1.2, the word drill, fills the event page.
    form->SelectNode(Node(0, 0, 1));
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "Notebook1")->currentIndex(), int(PageEvent));
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "DrillType")->currentText(), QStringLiteral("Word Drill"));
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "DrillLayout")->currentText(), QStringLiteral("<Always>"));
    // The label names the exercise's 35 minutes, of which this drill takes 21.
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "DrillDuration")->text(), QStringLiteral("21"));
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "DrillDurationLabel")->text(), QStringLiteral("minutes of exercise duration 35 min."));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "GoalAccu")->text(), QStringLiteral("5"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "GoalSpmi")->text(), QStringLiteral("100"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "GoalSpme")->text(), QStringLiteral("150"));
    // goalspmax and goalkey are written in lower case, unlike the other goal boxes; the names must
    // match exactly for the lookup.
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "goalspmax")->text(), QStringLiteral("250"));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "goalkey")->text(), QStringLiteral("180"));
    // Index 2 is the speed objective, checked both by index and by its text.
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "objectCombo")->currentIndex(), 2);
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "objectCombo")->currentText(), QStringLiteral("Focus on speed"));
    EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "NewKeysLabel")->text(), QStringLiteral("fj"));
    // A word drill shows the text editor page, filled from the drill's text file.
    EXPECT_EQ(kvtest::Ctl<QStackedWidget>(*form, "NotebookDrills")->currentIndex(), int(DrillTextEditor));
    EXPECT_EQ(kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->toPlainText(), QStringLiteral("fjf jfj ffj jjf"));
    EXPECT_EQ(form->DrillTextName(), QStringLiteral("alpha1.txt"));
    // The type box shows the readable name "Word Drill" while ShownDrillType gives the keyword
    // WORD2.
    EXPECT_EQ(form->ShownDrillType(), QStringLiteral("WORD2"));
    EXPECT_EQ(kvtest::Act(*form, "PopNew1")->text(), QStringLiteral("Insert New Drill"));
    EXPECT_EQ(kvtest::Act(*form, "FileNew2")->text(), QStringLiteral("New Drill to end"));

    // A line of 13 fields has no goals; an unknown type cannot be edited.
    form->SelectNode(Node(0, 1, 0));
    // Drill 1.2.1 has the short line, so each of the five goal boxes reads 0 and the objective box
    // falls back to index 0.
    for (QLineEdit *box : {kvtest::Ctl<QLineEdit>(*form, "GoalAccu"), kvtest::Ctl<QLineEdit>(*form, "GoalSpmi"), kvtest::Ctl<QLineEdit>(*form, "GoalSpme"), kvtest::Ctl<QLineEdit>(*form, "goalkey"), kvtest::Ctl<QLineEdit>(*form, "goalspmax")})
        EXPECT_EQ(box->text(), QStringLiteral("0"));
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "objectCombo")->currentIndex(), 0);
    // Drill 1.1.4 has a type the type box does not know, so no item is selected (-1) and the
    // advanced info gives the cannot-edit message instead.
    form->SelectNode(Node(0, 0, 3));
    EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "DrillType")->currentIndex(), -1);
    EXPECT_TRUE(kvtest::Ctl<QPlainTextEdit>(*form, "AdvancedInfo")->toPlainText().startsWith(
        QStringLiteral("This drill type cannot be edited by this KVEditor version!")));
}

TEST_F(PagesTest, ExpandingANodeSelectsIt)
{
    form->SelectNode(course);
    // Only expanding lesson 2 in the tree view, with no SelectNode call, makes it current and
    // fills the lesson page with its name.
    kvtest::Tree(*form)->expand(Node(1));
    EXPECT_EQ(kvtest::Current(*form), Node(1));
    EXPECT_EQ(kvtest::Ctl<QLineEdit>(*form, "LessonName")->text(), QStringLiteral("More keys"));
}

TEST_F(PagesTest, AdvancedGoalsMenuTogglesThePanel)
{
    // The goal panel starts hidden; each trigger of the menu action toggles both the panel and the
    // action's checked state.
    EXPECT_TRUE(kvtest::Ctl<QGroupBox>(*form, "GoalPanel")->isHidden());
    kvtest::Act(*form, "AdvancedGoals1")->trigger();
    EXPECT_FALSE(kvtest::Ctl<QGroupBox>(*form, "GoalPanel")->isHidden());
    EXPECT_TRUE(kvtest::Act(*form, "AdvancedGoals1")->isChecked());
    kvtest::Act(*form, "AdvancedGoals1")->trigger();
    EXPECT_TRUE(kvtest::Ctl<QGroupBox>(*form, "GoalPanel")->isHidden());
}

TEST(Pages, KeysComeFromTheSelectedExercisesCourse)
{
    // beta.cnt is read after alpha.cnt, so the profile ends up with beta's key levels.
    TestInstall inst;
    // A second course named Beta is written next to alpha.cnt before the editor starts.
    inst.WriteCourse(QStringLiteral("beta.cnt"), QStringLiteral("Beta"));
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kvtest::Node alpha = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
    kvtest::Node beta = kvtest::CourseNode(*form, QStringLiteral("Beta"));
    ASSERT_TRUE(alpha && beta);

    // Two rounds show that the keys are taken anew on every switch between the courses, not only
    // on the first selection of each.
    for (int round = 0; round < 2; ++round) {
        // Exercise 1.2 of Alpha: its own keys are dk and the studied keys hold Alpha's f but not
        // q.
        form->SelectNode(alpha->child(0)->child(1));
        EXPECT_EQ(form->NewKeys(), QStringLiteral("dk"));
        EXPECT_FALSE(form->StudiedKeys().contains(u'q')) << form->StudiedKeys().toStdString();
        EXPECT_TRUE(form->StudiedKeys().contains(u'f'));
        // Exercise 1.2 of Beta gives zx, and Alpha's f no longer appears among the studied keys.
        form->SelectNode(beta->child(0)->child(1));
        EXPECT_EQ(form->NewKeys(), QStringLiteral("zx"));
        EXPECT_FALSE(form->StudiedKeys().contains(u'f')) << form->StudiedKeys().toStdString();
    }
}

TEST(Pages, StaticCourseLessonTimeChoices)
{
    // extra holds lines added to the course file; items and index are the expected CourseTime
    // contents and current index.
    struct Case {
        const char *name;
        QStringList extra;
        QStringList items;
        int index;
    } cases[] = {
        {"without lessondurations", {QStringLiteral("durationsystem=static")}, {}, -1},
        {"with lessondurations",
         {QStringLiteral("durationsystem=static"), QStringLiteral("lessondurations=20,30,40"),
          QStringLiteral("defaultduration=1")},
         {QStringLiteral("20 min."), QStringLiteral("30 min."), QStringLiteral("40 min.")},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own installation, so the two course files never meet.
        TestInstall inst;
        inst.WriteCourse(QStringLiteral("static.cnt"), QStringLiteral("Static"), QString(), c.extra);
        ExpectDialogs dlg;
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        kvtest::Node node = kvtest::CourseNode(*form, QStringLiteral("Static"));
        ASSERT_NE(node, nullptr);
        form->SelectNode(node);
        EXPECT_EQ(Items(kvtest::Ctl<QComboBox>(*form, "CourseTime")), c.items);
        EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "CourseTime")->currentIndex(), c.index);
        // The total duration ends in " (Static)" here where the Alpha course shows " (Dynamic)".
        EXPECT_TRUE(kvtest::Ctl<QLabel>(*form, "TotalDuration")->text().endsWith(QStringLiteral(" (Static)")));
        form->SelectNode(node->child(0));
        // In a static course the lesson duration cannot be edited, and its label drops the "of N
        // min." part.
        EXPECT_FALSE(kvtest::Ctl<QLineEdit>(*form, "LessonDuration")->isEnabled());
        EXPECT_EQ(kvtest::Ctl<QLabel>(*form, "LessonDurationLabel")->text(), QStringLiteral("minutes"));
    }
}

TEST(Pages, PreviewCopyIsReadOncePerCourse)
{
    TestInstall inst;
    inst.WriteCourse(QStringLiteral("beta.cnt"), QStringLiteral("Beta"));
    const QString alphaFile = inst.Path(QStringLiteral("lessons/alpha.cnt"));
    const QString betaFile = inst.Path(QStringLiteral("lessons/beta.cnt"));
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    // Read by the catalogue only; the preview copy of the course shown is read when asked for.
    EXPECT_EQ(CourseCatalogue::ReadsOf(alphaFile), 1);
    EXPECT_EQ(CourseCatalogue::ReadsOf(betaFile), 1);
    kvtest::Node alpha = kvtest::CourseNode(*form, QStringLiteral("Alpha Course"));
    kvtest::Node beta = kvtest::CourseNode(*form, QStringLiteral("Beta"));
    // Asking for the preview course reads alpha.cnt a second time and gives an object apart from
    // the course in ContList.
    ASSERT_NE(form->PreviewCourse(), nullptr);
    EXPECT_NE(form->PreviewCourse(), form->ContList().front().get());
    EXPECT_EQ(CourseCatalogue::ReadsOf(alphaFile), 2);
    EXPECT_EQ(form->PreviewCourseFile(), QStringLiteral("alpha.cnt"));

    // Each step selects a node and gives the read counts and preview file expected afterwards.
    // Nodes inside the same course keep the counts; moving to Beta reads beta.cnt once, and going
    // back to an Alpha lesson raises alpha's count from 2 to 3, so only the copy of the course
    // last shown is kept.
    struct Step {
        kvtest::Node node;
        int alphaReads, betaReads;
        const char *previewFile;
    } steps[] = {
        {alpha, 2, 1, "alpha.cnt"},           {alpha->child(1), 2, 1, "alpha.cnt"},
        {alpha->child(0)->child(0), 2, 1, "alpha.cnt"}, {beta, 2, 2, "beta.cnt"},
        {beta->child(0), 2, 2, "beta.cnt"},   {alpha->child(0), 3, 2, "alpha.cnt"},
    };
    for (const Step &st : steps) {
        // The node's text names the failing step in the trace.
        SCOPED_TRACE(st.node->text(0).toStdString());
        form->SelectNode(st.node);
        ASSERT_NE(form->PreviewCourse(), nullptr);
        EXPECT_EQ(CourseCatalogue::ReadsOf(alphaFile), st.alphaReads);
        EXPECT_EQ(CourseCatalogue::ReadsOf(betaFile), st.betaReads);
        EXPECT_EQ(form->PreviewCourseFile(), QString::fromLatin1(st.previewFile));
    }
}

TEST(Pages, LanguageBoxShowsTheCoursesCode)
{
    TestInstall inst;
    // Finnish gets the code fin, German GER, and the third course no code at all.
    inst.WriteCourse(QStringLiteral("finnish.cnt"), QStringLiteral("Suomi"), QStringLiteral("fin"));
    inst.WriteCourse(QStringLiteral("german.cnt"), QStringLiteral("Deutsch"), QStringLiteral("GER"));
    inst.WriteCourse(QStringLiteral("nolang.cnt"), QStringLiteral("No Language"));
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    // For each course: the text expected in the language box and the number of items it then
    // holds.
    struct Case {
        const char *course;
        const char *shown;
        int count;
    } cases[] = {
        {"Suomi", "FIN", 3}, {"Alpha Course", "English", 2}, {"No Language", "", 2}, {"Deutsch", "Deutsch", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.course);
        kvtest::Node node = kvtest::CourseNode(*form, QString::fromLatin1(c.course));
        ASSERT_NE(node, nullptr);
        form->SelectNode(node);
        EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "ContentsLanguageCombo")->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(kvtest::Ctl<QComboBox>(*form, "ContentsLanguageCombo")->count(), c.count);
    }
}

TEST(Pages, ShowingACourseNeverChangesIt)
{
    // A layout that no definition of the installation names.
    TestInstall inst;
    // The course names a layout file the installation does not contain and asks for alternate
    // keyboards.
    inst.WriteCourse(QStringLiteral("dvorak.cnt"), QStringLiteral("Dvorak"), QString(),
                     {QStringLiteral("keyboard=dvorak.kbd"), QStringLiteral("alternatekeyboards=1")});
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kvtest::Node node = kvtest::CourseNode(*form, QStringLiteral("Dvorak"));
    ASSERT_NE(node, nullptr);
    // The course object behind the node, saved before and after the walk so the two files can be
    // compared.
    kv::TContents *course = TreeBuilder::Course(node);
    // The editor writes only inside its installation.
    const QString before = inst.Path(QStringLiteral("before.cnt"));
    const QString after = inst.Path(QStringLiteral("after.cnt"));
    // SaveToFile gives 0 on success; the course is saved before any of its pages has been shown.
    ASSERT_EQ(course->SaveToFile(before), 0);

    // std::function lets the lambda call itself through the captured reference, selecting every
    // node depth first so each page is filled once.
    std::function<void(kvtest::Node )> visit = [&](kvtest::Node n) {
        form->SelectNode(n);
        for (int i = 0; i < n->childCount(); ++i)
            visit(n->child(i));
    };
    visit(node);
    // Back on the course node, so the course page holds this course's values.
    form->SelectNode(node);
    // The box shows unchecked and disabled, yet the course still has alternateKeyboards set:
    // showing the page does not write the widget back.
    EXPECT_FALSE(kvtest::Ctl<QCheckBox>(*form, "AlternateKeyboards")->isChecked());
    EXPECT_FALSE(kvtest::Ctl<QCheckBox>(*form, "AlternateKeyboards")->isEnabled());
    EXPECT_TRUE(course->alternateKeyboards);
    EXPECT_FALSE(course->EditorChanges);
    ASSERT_EQ(course->SaveToFile(after), 0);
    // Splits the saved file at CRLF and drops every line containing "Created by", so only the
    // remaining lines are compared.
    auto withoutStamp = [](const QString &path) {
        QStringList lines = QString::fromUtf8(kvtest::ReadBytes(path)).split(QStringLiteral("\r\n"));
        lines.removeIf([](const QString &l) { return l.contains(QStringLiteral("Created by")); });
        return lines;
    };
    EXPECT_EQ(withoutStamp(after), withoutStamp(before));
}
