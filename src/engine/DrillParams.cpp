/*
 * Turns a drill line into its parameter list, swaps goal parameters that point at another
 * exercise's drill for that drill's values, and derives the goals and durations in force. Goal
 * references must be resolved before ComputeGoals, which reads parameters 10 to 15 as plain
 * numbers.
 */
#include "DrillParams.h"

#include "Chapter.h"
#include "Contents.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "StrUtils.h"

namespace kv {

QStringList BuildParamList(const QString &line)
{
    QString s = line;
    const qsizetype eq = s.indexOf(u'='), semi = s.indexOf(u';');
    // Example: "Event=TEXT;120" becomes "Event;=TEXT;120", so the keyword and the "=TYPE" part
    // land in separate fields; a line whose first ";" comes before "=" is split as it stands.
    if (eq >= 0 && (semi < 0 || eq < semi))
        s.insert(eq, u';');
    return SplitFields(s, u";");
}

namespace {

const TExercise *FindExercise(const TContents *course, int lesson, int exercise)
{
    if (!course)
        return nullptr;
    for (const auto &ch : course->Chapters)
        if (ch && ch->ChapterNumber == lesson)
            for (const auto &ex : ch->ListExercises())
                if (ex && ex->ExerciseNumber == exercise)
                    return ex.get();
    return nullptr;
}

}  // namespace

void ResolveGoalReferences(QStringList &params, const TContents *course)
{
    if (params.size() < 15)
        return;
    for (int n = 10; n <= 14; ++n) {
        const QString ref = params[n];
        const qsizetype dot = ref.indexOf(u'.');
        if (dot < 0)
            continue;
        const int lesson = StrToIntDef(QStringView(ref).left(dot));
        const int exercise = StrToIntDef(QStringView(ref).mid(dot + 1, 5));
        const TExercise *ex = FindExercise(course, lesson, exercise);
        if (!ex)
            continue;
        for (const auto &drill : ex->EventLoaders) {
            if (!drill)
                continue;
            const QStringList other = BuildParamList(drill->EventString);
            // Every drill of the exercise is checked and a later match overwrites an earlier one,
            // so the last drill whose parameter 11 isn't "0" wins; the size check keeps other[n]
            // in range.
            if (other.size() > n && other.size() > 11 && other[11] != u"0")
                params[n] = other[n];
        }
    }
}

DrillGoals ComputeGoals(const QStringList &params, const std::optional<QStringList> &accuracygoals,
                        int goalLevel, bool limitTo100)
{
    DrillGoals g;
    if (params.size() >= 15) {
        g.GoalAccuParam = StrToIntDef(params[10]);
        g.GoalSpeedMin = StrToIntDef(params[11]);
        g.GoalSpeedMed = StrToIntDef(params[12]);
        g.GoalSpeedMax = StrToIntDef(params[13]);
        g.GoalSpeedMed2 = StrToIntDef(params[14]);
        if (params.size() > 15)
            g.Objective_ID = StrToIntDef(params[15]);
    }
    // "accuracygoals=" is a valid empty list: no levels, so no goals.
    const int levels = accuracygoals ? int(accuracygoals->size()) : 0;
    const bool anySpeed = g.GoalSpeedMin || g.GoalSpeedMed || g.GoalSpeedMax || g.GoalSpeedMed2;
    if (levels == 0 || goalLevel <= 0 || !anySpeed)
        return g;
    g.GoalSystem = true;
    // Example: goalLevel 5 with accuracy goals "90,94,97" clamps to level 3, giving FinalGoalAccu
    // 97, AccuLevel1..3 of 90, 94, 97, and GoalAccuMax 100 because it is the top level.
    g.CurGoalLevel = std::min(goalLevel, levels);
    const auto goal = [&](int level) { return StrToIntDef(TrimCtl(accuracygoals->at(level - 1))); };
    g.FinalGoalAccu = goal(g.CurGoalLevel);
    g.GoalAccu = g.FinalGoalAccu + g.GoalAccuParam;
    if (limitTo100)
        g.GoalAccu = std::min(g.GoalAccu, 100);
    g.AccuLevel3 = g.FinalGoalAccu;
    g.AccuLevel2 = g.FinalGoalAccu - 3;
    g.AccuLevel1 = g.FinalGoalAccu - 7;
    g.GoalAccuMax = g.CurGoalLevel == levels ? 100 : goal(g.CurGoalLevel + 1);
    return g;
}

QStringList GoalListItems(const std::optional<QStringList> &accuracygoals, const QStringList &texts)
{
    QStringList items;
    if (!accuracygoals)
        return items;
    // Goals are listed from level 3 down and levels past the list's end are skipped, so a
    // two-entry list yields goal 2 then goal 1; a missing text comes out empty through value().
    for (int level = 3; level >= 1; --level)
        if (level <= accuracygoals->size())
            items << TrimCtl(accuracygoals->at(level - 1)) + QStringLiteral("% ") + texts.value(level - 1);
    return items;
}

DrillDurations ComputeDurations(int duration, bool dynamicduration, int marginMinutes, bool courseLoaded)
{
    DrillDurations d;
    d.VDuration = duration;
    // Without a course the margin is 0, so a dynamic 300-second drill shows "5 - 5"; with a
    // two-minute margin it runs 300 to 420 seconds and shows "5 - 7".
    d.maxDurationDynamic = courseLoaded ? marginMinutes * 60 : 0;
    if (dynamicduration) {
        d.MinDuration = d.VDuration;
        d.VDuration += d.maxDurationDynamic;
        d.duratstr = QString::number(d.MinDuration / 60) + QStringLiteral(" - ") + QString::number(d.VDuration / 60);
    } else {
        d.MinDuration = d.VDuration;
        d.maxDurationDynamic = 0;
        d.duratstr = QString::number(d.VDuration / 60);
    }
    return d;
}

}  // namespace kv
