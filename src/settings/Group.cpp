/*
 * Finds and opens a group's settings file, and resolves a setting through the policy, group and
 * profile stores, honouring locks stored under key plus ".locked". SettingsFileName falls back to
 * group 0's file, and OpenSettings attaches and loads that file with mode -3. Lookup and IsLocked
 * only read the stores passed in; any of them except the profile may be null.
 */
#include "Group.h"

#include "PathResolver.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QString Group::SettingsFileName(const QString &rootPath, int groupId, int *usedGroup)
{
    if (groupId < 0)
        groupId = 0;
    const QString root = QDir::cleanPath(rootPath);
    QString path = PathResolver::Resolve(root, QString::number(groupId) + QStringLiteral(".grp"));
    // For example, group 7 with no "7.grp" resolves to "0.grp" and reports 0 through usedGroup; a
    // missing "0.grp" is still returned as the path, and OpenSettings then refuses it.
    if (!QFileInfo::exists(path) && groupId != 0) {
        groupId = 0;
        path = PathResolver::Resolve(root, QStringLiteral("0.grp"));
    }
    if (usedGroup)
        *usedGroup = groupId;
    return path;
}

std::unique_ptr<TDynamicSettings> Group::OpenSettings(const QString &rootPath, int groupId)
{
    const QString path = SettingsFileName(rootPath, groupId);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto settings = std::make_unique<TDynamicSettings>();
    // Both the attach and the load must answer 1; an object that fails either step is dropped
    // rather than returned half loaded.
    if (settings->SetFileSettings(path, -3) != 1 || settings->LoadSetting() != 1)
        return nullptr;
    return settings;
}

QString Group::Lookup(TDynamicSettings &profile, TDynamicSettings *group, TDynamicSettings *policy,
                      const QString &key, int mode, int zero)
{
    QString v;
    const QString locked = key + QStringLiteral(".locked");
    // Without a policy store the policy layer is empty rather than an error. A policy lock
    // holds for every profile, grouped or not (the editor's own profile has no group).
    if (policy && policy->GetSettingBo(locked)) {
        v = policy->GetSettingSS(key);
    } else if (!group) {
        v = profile.GetSettingSS(key);
    } else if (group->GetSettingBo(locked)) {
        v = group->GetSettingSS(key);
    } else if (mode == 0) {
        v = profile.GetSettingSS(key);
    } else if (mode == 1) {
        v = profile.GetSettingSS(key);
        // For example, an empty profile value with policy "x" and group "y" gives "x"; the group
        // is consulted only when both earlier layers are empty.
        if (v.isEmpty() && policy)
            v = policy->GetSettingSS(key);
        if (v.isEmpty())
            v = group->GetSettingSS(key);
    } else if (mode == 2) {
        v = group->GetSettingSS(key);
    }
    if (v.isEmpty() && zero == 1)
        v = QStringLiteral("0");
    return v;
}

bool Group::IsLocked(TDynamicSettings *group, TDynamicSettings *policy, const QString &key)
{
    const QString locked = key + QStringLiteral(".locked");
    return (policy && policy->GetSettingBo(locked)) || (group && group->GetSettingBo(locked));
}

}  // namespace kv
