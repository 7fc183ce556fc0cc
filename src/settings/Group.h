#pragma once
// Group settings: one read-only settings file per group of users ("<group>.grp" in the root
// folder), and the precedence of policy, group and profile values with their locks.
#include "DynamicSettings.h"

#include <memory>

namespace kv {

class Group {
public:
    // The group settings file for a group number: negative numbers read as 0, and a group
    // whose file is missing uses "0.grp". *usedGroup gets the group whose file it is.
    static QString SettingsFileName(const QString &rootPath, int groupId, int *usedGroup = nullptr);
    // That file opened read-only and loaded; none when it cannot be opened.
    static std::unique_ptr<TDynamicSettings> OpenSettings(const QString &rootPath, int groupId);

    // A setting through the layers. A policy with key + ".locked" on wins, with or without a
    // group; then a group with key + ".locked" on. Otherwise mode 0 takes the profile's value;
    // mode 1 the profile's, else the policy's, else the group's, the first one not empty;
    // mode 2 the group's. Without a group (and no policy lock) the profile's value is taken.
    // An empty result gives "0" when zero is 1.
    static QString Lookup(TDynamicSettings &profile, TDynamicSettings *group, TDynamicSettings *policy,
                          const QString &key, int mode, int zero);
    // key + ".locked" is on in the policy or, failing that, in the group.
    static bool IsLocked(TDynamicSettings *group, TDynamicSettings *policy, const QString &key);
};

}  // namespace kv
