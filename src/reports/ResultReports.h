#pragma once
// The reports of a learner's results: the diploma of a passed typing test and the results
// report (table, net-speed chart over time, difficult keys).
#include "Report.h"

#include <QDate>

#include <functional>

namespace kv {

class TDifficultKeys;
class TResultItem;

// Who the report is about, with speeds in the unit they read them in.
struct TReportLearner {
    QString Name;
    QString SpeedUnit;
    std::function<int(double cpm)> Speed;  // none: characters per minute as stored
};

// The installation a report comes from; a logo is printed when it has one.
struct TReportSource {
    QString Name;
    QImage Logo;
};

// A typing test result: "TEST" or "EXAM".
bool IsTestResult(const TResultItem &r);

// The diploma of a passed test. criteria: what the test asked for, one line each.
TReport DiplomaReport(const TResultItem &result, const TReportLearner &learner, const TReportSource &source,
                      const QStringList &criteria = {});

struct TResultsFilter {
    QString Course;  // empty: every course (compared without case)
    QDate From, To;  // invalid: open
    bool Matches(const TResultItem &r) const;
};

// The learner's readable results passing filter, oldest first; an empty-state page when none.
TReport ResultsReport(const QList<const TResultItem *> &results, const TReportLearner &learner,
                      const TReportSource &source, const TResultsFilter &filter, const TDifficultKeys *keys);

}  // namespace kv
