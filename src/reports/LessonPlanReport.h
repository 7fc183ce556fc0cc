#pragma once
// A course's lesson plan as a report, so it prints, previews and saves as PDF and PNG through
// the one renderer the other reports use.
#include "Report.h"

namespace kv {

struct LessonPlan;

// Title, date, course line, description, then per lesson a heading with its minutes and new
// keys over a table No. / Exercise / Duration / Notes (header repeated on every page).
TReport LessonPlanReport(const LessonPlan &plan);

} // namespace kv
