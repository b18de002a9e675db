// Small builders shared by the simulation tests.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "sim/monster/creature.h"
#include "sim/monster/genome.h"
#include "sim/player/effects.h"
#include "sim/village/buildings.h"
#include "sim/village/state.h"
#include "sim/village/world.h"

namespace wendle::test {

// A refusal's words, to hold against the text a test expects.
inline std::optional<std::string> refusal_text(const std::optional<ToastText>& refusal) {
  if (!refusal) return std::nullopt;
  return refusal->text;
}

// A tree in the grove, planted by `planter` (none: planted before anyone counted) on `day`.
inline WorldNode planted_tree(std::uint32_t id, std::uint8_t species, std::optional<std::string> planter,
                              std::uint32_t day, float growth) {
  WorldNode n;
  n.kind = WorldNodeKind::Tree;
  n.id = id;
  n.species = species;
  n.planter = std::move(planter);
  n.planted = 1;
  n.planted_day = day;
  n.growth = growth;
  n.amount = 6.0f;
  return n;
}

inline Building building(BuildingKind kind, std::uint32_t id, float x = 0.0f, float y = 0.0f, float progress = 1.0f) {
  Building b;
  b.kind = kind;
  b.id = id;
  b.x = x;
  b.y = y;
  b.progress = progress;
  return b;
}

// Sixteen Dens in a ring round the Hearth, then monsters from the live stream up to fifty: the genome,
// then the position, then the name are drawn for each.
template <typename NameFn>
void fill_village(GameState& s, NameFn&& name_of) {
  for (std::uint32_t i = 0; i < 16; ++i) {
    const float a = 0.4f * static_cast<float>(i);
    s.village.buildings.push_back(building(BuildingKind::Den, s.village.next_building_id++, 300.0f * std::cos(a),
                                           200.0f * std::sin(a)));
  }
  while (s.village.monsters.size() < 50) {
    const Genome genome = random_genome(s.live_rng);
    const float x = next_unit(s.live_rng) * 1200.0f - 600.0f;
    const float y = next_unit(s.live_rng) * 800.0f - 400.0f;
    std::string name = name_of(s.live_rng);
    s.village.monsters.push_back(new_durivov(s.next_durivov_id++, std::move(name), genome, x, y, 150.0f));
  }
}

}  // namespace wendle::test
