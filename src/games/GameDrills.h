#pragma once
// The game drills' keywords in the dispatch registry: BUBBLES and WORDTRIS. The other games
// stay unregistered, so they show the "cannot be previewed yet" page.
namespace kv {
class DrillRegistry;
void RegisterGameDrills(DrillRegistry &registry);
}
