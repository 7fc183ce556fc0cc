/*
 * Opens a learner's profile read-only and gathers what the results reports need from it. Open
 * builds a user context around a new statistics object, finds the user, fills Learner, Source and
 * Ways, and collects the readable results. The other members read that state, so they give results
 * only after Open has returned Opened.
 */
#include "ProfileReport.h"

#include "PrgSetup.h"
#include "Services.h"
#include "UResults.h"
#include "User.h"
#include "UserStatistics.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

TReportLearner ReportLearnerOf(TUser &user)
{
    TReportLearner l;
    l.Name = user.getUserName();
    l.SpeedUnit = user.GetSpeedUnit();
    TUser *u = &user;
    // The converter holds a pointer to user, so it works only while that user lives;
    // TProfileReport keeps its user in m_user for as long as the object lives.
    l.Speed = [u](double cpm) { return u->ConvertSpeedValue(cpm); };
    return l;
}

TReportSource ReportSourceOf(TUser &user)
{
    TReportSource s;
    s.Name = user.GetGSettingSS(QStringLiteral("InstallationName"), 1);
    if (s.Name.isEmpty())
        s.Name = T(1);
    // The logo is looked for beside the settings file, and only when the user has a settings path.
    if (!user.SettingsPath().isEmpty())
        s.Logo = QImage(QFileInfo(user.SettingsPath()).dir().filePath(QStringLiteral("logo.png")));
    return s;
}

TReportWays ReportWaysOf(TUser &user)
{
    return ReportWaysFrom([&user](const QString &key) { return user.GetGSettingIn(key, 1); });
}

TProfileReport::TProfileReport() = default;
TProfileReport::~TProfileReport() = default;

TProfileReport::Status TProfileReport::Open(const QString &folder, const QString &name, TDynamicSettings *policy,
                                            QString *why)
{
    TProgramSettings settings(folder);
    // Declared before m_user, the statistics are destroyed after the user that was handed them in
    // ctx.
    m_stats = std::make_unique<TUserStatistics>();
    TUserContext ctx;
    ctx.DataPath = settings.DataPath.isEmpty() ? QDir(folder).filePath(QStringLiteral("data")) : settings.DataPath;
    ctx.RootPath = folder;
    ctx.PolicySettings = policy;
    ctx.Statistics = m_stats.get();
    ctx.MakeResults = [] { return std::make_unique<TResults>(); };
    ctx.LogError = [why](int code, const QString &text) {
        if (why)
            *why += QStringLiteral("%1 %2\n").arg(code).arg(text);
    };
    m_user = TUser::FindUser(ctx, name, false, -1, TUser::LockReadOnly);
    if (!m_user) {
        if (why)
            *why = QStringLiteral("no profile %1 in %2").arg(name, ctx.DataPath);
        return NoProfile;
    }
    Learner = ReportLearnerOf(*m_user);
    if (Learner.Name.trimmed().isEmpty())
        Learner.Name = name;
    Source = ReportSourceOf(*m_user);
    Ways = ReportWaysOf(*m_user);
    Results.clear();
    // The results list is made by MakeResults above, which is why the cast to TResults holds.
    for (const auto &r : static_cast<TResults &>(*m_user->Results).ResultList)
        if (r->Readable())
            Results.append(r.get());
    return Opened;
}

const TDifficultKeys *TProfileReport::Keys() const
{
    return m_stats ? &m_stats->ActiveKeys() : nullptr;
}

const TResultItem *TProfileReport::LatestPassedTest() const
{
    const TResultItem *chosen = nullptr;
    for (const TResultItem *r : Results)
        if (IsTestResult(*r) && r->Passed && (!chosen || r->DateTime >= chosen->DateTime))
            chosen = r;
    return chosen;
}

const TResultItem *TProfileReport::Entry(int id) const
{
    for (const TResultItem *r : Results)
        if (r->UniqueID == id)
            return r;
    return nullptr;
}

TReport TProfileReport::Report(const TResultsFilter &filter) const
{
    return kv::ResultsReport(Results, Learner, Source, filter, Keys());
}

}  // namespace kv
