// Goal levels, feedback tips and their counters, the calculator, the difficult-keys chart and
// the exercise result as the views show it, without widgets.
#include "ResultFeedback.h"
#include "ResultsTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kv;
using kvtest::KeyWith;

namespace {

// Accuracy goal 95 with 98 as the top level, and four speed steps. In the table below, speed 99
// gives speed level 1, 100 gives 2, 150 gives 3, 200 gives 4 and 250 gives 5.
TResultGoals Goals()
{
    TResultGoals g;
    g.GoalSystem = 1;
    g.GoalAccu = 95;
    g.GoalAccuMax = 98;
    g.GoalSpeedMin = 100;
    g.GoalSpeedMed = 150;
    g.GoalSpeedMed2 = 200;
    g.GoalSpeedMax = 250;
    return g;
}

// The setup call with an empty path must report 1. The tip test below reads and writes this same
// object across its runs.
std::unique_ptr<TDynamicSettings> MemStore()
{
    auto s = std::make_unique<TDynamicSettings>();
    EXPECT_EQ(s->SetFileSettings(QString(), -7), 1);
    return s;
}

// A completed text exercise with 100 s of typing inside 120 s and speeds in characters per minute.
// With the profile's word length of 5, dividing and dropping the fraction gives the 47 and 38 WPM
// expected later.
TResultItem TextResult()
{
    TResultItem r;
    r.IDFormat = QStringLiteral("BKM");
    r.Course = QStringLiteral("German");
    r.Lesson = 1;
    r.Exercise = 2;
    r.DataFormat = QStringLiteral("TEXT");
    r.Started = true;
    r.Completed = true;
    r.FullTime = 120;
    r.TypingTime = 100;
    r.GrossSpeed = 237;
    r.NetSpeed = 193;
    r.Accuracy = 96;
    return r;
}

// In the cases, accuracy below 92 gives level 1, 92 up to below 95 gives 2, 95 up to below 98
// gives 3, and 98 or more gives 4. The goal counts as reached only with accuracy level 3 or more
// and speed level 2 or more.
TEST(GoalLevels, FromAccuracyAndSpeed)
{
    const struct {
        double accuracy;
        int speed;
        int accuracyLevel, speedLevel;
        bool reached;
    } cases[] = {
        {93, 300, 2, 5, false},  // 2 below the goal: never reached, whatever the speed
        {91.9, 120, 1, 2, false},
        {92, 99, 2, 1, false},
        {95, 100, 3, 2, true},
        {95, 99, 3, 1, false},
        {97.9, 150, 3, 3, true},
        {98, 200, 4, 4, true},
        {100, 250, 4, 5, true},
    };
    for (const auto &c : cases) {
        const TGoalLevels l = EvaluateGoals(Goals(), c.accuracy, c.speed);
        EXPECT_EQ(l.AccuracyLevel, c.accuracyLevel) << c.accuracy;
        EXPECT_EQ(l.SpeedLevel, c.speedLevel) << c.speed;
        EXPECT_EQ(l.GoalReached, c.reached) << c.accuracy << " " << c.speed;
    }
    // The code joins the accuracy level and the speed level: 93 and 120 give levels 2 and 2, so
    // "2.2".
    EXPECT_EQ(EvaluateGoals(Goals(), 93, 120).Code(), QStringLiteral("2.2"));
}

TEST(FeedbackTips, SameGeneralTipShowsFirstThenTwiceGreyedThenFirstAgain)
{
    kvtest::ResultTexts texts;
    auto profile = MemStore();
    QList<int> priorities;
    for (int run = 0; run < 4; ++run) {
        // State is read back fresh on every run, so the rotation depends only on what Write stored
        // the previous time.
        TFeedbackState state = TFeedbackState::Read(*profile, QStringLiteral("German"));
        TTipInput in;
        in.Code = QStringLiteral("2.1");
        in.GoalLevel = 1;
        const TTipOutcome out = CollectTips(state, in);
        state.Write(*profile, QStringLiteral("German"));
        ASSERT_FALSE(out.Tips.empty());
        const TTip *general = nullptr;
        for (const TTip &t : out.Tips)
            if (t.Kind == u'G')
                general = &t;
        ASSERT_TRUE(general);
        // The tip text holds a ";": it stays whole.
        EXPECT_EQ(general->Text, kvtest::ResultText(1554));
        priorities << general->Priority;
    }
    // Priority 1 means shown, and 2 means greyed. After a first showing the same tip is greyed
    // twice, then shown again, and the stored count is back to 0.
    EXPECT_EQ(priorities, QList<int>({1, 2, 2, 1}));
    EXPECT_EQ(profile->GetSettingSS(QStringLiteral("German.Feedback.GeneralTipID")), QStringLiteral("5"));
    EXPECT_EQ(profile->GetSettingIn(QStringLiteral("German.Feedback.GeneralTipCount")), 0);
}

TEST(FeedbackTips, TipWithSemicolonFillsItsSlotWhole)
{
    kvtest::ResultTexts texts;
    TFeedbackState state;
    TTipInput in;
    in.Code = QStringLiteral("2.2");
    const TTipOutcome out = CollectTips(state, in);
    bool heading = false;
    // The heading flag is set when at least one slot is shown.
    const auto shown = TipSlots(out.Tips, &heading);
    EXPECT_TRUE(shown[0].Visible);
    EXPECT_EQ(shown[0].Text, QStringLiteral("Type steadily and concentrate on accuracy; speed will follow."));
    EXPECT_TRUE(heading);
}

TEST(FeedbackTips, ShortRunLeavesGeneralAndGoalCountersAlone)
{
    kvtest::ResultTexts texts;
    TFeedbackState state;
    state.GeneralTipID = QStringLiteral("5");
    state.GeneralTipCount = 1;
    state.GoalTipID = QStringLiteral("2");
    state.GoalFailCount = 2;
    state.GoalExceedCount = 1;
    state.DiffKeysTipID = QStringLiteral("3");
    state.DiffKeysTipCount = 1;
    // A short run must leave the general and goal counters untouched. Only the difficult-key id
    // and count are cleared, because no key list was given.
    TFeedbackState expected = state;
    expected.DiffKeysTipID.clear();  // no difficult key this time
    expected.DiffKeysTipCount = 0;
    TTipInput in;
    in.Code = QStringLiteral("1.1");
    in.ShortRun = true;
    const TTipOutcome out = CollectTips(state, in);
    EXPECT_EQ(state, expected);
    ASSERT_EQ(out.Tips.size(), 1u);
    // The outcome is then a single priority-2 tip of kind '-'.
    EXPECT_EQ(out.Tips[0], (TTip{2, 4, u'-', QStringLiteral("T1599")}));
}

TEST(FeedbackTips, GoalTipFollowsExceedAndFailCounters)
{
    kvtest::ResultTexts texts;
    const struct {
        const char *code;
        int exceed, fails, goalLevel;
        const char *id;
        int exceedAfter, failsAfter;
    } cases[] = {
        {"4.4", 1, 2, 2, "1", 2, 0},
        {"4.5", 0, 0, 2, "", 1, 0},   // first time above: no tip yet
        {"4.5", 1, 0, 3, "", 2, 0},   // goal level 3 is the highest
        {"4.3", 1, 0, 2, "", 2, 0},
        {"4.2", 2, 0, 1, "0", 3, 0},
        {"2.2", 0, 2, 2, "2", 0, 3},
        {"2.2", 0, 1, 2, "", 0, 2},
        {"2.4", 0, 2, 2, "4", 0, 3},
        {"1.2", 0, 1, 2, "5", 0, 2},
        {"1.2", 0, 1, 3, "3", 0, 2},
        {"1.2", 0, 1, 1, "6", 0, 2},
        {"3.3", 4, 5, 2, "", 0, 0},   // in no list: the fail counter starts again
    };
    for (const auto &c : cases) {
        TFeedbackState state;
        state.GoalExceedCount = c.exceed;
        state.GoalFailCount = c.fails;
        TTipInput in;
        in.Code = QLatin1String(c.code);
        in.GoalLevel = c.goalLevel;
        const TTipOutcome out = CollectTips(state, in);
        QString id;
        for (const TTip &t : out.Tips)
            if (t.Kind == u'L')
                id = state.GoalTipID;
        // For example, "4.2" with two exceedances raises the count to 3 and gives tip "0". "4.5"
        // seen for the first time only raises the count to 1, and no tip is given.
        EXPECT_EQ(id, QLatin1String(c.id)) << c.code << " E" << c.exceed << " F" << c.fails;
        EXPECT_EQ(state.GoalTipID, QLatin1String(c.id)) << c.code;
        EXPECT_EQ(state.GoalExceedCount, c.exceedAfter) << c.code;
        // "2.2" needs the fail count to reach 3 before a tip, while "1.2" gives one at 2. A code
        // in neither list resets both counters.
        EXPECT_EQ(state.GoalFailCount, c.failsAfter) << c.code;
    }
}

TEST(FeedbackTips, DifficultKeysTipTakesTheFirstNonEmptyGroup)
{
    kvtest::ResultTexts texts;
    TDifficultKeys stats;
    // Per the header formula: a and b give 100, c (8 samples, 1 error) gives 50, and d (16
    // samples, 1 error) gives 25.
    stats.SetCounters(u'a', KeyWith(8, 2, 1));  // 100, high
    stats.SetCounters(u'b', KeyWith(8, 2, 1));  // 100, high
    stats.SetCounters(u'c', KeyWith(8, 1, 1));  // 50, medium
    stats.SetCounters(u'd', KeyWith(16, 1, 1)); // 25, low
    const struct {
        const char *list, *newKeys;
        const char *id, *text, *review;
    } cases[] = {
        {"abcd", "a", "1.b", "The key b is still difficult.", "b"},
        {"abcd", "", "1.ab", "The keys ab are still difficult.", "ab"},
        {"acd", "a", "2.a", "T1493", "a"},
        {"cd", "", "3", "T1495", "c"},
        {"d", "", "", "", ""},
    };
    // With no new keys, both high keys are named in the plural text under id "1.ab". When a listed
    // new key is the only high key, the id switches to group 2. The medium key alone gives id "3",
    // and the low key alone gives no tip and nothing to review.
    for (const auto &c : cases) {
        TFeedbackState state;
        TTipInput in;
        in.Code = QStringLiteral("3.3");
        in.DiffKeysList = QLatin1String(c.list);
        in.NewKeys = QLatin1String(c.newKeys);
        in.Stats = &stats;
        const TTipOutcome out = CollectTips(state, in);
        EXPECT_EQ(state.DiffKeysTipID, QLatin1String(c.id)) << c.list;
        EXPECT_EQ(out.KeysToReview, QLatin1String(c.review)) << c.list;
        QString text;
        for (const TTip &t : out.Tips)
            if (t.Kind == u'D')
                text = t.Text;
        EXPECT_EQ(text, QLatin1String(c.text)) << c.list;
    }
}

TEST(FeedbackTips, SlotsShowPriorityOneAndTheReviewButtonOfKeyTips)
{
    kvtest::ResultTexts texts;
    // Each tip holds priority, kind of button, letter and text, matching how the slots are checked
    // below.
    const std::vector<TTip> tips = {
        {1, 2, u'D', QStringLiteral("keys")},
        {1, 3, u'L', QStringLiteral("level")},
        {2, 1, u'G', QStringLiteral("general")},
        {2, 4, u'-', QStringLiteral("none")},
    };
    bool heading = false;
    const auto s = TipSlots(tips, &heading);
    EXPECT_TRUE(heading);
    // The difficult-keys tip shows its review button with tag 1. The goal-level tip keeps tag 2
    // but its button stays hidden.
    EXPECT_TRUE(s[0].Visible && s[0].ButtonVisible);
    EXPECT_EQ(s[0].ButtonTag, 1);
    EXPECT_TRUE(s[1].Visible);
    EXPECT_FALSE(s[1].ButtonVisible);  // the welcome-page button stays hidden
    EXPECT_EQ(s[1].ButtonTag, 2);
    EXPECT_FALSE(s[2].Visible);
    EXPECT_TRUE(s[2].Greyed);
    // A lone priority-2 tip is not shown, and it also clears the heading flag.
    EXPECT_FALSE(TipSlots({{2, 4, u'-', QStringLiteral("none")}}, &heading)[0].Visible);
    EXPECT_FALSE(heading);
}

TEST(DiffKeysChart, ThreeQualifyingKeysGiveThreeBarsAndEightEmptyOnes)
{
    kvtest::ResultTexts texts;
    TDifficultKeys stats;
    stats.SetCounters(u'a', KeyWith(8, 2, 3));   // 100
    stats.SetCounters(u'b', KeyWith(8, 1, 3));   // 50
    stats.SetCounters(u'c', KeyWith(16, 1, 3));  // 25
    stats.SetCounters(u'x', KeyWith(8, 2, 3));   // not studied
    QString keys;
    // Eleven bars are asked for; x is left out because it is not in the studied keys "abcdef". The
    // key "b" passed in is drawn bold, and the unused bars stay empty.
    const TChartData chart = DiffKeysGraph(stats, 11, keys, 1, QStringLiteral("b"), QStringLiteral("abcdef"));
    EXPECT_EQ(keys, QStringLiteral("abc"));
    ASSERT_EQ(chart.Bars.size(), 11u);
    EXPECT_EQ(chart.Bars[0].Label, QStringLiteral("a"));
    EXPECT_EQ(chart.Bars[0].Value, 100);
    EXPECT_TRUE(chart.Bars[1].Bold);
    EXPECT_FALSE(chart.Bars[0].Bold);
    for (size_t i = 3; i < 11; ++i)
        EXPECT_TRUE(chart.Bars[i].Label.isEmpty() && chart.Bars[i].Value == 0) << i;
    ASSERT_EQ(chart.Lines.size(), 3u);
    EXPECT_LT(chart.Lines[0].Value, chart.Lines[1].Value);
    // Three reference lines in rising order, the last at 100.
    EXPECT_EQ(chart.Lines[2].Value, 100);
}

TEST(DiffKeysChart, EachKeyIsJudgedByItsOwnLastSessionCount)
{
    TDifficultKeys stats;
    stats.SetCounters(u'a', KeyWith(8, 2, 5));  // first, practised last session
    stats.SetCounters(u'b', KeyWith(8, 1, 0));  // second, not practised last session
    QString keys;
    // Only a, which was practised in the last session, is listed, even though b has a high index.
    DiffKeysGraph(stats, 11, keys, 1, QString(), QString());
    EXPECT_EQ(keys, QStringLiteral("a"));
}

TEST(TypingCalculator, SavingsOfTheThirdEntryRoundHalfToEven)
{
    kvtest::ResultTexts texts;
    kvtest::TempProfile p;
    // With the characters-per-minute setting on, the calculator labels use CPM.
    p.user->SetSetting(QStringLiteral("cpm"), true);
    const TTypingCalc c = TypingTimeCalculator(193, TTypingCalc::DefaultEntry, *p.user);
    EXPECT_EQ(c.Page, 1);
    EXPECT_EQ(c.Saved, 30);
    EXPECT_EQ(c.SavedLabel, QStringLiteral("? 30 minutes saved every day\n? 2 hours saved every week\n"
                                           "? 14 working days saved every year"));
    EXPECT_EQ(c.CalcLabel, QStringLiteral("T537300 CPMT538"));
    // Close to a skilled typist: only the status line.
    const TTypingCalc fast = TypingTimeCalculator(290, TTypingCalc::DefaultEntry, *p.user);
    EXPECT_EQ(fast.Page, 0);
    EXPECT_EQ(fast.Status.Title, QStringLiteral("T625"));
    EXPECT_EQ(fast.Status.Text, QStringLiteral("T539T540"));
    // Speed 0 with entry 0 still yields a saving of 21.
    EXPECT_EQ(TypingTimeCalculator(0, 0, *p.user).Saved, 21);
}

TEST(ExerciseResult, SpeedsInWordsPerMinute)
{
    kvtest::ResultTexts texts;
    kvtest::TempProfile p;
    p.user->SetSetting(QStringLiteral("cpm"), false);
    TExerciseResultInput in;
    const TExerciseResult v = BuildExerciseResult(TextResult(), in, *p.user);
    // 237 and 193 characters per minute, divided by word length 5 with the fraction dropped, show
    // as 47 and 38 WPM.
    EXPECT_EQ(v.Speed, QStringLiteral("47 WPM"));
    EXPECT_EQ(v.NetSpeed, QStringLiteral("38 WPM"));
    EXPECT_EQ(v.VSpeed, 237);  // goals keep characters per minute
    EXPECT_EQ(v.Accuracy, QStringLiteral("96%"));
    // 100 s of typing shows as 1 minute 40 seconds.
    EXPECT_EQ(v.Duration, QStringLiteral("1:40min"));
    EXPECT_EQ(v.WindowTitle, QStringLiteral("T533"));
    EXPECT_EQ(v.Status.Title, QStringLiteral("T1667"));
    EXPECT_EQ(v.Status.Pic, TStatusPic::Reached);
}

TEST(ExerciseResult, FailedTypingTestShowsItsTipAndNoDiploma)
{
    kvtest::ResultTexts texts;
    kvtest::TempProfile p;
    TResultItem r = TextResult();
    r.DataFormat = QStringLiteral("TEST");
    r.Passed = false;
    r.Tip = QStringLiteral("Too many errors.");
    const TExerciseResult v = BuildExerciseResult(r, {}, *p.user);
    EXPECT_TRUE(v.TypingTest);
    EXPECT_EQ(v.keylevel, 99);
    EXPECT_EQ(v.Status.Title, QStringLiteral("T1664"));
    EXPECT_EQ(v.Status.Pic, TStatusPic::Failed);
    // A failed test shows its stored tip as the comment and offers no diploma.
    EXPECT_EQ(v.Comment, r.Tip);
    EXPECT_TRUE(v.CommentAreaVisible);
    EXPECT_FALSE(v.ShowPrintDiploma);
    EXPECT_EQ(v.WindowTitle, QStringLiteral("T532"));
}

TEST(ExerciseResult, NotStartedShowsNoValues)
{
    kvtest::ResultTexts texts;
    kvtest::TempProfile p;
    TResultItem r = TextResult();
    r.Started = false;
    const TExerciseResult v = BuildExerciseResult(r, {}, *p.user);
    // An exercise that was never started is disabled and shows "-" in place of its values.
    EXPECT_FALSE(v.Enabled);
    EXPECT_EQ(v.Speed, QStringLiteral("-"));
    EXPECT_EQ(v.Status.Title, QStringLiteral("T1661"));
    EXPECT_EQ(v.Status.Text, QStringLiteral("T122T123"));
    EXPECT_FALSE(v.CommentAreaVisible);
}

TEST(ExerciseResult, GoalsWriteTheFeedbackCountersToTheProfile)
{
    kvtest::ResultTexts texts;
    kvtest::TempProfile p;
    TExerciseResultInput in;
    in.Goals = Goals();
    TResultItem r = TextResult();
    r.Accuracy = 93;  // 2 below the goal
    // Accuracy 93 gives level 2 and gross speed 237 gives level 4, hence code "2.4". The accuracy
    // comment quotes the 95% goal.
    const TExerciseResult v = BuildExerciseResult(r, in, *p.user);
    EXPECT_EQ(v.Levels.AccuracyLevel, 2);
    EXPECT_FALSE(v.Levels.GoalReached);
    EXPECT_EQ(v.Levels.Code(), QStringLiteral("2.4"));
    EXPECT_EQ(v.Status.Title, QStringLiteral("T1481"));
    EXPECT_EQ(v.Status.Text, QStringLiteral("T1508"));
    EXPECT_EQ(v.AccuracyComment, (TCommentLine{QStringLiteral("T1540 95%"), TStatusPic::Failed}));
    EXPECT_EQ(v.SpeedComment.Pic, TStatusPic::Reached);
    EXPECT_EQ(v.CommentAreaPage, 1);
    // Saving the profile shows that building the result stored the feedback counters through the
    // user settings.
    ASSERT_TRUE(p.user->updateToDatabase());
    const QByteArray stored = kvtest::ReadBytes(p.user->SettingsPath());
    EXPECT_TRUE(stored.contains("German.Feedback.GeneralTipID=1")) << stored.constData();
    EXPECT_TRUE(stored.contains("German.Feedback.GoalFailCount=1")) << stored.constData();
}

TEST(ExerciseResult, ShortRunIsJudgedByTheMinimumOfAFlexibleDrill)
{
    kvtest::ResultTexts texts;
    kvtest::TempProfile p;
    const struct {
        bool dynamic;
        int minDuration, typing, fullTime;
        const char *text;
    } cases[] = {
        {false, 0, 59, 120, "T1522"},
        {false, 0, 60, 120, "T1520"},
        {true, 30, 29, 300, "T1522"},
        {true, 30, 30, 300, "T1520"},
    };
    // With a fixed duration the cases switch at 60 s of typing. With a flexible drill they switch
    // at its 30 s minimum, whatever the full time.
    for (const auto &c : cases) {
        TExerciseResultInput in;
        in.Goals = Goals();
        in.Goals.DynamicDuration = c.dynamic;
        in.Goals.MinDuration = c.minDuration;
        TResultItem r = TextResult();
        r.Completed = false;
        r.TypingTime = c.typing;
        r.FullTime = c.fullTime;
        const TExerciseResult v = BuildExerciseResult(r, in, *p.user);
        EXPECT_EQ(v.Status.Text, QLatin1String(c.text)) << c.typing;
        EXPECT_EQ(v.Status.Title, QStringLiteral("T1483"));
        EXPECT_EQ(v.DurationComment, (TCommentLine{QStringLiteral("T1886"), TStatusPic::Failed}));
    }
}

}  // namespace

namespace {

TEST(ExerciseResult, RepeatedGeneralTipAcrossReopenedProfiles)
{
    kvtest::ResultTexts texts;
    kvtest::TempProfile p;
    // The profile is saved and released so that each run below opens it from disk and sees only
    // what the previous run wrote back.
    ASSERT_TRUE(p.user->updateToDatabase());
    p.user.reset();
    TExerciseResultInput in;
    in.Goals = Goals();
    TResultItem r = TextResult();
    r.Accuracy = 93;     // accuracy level 2
    r.GrossSpeed = 90;   // speed level 1: code 2.1
    QList<bool> shown;
    for (int run = 0; run < 4; ++run) {
        auto user = TUser::CreateUser(p.ctx, QStringLiteral("Pupil"), -1, TUser::LockShareRead, false);
        const TExerciseResult v = BuildExerciseResult(r, in, *user);
        bool found = false;
        for (const TTipSlot &slot : v.Tips)
            if (slot.Text == kvtest::ResultText(1554)) {
                found = true;
                shown << slot.Visible;
            }
        EXPECT_TRUE(found) << run;
        ASSERT_TRUE(user->updateToDatabase());
    }
    // The visible, hidden, hidden, visible sequence matches the 1, 2, 2, 1 priorities of the
    // in-memory test, which shows the rotation survives closing and reopening the profile.
    EXPECT_EQ(shown, QList<bool>({true, false, false, true}));
}

}  // namespace
