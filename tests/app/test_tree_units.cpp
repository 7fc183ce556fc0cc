// The pieces of the tree and the pages that need no window: images, minutes, the keyboard
// choice of the course page and goals.
#include "Chapter.h"
#include "Contents.h"
#include "DetailPages.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Services.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::app;

// Each drill type must map to its image index. Types outside the list, such as NOSUCHTYPE, get 3,
// the same as KEYBSENTENCE, EASYEXAM and FINALTEST. The lowercase "message" gets 5 like "MESSAGE",
// so the lookup ignores case.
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
    // The type name is streamed after the check so that a failure names its case.
    for (const Case &c : cases)
        EXPECT_EQ(TreeBuilder::DrillImage(QString::fromLatin1(c.type)), c.image) << c.type;
}

TEST(TreeUnits, MinutesWithHours)
{
    // The text source answers only id 372, with " min", so the expected strings do not depend on
    // any other text source. Up to 59 no hours part is written. 605 gives "10 h 5 min", which
    // shows the minutes are not padded to two digits.
    SetTextSource([](int n) { return n == 372 ? QStringLiteral(" min") : QString(); });
    const std::pair<int, const char *> cases[] = {{0, "0 min"},       {59, "59 min"},      {60, "1 h 0 min"},
                                                  {90, "1 h 30 min"}, {150, "2 h 30 min"}, {605, "10 h 5 min"}};
    for (const auto &[minutes, text] : cases)
        EXPECT_EQ(FormatMinutes(minutes), QString::fromLatin1(text)) << minutes;
    // Setting the source back to nullptr undoes the replacement, so later tests do not see it.
    SetTextSource(nullptr);
}

TEST(TreeUnits, CoursePageKeyboardChoice)
{
    const QStringList defs{QStringLiteral("English (US)=qwerty.kbd;09;XX0"),
                           QStringLiteral("German (QWERTZ)=qwertz.kbd;07;XX0")};
    // With two definitions items is 5: 0 is all keyboards, 1 and 2 are the layouts, 3 is numpad
    // and 4 is the manager's choice.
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
        // A fresh course is built on each pass, so whatever one case leaves behind cannot reach
        // the next.
        TContents course(QStringLiteral("x.cnt"), 0, 35);
        course.vKeyboardLayout = QString::fromLatin1(c.layout);
        course.alternateKeyboards = true;
        // The last two indices are counted back from items, so the caller's combo size decides
        // where numpad and the manager's choice land.
        const CoursePageData p = MakeCoursePage(course, defs, items);
        EXPECT_EQ(p.keyboardIndex, c.index);
        EXPECT_EQ(p.alternateEnabled, c.enabled);
        EXPECT_EQ(p.alternateChecked, c.keepsFlag);
        EXPECT_EQ(p.alternateDropped, !c.keepsFlag);
        // Showing the page leaves the course as it was read.
        EXPECT_TRUE(course.alternateKeyboards);
    }
}

// Names and codes are parallel lists, and the course code is matched without regard to case ("eng"
// finds ENG at 0). A code absent from the list is appended in upper case as a new item ("fin"
// becomes FIN at 2). An empty code selects nothing (-1) and appends nothing.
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
        // No keyboard definitions are given and the size is 3, so only the language fields matter
        // here.
        const CoursePageData p = MakeCoursePage(course, {}, 3, names, codes);
        EXPECT_EQ(p.languageItems, c.items);
        EXPECT_EQ(p.languageIndex, c.index);
        EXPECT_EQ(course.lang, QString::fromLatin1(c.lang));
    }
}

// Seconds are shown as whole minutes, cut down rather than rounded, so 119 gives "(1 min.)". Any
// value from 1 to 59 reads "<1", while exactly 0 stays "(0 min.)".
TEST(TreeUnits, DrillMinutesShowShortDrills)
{
    const std::pair<int, const char *> cases[] = {
        {0, "(0 min.)"}, {1, "(<1 min.)"}, {40, "(<1 min.)"}, {59, "(<1 min.)"}, {60, "(1 min.)"}, {119, "(1 min.)"},
    };
    for (const auto &[seconds, text] : cases) {
        // Each pass parses a fresh WORD2 drill, and only its duration is then changed.
        auto drill = TEventLoader::CreateFromString(QStringLiteral("EVENT=WORD2;1;x"));
        drill->VDuration = seconds;
        EXPECT_TRUE(TreeBuilder::DrillText(*drill).endsWith(QString::fromLatin1(text)))
            << seconds << " " << TreeBuilder::DrillText(*drill).toStdString();
    }
}

TEST(TreeUnits, CoursePageLessonTimeOfDynamicCourses)
{
    // Lesson lengths of 0, 25, 35, 45 and 60 minutes map to indices 0 to 4. Lengths outside that
    // set, such as 50 or -1, fall back to index 0.
    const std::pair<int, int> cases[] = {{0, 0}, {25, 1}, {35, 2}, {45, 3}, {60, 4}, {50, 0}, {-1, 0}};
    for (const auto &[minutes, index] : cases) {
        TContents course(QStringLiteral("x.cnt"), 0, 35);
        course.DefaultDuration = minutes;
        EXPECT_EQ(MakeCoursePage(course, {}, 3).timeIndex, index) << minutes;
    }
}

// The values after "=" are counted. With thirteen of them every goal reads "0". A fourteenth (150)
// fills all five goals from the tenth to the fourteenth value, giving 3, 90, 120, 200 and 150.
// Only a fifteenth (4) sets the objective.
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
        // The goals are kept as strings, so they are compared as text.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d.goals[size_t(i)], QString::fromLatin1(c.goals[size_t(i)])) << i;
        EXPECT_EQ(d.objective, c.objective);
    }
}

TEST(TreeUnits, NewKeyRowsOfTheActiveLayout)
{
    const QStringList lines{QStringLiteral("new keys=fj"), QStringLiteral("new keys_qwertz=ü"),
                            QStringLiteral("NEW KEYS_QWERTY=y"), QStringLiteral("new keys_azerty=é")};
    // The plain "new keys" line always counts. A line with a layout suffix counts only for the
    // active layout, matched without regard to case, and it is tagged " [qwerty layout only]". The
    // qwertz and azerty lines are dropped.
    EXPECT_EQ(NewKeyRows(lines, QStringLiteral("qwerty")),
              (QStringList{QStringLiteral("fj"), QStringLiteral("y [qwerty layout only]")}));
}
