#pragma once
// How the course reader shares minutes out (lesson to exercises, exercise to drills), and the
// whole-number weights that make it give chosen minutes back: the writer needs both so that a
// saved course reads back with the durations the editor showed.
#include <QtGlobal>

#include <optional>
#include <vector>

namespace kv {

// Round num / den to the nearest integer, halves to the even neighbour, exactly.
qint64 DivRoundHalfEven(qint64 num, qint64 den);

// One exercise as the lesson shares its minutes out.
struct ExerciseShare {
    qint64 ratio = 0;
    bool pagesOnly = false;
    bool exam = false; // its first or second drill is an exam
};

// The lesson's minutes shared by the exercises' weights as the reader does it: pages take the
// course's default time instead, an exam (with examMinutes set) takes those and so does the
// lesson from there on. Answers the lesson's minutes afterwards.
qint64 ShareLessonMinutes(qint64 lesson, const std::vector<ExerciseShare> &exercises, qint64 defaultDuration,
                          int examMinutes, std::vector<int> &minutes);

// Seconds of an active drill of a relative course: exercise minutes x weight / total, truncated.
int DrillSeconds(qint64 exerciseMinutes, qint64 weight, qint64 total);

// Weights for the exercises (their ratios replaced) with which ShareLessonMinutes gives exactly
// minutes and lessonAfter; none when no small total does.
std::optional<std::vector<int>> SolveExerciseWeights(qint64 lesson, std::vector<ExerciseShare> shares,
                                                     qint64 defaultDuration, int examMinutes,
                                                     const std::vector<int> &minutes, qint64 lessonAfter);

// Weights of an exercise's active drills with which DrillSeconds gives exactly seconds; none
// when no small total does.
std::optional<std::vector<int>> SolveDrillWeights(qint64 exerciseMinutes, const std::vector<int> &seconds);

// total shared in proportion to the weights above 0 (the others get 0), in whole parts that add
// up to total; each such weight gets at least 1 when total allows.
std::vector<qint64> Proportional(qint64 total, const std::vector<qint64> &weights);

// values[index] := value; the other values that are above 0 share what is left of total in
// proportion to what they hold, each keeping at least 1, so that all still add up to total.
// When too little is left for that, the others keep theirs and the answer is the new total.
qint64 GiveShare(std::vector<qint64> &values, size_t index, qint64 value, qint64 total);

}  // namespace kv
