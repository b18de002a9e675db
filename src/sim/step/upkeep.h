// The world's upkeep within the step: nodes regrowing, prey coming and going, critters walking,
// buildings that build themselves or grow crops and saplings, wells making Essence, the Dance Party,
// decorations and their lifetime, the evening gathering, the smoothed rates and the ageing of effects.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/village/building_kind.h"
#include "sim/village/critters.h"
#include "sim/monster/creature.h"

namespace wendle {

struct GameState;

// The monsters the day's hash picks to gather in the evening: those whose value is under 0.4, lowest
// first (ties keep list order), at most 15.
inline constexpr std::size_t daily_pick_limit = 15;
std::vector<std::uint32_t> daily_pick(const GameState& state);

// One step of daily_pick: the first monster from `from` on whose value for the day is below 0.4.
struct HashedPick {
  std::size_t index;
  float value;
};
std::optional<HashedPick> hashed_pick(const std::vector<Durivov>& monsters, std::size_t from, std::uint32_t day);

// Game days a decoration burns, from when it is finished; none for other kinds.
std::optional<std::uint32_t> decoration_lifetime_days(BuildingKind kind);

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

}  // namespace wendle
