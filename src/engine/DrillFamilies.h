#pragma once
// Every drill family's keywords in one registry.
namespace kv {
class DrillRegistry;
void RegisterAllDrills(DrillRegistry &registry);
}  // namespace kv
