// The world's upkeep within the step: nodes regrowing, prey coming and going, critters walking,
// buildings that build themselves or grow crops and saplings, and wells making Essence.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/village/critters.h"

namespace wendle {

struct GameState;
struct StepMaps;

// Per critter kind: how often it is born as prey, the size it is born with, and how fast it walks.
struct CritterKindInfo {
  std::uint32_t spawn_weight;
  float scale_min;
  float scale_max;
  float speed;
};
const CritterKindInfo& critter_kind_info(std::uint8_t kind);

// A wild critter born at (x, y) with the next node id; its scale, tint and walk timer are drawn in
// that order. Its target point is its perch, or its birth point without one.
Critter new_critter(GameState& state, std::uint8_t kind, float x, float y, float scale_min, float scale_max,
                    std::optional<PerchPoint> perch);

// Nodes, prey, critters, construction, crops, saplings, planted trees, Wishing Wells.
void map_upkeep_phase(GameState& state, StepMaps& maps, float dt);

}  // namespace wendle
