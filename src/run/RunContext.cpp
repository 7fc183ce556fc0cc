/*
 * Out-of-line members of the in-memory learner: studied keys from its own levels, and integer
 * settings looked up in lower case.
 */
#include "RunContext.h"

#include "DynamicSettings.h"
#include "KeyLevels.h"

namespace kv {

QString MemoryRunUser::StudiedKeys(int level) const
{
    return StudiedKeysOf(keyLevels, level);
}

int MemoryRunUser::Setting(const QString &n, int def) const
{
    const auto it = settings.constFind(n.toLower());
    if (it != settings.constEnd())
        return *it;
    bool ok = false;
    // Without a policy, or when the policy's value is not an integer, def is returned.
    const int v = policy ? policy->GetSettingSS(n).toInt(&ok) : 0;
    return ok ? v : def;
}

}  // namespace kv
