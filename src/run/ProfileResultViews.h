#pragma once
// The result views after a drill over the learner's profile: the exercise result and the review
// result of the results library, and a game's top ten.
#include "RunContext.h"

#include <functional>

namespace kv {

class TBookFormEx;
class TDynamicSettings;
class TUser;
struct TResultGoals;

// The goals the result view judges by: the drill's when they were in force, none otherwise.
TResultGoals ResultGoalsOf(const ResultViewRequest &request);

// For RunContext::showResultView. The user's long-term difficult keys and the policy
// ("ShowTouchTypingCalc") go with every view; the answer is the view's own (see EventRun).
// writeTopTen false: the top-ten view shows where the score goes but writes no list.
std::function<int(const ResultViewRequest &)> ProfileResultViews(TBookFormEx *book, TUser &user,
                                                                  TDynamicSettings *policy, bool writeTopTen = true);

}  // namespace kv
