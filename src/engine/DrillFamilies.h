#pragma once
// Every drill family's keywords in one registry.
#include "DrillRegistry.h"

namespace kv {

void RegisterAllDrills(DrillRegistry &registry);

}  // namespace kv
