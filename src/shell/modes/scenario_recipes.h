// The named scenarios that dress a base world: trees, critters, the nursery, a running treat, fishing,
// wishing and the playground. build_scenario picks one by name.
#pragma once

#include <cstdint>

#include "sim/events/treats.h"
#include "sim/village/state.h"

namespace wendle {

GameState trees_world(std::uint64_t seed);
GameState critters_world(std::uint64_t seed);
GameState nursery_world(std::uint64_t seed);
GameState bubbles_world(std::uint64_t seed);
GameState fishing_world(std::uint64_t seed);
GameState wishing_world(std::uint64_t seed);
GameState playground_world(std::uint64_t seed);
// The demo village with a seasonal treat running on day `day_target` - 75 of the year (mod 80).
GameState seasonal_treat_world(std::uint64_t seed, TreatKind treat, std::uint32_t day_target);

}  // namespace wendle
