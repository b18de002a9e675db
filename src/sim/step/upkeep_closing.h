// The end of the step: the Dance Party's songs and dancers, the decorations' lifetime, birds and
// fireside visits, the evening gathering, the smoothed rates and the ageing of toasts and effects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/monster/creature.h"
#include "sim/village/building_kind.h"

namespace wendle {

struct GameState;
struct StepMaps;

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

// Dance Party, decorations, gatherings, rates, ageing of effects, tap cooldown, time since save.
void closing_phase(GameState& state, StepMaps& maps, float dt);

}  // namespace wendle
