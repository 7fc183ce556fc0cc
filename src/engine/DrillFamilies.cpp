#include "DrillFamilies.h"

namespace kv {

// One line per drill family.
void RegisterAllDrills(DrillRegistry &registry)
{
    Q_UNUSED(registry);
}

}  // namespace kv
