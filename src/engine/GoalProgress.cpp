/*
 * Turns a run's speed, accuracy and elapsed time into goal progress from 0 to 100. Accuracy is
 * scaled between a baseline and the goal, speed against a target that in a dynamic run moves from
 * GoalSpeedMax through GoalSpeedMed2 down to GoalSpeedMed, and the result grows with the share of
 * time passed.
 */
#include "GoalProgress.h"

#include "StrUtils.h"

#include <algorithm>

namespace kv {

namespace {

bool Dynamic(const GoalProgressInput &in)
{
    return in.D != in.M;
}

double TimeShare(const GoalProgressInput &in)
{
    // Without a duration the time share is full.
    const int span = Dynamic(in) ? in.M : in.D;
    if (span <= 0 || in.t >= span)
        return 100;
    return 100.0 * in.t / span;
}

double AccuracyShare(const GoalProgressInput &in)
{
    const double g = std::max(in.G, 0);
    // The baseline is 30 below a goal under 75, floored at 0, else 50. Example: G 90, A 70 gives
    // (70 - 50) * 100 / 40 = 50.
    const double b = g < 75 ? std::max(g - 30, 0.0) : 50;
    if (g - b <= 0)
        return 100;
    return std::clamp((in.A - b) * 100 / (g - b), 0.0, 100.0);
}

}  // namespace

double GoalSpeedTarget(const GoalProgressInput &in)
{
    double f;
    if (!Dynamic(in)) {
        f = in.GoalSpeedMed;
    } else if (in.GoalSpeedMax <= 0 || in.GoalSpeedMed <= 0 || in.GoalSpeedMed2 <= 0 || in.GoalSpeedMin <= 0) {
        f = 1;
    } else {
        const double tEnd = in.D - in.N;
        const double tMid = in.M + double(RoundHalfEven((in.D - in.M) / 2.0));
        // In order, each segment with strict bounds: an empty one is never entered.
        if (in.t < in.M)
            f = in.GoalSpeedMax;
        else if (in.t < tMid)
            f = in.GoalSpeedMax + (in.GoalSpeedMed2 - in.GoalSpeedMax) * (in.t - in.M) / (tMid - in.M);
        else if (in.t < tEnd)
            f = in.GoalSpeedMed2 + (in.GoalSpeedMed - in.GoalSpeedMed2) * (in.t - tMid) / (tEnd - tMid);
        else
            f = in.GoalSpeedMed;
    }
    return f == 0 ? 1 : f;
}

int GoalProgress(const GoalProgressInput &in)
{
    const double a = AccuracyShare(in);
    const double s = std::clamp(100.0 * in.S / GoalSpeedTarget(in), 0.0, 100.0);
    // Speed can lower the result but never lift it above the accuracy share. Example: a 50, s 100,
    // time share 50 gives min(75, 50) * 50 / 100 = 25.
    return int(Trunc(std::min((a + s) / 2, a) * TimeShare(in) / 100));
}

}  // namespace kv
