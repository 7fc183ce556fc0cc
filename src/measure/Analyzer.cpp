/*
 * Measures typing. A word comparer lines up the typed word with the original by inserting fillers
 * and turns the mismatches into an error percent. A timer counts seconds with pauses left out, and
 * two rolling sample buffers judge keystroke rhythm. The efficiency figures turn counts into
 * speed, accuracy and grades. The Analyzer_* functions drive one shared TAnalyzer, the built-in
 * one or one set with SetAnalyzer: CharPressed per keystroke feeds the word, timer and rhythm, and
 * EndWord per word compares, records per-key results and adds to the counts.
 */
#include "Analyzer.h"

#include "Clock.h"
#include "Diffkeys.h"
#include "Services.h"
#include "StrUtils.h"
#include "User.h"
#include "UserStatistics.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace kv {
namespace {

int ClampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// The word comparison works on UTF-16 code units; the filler is out of band, so a typed
// '¤' is a character like any other.
constexpr int kFiller = -1;

// Folds only a to z, so case differences in other letters count as different characters.
int FoldAscii(int c)
{
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

struct Comparison {
    std::vector<int> o, c;
    int percent = 0;
    bool aligned = false;  // o and c hold the lined-up texts

    // Positions are 1-based. Any position beyond either sequence compares as unequal, so
    // look-ahead past the end is safe.
    bool Same(size_t p, size_t q) const
    {
        return p >= 1 && q >= 1 && p <= o.size() && q <= c.size() && FoldAscii(o[p - 1]) == FoldAscii(c[q - 1]);
    }
};

std::vector<int> Units(const QString &s)
{
    std::vector<int> v;
    v.reserve(size_t(s.size()));
    for (QChar ch : s)
        v.push_back(ch.unicode());
    return v;
}

// Walks both texts with one index and tries patterns in order: match, one extra or missing unit, a
// swap, two extra or missing units. It pads the shorter side with fillers so both end aligned. For
// example, original "abc" and typed "abxc": at i = 3 'c' matches one ahead, so a filler goes into
// the original ("ab¤c"), err = 1, and the result is 1/3 → 33 %.
Comparison Compare(const QString &original, const QString &typed, int limit)
{
    Comparison k;
    k.o = Units(original);
    k.c = Units(typed);
    if (original == typed) {
        k.aligned = true;
        return k;
    }
    // Only one side can be empty here, since equal texts returned above.
    if (original.isEmpty() || typed.isEmpty()) {
        k.percent = 100;
        return k;
    }
    const size_t l0 = k.o.size();
    float err = 0;
    size_t i = 1;
    auto fillO = [&](size_t n) { k.o.insert(k.o.begin() + long(i - 1), n, kFiller); };
    auto fillC = [&](size_t n) { k.c.insert(k.c.begin() + long(i - 1), n, kFiller); };
    // Sizes grow as fillers are inserted, so the bound is re-read each pass. A filler is appended
    // to the short side when i passes its end.
    while (i <= std::max(k.o.size(), k.c.size())) {
        if (i > k.o.size())
            k.o.push_back(kFiller);
        else if (i > k.c.size())
            k.c.push_back(kFiller);
        if (k.Same(i, i)) {
            if (k.o[i - 1] != k.c[i - 1])
                err += 0.5f;  // a case error
            ++i;
        } else if (k.Same(i, i + 1) && k.Same(i + 1, i + 2)) {
            fillO(1), err += 1, i += 1;
        } else if (k.Same(i + 1, i) && k.Same(i + 2, i + 1)) {
            fillC(1), err += 1, i += 1;
        } else if (k.Same(i, i + 1) && k.Same(i + 1, i)) {
            err += 1, i += 2;
        } else if (k.Same(i, i + 1)) {
            fillO(1), err += 1, i += 1;
        } else if (k.Same(i + 1, i)) {
            fillC(1), err += 1, i += 1;
        } else if (k.Same(i, i + 2) && k.Same(i + 1, i + 3)) {
            fillO(2), err += 1.5f, i += 2;
        } else if (k.Same(i, i + 2)) {
            err += 1, i += 1;
        } else if (k.Same(i + 2, i) && k.Same(i + 3, i + 1)) {
            fillC(2), err += 1.5f, i += 2;
        } else {
            err += 1, i += 1;
        }
    }
    k.aligned = true;
    // The percent is relative to the original's length before padding. Anything above the limit is
    // reported as 100.
    const qint64 p = RoundHalfEven(double(err) / double(l0) * 100.0);
    k.percent = p > limit ? 100 : int(p);
    return k;
}

QString Shown(const std::vector<int> &v)
{
    QString s;
    for (int u : v)
        s += u == kFiller ? QChar(0xA4) : QChar(char16_t(u));
    return s;
}

TAnalyzer *g_analyzer = nullptr;

}  // namespace

int ErrorFactorOf(int resultFactor, TDynamicSettings *policy)
{
    return resultFactor > 0 ? resultFactor : TUser::WordLengthFrom(policy);
}

// --- TEfficiencyInfo

void TEfficiencyInfo::WordSkipped(const QString &word)
{
    // A skipped word counts as one word error, with its length plus one separator added to the
    // total and its length to the gross count. WordRepeated takes the same amounts back off.
    ++WordErrors;
    TotalTyping += word.size() + 1;
    GrossTyping += word.size();
}

void TEfficiencyInfo::WordRepeated(const QString &word)
{
    ++WordErrors;
    TotalTyping -= word.size() + 1;
    GrossTyping -= word.size();
}

int TEfficiencyInfo::GetGrossSpeed(int s) const
{
    if (s <= 0)
        return 0;
    // A repeated word lowers the count; a speed is never negative.
    return ClampInt(std::max<qint64>(0, GrossTyping * 60 / s));
}

int TEfficiencyInfo::GetNetSpeed(int erFact, int s) const
{
    if (s <= 0)
        return 0;
    return ClampInt(std::max<qint64>(0, GetNetTyping(erFact) * 60 / s));
}

int TEfficiencyInfo::GetAccuracy(int erFact) const
{
    if (GrossTyping <= 0)
        return 0;
    return int(std::clamp<qint64>(GetNetTyping(erFact) * 100 / GrossTyping, 0, 100));
}

double TEfficiencyInfo::GetAccuracyDouble(int erFact) const
{
    if (GrossTyping <= 0)
        return 0;
    return std::clamp(double(GetNetTyping(erFact)) / double(GrossTyping) * 100.0, 0.0, 100.0);
}

int TEfficiencyInfo::GetEfficiency(int erFact, int s) const
{
    // Both grades are scaled to 0..1 and combined as twice their product over their sum, times
    // 100. For example, accuracy 95 (grade 3, 0.75) and gross speed 150 (grade 2, 0.5) give 0.75 ×
    // 0.5 / 1.25 × 2 × 100 = 60.
    const float a = GetAccuracyGradeValue(GetAccuracy(erFact)) / 4;
    const float b = GetGrossSpeedGradeValue(GetGrossSpeed(s)) / 4;
    if (a + b == 0)
        return 0;
    return int(std::clamp<qint64>(RoundHalfEven(double(a * b / (a + b) * 2 * 100)), 0, 100));
}

float TEfficiencyInfo::GetGrossSpeedGradeValue(int v)
{
    // 30 per minute or slower gives 0. Each further 60 adds one grade, and 270 or more gives 4.
    return std::clamp((float(v) - 30) / 60, 0.0f, 4.0f);
}

float TEfficiencyInfo::GetAccuracyGradeValue(int v)
{
    // A piecewise scale: 60 maps to 1, 85 to 2, 95 to 3 and 100 to 4. For example, 90 gives 2 +
    // 5/10 = 2.5.
    float g;
    if (v < 60)
        g = float(v) / 60;
    else if (v < 85)
        g = 1 + (float(v) - 60) / 25;
    else if (v < 95)
        g = 2 + (float(v) - 85) / 10;
    else
        g = 3 + (float(v) - 95) / 5;
    return std::clamp(g, 0.0f, 4.0f);
}

float TEfficiencyInfo::GetEfficiencyGradeValue(int v)
{
    return std::clamp(float(v) * 0.04f, 0.0f, 4.0f);
}

QString TEfficiencyInfo::GradeWord(float g)
{
    // Grade 3 or more, 2 or more, 1 or more, and below 1 each pick one of four consecutive
    // translated texts.
    return T(g >= 3 ? 46 : g >= 2 ? 47 : g >= 1 ? 48 : 49);
}

// --- TTypingTimer

void TTypingTimer::Reset()
{
    *this = TTypingTimer();
}

void TTypingTimer::Start()
{
    const qint64 now = Clock().TickMs();
    if (!m_started) {
        m_started = true;
        m_paused = false;
        m_start = now;
        return;
    }
    // A later Start after a pause moves the start forward by the paused time, so Seconds leaves
    // the pause out. Start while running changes nothing.
    if (m_paused) {
        m_start += now - m_pauseAt;
        m_paused = false;
    }
}

void TTypingTimer::Pause()
{
    if (!Running())
        return;
    m_pauseAt = Clock().TickMs();
    m_paused = true;
}

int TTypingTimer::Seconds() const
{
    if (!m_started)
        return 0;
    const qint64 end = m_paused ? m_pauseAt : Clock().TickMs();
    return ClampInt(std::max<qint64>(0, RoundHalfEven(double(end - m_start) / 1000.0)));
}

void TTypingTimer::SetSeconds(int v)
{
    const qint64 now = Clock().TickMs();
    // Leaves the timer paused with v seconds on it. The next Start resumes counting from there.
    m_start = now - qint64(std::max(v, 0)) * 1000;
    m_pauseAt = now;
    m_started = m_paused = true;
}

QString TTypingTimer::TimeString() const
{
    const int s = Seconds();
    // Two zero-padded digits per field: 3725 s gives "01:02:05".
    return QString::asprintf("%2.2d:%2.2d:%2.2d", s / 3600, (s % 3600) / 60, s % 60);
}

// --- TDeviationCalc

void TDeviationCalc::Reset()
{
    m_sample.fill(0);
    m_ptr = m_samples = 0;
    m_sum = SampleAverage = 0;
}

bool TDeviationCalc::AddSample(float x)
{
    // A 1-based ring of 10 samples. Once full, the slot about to be overwritten leaves the sum
    // first.
    m_ptr = m_ptr >= 10 ? 1 : m_ptr + 1;
    if (m_samples == 10)
        m_sum -= m_sample[m_ptr - 1];
    else
        ++m_samples;
    m_sample[m_ptr - 1] = x;
    m_sum += x;
    SampleAverage = m_sum / float(m_samples);
    if (m_samples < 5)
        return false;
    const float low = Sensitive ? 0.35f : 0.45f;
    const float high = Sensitive ? 0.9f : 1.2f;
    // The average already includes this sample. Without Sensitive and with an average of 0.2 s,
    // the threshold is 0.45 + 0.75 / 0.4 × 0.2 = 0.825 s. Nothing counts as slow before 5 samples.
    return x >= low + (high - low) / 0.4f * SampleAverage;
}

// --- TDeviationMeter

void TDeviationMeter::Reset()
{
    *this = TDeviationMeter();
}

void TDeviationMeter::AddSample(float x)
{
    m_ptr = m_ptr >= 40 ? 1 : m_ptr + 1;
    if (m_samples == 40)
        m_sum -= m_sample[m_ptr - 1];
    else
        ++m_samples;
    m_sample[m_ptr - 1] = x;
    m_sum += x;
    m_average = m_sum / float(m_samples);
    // The relative distance of the new sample from the 40-sample average. A zero average gives 0.
    const float d = m_average != 0 ? (m_average - x) / m_average : 0.0f;
    m_deviationSum += std::abs(d);
    ++m_deviations;
    if (m_samples < 10)
        return;
    // From the 10th sample on, the last 10 absolute deviations feed a second ring. The current
    // deviation only changes once that ring holds 5, so until then the previous value is used
    // below.
    m_devPtr = m_devPtr >= 10 ? 1 : m_devPtr + 1;
    if (m_devSamples == 10)
        m_devSum -= m_dev[m_devPtr - 1];
    else
        ++m_devSamples;
    m_dev[m_devPtr - 1] = std::abs(d);
    m_devSum += std::abs(d);
    m_devAverage = m_devSamples > 0 ? m_devSum / float(m_devSamples) : 0.0f;
    if (m_devSamples >= 5)
        m_currentDeviation = ClampInt(RoundHalfEven(double(m_devAverage) * 100));
    // The hit counter rises by one per sample while the deviation is 45 % or more, up to 22, and
    // falls otherwise. The grade is 1 below 6 hits, 2 below 18 and 3 above.
    if (m_currentDeviation >= 45 && m_problemHits < 22)
        ++m_problemHits;
    else if (m_problemHits > 0)
        --m_problemHits;
    m_currentGrade = m_problemHits < 6 ? 1 : m_problemHits < 18 ? 2 : 3;
}

int TDeviationMeter::AverageDeviation() const
{
    if (m_deviations == 0)
        return 100;
    // 100 minus the mean absolute deviation over every sample since Reset, as a percent, with a
    // floor of 0. With no samples it gives 100.
    return ClampInt(std::max<qint64>(0, RoundHalfEven(100.0 - double(m_deviationSum) / m_deviations * 100.0)));
}

float TDeviationMeter::GetGradeValue(float percent)
{
    // 45 % maps to 0 and 95 % or more to 4.
    return std::clamp((percent - 45) * 0.08f, 0.0f, 4.0f);
}

// --- TErrorFinder

int TErrorFinder::Analyze(const QString &original, const QString &typed) const
{
    return Compare(original, typed, ReportLimit).percent;
}

TErrorFinder::Aligned TErrorFinder::Align(const QString &original, const QString &typed) const
{
    const Comparison k = Compare(original, typed, ReportLimit);
    return {k.percent, Shown(k.o), Shown(k.c)};
}

int TErrorFinder::Report(const QString &original, const QString &typed, TDifficultKeys *keys) const
{
    const Comparison k = Compare(original, typed, ReportLimit);
    // Per-key results are recorded only for words within the limit, and only when a key table is
    // given.
    if (k.percent > ReportLimit || !k.aligned || !keys)
        return k.percent;
    auto record = [&](int u, bool error) {
        if (u != kFiller)
            keys->AddErrorInfo(QChar(char16_t(u)), error);
    };
    // A matching position records the original character as right. A mismatch on a real, non-space
    // original character records it as wrong. A filler in the original under a typed unit equal to
    // the one before it charges that typed character.
    for (size_t pos = 1; pos <= k.c.size() && pos <= k.o.size(); ++pos) {
        const int o = k.o[pos - 1];
        if (k.Same(pos, pos))
            record(o, false);
        else if (o != kFiller && o != u' ')
            record(o, true);
        else if (o == kFiller && pos > 1 && k.c[pos - 1] == k.c[pos - 2])
            record(k.c[pos - 1], true);  // a doubled keystroke
    }
    return k.percent;
}

// --- TStudyingTip

float TStudyingTip::DifficultKeysGrade(const TDifficultKeys *keys)
{
    // GradeValue is an average index (higher is worse, 100 at 25 % errors); as a grade
    // (higher is better) 0 maps to 4 and 100 or more to 0.
    if (!keys)
        return 4;
    return std::clamp(4.0f - float(keys->GradeValue()) / 25.0f, 0.0f, 4.0f);
}

QString TStudyingTip::GetTipText(int accuracy, int grossSpeed, const TDifficultKeys *keys)
{
    // g[2] is fixed at 4. The rank r[k] is 1 plus the number of strictly lower grades, so the
    // weakest area has rank 1 and ties share a rank.
    const float g[5] = {0, TEfficiencyInfo::GetAccuracyGradeValue(accuracy), 4, DifficultKeysGrade(keys),
                        TEfficiencyInfo::GetGrossSpeedGradeValue(grossSpeed)};
    const float a = (g[1] + g[2] + g[3] + g[4]) / 4;
    float w[5];
    int r[5];
    for (int k = 1; k <= 4; ++k) {
        w[k] = g[k] / 2 * a;
        r[k] = 1;
        for (int j = 1; j <= 4; ++j)
            if (g[j] < g[k])
                ++r[k];
    }
    // Builds a tip from four consecutive texts: the first, then the second for grade 3 or more,
    // nothing from 2 to 3, the third below 2, and always the fourth.
    auto graded = [](int first, float grade) {
        return T(first) + (grade >= 3 ? T(first + 1) : grade >= 2 ? QString() : T(first + 2)) + T(first + 3);
    };
    // The checks run in order: weakest accuracy, then weakest key grade, then weakest speed, each
    // only below grade 3 with a low weight. Otherwise speed or accuracy is chosen by rank, and an
    // empty text comes back when that weight is under 2.
    if (r[1] == 1 && g[1] < 3 && w[1] < 1.3f)
        return (w[4] >= 2 ? graded(50, g[4]) : T(54)) + T(55) + T(56);
    if (r[3] == 1 && g[3] < 3 && w[3] < 1.3f)
        return (w[1] >= 2 ? graded(64, g[1]) : T(68)) + T(69);
    if (r[4] == 1 && g[4] < 3 && w[4] < 1.3f) {
        const QString head = a >= 2 ? T(70) + (a >= 3 ? T(71) : QString()) + T(72) : T(73);
        return head + T(74) + T(75);
    }
    if (r[4] >= r[1])
        return w[4] >= 2 ? graded(76, g[4]) : QString();
    return w[1] >= 2 ? graded(80, g[1]) : QString();
}

// --- TAnalyzer and the module functions

TAnalyzer::TAnalyzer()
{
    // The word reads the key table through ActiveKeys on each call, so a later change of
    // statistics object is seen.
    Word.Keys = [this] { return ActiveKeys(); };
}

TDifficultKeys *TAnalyzer::ActiveKeys() const
{
    // The statistics object's active keys win over m_keys when one is attached.
    return m_stats ? &m_stats->ActiveKeys() : m_keys;
}

QString TAnalyzer::GetTipText(int erFact) const
{
    return TStudyingTip::GetTipText(EfficiencyInfo.GetAccuracy(erFact),
                                    EfficiencyInfo.GetGrossSpeed(TypingTimer.Seconds()), ActiveKeys());
}

TAnalyzer &Analyzer()
{
    static TAnalyzer own;
    // SetAnalyzer returns the previous override so a caller can restore it. Passing null brings
    // back the built-in instance.
    return g_analyzer ? *g_analyzer : own;
}

TAnalyzer *SetAnalyzer(TAnalyzer *a)
{
    TAnalyzer *old = g_analyzer;
    g_analyzer = a;
    return old;
}

bool Analyzer_IsWordEnd(QChar ch)
{
    switch (ch.unicode()) {
    case 9: case 10: case 13: case 32: case 33: case 34: case 40: case 41: case 42: case 44:
    case 45: case 46: case 47: case 58: case 59: case 63: case 64: case 92: case 95:
        return true;
    default:
        return false;
    }
}

bool Analyzer_CharPressed(QChar ch, int interval, int mode)
{
    TAnalyzer &a = Analyzer();
    if (!a.TypingTimer.Running())
        a.TypingTimer.Start();
    const char16_t u = ch.unicode();
    // Mode 0 ends a word on any code in Analyzer_IsWordEnd. Other modes end it only on codes 9,
    // 10, 13 and 32.
    const bool end = mode == 0 ? Analyzer_IsWordEnd(ch) : (u == 9 || u == 10 || u == 13 || u == 32);
    // Code 8 removes a character from the word instead of adding one. A word-ending character is
    // not added.
    if (u == 8)
        a.Word.DelChar();
    else if (!end)
        a.Word.AddChar(ch);
    if (interval > 0) {
        // The interval is fed in seconds. A slow keystroke counts only once the word holds more
        // than one unit, and an uppercase character is not charged as a key error.
        const bool slow = a.DeviationCalc.AddSample(float(interval) / 1000.0f) && a.Word.Str_Word.size() > 1;
        TDifficultKeys *keys = a.ActiveKeys();
        if (slow) {
            if (keys && !ch.isUpper())
                keys->AddErrorInfo(ch, true);
            ++a.Word.RhythmProblemIndex;
        } else if (keys) {
            keys->AddErrorInfo(ch, false);
        }
    }
    return end;
}

int Analyzer_EndWord(const QString &original, const QString &typed)
{
    TAnalyzer &a = Analyzer();
    if (!typed.isEmpty())
        ++a.EfficiencyInfo.TypedWords;
    a.Word.AccuracyProblemIndex = 0;
    if (original.isEmpty()) {
        a.Word.Str_Word.clear();
        return 0;
    }
    const int e = a.ErrorFinder.Report(original, typed, a.ActiveKeys());
    if (e > 0)
        ++a.EfficiencyInfo.WordErrors;
    // The shorter of the two words plus one separator is added to both counts, so extra typed
    // characters beyond the original add nothing.
    const qint64 n = std::min(original.size(), typed.size()) + 1;
    a.EfficiencyInfo.TotalTyping += n;
    a.EfficiencyInfo.GrossTyping += n;
    const int limit = a.ErrorFinder.ReportLimit;
    if (e <= limit && e != 0 && limit > 1) {
        // Maps 1 % up to the limit onto 2 to 5.9, truncated. With a limit of 30, 1 % gives 2 and
        // 30 % gives 5. A limit of 1 or less leaves the index at 0.
        a.Word.AccuracyProblemIndex = int(2 + (5.9f - 2) / float(limit - 1) * float(e - 1));
        a.Word.SetCurrentWord(original);
    }
    // The word text goes; its problem values stay readable until the next word.
    a.Word.Str_Word.clear();
    return e;
}

void Analyzer_Reset()
{
    TAnalyzer &a = Analyzer();
    a.TypingTimer.Reset();
    a.EfficiencyInfo.Reset();
    a.DeviationCalc.Reset();
    a.DeviationMeter.Reset();
}

void Analyzer_Pause()
{
    TAnalyzer &a = Analyzer();
    a.TypingTimer.Pause();
    a.DeviationCalc.Reset();
    a.DeviationMeter.Reset();
}

void Analyzer_WordProblem(const QString &word, int value)
{
    // Words are not collected from typing: the word is made current and dropped at once.
    TWord &w = Analyzer().Word;
    w.AccuracyProblemIndex = value;
    w.SetCurrentWord(word);
    w.clear();
}

}  // namespace kv
