/*
 * Turns one result item, the user's profile and the drill's goals into everything the result views
 * display: status lines, comments, tips, chart bars and calculator values. BuildExerciseResult is
 * the entry point. It fills the speed values and the difficult-keys chart, then picks the status
 * by the test, goal or plain path, and for goals hands over to GoalFeedback. GoalFeedback grades
 * the run with EvaluateGoals, reads the course's TFeedbackState, runs CollectTips on it, writes it
 * back and lays the sorted tips out with TipSlots. Those counters are the only state carried from
 * run to run, so Read must come before CollectTips and Write after it.
 */
#include "ResultFeedback.h"

#include "Diffkeys.h"
#include "DynamicSettings.h"
#include "Services.h"
#include "StrUtils.h"
#include "UResults.h"
#include "User.h"

#include <algorithm>
#include <tuple>

namespace kv {

namespace {

// Clamps to the int range before narrowing, so a huge double gives INT_MAX or INT_MIN instead of
// an out-of-range cast.
int Round(double v)
{
    return int(std::clamp<qint64>(RoundHalfEven(v), INT_MIN, INT_MAX));
}

// Only the first "%s" is replaced; a text without one comes back unchanged, and any later "%s"
// stays as written.
QString Fmt(int textNumber, const QString &arg)
{
    QString text = T(textNumber);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}

// Stores a tip of one kind and answers its priority: a new tip, or one shown twice already
// as a repeat, comes first again.
int Remember(QString &storedId, int &count, const QString &id)
{
    // Same id on every run: priority 1 (count 0), then 2 (count 1), then 2 (count 2), then count >
    // 1 resets to 1 and 0, a three-run cycle. A different id always restarts at priority 1.
    int priority = 1;
    if (id != storedId || count > 1) {
        count = 0;
    } else {
        priority = 2;
        ++count;
    }
    storedId = id;
    return priority;
}

// Clearing the id makes the next tip of this kind count as new, whatever its id.
void Forget(QString &storedId, int &count)
{
    storedId.clear();
    count = 0;
}

}  // namespace

// Accuracy bands: more than 3 below GoalAccu is 1, below GoalAccu 2, below GoalAccuMax 3, else 4;
// with GoalAccu 95, 93 gives 2 and 91.5 gives 1. Speed works the same way over its four
// thresholds, 1 to 5. Every test is "<", so a value equal to a threshold lands in the higher band.
TGoalLevels EvaluateGoals(const TResultGoals &g, double accuracy, int speed)
{
    TGoalLevels l;
    if (accuracy < g.GoalAccu - 3)
        l.AccuracyLevel = 1;
    else if (accuracy < g.GoalAccu)
        l.AccuracyLevel = 2;
    else if (accuracy < g.GoalAccuMax)
        l.AccuracyLevel = 3;
    else
        l.AccuracyLevel = 4;
    if (speed < g.GoalSpeedMin)
        l.SpeedLevel = 1;
    else if (speed < g.GoalSpeedMed)
        l.SpeedLevel = 2;
    else if (speed < g.GoalSpeedMed2)
        l.SpeedLevel = 3;
    else if (speed < g.GoalSpeedMax)
        l.SpeedLevel = 4;
    else
        l.SpeedLevel = 5;
    // Reached means at least GoalAccu (level 3 or 4) and at least GoalSpeedMin (level 2 or more).
    l.GoalReached = l.AccuracyLevel > 2 && l.SpeedLevel > 1;
    return l;
}

// Matches whole items only: "2.3" is found in "1.1 2.3" but not in "12.3"; runs of blanks are
// skipped.
bool CodeInList(const QString &code, QStringView list)
{
    for (QStringView item : list.split(u' ', Qt::SkipEmptyParts))
        if (item == code)
            return true;
    return false;
}

// Negative input shows as "0:00"; 125 gives "2:05", minutes unpadded and seconds padded to two
// digits.
QString MinutesSeconds(int seconds)
{
    seconds = std::max(seconds, 0);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Each limit line sits 0.01 below its limit, so a bar whose index equals the limit rises past the
// line; the top line is at 100.
std::vector<TChartLine> DifficultyLines()
{
    // Kept in ascending order of value.
    return {
        {T(251), 0xA7B4F7, TDifficultKeys::MedRangeLimit - 0.01},
        {T(250), 0xFFD21D, TDifficultKeys::HighRangeLimit - 0.01},
        {T(249), 0xFF014F, 100},
    };
}

// Walks ranking positions 1 to covered, where covered is how many keys GetDifficultKeys(8, 0)
// returns. Keys already in keys on entry are skipped too.
TChartData DiffKeysGraph(const TDifficultKeys &stats, int amount, QString &keys, int minSampleHits,
                         const QString &boldedKeys, const QString &filter)
{
    TChartData chart;
    chart.Lines = DifficultyLines();
    const int covered = int(stats.GetDifficultKeys(8, 0).size());
    for (int pos = 1; pos <= covered; ++pos) {
        // Key, index and last-session count all belong to this ranking position.
        const QChar ch = stats.Chars(pos);
        const int index = Round(stats.Indexes(pos));
        // Each shown key is appended to keys at once, so a key met again at a later position is
        // skipped by this same test.
        if (index <= 0 || keys.contains(ch))
            continue;
        if (!filter.isEmpty() && !filter.contains(ch))
            continue;
        if (stats.LastSample(pos) < minSampleHits)
            continue;
        keys += ch;
        chart.Bars.push_back({QString(ch), double(index), boldedKeys.contains(ch)});
    }
    // Padding only adds bars; with more shown keys than amount, all of them stay.
    while (int(chart.Bars.size()) < amount)
        chart.Bars.push_back({});
    return chart;
}

// Compares priority, then order, then the kind's UTF-16 code, then text; {priority 1, order 3}
// comes before {priority 2, order 1}.
bool TipBefore(const TTip &a, const TTip &b)
{
    const char16_t ka = a.Kind.unicode(), kb = b.Kind.unicode();
    return std::tie(a.Priority, a.Order, ka, a.Text) < std::tie(b.Priority, b.Order, kb, b.Text);
}

namespace {
// E.g. course "C1" and name "GoalTipID" give "C1.Feedback.GoalTipID".
QString FeedbackKey(const QString &course, const char *name)
{
    return course + QStringLiteral(".Feedback.") + QLatin1String(name);
}
}  // namespace

// Uses the same eight key names as Write, so a name changed in one must change in the other.
TFeedbackState TFeedbackState::Read(TDynamicSettings &p, const QString &course)
{
    TFeedbackState s;
    s.GeneralTipID = p.GetSettingSS(FeedbackKey(course, "GeneralTipID"));
    s.GeneralTipCount = p.GetSettingIn(FeedbackKey(course, "GeneralTipCount"));
    s.DiffKeysTipID = p.GetSettingSS(FeedbackKey(course, "DiffKeysTipID"));
    s.DiffKeysTipCount = p.GetSettingIn(FeedbackKey(course, "DiffKeysTipCount"));
    s.GoalTipID = p.GetSettingSS(FeedbackKey(course, "GoalTipID"));
    s.GoalTipCount = p.GetSettingIn(FeedbackKey(course, "GoalTipCount"));
    s.GoalFailCount = p.GetSettingIn(FeedbackKey(course, "GoalFailCount"));
    s.GoalExceedCount = p.GetSettingIn(FeedbackKey(course, "GoalExceedCount"));
    return s;
}

void TFeedbackState::Write(TDynamicSettings &p, const QString &course) const
{
    p.SetSetting(FeedbackKey(course, "GeneralTipID"), GeneralTipID);
    p.SetSetting(FeedbackKey(course, "GeneralTipCount"), GeneralTipCount);
    p.SetSetting(FeedbackKey(course, "DiffKeysTipID"), DiffKeysTipID);
    p.SetSetting(FeedbackKey(course, "DiffKeysTipCount"), DiffKeysTipCount);
    p.SetSetting(FeedbackKey(course, "GoalTipID"), GoalTipID);
    p.SetSetting(FeedbackKey(course, "GoalTipCount"), GoalTipCount);
    p.SetSetting(FeedbackKey(course, "GoalFailCount"), GoalFailCount);
    p.SetSetting(FeedbackKey(course, "GoalExceedCount"), GoalExceedCount);
}

// Builds at most one tip per kind through add: an empty id forgets that kind's stored tip and adds
// nothing, otherwise Remember sets the priority. On a short run the general and goal parts are
// skipped entirely, so their stored ids and counters stay untouched, while the difficult-keys part
// always runs.
TTipOutcome CollectTips(TFeedbackState &s, const TTipInput &in)
{
    TTipOutcome out;
    const QString &code = in.Code;
    auto add = [&](QString &storedId, int &count, const QString &id, const QString &text, int order, QChar kind) {
        if (id.isEmpty()) {
            Forget(storedId, count);
            return;
        }
        out.Tips.push_back({Remember(storedId, count, id), order, kind, text});
    };

    if (!in.ShortRun) {
        // The first row whose list holds the level code decides; a code in none of them, e.g.
        // "4.4", leaves id empty and forgets the stored general tip.
        static const struct {
            const char16_t *list;
            const char *id;
            int text;
        } general[] = {
            {u"2.3 2.4 2.5", "1", 1550}, {u"1.3 1.4 1.5", "2", 1551}, {u"3.1 4.1", "3", 1552},
            {u"3.5 4.5", "4", 1553},     {u"2.1 2.2", "5", 1554},     {u"1.1 1.2", "6", 1555},
        };
        QString id, text;
        for (const auto &g : general)
            if (CodeInList(code, QStringView(g.list))) {
                id = QLatin1String(g.id);
                text = T(g.text);
                break;
            }
        add(s.GeneralTipID, s.GeneralTipCount, id, text, 1, u'G');
    }

    {
        // med collects every key at or above MedRangeLimit, the hard ones too, but it is only used
        // when high and highNew are both empty.
        QString high, highNew, med;
        // Without Stats all three stay empty, so no keys tip is made and the stored one is
        // forgotten.
        if (in.Stats)
            for (QChar ch : in.DiffKeysList) {
                const double index = in.Stats->GetIndex(ch);
                if (index >= TDifficultKeys::HighRangeLimit && !in.NewKeys.contains(ch))
                    high += ch;
                if (index >= TDifficultKeys::HighRangeLimit && in.NewKeys.contains(ch))
                    highNew += ch;
                if (index >= TDifficultKeys::MedRangeLimit)
                    med += ch;
            }
        // The first non-empty group: hard keys met before, hard new keys, medium keys.
        const struct {
            // The ids of the two hard groups carry their keys, so a changed key set counts as a
            // new tip; the medium id is fixed, so a changed medium set still counts as a repeat.
            const QString &keys;
            QString id;
            int one, several;
        } groups[] = {
            {high, QStringLiteral("1.") + high, 1491, 1490},
            {highNew, QStringLiteral("2.") + highNew, 1493, 1492},
            {med, QStringLiteral("3"), 1495, 1494},
        };
        QString id, keys;
        int one = 0, several = 0;
        for (const auto &g : groups)
            if (!g.keys.isEmpty()) {
                keys = g.keys;
                id = g.id;
                one = g.one;
                several = g.several;
                break;
            }
        // Only the first four keys are offered for review, while the tip text gets them all, with
        // the one-key text when a single key is left and the several-keys text otherwise.
        out.KeysToReview = keys.left(4);
        // The keys go into the text as typed: the tip is a record, not a ";" line.
        add(s.DiffKeysTipID, s.DiffKeysTipCount, id, keys.isEmpty() ? QString() : Fmt(keys.size() == 1 ? one : several, keys),
            2, u'D');
    }

    if (!in.ShortRun) {
        // E counts consecutive runs with an above or exceeded code and F consecutive runs with any
        // other code, both stored in the profile.
        int &E = s.GoalExceedCount;
        int &F = s.GoalFailCount;
        QString id;
        int text = 0;
        const bool exceeded = CodeInList(code, u"4.4 4.5");
        const bool above = CodeInList(code, u"4.2 4.3");
        if (exceeded) {
            // E + 1 includes this run: an exceeded run needs at least one such run before it, an
            // above run two, and both need a goal level of 2 or less.
            if (E + 1 >= 2 && in.GoalLevel <= 2)
                id = QStringLiteral("1"), text = 1581;
            F = 0;
        } else if (above) {
            if (E + 1 >= 3 && in.GoalLevel <= 2)
                id = QStringLiteral("0"), text = 1580;
            F = 0;
        } else {
            // F already includes this run when compared with minFails below.
            ++F;
            static const struct {
                const char16_t *list;
                int minFails;
                const char *id;
                int text;
            } failing[] = {
                {u"2.1 2.2 2.3", 3, "2", 1582},
                {u"2.4 2.5 1.4 1.5", 3, "4", 1584},
                {u"1.1 1.2 1.3", 2, "5", 1585},
            };
            bool inAny = false;
            // Only the first row holding the code is tried; if F is still short of its minFails,
            // no later row is checked. Once reached, goal level 3 gets id "3", level 2 the row's
            // own id and text, any other level id "6". E.g. code "1.2" on its second failing run
            // at goal level 2 gives "5".
            for (const auto &f : failing) {
                if (!CodeInList(code, QStringView(f.list)))
                    continue;
                inAny = true;
                if (F < f.minFails)
                    break;
                if (in.GoalLevel == 3)
                    id = QStringLiteral("3"), text = 1583;
                else if (in.GoalLevel == 2)
                    id = QLatin1String(f.id), text = f.text;
                else
                    id = QStringLiteral("6"), text = 1586;
                break;
            }
            // Codes in no row, e.g. "3.2", end the fail streak and give no goal tip.
            if (!inAny)
                F = 0;
        }
        // Any code other than an above or exceeded one ends the E streak.
        E = exceeded || above ? E + 1 : 0;
        add(s.GoalTipID, s.GoalTipCount, id, text ? T(text) : QString(), 3, u'L');
    }

    // Used only when nothing was added; its priority 2 makes TipSlots grey it and keep it hidden.
    if (out.Tips.empty())
        out.Tips.push_back({2, 4, u'-', T(1599)});
    std::stable_sort(out.Tips.begin(), out.Tips.end(), TipBefore);
    return out;
}

// Fills the slots in sorted order; slots past the last tip keep their defaults and stay hidden.
// Only priority-1 tips are visible, and the heading shows when any slot is. A 'D' tip gets button
// tag 1, visible with the tip; an 'L' tip gets tag 2 and its text, but ButtonVisible stays false.
std::array<TTipSlot, 3> TipSlots(const std::vector<TTip> &tips, bool *headingVisible)
{
    std::array<TTipSlot, 3> shown;
    bool heading = false;
    for (size_t i = 0; i < shown.size() && i < tips.size(); ++i) {
        const TTip &tip = tips[i];
        TTipSlot &slot = shown[i];
        slot.Text = tip.Text;
        slot.Visible = tip.Priority == 1;
        slot.Greyed = !slot.Visible;
        heading = heading || slot.Visible;
        if (tip.Kind == u'D') {
            slot.ButtonText = T(1499);
            slot.ButtonTag = 1;
            slot.ButtonVisible = slot.Visible;
        } else if (tip.Kind == u'L') {
            slot.ButtonText = T(1588);
            slot.ButtonTag = 2;
        }
    }
    if (headingVisible)
        *headingVisible = heading;
    return shown;
}

namespace {
// Paired by index: entry i is kCalcMinutes[i] minutes at kCalcSpeeds[i].
constexpr int kCalcMinutes[TTypingCalc::EntryCount] = {30, 60, 120, 180, 240, 300, 360};
constexpr int kCalcSpeeds[TTypingCalc::EntryCount] = {250, 275, 300, 300, 325, 325, 350};
}  // namespace

QStringList TypingCalcEntries()
{
    QStringList entries;
    for (int minutes : kCalcMinutes)
        entries << QString::number(minutes) + u' ' + T(374);
    return entries;
}

TTypingCalc TypingTimeCalculator(int netSpeed, int entry, TUser &user)
{
    TTypingCalc c;
    entry = std::clamp(entry, 0, TTypingCalc::EntryCount - 1);
    c.Minutes = kCalcMinutes[entry];
    c.SkilledCpm = kCalcSpeeds[entry];
    // Entry 2 is 120 minutes at 300; net speed 150 gives typed 60, Saved round(42.0) = 42 and
    // 42/120 = 0.35. A net speed below 1 makes typed 0, so Saved is 84.
    const int typed = netSpeed >= 1 ? Round(double(c.Minutes) * netSpeed / c.SkilledCpm) : 0;
    c.Saved = Round((c.Minutes - typed) * 0.7);
    // Net 280 at entry 2 gives typed 112, Saved round(5.6) = 6 and 0.05, which shows page 0. A
    // speed above SkilledCpm makes Saved negative and lands here too.
    if (double(c.Saved) / c.Minutes < 0.15) {
        c.Page = 0;
        c.Status = {T(625), T(539) + T(540), TStatusPic::None};
        return c;
    }
    c.Page = 1;
    c.CalcLabel = T(537) + QString::number(user.ConvertSpeedValue(c.SkilledCpm)) + u' ' + user.GetSpeedUnit() + T(538);
    // For Saved 42 the three numbers are 42, round(3.5) = 4 and round(20.125) = 20.
    c.SavedLabel = QStringLiteral("? ") + QString::number(c.Saved) + T(534) + u'\n' + QStringLiteral("? ")
                   + QString::number(Round(c.Saved / 60.0 * 5)) + T(535) + u'\n' + QStringLiteral("? ")
                   + QString::number(Round(c.Saved / 60.0 / 8 * 230)) + T(536);
    return c;
}

namespace {

// Fills the goal parts of v; needs VAccuracy, VSpeed and DiffKeysList already set by
// BuildExerciseResult.
void GoalFeedback(const TResultItem &r, const TExerciseResultInput &in, TUser &user, TExerciseResult &v)
{
    v.GoalsInForce = true;
    v.GoalLevel = user.GetSettingIn(r.Course + QStringLiteral(".GoalLevel"));
    v.Levels = EvaluateGoals(in.Goals, v.VAccuracy, v.VSpeed);
    const TGoalLevels &l = v.Levels;
    const QString code = l.Code();
    TFeedbackState state = TFeedbackState::Read(user, r.Course);

    bool shortRun = false;
    if (r.Completed) {
        // Text from the grid 1500 + (accuracy - 1) * 5 + (speed - 1): code "2.3" gives 1507, "4.5"
        // gives 1519.
        v.Status.Text = T(1500 + (l.AccuracyLevel - 1) * 5 + (l.SpeedLevel - 1));
        if (l.AccuracyLevel < 3) {
            v.Status.Title = T(CodeInList(code, u"2.2 2.3 2.4 2.5 3.1 4.1") ? 1481 : 1482);
            v.Status.Pic = TStatusPic::Failed;
        } else {
            v.Status.Title = T(1480);
            v.Status.Pic = TStatusPic::Reached;
            // Unused time of 10 seconds or more gets its own comment.
            const int left = r.FullTime - r.TypingTime;
            if (left >= 10)
                v.DurationComment = {MinutesSeconds(left) + u' ' + T(1546), TStatusPic::Reached};
        }
    } else {
        // With a dynamic duration a run is short below MinDuration, else below half of FullTime;
        // FullTime 300 and TypingTime 140 is short.
        shortRun = in.Goals.DynamicDuration ? r.TypingTime < in.Goals.MinDuration : r.TypingTime < r.FullTime / 2;
        // The short-run text comes first, then low accuracy, then the plain incomplete text.
        v.Status = {T(1483), T(shortRun ? 1522 : l.AccuracyLevel < 3 ? 1521 : 1520), TStatusPic::Failed};
        v.DurationComment = {T(1886), TStatusPic::Failed};
    }
    v.AccuracyComment = {T(1540) + u' ' + QString::number(in.Goals.GoalAccu) + u'%',
                         l.AccuracyLevel >= 3 ? TStatusPic::Reached : TStatusPic::Failed};
    // SpeedLevel 1 to 5 picks texts 1541 to 1545.
    v.SpeedComment = {T(1540 + l.SpeedLevel), l.SpeedLevel > 1 ? TStatusPic::Reached : TStatusPic::Failed};
    v.NetSpeedComment = {QString(), l.GoalReached ? TStatusPic::Reached : TStatusPic::None};

    TTipInput tipIn;
    tipIn.Code = code;
    tipIn.ShortRun = shortRun;
    tipIn.GoalLevel = v.GoalLevel;
    tipIn.DiffKeysList = v.DiffKeysList;
    tipIn.NewKeys = user.NewKeys(v.keylevel);
    tipIn.Stats = in.Stats;
    // CollectTips moves the counters in state, and Write stores them at once so the next run reads
    // them.
    const TTipOutcome tips = CollectTips(state, tipIn);
    state.Write(user, r.Course);
    v.KeysToReview = tips.KeysToReview;
    v.CommentAreaPage = 1;
    v.CommentAreaVisible = true;
    v.Tips = TipSlots(tips.Tips, &v.TipsHeadingVisible);
}

}  // namespace

// Default strings of "-" stay in place on every path that returns before the values are filled.
TExerciseResult BuildExerciseResult(const TResultItem &r, const TExerciseResultInput &in, TUser &user)
{
    TExerciseResult v;
    v.keylevel = in.keylevel;
    v.showDiffKeys = true;
    if (r.DataFormat == QLatin1String("TEST") || r.DataFormat == QLatin1String("EXAM")) {
        v.ChartTitle = T(1681);
        v.TypingTest = true;
        if (r.DataFormat == QLatin1String("TEST"))
            v.keylevel = 99;
        v.ShowPrintResults = true;
        v.ShowPrintDiploma = r.Passed;
        v.WindowTitle = T(532);
    } else {
        v.WindowTitle = T(533);
    }
    v.Enabled = r.Started;
    // A result never started returns here with no values, chart or tips.
    if (!v.Enabled) {
        v.Status = {T(1661), T(122) + T(123), TStatusPic::Failed};
        v.CommentAreaVisible = false;
        return v;
    }

    v.VSpeed = r.GrossSpeed;
    v.VNetSpeed = r.NetSpeed;
    v.VAccuracy = r.Accuracy;
    v.VDuration = r.TypingTime;
    const QString unit = user.GetSpeedUnit();
    v.Speed = QString::number(user.ConvertSpeedValue(r.GrossSpeed)) + u' ' + unit;
    v.NetSpeed = QString::number(user.ConvertSpeedValue(r.NetSpeed)) + u' ' + unit;
    v.Accuracy = QString::number(Round(r.Accuracy)) + u'%';
    v.Duration = MinutesSeconds(r.TypingTime) + T(374);

    // showDiffKeys is set true above, so the chart depends only on Stats: up to 11 bars, new keys
    // bold, only studied keys. It must run before GoalFeedback, which reads DiffKeysList.
    if (v.showDiffKeys && in.Stats) {
        v.Chart = DiffKeysGraph(*in.Stats, 11, v.DiffKeysList, 1, user.NewKeys(v.keylevel), user.StudiedKeys(v.keylevel));
        v.ShowReview = !v.DiffKeysList.isEmpty() && !v.TypingTest;
        v.CommentPage = 2;
    }

    if (v.TypingTest) {
        if (!r.Passed) {
            v.Status = {T(1664), T(1665), TStatusPic::Failed};
            v.Comment = r.Tip;
        } else if (r.Completed || r.FullTime == 0) {
            v.Status = {T(1662), T(1663), TStatusPic::Reached};
        } else {
            v.Status = {T(1682), T(1683), TStatusPic::Failed};
        }
        v.CommentAreaVisible = !v.Comment.isEmpty();
    } else if (in.Goals.GoalSystem != 0) {
        GoalFeedback(r, in, user, v);
    } else {
        if (r.Completed) {
            v.Status = {T(1667), T(1668), TStatusPic::Reached};
        } else {
            v.Status = {T(1666), T(1668), TStatusPic::Failed};
            v.DurationComment = {T(1886), TStatusPic::Failed};
        }
        v.Comment = r.Tip;
        v.CommentAreaVisible = !v.Comment.isEmpty();
    }

    // Only for TEST, not EXAM. The status is saved in ResultStatus before page 0 replaces it, and
    // CommentPage becomes the calculator's page, replacing the chart's 2.
    if (r.DataFormat == QLatin1String("TEST") && in.ShowTouchTypingCalc) {
        v.ShowCalculator = true;
        v.ResultStatus = v.Status;
        v.Calc = TypingTimeCalculator(v.VNetSpeed, TTypingCalc::DefaultEntry, user);
        v.CommentPage = v.Calc.Page;
        if (v.Calc.Page == 0)
            v.Status = v.Calc.Status;
    }
    return v;
}

// Pads to eight characters with blanks; a blank's value is looked up in stats like any key, and
// every value is 0 without stats.
TReviewValues ReviewValues(const QString &chars, const TDifficultKeys *stats)
{
    TReviewValues r;
    for (int i = 0; i < 8; ++i) {
        const QChar ch = i < chars.size() ? chars[i] : QChar(u' ');
        r.Chars += ch;
        r.Values[i] = stats ? stats->GetIndex(ch) : 0;
    }
    r.Index = ReviewIndexes(stats).DifficultyIndex;
    return r;
}

// Always ten bars: the eight keys and two padding bars.
TChartData ReviewChart(const TReviewValues &values)
{
    TChartData chart;
    chart.Lines = DifficultyLines();
    for (int i = 0; i < 8; ++i)
        chart.Bars.push_back({QString(values.Chars[i]), values.Values[i], false});
    chart.Bars.push_back({});
    chart.Bars.push_back({});
    return chart;
}

// A named result gives "NAME:" plus its name; any other gives e.g. "C1:3.2" from course, lesson
// and exercise.
QString TSessionSpeeds::Key(const TResultItem &r)
{
    if (r.IDFormat == u"NAME")
        return QStringLiteral("NAME:") + r.IDName;
    return QStringLiteral("%1:%2.%3").arg(r.Course).arg(r.Lesson).arg(r.Exercise);
}

void TSessionSpeeds::Add(const TResultItem &r)
{
    m_speeds[Key(r)] << r.NetSpeed;
}

QList<int> TSessionSpeeds::Attempts(const TResultItem &r) const
{
    return m_speeds.value(Key(r));
}

// One shared instance for the process, made on first call; entries stay until Clear.
TSessionSpeeds &SessionSpeeds()
{
    static TSessionSpeeds speeds;
    return speeds;
}

}  // namespace kv
