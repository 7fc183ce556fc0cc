// Every drill family registers its keywords here, one line per family.
#include "DrillFamilies.h"

#include "KeyEvent.h"
#include "MsgEvent.h"
#include "TxtEvent.h"

namespace kv {

void RegisterAllDrills(DrillRegistry &registry)
{
    RegisterKeyDrills(registry);
    RegisterMessagePages(registry);
    RegisterTextDrills(registry);
}

}  // namespace kv
