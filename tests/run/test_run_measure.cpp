// The drills' measurement and environment over the real analyzer and the run's learner.
#include "Analyzer.h"
#include "ProfileResultViews.h"
#include "ResultFeedback.h"
#include "RunContext.h"
#include "RunMeasure.h"
#include "Contents.h"
#include "KeyDataExt.h"
#include "ReviewDb.h"
#include "Services.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class MeasureOverAnalyzer : public ::testing::Test {
protected:
    void SetUp() override { m_old = SetAnalyzer(&analyzer); }
    void TearDown() override { SetAnalyzer(m_old); }
    TAnalyzer analyzer;
    AnalyzerMeasure measure;

private:
    TAnalyzer *m_old = nullptr;
};

TEST_F(MeasureOverAnalyzer, WordJudgingGoesToTheAnalyzer)
{
    // A slip is a partial error, a different word no attempt at all; the drills' default
    // (equal or not) would call both 100.
    EXPECT_EQ(measure.ErrorPercent("lake", "lake"), 0);
    const int slip = measure.ErrorPercent("morning", "mornnig");
    EXPECT_GT(slip, 0);
    EXPECT_LT(slip, 100);
    EXPECT_EQ(measure.ErrorPercent("morning", "xyz"), analyzer.ErrorFinder.Analyze("morning", "xyz"));
    analyzer.ErrorFinder.ReportLimit = 55;
    EXPECT_EQ(measure.ReportLimit(), 55);

    // Skipped and repeated words are word errors of the run.
    measure.WordSkipped("cabin");
    measure.WordRepeated("lake");
    EXPECT_EQ(measure.WordErrors(), 2);

    // No rhythm grade before the meter has samples; then the meter's own.
    EXPECT_EQ(measure.RhythmGrade(), 0);
    for (int i = 0; i < 30; ++i)
        measure.DeviationMeter_Sample(i % 2 ? 0.1 : 0.9);
    EXPECT_EQ(measure.RhythmGrade(), analyzer.DeviationMeter.CurrentGrade());
    EXPECT_NE(measure.RhythmGrade(), 0);
}

TEST(RunEnvironment, TextSettingsNewKeysAndSpeedComeFromTheLearner)
{
    MemoryRunUser user;
    user.keyLevels = {"fj", "dk", "sl"};
    user.keyLevelInProgress = 2;
    RunDrillEnvironment env;
    env.crsPath = "/inst/lessons";
    EXPECT_EQ(env.InstallPath(), "/inst");
    env.installPath = "/elsewhere";
    EXPECT_EQ(env.InstallPath(), "/elsewhere");

    // Without a learner the run keeps them itself.
    env.SetStringSetting("CurrentTestPointer", "12");
    EXPECT_EQ(env.StringSetting("CurrentTestPointer"), "12");
    EXPECT_EQ(env.NewKeys(), "");

    env.user = &user;
    EXPECT_EQ(env.NewKeys(), "dk");
    env.drillKeyLevel = 3;  // the running drill's exercise
    EXPECT_EQ(env.NewKeys(), "sl");
    env.SetStringSetting("kvlms.lastexam", "16.4");
    EXPECT_EQ(user.TextSetting("kvlms.lastexam"), "16.4");
    EXPECT_EQ(env.StringSetting("kvlms.lastexam"), "16.4");
    EXPECT_EQ(env.StringSetting("CurrentTestPointer"), "");
    EXPECT_EQ(env.GetSpeedUnit(), user.SpeedUnit());
}

}  // namespace

namespace {

// The result view judges by the drill's goals only when they were in force.
TEST(ResultViewGoals, TakenFromTheDrillWhenInForce)
{
    kv::ResultViewRequest r;
    r.goals.GoalAccu = 92;
    r.goals.GoalAccuMax = 98;
    r.goals.GoalSpeedMin = 100;
    r.goals.GoalSpeedMed = 150;
    r.goals.GoalSpeedMed2 = 180;
    r.goals.GoalSpeedMax = 250;
    r.dynamicDuration = true;
    r.minDuration = 90;
    kv::TResultGoals off = kv::ResultGoalsOf(r);
    EXPECT_EQ(off.GoalSystem, 0);
    EXPECT_EQ(off.GoalAccu, 0);
    EXPECT_TRUE(off.DynamicDuration);
    EXPECT_EQ(off.MinDuration, 90);

    r.goals.GoalSystem = true;
    const kv::TResultGoals on = kv::ResultGoalsOf(r);
    EXPECT_EQ(on.GoalSystem, 1);
    EXPECT_EQ(std::make_pair(on.GoalAccu, on.GoalAccuMax), std::make_pair(92, 98));
    EXPECT_EQ((std::array{on.GoalSpeedMin, on.GoalSpeedMed, on.GoalSpeedMed2, on.GoalSpeedMax}),
              (std::array{100, 150, 180, 250}));
}

}  // namespace

TEST(RunEnvironment, BuilderSourcesTakeTheCoursesDatabaseAtTheDrillsLevel)
{
    QTemporaryDir dir;
    TReviewDatabase db;
    db.words = QStringList{"fjord", "fluff", "jiffy"};
    db.groups = {{u'f', 1, 1, 0, 2}, {u'f', 3, 1, 2, 1}};
    ASSERT_TRUE(WriteReviewDatabase(dir.filePath("crs.hdr"), dir.filePath("crs.wzd"), db));
    TContents course(dir.filePath("x.cnt"), 0, 35, true);
    course.vWizardName = "crs";
    MemoryRunUser user;
    user.keyLevels = {"fj", "dk", "sl"};
    RunDrillEnvironment env;
    env.crsPath = dir.path();
    env.course = &course;
    env.user = &user;
    env.drillKeyLevel = 1;
    QStringList words = env.GetWords("f").split("\r\n");
    words.sort();
    EXPECT_EQ(words, (QStringList{"fjord", "fluff"}));
    env.drillKeyLevel = 3;
    EXPECT_EQ(env.GetWords("f").split("\r\n").size(), 3);
    course.vWizardName = "none";
    EXPECT_EQ(env.GetWords("f"), "");

    env.keyData = std::make_shared<TKeyDataExt>();
    ASSERT_EQ(env.keyData->LoadFromFile(kvtest::DataPath("keyboards/qwerty.kbd")), 1);
    const QString seq = env.GetKeySequence("fj");
    EXPECT_EQ(seq.count(u' '), 4 + 4 * 2 + 4);  // four f, fj four times, four j
}

// A learner without key levels studies text 12, the whole alphabet: the review practises the
// home row, both in its key check and in the partners of its key groups.
TEST(RunEnvironment, StudiedKeysOfTextTwelveAreTheHomeRow)
{
    SetTextSource([](int n) { return n == 12 ? QStringLiteral("abcdefghijklmnopqrstuvwxyz") : QString(); });
    MemoryRunUser user;
    RunDrillEnvironment env;
    env.user = &user;
    env.keyData = std::make_shared<TKeyDataExt>();
    ASSERT_EQ(env.keyData->LoadFromFile(kvtest::DataPath("keyboards/qwerty.kbd")), 1);
    const QString home = env.keyData->HomeRow;
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(env.StudiedKeysAt(3), home);
    env.drillKeyLevel = 3;
    const QString seq = env.GetKeySequence("f");
    ASSERT_FALSE(seq.isEmpty());
    for (QChar c : seq)
        EXPECT_TRUE(c == u' ' || home.contains(c, Qt::CaseInsensitive)) << seq.toStdString();
    user.keyLevels = {"fj", "dk"};
    EXPECT_EQ(env.StudiedKeysAt(2), "fjdk");
    SetTextSource(nullptr);
}
