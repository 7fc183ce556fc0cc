#pragma once
// The widget-free part of creating and loading a drill: its parameter list, goal references,
// goals in force and durations.
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

class TContents;

// The drill line cut at ";" after a ";" is put before the first "=" when that comes before
// the first ";": parameter 0 the key, 1 "=TYPE", 2 the duration, 3 the text source ...
QStringList BuildParamList(const QString &line);

// Goal parameters 10..14 of the form "L.E" take the value of the same parameter from the last
// drill of lesson L, exercise E whose parameter 11 is not "0". Only lists of at least 15
// parameters have goals.
void ResolveGoalReferences(QStringList &params, const TContents *course);

struct DrillGoals {
    bool GoalSystem = false;
    int CurGoalLevel = 0;
    int GoalAccuParam = 0;
    int GoalSpeedMin = 0, GoalSpeedMed = 0, GoalSpeedMax = 0, GoalSpeedMed2 = 0;
    int Objective_ID = 0;
    int FinalGoalAccu = 0, GoalAccu = 0, GoalAccuMax = 0;
    int AccuLevel1 = 0, AccuLevel2 = 0, AccuLevel3 = 0;
};

// Goals are in force with a non-empty list of accuracy goals, a goal level above 0 (clamped
// to the list) and any speed goal. limitTo100 caps GoalAccu (not when a level is chosen).
DrillGoals ComputeGoals(const QStringList &params, const std::optional<QStringList> &accuracygoals,
                        int goalLevel, bool limitTo100 = true);

// The accuracy goal list of the goal introduction: the existing ones of goals 3, 2, 1, each
// as goal + "% " + its text (texts[0] for goal 1).
QStringList GoalListItems(const std::optional<QStringList> &accuracygoals, const QStringList &texts);

struct DrillDurations {
    int VDuration = 0;
    int MinDuration = 0;
    int maxDurationDynamic = 0;
    QString duratstr;
};

// marginMinutes is the course's dynamic duration margin; without a course it counts as 0.
DrillDurations ComputeDurations(int duration, bool dynamicduration, int marginMinutes, bool courseLoaded);

}  // namespace kv
