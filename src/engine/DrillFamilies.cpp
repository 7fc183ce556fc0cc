// Every drill family registers its keywords here, one line per family.
#include "DrillFamilies.h"

#include "Buildevt.h"
#include "KeyEvent.h"
#include "MsgEvent.h"
#include "TestEvent.h"
#include "TxtEvent.h"

namespace kv {

void RegisterAllDrills(DrillRegistry &registry)
{
    RegisterBuilderDrill(registry);
    RegisterKeyDrills(registry);
    RegisterMessagePages(registry);
    RegisterTextDrills(registry);
    RegisterTestDrill(registry);
}

}  // namespace kv
