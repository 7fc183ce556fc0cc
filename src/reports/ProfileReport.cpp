#include "ProfileReport.h"

#include "PrgSetup.h"
#include "Services.h"
#include "UResults.h"
#include "User.h"
#include "UserStatistics.h"

#include <QDir>

namespace kv {

TProfileReport::TProfileReport() = default;
TProfileReport::~TProfileReport() = default;

TProfileReport::Status TProfileReport::Open(const QString &folder, const QString &name, TDynamicSettings *policy,
                                            QString *why)
{
    TProgramSettings settings(folder);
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
    Learner.Name = m_user->getUserName();
    if (Learner.Name.trimmed().isEmpty())
        Learner.Name = name;
    Learner.SpeedUnit = m_user->GetSpeedUnit();
    TUser *user = m_user.get();
    Learner.Speed = [user](double cpm) { return user->ConvertSpeedValue(cpm); };
    // The installation names itself with the global setting "InstallationName", else with the
    // program's caption; its logo is "logo.png" in its folder.
    Source.Name = m_user->GetGSettingSS(QStringLiteral("InstallationName"), 1);
    if (Source.Name.isEmpty())
        Source.Name = T(1);
    Source.Logo = QImage(QDir(folder).filePath(QStringLiteral("logo.png")));
    Ways = ReportWaysFrom([user](const QString &key) { return user->GetGSettingIn(key, 1); });
    Results.clear();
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
