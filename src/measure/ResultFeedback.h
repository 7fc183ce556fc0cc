#pragma once
// What the result views show, worked out without widgets: goal levels, the status lines and
// comments, the feedback tips with their per-course counters in the profile, the typing-time
// calculator and the difficult-keys chart data. The views only put these on the page.
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace kv {

class TDifficultKeys;
class TDynamicSettings;
class TResultItem;
class TUser;

// The picture beside a status line or comment.
enum class TStatusPic { None, Reached, Failed };

struct TStatusLine {
    QString Title;
    QString Text;
    TStatusPic Pic = TStatusPic::None;
};

struct TCommentLine {
    QString Text;
    TStatusPic Pic = TStatusPic::None;
    bool operator==(const TCommentLine &) const = default;
};

// The goals of the drill that produced a result (all 0: no goals).
struct TResultGoals {
    int GoalSystem = 0;
    int GoalAccu = 0, GoalAccuMax = 0;
    int GoalSpeedMin = 0, GoalSpeedMed = 0, GoalSpeedMed2 = 0, GoalSpeedMax = 0;
    bool DynamicDuration = false;
    int MinDuration = 0;  // seconds
};

struct TGoalLevels {
    int AccuracyLevel = 1;  // 1..4
    int SpeedLevel = 1;     // 1..5
    bool GoalReached = false;
    // "accuracy.speed", e.g. "2.3".
    QString Code() const { return QStringLiteral("%1.%2").arg(AccuracyLevel).arg(SpeedLevel); }
};

// speed in characters per minute, whatever unit the user reads.
TGoalLevels EvaluateGoals(const TResultGoals &goals, double accuracy, int speed);
// Whether a level code is one of the blank-separated codes of list.
bool CodeInList(const QString &code, QStringView list);

// "m:ss" of a number of seconds.
QString MinutesSeconds(int seconds);

// One bar of a chart: its label, value and whether the label is bold. An empty label with
// value 0 is a padding bar.
struct TChartBar {
    QString Label;
    double Value = 0;
    bool Bold = false;
};
struct TChartLine {
    QString Text;
    quint32 Rgb = 0;  // 0xRRGGBB
    double Value = 0;
};
struct TChartData {
    std::vector<TChartBar> Bars;
    std::vector<TChartLine> Lines;
};

// The three reference lines of a difficult-keys chart (maximum, high, medium).
std::vector<TChartLine> DifficultyLines();
// The difficult-keys chart: the ranking positions the eight most difficult keys cover, each
// key taken with its own index and last-session sample count; skipped when its rounded index
// is 0 or less, already listed, outside filter (when one is given) or sampled fewer than
// minSampleHits times in the last session. Padded with empty bars up to amount. keys gets the
// keys shown, in order.
TChartData DiffKeysGraph(const TDifficultKeys &stats, int amount, QString &keys, int minSampleHits,
                         const QString &boldedKeys, const QString &filter);

// One feedback tip. Kinds: 'G' general, 'D' difficult keys, 'L' goal level, '-' no tip.
struct TTip {
    int Priority = 1;  // 1 shown, 2 greyed and hidden
    int Order = 1;     // 1 general, 2 difficult keys, 3 goal, 4 none
    QChar Kind;
    QString Text;
    bool operator==(const TTip &) const = default;
};
// Lines in the order of their text "priority;order;kind;text": priority, order, kind, text.
bool TipBefore(const TTip &a, const TTip &b);

// The eight per-course feedback values of the profile (course name + ".Feedback." + name).
struct TFeedbackState {
    QString GeneralTipID;
    int GeneralTipCount = 0;
    QString DiffKeysTipID;
    int DiffKeysTipCount = 0;
    QString GoalTipID;
    int GoalTipCount = 0;
    int GoalFailCount = 0;
    int GoalExceedCount = 0;

    static TFeedbackState Read(TDynamicSettings &profile, const QString &course);
    void Write(TDynamicSettings &profile, const QString &course) const;
    bool operator==(const TFeedbackState &) const = default;
};

struct TTipInput {
    QString Code;       // goal level code
    bool ShortRun = false;
    int GoalLevel = 0;  // the user's goal level for the course
    QString DiffKeysList;
    QString NewKeys;
    const TDifficultKeys *Stats = nullptr;  // long-term statistics for the key indexes
};
struct TTipOutcome {
    std::vector<TTip> Tips;  // sorted
    QString KeysToReview;
};
// Collects the tips of one run and moves the counters in state along.
TTipOutcome CollectTips(TFeedbackState &state, const TTipInput &in);

// One of the three tip slots of the exercise view.
struct TTipSlot {
    bool Visible = false;
    bool Greyed = false;
    QString Text;
    QString ButtonText;
    int ButtonTag = 0;  // 1 review the keys, 2 skip the welcome page
    bool ButtonVisible = false;
};
std::array<TTipSlot, 3> TipSlots(const std::vector<TTip> &sortedTips, bool *headingVisible = nullptr);

// The typing-time calculator of typing tests.
struct TTypingCalc {
    static constexpr int EntryCount = 7;
    static constexpr int DefaultEntry = 2;
    int Minutes = 0;      // daily typing time of the entry
    int SkilledCpm = 0;   // speed of a skilled typist for that time
    int Saved = 0;        // minutes a day
    int Page = 0;         // 0: close to skilled (status only), 1: the savings
    TStatusLine Status;   // page 0
    QString CalcLabel;    // page 1
    QString SavedLabel;   // page 1, three lines
};
// The entries' texts for the list.
QStringList TypingCalcEntries();
// netSpeed in characters per minute; entry 0..6.
TTypingCalc TypingTimeCalculator(int netSpeed, int entry, TUser &user);

// Inputs of the exercise result besides the result item.
struct TExerciseResultInput {
    int keylevel = 1;
    TResultGoals Goals;
    const TDifficultKeys *Stats = nullptr;  // the user's long-term difficult keys; none: no chart
    bool ShowTouchTypingCalc = false;       // the policy's setting
};

// Everything the exercise result view shows.
struct TExerciseResult {
    QString WindowTitle;
    QString ChartTitle;  // empty: the chart's own title
    int keylevel = 1;
    bool Enabled = false;
    bool showDiffKeys = false;
    bool TypingTest = false;
    bool ShowPrintResults = false;
    bool ShowPrintDiploma = false;
    bool ShowReview = false;

    QString Speed = QStringLiteral("-"), NetSpeed = QStringLiteral("-");
    QString Accuracy = QStringLiteral("-"), Duration = QStringLiteral("-");
    int VSpeed = -1, VNetSpeed = 0;
    double VAccuracy = 0, VDuration = 0;

    bool GoalsInForce = false;
    int GoalLevel = 0;
    TGoalLevels Levels;

    TStatusLine Status;
    TCommentLine DurationComment, AccuracyComment, SpeedComment, NetSpeedComment;
    QString Comment;                 // the result's tip
    int CommentAreaPage = 0;         // 0 the comment, 1 the tips
    bool CommentAreaVisible = true;
    int CommentPage = 0;             // 0 none, 1 calculator, 2 chart
    std::array<TTipSlot, 3> Tips;
    bool TipsHeadingVisible = false;

    TChartData Chart;
    QString DiffKeysList;
    QString KeysToReview;

    bool ShowCalculator = false;
    TTypingCalc Calc;
    TStatusLine ResultStatus;  // the status line before the calculator's own
};

// Works out the exercise view of a result. With goals in force this reads and writes the
// course's feedback counters in the user's profile (not saved to disk here).
TExerciseResult BuildExerciseResult(const TResultItem &result, const TExerciseResultInput &in, TUser &user);

// Values of the review result view for eight keys.
struct TReviewValues {
    QString Chars;                 // 8 characters, blanks past the keys given
    std::array<double, 8> Values{};
    int Index = 0;                 // weighted difficulty index of positions 1 to 8
};
TReviewValues ReviewValues(const QString &chars, const TDifficultKeys *stats);
TChartData ReviewChart(const TReviewValues &values);

// Net speeds (characters per minute) of this session's attempts at each exercise, in memory
// only: the results store keeps one result per exercise.
class TSessionSpeeds {
public:
    static QString Key(const TResultItem &r);
    void Add(const TResultItem &r);
    QList<int> Attempts(const TResultItem &r) const;
    void Clear() { m_speeds.clear(); }

private:
    QHash<QString, QList<int>> m_speeds;
};
TSessionSpeeds &SessionSpeeds();

}  // namespace kv
