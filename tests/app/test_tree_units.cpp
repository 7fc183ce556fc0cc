// The pieces of the tree and the pages that need no window: images, minutes, the keyboard
// choice of the course page, goals, and the rescaling of lessons and exercises.
#include "Chapter.h"
#include "Contents.h"
#include "DetailPages.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Services.h"
#include "TreeBuilder.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::app;

TEST(TreeUnits, DrillImagesFollowTheTypeList)
{
    struct Case {
        const char *type;
        int image;
    } cases[] = {
        {"MESSAGE", 5},  {"HTMLMESSAGE", 4},  {"KEY2", 4},     {"WORD2", 4},     {"SENTENCE2", 5},  {"PARAGRAPH2", 8},
        {"TEXT2", 8},    {"EXAM2", 14},       {"CLOUDS", 14},  {"ABC", 10},      {"BUILDER", 10},   {"TEST", 12},
        {"KEYBROW", 12}, {"KEYBSENTENCE", 3}, {"EASYEXAM", 3}, {"FINALTEST", 3}, {"NOSUCHTYPE", 3}, {"message", 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TreeBuilder::DrillImage(QString::fromLatin1(c.type)), c.image) << c.type;
}

TEST(TreeUnits, MinutesWithHours)
{
    SetTextSource([](int n) { return n == 372 ? QStringLiteral(" min") : QString(); });
    const std::pair<int, const char *> cases[] = {{0, "0 min"},       {59, "59 min"},      {60, "1 h 0 min"},
                                                  {90, "1 h 30 min"}, {150, "2 h 30 min"}, {605, "10 h 5 min"}};
    for (const auto &[minutes, text] : cases)
        EXPECT_EQ(FormatMinutes(minutes), QString::fromLatin1(text)) << minutes;
    SetTextSource(nullptr);
}

TEST(TreeUnits, CoursePageKeyboardChoice)
{
    const QStringList defs{QStringLiteral("English (US)=qwerty.kbd;09;XX0"),
                           QStringLiteral("German (QWERTZ)=qwertz.kbd;07;XX0")};
    const int items = int(defs.size()) + 3; // "All keyboards", the layouts, "Numpad", manager's choice
    struct Case {
        const char *layout;
        int index;
        bool enabled;
        bool keepsFlag;
    } cases[] = {
        {"qwertz.kbd", 2, true, true},          {"QWERTY.KBD", 1, true, true},   {"policy", items - 1, false, true},
        {"numpad.kbd", items - 2, false, true}, {"dvorak.kbd", 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        TContents course(QStringLiteral("x.cnt"), 0, 35);
        course.vKeyboardLayout = QString::fromLatin1(c.layout);
        course.alternateKeyboards = true;
        const CoursePageData p = MakeCoursePage(course, defs, items);
        EXPECT_EQ(p.keyboardIndex, c.index);
        EXPECT_EQ(p.alternateEnabled, c.enabled);
        EXPECT_EQ(p.alternateChecked, c.keepsFlag);
        EXPECT_EQ(p.alternateDropped, !c.keepsFlag);
        // Showing the page leaves the course as it was read.
        EXPECT_TRUE(course.alternateKeyboards);
    }
}

TEST(TreeUnits, CoursePageLanguageShowsTheCoursesOwnCode)
{
    const QStringList names{QStringLiteral("English"), QStringLiteral("Deutsch")};
    const QStringList codes{QStringLiteral("ENG"), QStringLiteral("GER")};
    struct Case {
        const char *lang;
        QStringList items;
        int index;
    } cases[] = {
        {"eng", names, 0},
        {"GER", names, 1},
        {"fin", names + QStringList{QStringLiteral("FIN")}, 2},
        {"", names, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lang);
        TContents course(QStringLiteral("x.cnt"), 0, 35);
        course.lang = QString::fromLatin1(c.lang);
        const CoursePageData p = MakeCoursePage(course, {}, 3, names, codes);
        EXPECT_EQ(p.languageItems, c.items);
        EXPECT_EQ(p.languageIndex, c.index);
        EXPECT_EQ(course.lang, QString::fromLatin1(c.lang));
    }
}

TEST(TreeUnits, DrillMinutesShowShortDrills)
{
    const std::pair<int, const char *> cases[] = {
        {0, "(0 min.)"}, {1, "(<1 min.)"}, {40, "(<1 min.)"}, {59, "(<1 min.)"}, {60, "(1 min.)"}, {119, "(1 min.)"},
    };
    for (const auto &[seconds, text] : cases) {
        auto drill = TEventLoader::CreateFromString(QStringLiteral("EVENT=WORD2;1;x"));
        drill->VDuration = seconds;
        EXPECT_TRUE(TreeBuilder::DrillText(*drill).endsWith(QString::fromLatin1(text)))
            << seconds << " " << TreeBuilder::DrillText(*drill).toStdString();
    }
}

TEST(TreeUnits, CoursePageLessonTimeOfDynamicCourses)
{
    const std::pair<int, int> cases[] = {{0, 0}, {25, 1}, {35, 2}, {45, 3}, {60, 4}, {50, 0}, {-1, 0}};
    for (const auto &[minutes, index] : cases) {
        TContents course(QStringLiteral("x.cnt"), 0, 35);
        course.DefaultDuration = minutes;
        EXPECT_EQ(MakeCoursePage(course, {}, 3).timeIndex, index) << minutes;
    }
}

TEST(TreeUnits, DrillGoalsNeedFifteenFields)
{
    struct Case {
        const char *line;
        std::array<const char *, 5> goals; // GoalAccu, GoalSpmi, GoalSpme, goalspmax, goalkey
        int objective;
    } cases[] = {
        {"EVENT=KEY2;2;dk;SPACE;2;4;0;0;0;3;90;120;200", {"0", "0", "0", "0", "0"}, 0},
        {"EVENT=KEY2;2;dk;SPACE;2;4;0;0;0;3;90;120;200;150", {"3", "90", "120", "200", "150"}, 0},
        {"EVENT=KEY2;2;dk;SPACE;2;4;0;0;0;3;90;120;200;150;4", {"3", "90", "120", "200", "150"}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        auto drill = TEventLoader::CreateFromString(QString::fromLatin1(c.line));
        const DrillContext d = MakeDrillContext(*drill);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d.goals[size_t(i)], QString::fromLatin1(c.goals[size_t(i)])) << i;
        EXPECT_EQ(d.objective, c.objective);
    }
}

TEST(TreeUnits, NewKeyRowsOfTheActiveLayout)
{
    const QStringList lines{QStringLiteral("new keys=fj"), QStringLiteral("new keys_qwertz=ü"),
                            QStringLiteral("NEW KEYS_QWERTY=y"), QStringLiteral("new keys_azerty=é")};
    EXPECT_EQ(NewKeyRows(lines, QStringLiteral("qwerty")),
              (QStringList{QStringLiteral("fj"), QStringLiteral("y [qwerty layout only]")}));
}

namespace {

// A lesson of three exercises whose drills last 2, 3 and 0 minutes.
struct Branch {
    TContents course{QStringLiteral("x.cnt"), 0, 35};
    QTreeWidget tree;
    QTreeWidgetItem *courseNode = nullptr;

    Branch()
    {
        auto lesson = std::make_unique<TChapter>();
        lesson->VDuration = 40;
        lesson->Title = QStringLiteral("L");
        for (int minutes : {1, 1, 2}) {
            auto ex = std::make_unique<TExercise>();
            ex->ExerciseType = QStringLiteral("E");
            for (int d : {2, 3, 0}) {
                auto drill = TEventLoader::CreateFromString(QStringLiteral("EVENT=WORD2;1;x"));
                drill->VDuration = d * 60;
                drill->VDurationRatio = d;
                ex->AddEvent(std::move(drill));
            }
            ex->VDuration = minutes;
            lesson->AddExercise(std::move(ex));
        }
        course.AddChapter(std::move(lesson));
        courseNode = TreeBuilder::AddCourseBranch(&tree, &course);
    }
};

} // namespace

TEST(TreeUnits, RescalingALessonSharesItsMinutes)
{
    Branch b;
    QTreeWidgetItem *lessonNode = b.courseNode->child(0);
    TreeBuilder::RescaleLesson(lessonNode);
    const auto &exercises = b.course.Chapters[0]->Exercises;
    // 40 minutes over weights 1, 1 and 2.
    EXPECT_EQ(exercises[0]->VDuration, 10);
    EXPECT_EQ(exercises[1]->VDuration, 10);
    EXPECT_EQ(exercises[2]->VDuration, 20);
    EXPECT_EQ(exercises[2]->ExerciseNumber, 3);
    EXPECT_EQ(lessonNode->child(2)->text(0), QStringLiteral("1.3 E (20 min.)"));
}

TEST(TreeUnits, RescalingAnExerciseSharesItsMinutesAmongDrills)
{
    Branch b;
    QTreeWidgetItem *exNode = b.courseNode->child(0)->child(0);
    TExercise *ex = TreeBuilder::Exercise(exNode);
    ex->VDuration = 10;
    for (const auto &d : ex->EventLoaders) {
        d->VDuration = (d->VDurationRatio) * 60;
        d->EventNumber = 0;
    }
    TreeBuilder::RescaleExercise(exNode);
    // Whole minutes 2, 3 and 0 of 10 minutes: 4, 6 and 0.
    EXPECT_EQ(ex->EventLoaders[0]->VDuration, 240);
    EXPECT_EQ(ex->EventLoaders[1]->VDuration, 360);
    EXPECT_EQ(ex->EventLoaders[2]->VDuration, 0);
    EXPECT_EQ(ex->EventLoaders[2]->EventNumber, 3);
    EXPECT_EQ(exNode->child(1)->text(0), QStringLiteral("1.1.2 Word Drill (6 min.)"));
}

TEST(TreeUnits, RenumberingFollowsTreeOrder)
{
    Branch b;
    auto second = std::make_unique<TChapter>();
    second->Title = QStringLiteral("M");
    TChapter *m = b.course.AddChapter(std::move(second));
    auto *node = new QTreeWidgetItem;
    TreeBuilder::SetData(node, LevelLesson, m);
    b.courseNode->insertChild(0, node);
    TreeBuilder::RenumberCourse(b.courseNode);
    EXPECT_EQ(m->ChapterNumber, 1);
    EXPECT_EQ(b.course.Chapters[0]->ChapterNumber, 2);
    EXPECT_TRUE(node->text(0).contains(QStringLiteral("1 M (")));
}

TEST(TreeUnits, NodesFollowTheirObjectsAndTellTheView)
{
    Branch b;
    QTreeWidgetItem *exNode = b.courseNode->child(0)->child(0);
    TExercise *ex = TreeBuilder::Exercise(exNode);
    int changes = 0;
    QObject::connect(b.tree.model(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    // A title is shown as it stands, place holders included.
    ex->ExerciseType = QStringLiteral("50%2 %1 faster");
    TreeBuilder::FormatExerciseNode(exNode);
    EXPECT_EQ(exNode->text(0), QStringLiteral("1.1 50%2 %1 faster (1 min.)"));
    EXPECT_GT(changes, 0);
    // A node of another level is left alone.
    changes = 0;
    TreeBuilder::FormatDrillNode(exNode);
    EXPECT_EQ(changes, 0);
}
