/*
 * Integer arithmetic for lesson, exercise and drill durations. Forward functions turn weights into
 * minutes or seconds: ShareLessonMinutes, DrillSeconds, Proportional and GiveShare. The solvers
 * work backwards, trying weight totals from 1 to kMaxWeightTotal. For each total, RangeOf finds
 * the weights that reproduce each target and Fill picks weights adding up to that total. A
 * candidate counts only when the forward function, run on it again, gives back exactly the given
 * values.
 */
#include "Durations.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

namespace kv {

namespace {

// Larger totals make files nobody can read as shares; the search stops there.
constexpr qint64 kMaxWeightTotal = 3600;

int ClampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

struct Range {
    qint64 lo, hi;
};

// Whole weights adding up to total, each within its range: the lowest of each, the rest handed
// out from the first on.
std::optional<std::vector<int>> Fill(const std::vector<Range> &ranges, qint64 total)
{
    qint64 low = 0, high = 0;
    for (const Range &r : ranges) {
        // An empty range means no solution for this total.
        if (r.lo > r.hi)
            return std::nullopt;
        low += r.lo;
        high += r.hi;
    }
    if (low > total || high < total)
        return std::nullopt;
    std::vector<int> out;
    qint64 left = total - low;
    for (const Range &r : ranges) {
        // For example, ranges {1,3} and {0,2} with total 4 give low 1 and 3 left over; the first
        // takes 2 and becomes 3, the second takes 1, giving {3,1}.
        const qint64 extra = std::min(left, r.hi - r.lo);
        left -= extra;
        out.push_back(ClampInt(r.lo + extra));
    }
    return out;
}

// The weights in 0..total for which f(weight) == target, f not decreasing; guess is near the
// lowest.
Range RangeOf(const std::function<qint64(qint64)> &f, qint64 target, qint64 guessLo, qint64 guessHi, qint64 total)
{
    qint64 lo = std::clamp<qint64>(guessLo, 0, total);
    // The walk down and then up leaves lo at the lowest weight with f at least target, and hi ends
    // at the highest with f at most target. When no weight hits target, hi < lo, which Fill
    // rejects.
    while (lo > 0 && f(lo - 1) >= target)
        --lo;
    while (lo <= total && f(lo) < target)
        ++lo;
    qint64 hi = std::clamp<qint64>(guessHi, lo, total);
    while (hi < total && f(hi + 1) <= target)
        ++hi;
    while (hi >= lo && f(hi) > target)
        --hi;
    return {lo, hi};
}

}  // namespace

qint64 DivRoundHalfEven(qint64 num, qint64 den)
{
    // A zero divisor answers 0 instead of failing.
    if (den == 0)
        return 0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    qint64 q = num / den;
    const qint64 r = num % den;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    // For example, 5/2 gives q 2 with twice equal to den and q even, so 2. 7/2 gives q 3, which is
    // odd, so 4. -5/2 gives -2.
    if (twice > den || (twice == den && (q % 2) != 0))
        q += num < 0 ? -1 : 1;
    return q;
}

qint64 ShareLessonMinutes(qint64 lesson, const std::vector<ExerciseShare> &exercises, qint64 defaultDuration,
                          int examMinutes, std::vector<int> &minutes)
{
    qint64 sum = 0;
    for (const ExerciseShare &e : exercises)
        sum += e.ratio;
    // A zero ratio sum becomes 1 so that no division by zero happens; every share is then 0.
    if (sum == 0)
        sum = 1;
    minutes.clear();
    for (const ExerciseShare &e : exercises) {
        // A pages-only exercise shares defaultDuration instead of the lesson, or 0 when the lesson
        // is 0.
        const qint64 base = e.pagesOnly ? (lesson != 0 ? std::max<qint64>(0, defaultDuration) : 0) : lesson;
        qint64 m = DivRoundHalfEven(base * e.ratio, sum);
        if (e.exam && examMinutes != 0) {
            // An exam with examMinutes replaces the lesson for every later exercise, and the
            // function returns that replacement.
            lesson = examMinutes;
            m = examMinutes;
        }
        minutes.push_back(ClampInt(m));
    }
    return lesson;
}

int DrillSeconds(qint64 exerciseMinutes, qint64 weight, qint64 total)
{
    // The 128-bit product keeps minutes times weight times 60 from overflowing; the result
    // truncates. For example, 5 minutes at weight 1 of 3 gives 100 seconds.
    const __int128 seconds = __int128(exerciseMinutes) * weight * 60 / (total == 0 ? 1 : total);
    return int(std::clamp<__int128>(seconds, INT_MIN, INT_MAX));
}

std::optional<std::vector<int>> SolveExerciseWeights(qint64 lesson, std::vector<ExerciseShare> shares,
                                                     qint64 defaultDuration, int examMinutes,
                                                     const std::vector<int> &minutes, qint64 lessonAfter)
{
    if (shares.empty() || minutes.size() != shares.size() || lesson < 0 || lesson > INT_MAX ||
        defaultDuration > INT_MAX)
        return std::nullopt;
    // The base each exercise's weight multiplies does not depend on the weights.
    std::vector<qint64> bases;
    std::vector<bool> fixed;
    qint64 current = lesson;
    for (const ExerciseShare &e : shares) {
        // These bases mirror the way ShareLessonMinutes picks them, including the switch to
        // examMinutes after a fixed exam.
        bases.push_back(e.pagesOnly ? (current != 0 ? std::max<qint64>(0, defaultDuration) : 0) : current);
        fixed.push_back(e.exam && examMinutes != 0);
        if (fixed.back())
            current = examMinutes;
    }
    // With one base for all, the rounded shares add up to the lesson give or take a half each.
    if (std::all_of(shares.begin(), shares.end(), [](const ExerciseShare &e) { return !e.pagesOnly && !e.exam; })) {
        qint64 sum = 0;
        for (int m : minutes)
            sum += m;
        // For example, with 3 shares the minutes may differ from the lesson by at most 1, because
        // 2 times 1 is not above 3.
        if (2 * std::abs(sum - lesson) > qint64(shares.size()))
            return std::nullopt;
    }
    for (qint64 total = 1; total <= kMaxWeightTotal; ++total) {
        std::vector<Range> ranges;
        bool possible = true;
        for (size_t k = 0; k < shares.size() && possible; ++k) {
            const qint64 m = minutes[k], b = bases[k];
            // An exam with fixed minutes, or a zero base with zero minutes, comes out the same for
            // any weight.
            if (fixed[k] || (b == 0 && m == 0)) {
                ranges.push_back({0, total});
                continue;
            }
            if (b <= 0 || m < 0) {
                possible = false;
                break;
            }
            auto f = [&](qint64 r) { return DivRoundHalfEven(b * r, total); };
            // The guesses come from the rounding window: m - 1/2 <= b*r/total < m + 1/2.
            ranges.push_back(RangeOf(f, m, (2 * m - 1) * total / (2 * b), (2 * m + 1) * total / (2 * b), total));
        }
        if (!possible)
            return std::nullopt;
        const auto weights = Fill(ranges, total);
        if (!weights)
            continue;
        for (size_t k = 0; k < shares.size(); ++k)
            shares[k].ratio = (*weights)[k];
        std::vector<int> back;
        // Running the forward sharing again checks the fixed exams and the lesson it returns,
        // which the ranges alone do not cover.
        if (ShareLessonMinutes(lesson, shares, defaultDuration, examMinutes, back) == lessonAfter && back == minutes)
            return weights;
    }
    return std::nullopt;
}

std::optional<std::vector<int>> SolveDrillWeights(qint64 exerciseMinutes, const std::vector<int> &seconds)
{
    if (seconds.empty() || exerciseMinutes <= 0 || exerciseMinutes > INT_MAX)
        return std::nullopt;
    const qint64 whole = exerciseMinutes * 60;
    // Truncated shares of the whole add up to it less at most one second each but one.
    qint64 sum = 0;
    for (int s : seconds)
        sum += s;
    // For example, 2 minutes and 3 drills give whole 120, so the seconds must add up to between
    // 118 and 120.
    if (sum > whole || sum < whole - qint64(seconds.size()) + 1)
        return std::nullopt;
    for (qint64 total = 1; total <= kMaxWeightTotal; ++total) {
        std::vector<Range> ranges;
        for (int s : seconds) {
            if (s < 0 || s > whole)
                return std::nullopt;
            auto f = [&](qint64 w) { return qint64(DrillSeconds(exerciseMinutes, w, total)); };
            // Truncated seconds grow with the weight, so the weight whose share is s lies near
            // s*total/whole.
            const qint64 guess = qint64(s) * total / whole;
            ranges.push_back(RangeOf(f, s, guess, guess + 1, total));
        }
        const auto weights = Fill(ranges, total);
        if (!weights)
            continue;
        bool same = true;
        // The chosen weights are checked against the target seconds once more before they are
        // accepted.
        for (size_t d = 0; d < seconds.size() && same; ++d)
            same = DrillSeconds(exerciseMinutes, (*weights)[d], total) == seconds[d];
        if (same)
            return weights;
    }
    return std::nullopt;
}

std::vector<qint64> Proportional(qint64 total, const std::vector<qint64> &weights)
{
    std::vector<qint64> out(weights.size(), 0);
    qint64 sum = 0, timed = 0;
    for (qint64 w : weights)
        if (w > 0) {
            sum += w;
            ++timed;
        }
    // With no positive weight, or a total of zero or less, every part is 0.
    if (timed == 0 || total <= 0)
        return out;
    // Largest remainders, so the parts add up to exactly total.
    qint64 given = 0;
    std::vector<std::pair<qint64, size_t>> remainders;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0)
            continue;
        const __int128 exact = __int128(total) * weights[i];
        remainders.push_back({qint64(exact % sum), i});
        // Each part takes its truncated share, raised to at least 1 when the total allows every
        // timed part 1.
        out[i] = std::max<qint64>(total >= timed ? 1 : 0, qint64(exact / sum));
        given += out[i];
    }
    std::stable_sort(remainders.begin(), remainders.end(), [](auto a, auto b) { return a.first > b.first; });
    // Leftover units go round the parts with the largest remainders first; stable_sort keeps ties
    // in index order. For example, total 10 over weights 1,1,1 gives 3,3,3 with remainders 1, then
    // 4,3,3.
    for (size_t k = 0; given < total; k = (k + 1) % remainders.size(), ++given)
        ++out[remainders[k].second];
    // The minimum of 1 may have given out too much: take it back from the largest parts.
    while (given > total) {
        const auto largest = std::max_element(out.begin(), out.end());
        if (*largest <= 1)
            break;
        --*largest;
        --given;
    }
    return out;
}

qint64 GiveShare(std::vector<qint64> &values, size_t index, qint64 value, qint64 total)
{
    std::vector<qint64> others = values;
    others[index] = 0;
    qint64 rest = 0, timed = 0;
    for (qint64 v : others)
        if (v > 0) {
            rest += v;
            ++timed;
        }
    const qint64 left = total - value;
    // When no other part is timed, or the rest cannot give each other timed part 1, only the index
    // changes; the answer is the actual sum, which may differ from total.
    if (timed == 0 || left < timed) {
        values[index] = value;
        return value + rest;
    }
    // The index has weight 0 in others, so Proportional gives it 0, and the value then overwrites
    // that slot.
    values = Proportional(left, others);
    values[index] = value;
    return total;
}

}  // namespace kv
