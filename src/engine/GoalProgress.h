#pragma once
// Goal progress of a run (0..100) from its speed, accuracy and time.
namespace kv {

struct GoalProgressInput {
    double S = 0;  // gross speed
    double A = 0;  // accuracy, percent
    double t = 0;  // seconds of the run
    int D = 0;     // VDuration
    int M = 0;     // MinDuration
    int N = 0;     // GoalNotifyMargin
    int G = 0;     // GoalAccu
    int GoalSpeedMin = 0, GoalSpeedMed = 0, GoalSpeedMax = 0, GoalSpeedMed2 = 0;
};

// Dynamic when D differs from M. A share whose divisor is 0 counts as 100.
int GoalProgress(const GoalProgressInput &in);
// The speed target at the run's time (at least 1).
double GoalSpeedTarget(const GoalProgressInput &in);

}  // namespace kv
