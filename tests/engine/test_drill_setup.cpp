// Creating a drill without a window: parameters, goal references, goals, durations, texts.
#include "Chapter.h"
#include "Contents.h"
#include "DrillParams.h"
#include "DrillText.h"
#include "EngineTestSupport.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "GoalProgress.h"
#include "KeyDataExt.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

// Fields split on ';' with empty ones dropped (";;"); the first field splits at its first '=' with
// the '=' kept on the type, and later '=' are left alone, so "EVENT;=TEXT" gives the same list.
TEST(DrillParams, ParamListPutsTheTypeInItsOwnParameter)
{
    const struct {
        const char *line;
        QStringList params;
    } cases[] = {
        {"EVENT=TEXT;180;FILE:a.txt", {"EVENT", "=TEXT", "180", "FILE:a.txt"}},
        {"EVENT_QWERTY=KEY2;60;asdf;;x", {"EVENT_QWERTY", "=KEY2", "60", "asdf", "x"}},
        {"EVENT;=TEXT;60", {"EVENT", "=TEXT", "60"}},
        {"EVENT=TEXT;60;a=b", {"EVENT", "=TEXT", "60", "a=b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildParamList(c.line), c.params) << c.line;
}

namespace {

// Lesson 2, exercise 3 holds drills with goals; the last one whose parameter 11 is not "0" wins.
std::unique_ptr<TContents> GoalCourse()
{
    auto course = std::make_unique<TContents>(QStringLiteral("goals.cnt"), 0, 0, true);
    // Two chapters of three exercises each; only chapter 2, exercise 3 gets drills. Their
    // parameters 10 to 15 are 5..7, 4..8 and 9..9, and the third has "0" in parameter 11.
    for (int l = 1; l <= 2; ++l) {
        auto *ch = course->AddChapter(std::make_unique<TChapter>());
        for (int e = 1; e <= 3; ++e) {
            auto *ex = ch->AddExercise(std::make_unique<TExercise>());
            if (l == 2 && e == 3) {
                ex->AddEvent(TEventLoader::CreateFromString("EVENT=TEXT;60;abc;0;0;0;0;0;0;5;20;25;30;22;7"));
                ex->AddEvent(TEventLoader::CreateFromString("EVENT=TEXT;60;abc;0;0;0;0;0;0;4;21;26;31;23;8"));
                ex->AddEvent(TEventLoader::CreateFromString("EVENT=TEXT;60;abc;0;0;0;0;0;0;9;0;99;99;99;9"));
            }
        }
    }
    return course;
}

// Parameter 10 is g10, 11 is g11, 12 is the reference "2.3", then 30, 20 and 0.
QStringList GoalLine(const QString &g10, const QString &g11)
{
    return BuildParamList("EVENT=TEXT;60;abc;0;0;0;0;0;0;" + g10 + ";" + g11 + ";2.3;30;20;0");
}

}  // namespace

// "2.3" in parameters 10 and 12 is replaced by the same parameter of the second drill in lesson 2,
// exercise 3 (4 and 26), since the third is skipped for its "0"; the plain "15" stays.
TEST(DrillParams, GoalReferencesTakeTheLastDrillWithSpeedGoals)
{
    auto course = GoalCourse();
    QStringList p = GoalLine("2.3", "15");
    ResolveGoalReferences(p, course.get());
    EXPECT_EQ(p[10], "4");
    EXPECT_EQ(p[11], "15");
    EXPECT_EQ(p[12], "26");
    // A missing exercise or course leaves the reference as written.
    QStringList q = GoalLine("7.1", "15");
    ResolveGoalReferences(q, course.get());
    EXPECT_EQ(q[10], "7.1");
    QStringList r = GoalLine("0", "15");
    ResolveGoalReferences(r, nullptr);
    EXPECT_EQ(r[12], "2.3");
}

// The cases expect GoalAccu to be the level's accuracy goal plus parameter 10, capped at 100: 80 +
// 2 gives 82, 95 + 10 stops at 100. GoalAccuMax is the next level's goal, or 100 at the top. No
// goals apply without a goal list, at level 0, with all speed goals 0 or with a short line.
TEST(DrillParams, GoalsInForce)
{
    const QStringList three = {"80", "90", "95"};
    const struct {
        const char *name;
        std::optional<QStringList> goals;
        int level;
        QStringList params;
        bool inForce;
        int curLevel, finalAccu, goalAccu, accuMax, level1;
    } cases[] = {
        {"level 1 of 3", three, 1, GoalLine("2", "20"), true, 1, 80, 82, 90, 73},
        {"top level", three, 3, GoalLine("10", "20"), true, 3, 95, 100, 100, 88},
        {"level 5 of 3 is clamped", three, 5, GoalLine("0", "20"), true, 3, 95, 95, 100, 88},
        {"empty accuracygoals= list", QStringList(), 1, GoalLine("0", "20"), false, 0, 0, 0, 0, 0},
        {"no accuracygoals", std::nullopt, 1, GoalLine("0", "20"), false, 0, 0, 0, 0, 0},
        {"level 0", three, 0, GoalLine("0", "20"), false, 0, 0, 0, 0, 0},
        {"all speed goals 0", three, 1,
         BuildParamList("EVENT=TEXT;60;abc;0;0;0;0;0;0;5;0;0;0;0;0"), false, 0, 0, 0, 0, 0},
        {"short line", three, 1, BuildParamList("EVENT=TEXT;60;abc"), false, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DrillGoals g = ComputeGoals(c.params, c.goals, c.level);
        EXPECT_EQ(g.GoalSystem, c.inForce);
        EXPECT_EQ(g.CurGoalLevel, c.curLevel);
        EXPECT_EQ(g.FinalGoalAccu, c.finalAccu);
        EXPECT_EQ(g.GoalAccu, c.goalAccu);
        EXPECT_EQ(g.GoalAccuMax, c.accuMax);
        EXPECT_EQ(g.AccuLevel1, c.level1);
    }
}

// Items run from the highest level down, pairing each level's percentage with the text of the same
// index; only levels that have a goal appear.
TEST(DrillParams, GoalListHasOnlyExistingLevels)
{
    const QStringList texts = {"good", "better", "best"};
    EXPECT_EQ(GoalListItems(QStringList{"80", "90", "95"}, texts),
              QStringList({"95% best", "90% better", "80% good"}));
    EXPECT_EQ(GoalListItems(QStringList{"85"}, texts), QStringList({"85% good"}));
    EXPECT_TRUE(GoalListItems(QStringList(), texts).isEmpty());
    EXPECT_TRUE(GoalListItems(std::nullopt, texts).isEmpty());
}

// The margin counts in minutes and extends the duration only for a dynamic drill with a course:
// 180 + 2 x 60 = 300, 120 of it dynamic. duratstr shows whole minutes, so 125 s reads "2", and a
// dynamic drill without a course reads "3 - 3".
TEST(DrillParams, Durations)
{
    const struct {
        int duration;
        bool dynamic;
        int margin;
        bool course;
        int vDuration, minDuration, maxDynamic;
        const char *duratstr;
    } cases[] = {
        {180, false, 2, true, 180, 180, 0, "3"},
        {180, true, 2, true, 300, 180, 120, "3 - 5"},
        {180, true, 2, false, 180, 180, 0, "3 - 3"},
        {125, false, 0, true, 125, 125, 0, "2"},
        {0, false, 0, true, 0, 0, 0, "0"},
    };
    for (const auto &c : cases) {
        const DrillDurations d = ComputeDurations(c.duration, c.dynamic, c.margin, c.course);
        EXPECT_EQ(d.VDuration, c.vDuration);
        EXPECT_EQ(d.MinDuration, c.minDuration);
        EXPECT_EQ(d.maxDurationDynamic, c.maxDynamic);
        EXPECT_EQ(d.duratstr, c.duratstr);
    }
}

// Progress combines time share with speed and accuracy against their goals: halfway through on
// target gives 50, accuracy at the base gives 0, and an accuracy goal of 0 or below gives 100.
TEST(GoalProgressTest, Cases)
{
    // S, A, t, D, M, N, G, min, med, max, med2 -> progress
    const struct {
        const char *name;
        GoalProgressInput in;
        int progress;
    } cases[] = {
        {"halfway, on target", {30, 95, 30, 60, 60, 10, 95, 20, 30, 40, 35}, 50},
        {"at the end, on target", {30, 95, 60, 60, 60, 10, 95, 20, 30, 40, 35}, 100},
        {"slow", {15, 95, 60, 60, 60, 10, 95, 20, 30, 40, 35}, 75},
        {"accuracy at the base", {30, 50, 60, 60, 60, 10, 95, 20, 30, 40, 35}, 0},
        {"low goal moves the base", {30, 62.5, 60, 60, 60, 10, 70, 20, 30, 40, 35}, 75},
        {"no duration: time share full", {30, 95, 5, 0, 0, 10, 95, 20, 30, 40, 35}, 100},
        {"accuracy goal 0", {30, 40, 60, 60, 60, 10, 0, 20, 30, 40, 35}, 100},
        {"negative accuracy goal", {30, 40, 60, 60, 60, 10, -5, 20, 30, 40, 35}, 100},
        {"speed goal 0 counts as 1", {1, 95, 60, 60, 60, 10, 95, 20, 0, 40, 35}, 100},
        {"dynamic before the minimum", {40, 95, 30, 300, 60, 10, 95, 20, 30, 40, 35}, 50},
        {"dynamic after the end margin", {30, 95, 295, 300, 60, 10, 95, 20, 30, 40, 35}, 100},
        {"dynamic with a speed goal missing", {1, 95, 100, 300, 60, 10, 95, 0, 30, 40, 35}, 100},
        {"dynamic, minimum 0", {30, 95, 0, 10, 0, 10, 95, 20, 30, 40, 35}, 87},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GoalProgress(c.in), c.progress) << c.name;
}

TEST(GoalProgressTest, SpeedTargetSegments)
{
    // M 60, D 180, N 20: Tmid 120, Tend 160; max 40 -> med2 30 -> med 20.
    GoalProgressInput in{0, 0, 0, 180, 60, 20, 90, 10, 20, 40, 30};
    // Before M the target is max (40); from M to Tmid it falls linearly to med2 (35 at 90, 30 at
    // 120); from Tmid to Tend it falls to med (25 at 140); after Tend it stays at med.
    const std::pair<double, double> cases[] = {{0, 40}, {59, 40}, {60, 40}, {90, 35}, {120, 30},
                                               {140, 25}, {160, 20}, {179, 20}};
    for (auto [t, f] : cases) {
        in.t = t;
        EXPECT_DOUBLE_EQ(GoalSpeedTarget(in), f) << t;
    }
    // An empty middle segment (D - M = 1 rounds to Tmid = M) is never divided by.
    GoalProgressInput tight{0, 0, 60, 61, 60, 0, 90, 10, 20, 40, 30};
    EXPECT_DOUBLE_EQ(GoalSpeedTarget(tight), 30);
}

// Each test gets a fresh temporary folder as the course path with two text files; params is passed
// into MakeDrillText, which may edit it.
class DrillTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        env.crsPath = dir.path();
        kvtest::WriteBytes(dir.filePath("Lesson1.txt"), "one;two 1.5");
        kvtest::WriteBytes(dir.filePath("loop.txt"), "intro $LOOP$ab");
    }
    QString Make(const QString &source, const DrillTextOptions &o = {}, const QString &current = {})
    {
        return MakeDrillText(source, current, env, o, params);
    }
    QTemporaryDir dir;
    kvtest::FakeDrillEnv env;
    QStringList params;
};

TEST_F(DrillTextTest, Sources)
{
    kvtest::ExpectDialogs dialogs;
    DrillTextOptions loop;
    loop.autoloop = true;
    DrillTextOptions replace;
    replace.replacesemicolon = u'#';
    replace.replacedecimalseparator = u',';
    // NIL keeps the current text, and a non-empty current text also wins over a FILE source.
    EXPECT_EQ(Make("NIL", {}, "kept"), "kept");
    EXPECT_EQ(Make("plain text"), "plain text");
    // File names match without regard to case; the replace options turn ';' into '#' and '.' into
    // ','.
    EXPECT_EQ(Make("file:lesson1.TXT"), "one;two 1.5");
    EXPECT_EQ(Make("FILE:Lesson1.txt", replace), "one#two 1,5");
    EXPECT_EQ(Make("FILE:Lesson1.txt", {}, "already"), "already");
    // With autoloop, the part after $LOOP$ follows the intro and is repeated five times joined by
    // "\r\n"; a file without the marker is repeated whole six times.
    EXPECT_EQ(Make("FILE:loop.txt", loop), "intro ab\r\nab\r\nab\r\nab\r\nab");
    EXPECT_EQ(Make("FILE:Lesson1.txt", loop).count("one;two"), 6);
    // An 8-character TOUCHING source builds a 32-character pattern from its two halves; a
    // 3-character source comes back unchanged.
    EXPECT_EQ(Make("TOUCHING:asdfjkl;"), "asdfasdfjkl;jkl;asdfjkl;asdfjkl;");
    EXPECT_EQ(Make("TOUCHING:asdfjkl;").size(), 32);
    EXPECT_EQ(Make("TOUCHING:asd"), "asd");
}

// Each failing source shows a message starting "#-501"; FILE failures return "File not found" and
// the builders return an empty text.
TEST_F(DrillTextTest, MissingSourcesReport501)
{
    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectMessage("File nothere.txt missing or read error");
    dialogs.ExpectMessage("File C:\\kv\\Lesson1.txt missing or read error");
    dialogs.ExpectMessage("File \\\\server\\share\\Lesson1.txt missing");
    dialogs.ExpectMessage("Keybuilder: asdf no key sequence available");
    dialogs.ExpectMessage("Wordbuilder: asdf no words available");
    EXPECT_EQ(Make("FILE:nothere.txt"), "File not found");
    // Drive letters and UNC names are missing here even when the file name exists.
    EXPECT_EQ(Make("FILE:C:\\kv\\Lesson1.txt"), "File not found");
    EXPECT_EQ(Make("FILE:\\\\server\\share\\Lesson1.txt"), "File not found");
    EXPECT_EQ(Make("KEYBUILDER:asdf"), "");
    EXPECT_EQ(Make("WORDBUILDER:asdf"), "");
    for (const auto &box : dialogs.Shown())
        EXPECT_TRUE(box.text.startsWith("#-501")) << qPrintable(box.text);
}

// Drill texts (and a message page's text) come from the installation only; a name leading
// out of it is not read, and the report names the file and why.
TEST_F(DrillTextTest, NamesLeadingOutOfTheInstallationAreNotRead)
{
    // With the course path inst/lessons, "..\\texts\\story.txt" stays inside inst and is read,
    // while "../../secret.txt" and an absolute name lead out and are refused; Pending 0 confirms
    // both messages were shown.
    env.crsPath = dir.filePath("inst/lessons");
    kvtest::WriteBytes(dir.filePath("inst/texts/story.txt"), "inside");
    kvtest::WriteBytes(dir.filePath("secret.txt"), "secret");
    kvtest::ExpectDialogs dialogs;
    EXPECT_EQ(Make("FILE:..\\texts\\story.txt"), "inside");
    const QString absolute = dir.filePath("secret.txt");
    for (const QString &name : {QStringLiteral("../../secret.txt"), absolute}) {
        dialogs.ExpectMessage(QStringLiteral("File ") + name + QStringLiteral(" not read: The file name \"") + name +
                              QStringLiteral("\" leads outside the folder"));
        EXPECT_EQ(Make(QStringLiteral("FILE:") + name), "File not found");
    }
    EXPECT_EQ(dialogs.Pending(), 0);
}

// HOMEROW returns the text after the prefix and swaps parameters 3 and 4 in params in place, so
// the line's "HOMEROW:xyz" and "abc" trade places.
TEST_F(DrillTextTest, HomeRowSwapsParametersThreeAndFour)
{
    params = BuildParamList("EVENT=KEYBOARD;60;HOMEROW:xyz;abc;0;SWAP");
    EXPECT_EQ(Make("HOMEROW:xyz"), "xyz");
    EXPECT_EQ(params[3], "abc");
    EXPECT_EQ(params[4], "xyz");
}

// PHYSGEN needs a layout: without one it gives an empty text. With the qwerty layout each selector
// gives 150 to 200 letters, each a key the layout knows or a space, CR or LF; a malformed row or
// unknown selector gives nothing.
TEST_F(DrillTextTest, GeneratedPatternsComeFromTheLayout)
{
    EXPECT_EQ(Make("PHYSGEN:fingers:1,2|row:2"), "");  // no layout yet
    auto keys = LoadKeyData(QStringLiteral(KV_DATA_DIR "/keyboards/qwerty.kbd"));
    ASSERT_TRUE(keys);
    env.keyData = keys.get();
    for (const char *source : {"PHYSGEN:fingers:1,2|row:2", "PHYSGEN:fingers:4,5", "PHYSGEN:row:2"}) {
        const QString text = Make(source);
        const qsizetype letters = QString(text).remove(u' ').size();
        EXPECT_GE(letters, 150) << source;
        EXPECT_LE(letters, 200) << source;
        for (const QChar c : text)
            EXPECT_TRUE(c == u' ' || c == u'\r' || c == u'\n' || keys->getKeyInfo(QString(c)))
                << source << " " << qPrintable(QString(c));
    }
    EXPECT_EQ(Make("PHYSGEN:row:x"), "");
    EXPECT_EQ(Make("PHYSGEN:other"), "");
}
