#include "DrillFamilies.h"

#include "DrillRegistry.h"
#include "MsgEvent.h"

namespace kv {

void RegisterAllDrills(DrillRegistry &registry)
{
    RegisterMessagePages(registry);
}

}  // namespace kv
