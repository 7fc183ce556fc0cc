#pragma once
// Measurement of one typing run: time, counters, speeds, accuracy, efficiency, rhythm,
// hesitations, the word comparison and the advice text. One drill runs at a time; the shared
// state lives in one TAnalyzer reached through Analyzer(), which tests replace.
#include "Clock.h"
#include "WordAnalyzer.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace kv {

class TDifficultKeys;
class TDynamicSettings;
class TUserStatistics;

// Characters one wrong word costs: a result's own factor when above 0, else the program
// setting ("wpm_length", else "ErrorFactor", else 5).
int ErrorFactorOf(int resultFactor, TDynamicSettings *policy);

class TEfficiencyInfo {
public:
    // 64-bit, so no run overflows them.
    qint64 TotalTyping = 0;
    qint64 GrossTyping = 0;
    qint64 TypedWords = 0;
    qint64 WordErrors = 0;

    void Reset() { *this = TEfficiencyInfo(); }
    void WordSkipped(const QString &word);
    void WordRepeated(const QString &word);

    // s: the seconds typed (TypingTimer.Seconds in a run).
    int GetGrossSpeed(int s) const;
    qint64 GetNetTyping(int erFact) const { return GrossTyping - WordErrors * erFact; }
    int GetNetSpeed(int erFact, int s) const;
    int GetAccuracy(int erFact) const;
    double GetAccuracyDouble(int erFact) const;
    int GetEfficiency(int erFact, int s) const;

    static float GetGrossSpeedGradeValue(int v);
    static float GetNetSpeedGradeValue(int v) { return GetGrossSpeedGradeValue(v); }
    static float GetAccuracyGradeValue(int v);
    static float GetEfficiencyGradeValue(int v);
    static QString GradeWord(float gradeValue);
    static QString GetGrossSpeedGrade(int v) { return GradeWord(GetGrossSpeedGradeValue(v)); }
    static QString GetNetSpeedGrade(int v) { return GradeWord(GetNetSpeedGradeValue(v)); }
    static QString GetAccuracyGrade(int v) { return GradeWord(GetAccuracyGradeValue(v)); }
    static QString GetEfficiencyGrade(int v) { return GradeWord(GetEfficiencyGradeValue(v)); }
};

// A stopwatch on Clock().TickMs(). Started and paused are flags of their own: the tick
// counter may read 0 at the start.
class TTypingTimer {
public:
    void Reset();
    void Start();
    void Pause();
    bool Running() const { return m_started && !m_paused; }
    int Seconds() const;
    // Leaves the timer paused, showing v seconds (negative: 0).
    void SetSeconds(int v);
    QString TimeString() const;

private:
    bool m_started = false;
    bool m_paused = false;
    qint64 m_start = 0;
    qint64 m_pauseAt = 0;
};

class TDeviationCalc {
public:
    bool Sensitive = false;
    void Reset();
    // True when this keystroke came after a hesitation.
    bool AddSample(float seconds);
    float SampleAverage = 0;

private:
    std::array<float, 10> m_sample{};
    int m_ptr = 0;
    int m_samples = 0;
    float m_sum = 0;
};

class TDeviationMeter {
public:
    void Reset();
    void AddSample(float seconds);
    int CurrentDeviation() const { return m_currentDeviation; }
    int CurrentGrade() const { return m_currentGrade; }
    int AverageDeviation() const;
    static float GetGradeValue(float percent);
    static QString GetGrade(float percent) { return TEfficiencyInfo::GradeWord(GetGradeValue(percent)); }
    int ProblemHits() const { return m_problemHits; }

private:
    std::array<float, 40> m_sample{};
    int m_ptr = 0, m_samples = 0;
    float m_sum = 0, m_average = 0;
    std::array<float, 10> m_dev{};
    int m_devPtr = 0, m_devSamples = 0;
    float m_devSum = 0, m_devAverage = 0;
    int m_problemHits = 0;
    float m_deviationSum = 0;
    int m_deviations = 0;
    int m_currentDeviation = 0;
    int m_currentGrade = 0;
};

class TErrorFinder {
public:
    int ReportLimit = 40;
    // Error percentage of a typed word; 100 when it was no attempt at the word.
    int Analyze(const QString &original, const QString &typed) const;
    // The same, and feeds each aligned character to keys (when given).
    int Report(const QString &original, const QString &typed, TDifficultKeys *keys) const;

    // The aligned texts of the last comparison; the filler (out of band) shows as '¤'.
    struct Aligned {
        int percent = 0;
        QString o, c;
    };
    Aligned Align(const QString &original, const QString &typed) const;
};

class TStudyingTip {
public:
    // keys: the active difficult keys (none: that area counts as mastered).
    static QString GetTipText(int accuracy, int grossSpeed, const TDifficultKeys *keys);
    // The difficult-keys grade value 0..4 (higher is better) from GradeValue.
    static float DifficultKeysGrade(const TDifficultKeys *keys);
};

// The shared state of the measurement.
class TAnalyzer {
public:
    TAnalyzer();
    TEfficiencyInfo EfficiencyInfo;
    TTypingTimer TypingTimer;
    TDeviationCalc DeviationCalc;
    TDeviationMeter DeviationMeter;
    TErrorFinder ErrorFinder;
    TStudyingTip StudyingTip;
    TWord Word;

    // The difficult keys that typing feeds: the statistics' active set when attached, else
    // the set given (none: recordings are skipped).
    void SetKeys(TDifficultKeys *keys) { m_keys = keys; }
    void SetStatistics(TUserStatistics *stats) { m_stats = stats; }
    TDifficultKeys *ActiveKeys() const;

    QString GetTipText(int erFact) const;

private:
    TDifficultKeys *m_keys = nullptr;
    TUserStatistics *m_stats = nullptr;
};

TAnalyzer &Analyzer();
// Installs (not owned); nullptr restores the program's own. Answers the previous one.
TAnalyzer *SetAnalyzer(TAnalyzer *a);

bool Analyzer_IsWordEnd(QChar ch);
// interval in kKeyIntervalUnitMs units; mode 1 ends words only at tab, line feed, carriage
// return and space. Answers whether the character ends a word.
bool Analyzer_CharPressed(QChar ch, int interval, int mode);
int Analyzer_EndWord(const QString &original, const QString &typed);
void Analyzer_Reset();
void Analyzer_Pause();
void Analyzer_WordProblem(const QString &word, int value);

}  // namespace kv
