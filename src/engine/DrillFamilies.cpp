#include "DrillFamilies.h"

#include "DrillRegistry.h"
#include "KeyEvent.h"
#include "MsgEvent.h"

namespace kv {

void RegisterAllDrills(DrillRegistry &registry)
{
    RegisterKeyDrills(registry);
    RegisterMessagePages(registry);
}

}  // namespace kv
