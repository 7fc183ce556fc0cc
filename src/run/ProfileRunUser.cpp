/*
 * Adapts a TUser profile to the run's learner interface. Most members forward straight to the
 * profile. Results fall back to an owned store when the profile has no TResults attached. Key
 * levels come from keyLevels when it is set, and from the profile otherwise. The constructor gives
 * the results store the profile's base path so exam texts are written beside the profile.
 */
#include "ProfileRunUser.h"

#include "KeyLevels.h"
#include "UResults.h"
#include "User.h"

namespace kv {

ProfileRunUser::ProfileRunUser(TUser &user) : m_user(user)
{
    // Exam texts are kept beside the profile ("<profile>.TT" + number).
    if (auto *r = dynamic_cast<TResults *>(m_user.Results.get()); r && r->TypedTextFile(0).isEmpty()) {
        QString base = m_user.SettingsPath();
        if (base.endsWith(QLatin1String(".usr"), Qt::CaseInsensitive))
            base.chop(4);
        if (!base.isEmpty())
            r->SetProfileBase(base);
    }
}

TResults &ProfileRunUser::Results()
{
    auto *r = dynamic_cast<TResults *>(m_user.Results.get());
    // A missing or differently typed store yields m_ownResults, which lives as long as this
    // object.
    return r ? *r : m_ownResults;
}

int ProfileRunUser::Setting(const QString &name, int def) const
{
    // An empty value reads as 0, as the profile's integer settings do.
    const QString v = m_user.RunSetting(name);
    // An empty value gives 0 rather than def. Text that is not an integer, such as "abc", gives
    // def.
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : def;
}

void ProfileRunUser::SetSetting(const QString &name, int value)
{
    m_user.SetSetting(name, value);
}

QString ProfileRunUser::Name() const
{
    return m_user.getUserName();
}

QString ProfileRunUser::StudiedKeys(int level) const
{
    // A non-empty keyLevels replaces the profile's own levels.
    return keyLevels.isEmpty() ? m_user.StudiedKeys(level) : StudiedKeysOf(keyLevels, level);
}

int ProfileRunUser::KeyLevelInProgress() const
{
    return m_user.vKeyLevelGoing;
}

void ProfileRunUser::SetKeyLevelInProgress(int level)
{
    m_user.vKeyLevelGoing = level;
}

void ProfileRunUser::RaiseReachedKeyLevel()
{
    // Never lowers the reached level; with reached 5 and in progress 3, it stays 5.
    m_user.ReachedKeyLevel = std::max(m_user.ReachedKeyLevel, m_user.vKeyLevelGoing);
}

bool ProfileRunUser::BypassesChapterLock() const
{
    // Only the exact text "1" counts.
    return m_user.RunSetting(QStringLiteral("bypass_chapter_lock")) == u"1";
}

bool ProfileRunUser::Save()
{
    return m_user.updateToDatabase();
}

QString ProfileRunUser::TextSetting(const QString &name) const
{
    const QString v = m_user.RunSetting(name);
    // An unset text reads as "0".
    return v.isEmpty() ? QStringLiteral("0") : v;
}

void ProfileRunUser::SetTextSetting(const QString &name, const QString &value)
{
    m_user.SetSettingUnicode(name, value);
}

QString ProfileRunUser::NewKeys(int level) const
{
    if (keyLevels.isEmpty())
        return m_user.NewKeys(level);
    // Levels are 1-based: 0, negatives or levels past the list give an empty string.
    return level >= 1 ? keyLevels.value(level - 1) : QString();
}

QString ProfileRunUser::SpeedUnit() const
{
    return m_user.GetSpeedUnit();
}

int ProfileRunUser::ConvertSpeed(double cpm) const
{
    return m_user.ConvertSpeedValue(cpm);
}

}  // namespace kv

namespace kv {

bool ProfileRunUser::SettingLocked(const QString &name) const
{
    return m_user.isSettingLocked(name);
}

}  // namespace kv
