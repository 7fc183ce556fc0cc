/*
 * Registers the six game drills with the drill registry, each under an upper-case key. Every entry
 * is a factory that builds its game from the page, the drill environment and the measure, and
 * returns it as a unique pointer.
 */
#include "GameDrills.h"

#include "Bubble.h"
#include "UCloudGame.h"
#include "UCloudRace.h"
#include "abcgame.h"
#include "UPipeGame.h"
#include "DrillRegistry.h"
#include "UWordtris.h"

namespace kv {

void RegisterGameDrills(DrillRegistry &registry)
{
    // Each key maps to exactly one game type. The lambdas capture nothing, so every call makes a
    // fresh game.
    registry.Register(QStringLiteral("BUBBLES"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) {
        return std::make_unique<TBubbles>(book, env, measure);
    });
    registry.Register(QStringLiteral("WORDTRIS"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) {
        return std::make_unique<TWTrisEvent>(book, env, measure);
    });
    registry.Register(QStringLiteral("CLOUDS"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) {
        return std::make_unique<TCloudGame>(book, env, measure);
    });
    registry.Register(QStringLiteral("CLOUDRACE"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) {
        return std::make_unique<TCloudRaceGame>(book, env, measure);
    });
    registry.Register(QStringLiteral("ABC"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) {
        return std::make_unique<TABC>(book, env, measure);
    });
    registry.Register(QStringLiteral("PIPEGAME"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) {
        return std::make_unique<TPipeGame>(book, env, measure);
    });
}

}  // namespace kv
