#pragma once
// A run's learner over a user profile: its results store, settings and key levels.
#include "RunContext.h"

namespace kv {

class TUser;

class ProfileRunUser : public IRunUser {
public:
    explicit ProfileRunUser(TUser &user);
    TResults &Results() override;
    int Setting(const QString &name, int def) const override;
    void SetSetting(const QString &name, int value) override;
    QString Name() const override;
    QString StudiedKeys(int level) const override;
    int KeyLevelInProgress() const override;
    void SetKeyLevelInProgress(int level) override;
    void RaiseReachedKeyLevel() override;
    bool BypassesChapterLock() const override;
    bool Save() override;
    QString TextSetting(const QString &name) const override;
    void SetTextSetting(const QString &name, const QString &value) override;
    bool SettingLocked(const QString &name) const override;
    QString NewKeys(int level) const override;
    QString SpeedUnit() const override;
    int ConvertSpeed(double cpm) const override;

    // Key levels laid out with the run's layout; empty: the profile's own.
    QStringList keyLevels;

private:
    TUser &m_user;
    // Stands in when the profile keeps its results untouched (no results store attached).
    TResults m_ownResults;
};

}  // namespace kv
