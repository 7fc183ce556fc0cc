// Every drill family registers its keywords here, one line per family.
#include "DrillRegistry.h"
#include "TxtEvent.h"

namespace kv {

void RegisterAllDrills(DrillRegistry &registry)
{
    RegisterTextDrills(registry);
}

}  // namespace kv
