#pragma once
// A profile opened read-only for its reports: the learner, the installation, the results and
// the difficult keys, and which ways out the installation allows.
#include "ReportWays.h"
#include "ResultReports.h"

#include <memory>

namespace kv {

class TDynamicSettings;
class TUser;
class TUserStatistics;

// What the reports take from an open profile: its learner with their speed unit, the
// installation (the global setting "InstallationName", else the program's caption; the logo
// "logo.png" in the data folder beside the profiles) and the ways out its settings allow.
TReportLearner ReportLearnerOf(TUser &user);
TReportSource ReportSourceOf(TUser &user);
TReportWays ReportWaysOf(TUser &user);

class TProfileReport {
public:
    TProfileReport();
    ~TProfileReport();

    enum Status { Opened, NoProfile, Unreadable };
    // Opens the profile name of the installation at folder. policy: the installation's
    // policy settings, when the caller has them. why gets the reason when not Opened; a
    // TUserError is passed on to the caller.
    Status Open(const QString &folder, const QString &name, TDynamicSettings *policy, QString *why);

    TReportLearner Learner;
    TReportSource Source;
    TReportWays Ways;
    QList<const TResultItem *> Results;  // readable ones, as stored

    const TDifficultKeys *Keys() const;
    // The latest passed typing test; none when there is none.
    const TResultItem *LatestPassedTest() const;
    // The entry "Re<id>"; none when the profile has no readable entry of that number.
    const TResultItem *Entry(int id) const;

    TReport Report(const TResultsFilter &filter) const;

private:
    std::unique_ptr<TUserStatistics> m_stats;
    std::unique_ptr<TUser> m_user;
};

}  // namespace kv
