#include "RunContext.h"

#include "KeyLevels.h"

namespace kv {

QString MemoryRunUser::StudiedKeys(int level) const
{
    return StudiedKeysOf(keyLevels, level);
}

}  // namespace kv
