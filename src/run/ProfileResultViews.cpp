/*
 * Builds the callback a run calls for the view after a drill, and turns a drill's goals into the
 * result view's goal record. The callback dispatches on the request's kind: the exercise result,
 * the review result, or a modal top-ten view whose lists sit in the profile's folder. It captures
 * the book and policy pointers and the user by reference, so the user must outlive the callback.
 * Each call reads the user's difficult keys afresh.
 */
#include "ProfileResultViews.h"

#include "EventRun.h"
#include "Graph.h"
#include "ResultFeedback.h"
#include "ResultViews.h"
#include "TopTenView.h"
#include "User.h"
#include "UserStatistics.h"

#include <QFileInfo>

namespace kv {

TResultGoals ResultGoalsOf(const ResultViewRequest &request)
{
    TResultGoals g;
    const DrillGoals &d = request.goals;
    // Goal fields are copied only when the drill's goal system was in force; otherwise they stay
    // as TResultGoals constructs them. The durations are copied in every case.
    if (d.GoalSystem) {
        g.GoalSystem = 1;
        g.GoalAccu = d.GoalAccu;
        g.GoalAccuMax = d.GoalAccuMax;
        g.GoalSpeedMin = d.GoalSpeedMin;
        g.GoalSpeedMed = d.GoalSpeedMed;
        g.GoalSpeedMed2 = d.GoalSpeedMed2;
        g.GoalSpeedMax = d.GoalSpeedMax;
    }
    g.DynamicDuration = request.dynamicDuration;
    g.MinDuration = request.minDuration;
    return g;
}

std::function<int(const ResultViewRequest &)> ProfileResultViews(TBookFormEx *book, TUser &user,
                                                                  TDynamicSettings *policy, bool writeTopTen)
{
    return [book, &user, policy, writeTopTen](const ResultViewRequest &r) -> int {
        // No book or no result item: nothing is shown and the answer is 0.
        if (!book || !r.result)
            return 0;
        const TDifficultKeys *stats = nullptr;
        // Only statistics of type TUserStatistics supply difficult keys; any other kind leaves the
        // views with null stats.
        if (auto *s = dynamic_cast<TUserStatistics *>(&user.Statistics()))
            stats = &s->ActiveKeys();
        switch (r.kind) {
        case ResultViewRequest::Exercise:
            return ShowExerciseResult(*book, *r.result, r.keyLevel, ResultGoalsOf(r), user, stats, policy, r.criteria);
        case ResultViewRequest::Review:
            // The keys before the review are not kept by the run yet: the view compares the
            // learner's keys as they are now.
            return ShowReviewResult(*book, *r.result, ReviewValues(QString(), stats), stats);
        case ResultViewRequest::TopTen: {
            // The lists live in the program's data folder, beside the profiles.
            TTopTenView view(book, QFileInfo(user.SettingsPath()).absolutePath());
            view.TopTenName = r.topTenName;
            view.Name = r.playerName;
            view.ResultItem = r.result;
            view.Writes = writeTopTen;
            return view.ShowModal();
        }
        }
        // A kind the switch does not handle answers 0.
        return 0;
    };
}

}  // namespace kv
