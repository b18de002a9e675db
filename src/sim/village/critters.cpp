// The critters this file's header owns: their birth, counts and the removal of perched ones.
#include <algorithm>

#include "sim/village/critters.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

struct ScaleRange {
  float lo;
  float hi;
};

ScaleRange scale_range(std::uint8_t kind) {
  switch (kind) {
    case 3: return {0.7f, 0.9f};
    case 4:
    case 5: return {0.85f, 1.05f};
    case 6: return {0.9f, 1.2f};
    case 7: return {1.3f, 1.55f};
    default: return {0.9f, 1.2f};
  }
}

}  // namespace

void spawn_critter(GameState& state, std::uint8_t kind, float x, float y, std::optional<PerchPoint> perch) {
  // Refusing before anything else means a spot in a pond uses up neither a node id nor a random
  // draw.
  if (inside_any_pond(state.map.natural_ponds, 20.0f, x, y)) return;
  Critter c;
  c.id = state.map.next_node_id++;
  const ScaleRange range = scale_range(kind);
  c.scale = next_range(state.live_rng, range.lo, range.hi);
  c.tint = next_unit(state.live_rng);
  c.walk_timer = 10.0f * next_unit(state.live_rng);
  c.perch = perch;
  // Home is the perch when there is one, although the critter starts at (x, y), which may lie well
  // away from it.
  c.home_x = perch ? perch->x : x;
  c.home_y = perch ? perch->y : y;
  c.x = x;
  c.y = y;
  c.kind = kind;
  state.map.critters.push_back(c);
}

std::uint64_t perchless_critter_count(const std::vector<Critter>& critters) {
  return static_cast<std::uint64_t>(
      std::count_if(critters.begin(), critters.end(), [](const Critter& c) { return !c.perch.has_value(); }));
}

std::size_t remove_critters_perched_at(MapState& map, float x, float y) {
  // Exact comparison of floats works only while a perch is an unchanged copy of its owner's
  // position; any rounding or offset on one side would leave the bird behind.
  return std::erase_if(map.critters, [&](const Critter& c) { return c.perch && c.perch->x == x && c.perch->y == y; });
}

// Only the first building with the id is used, and an unknown id removes nothing. Every critter
// perched at that position goes, whatever its kind.
void remove_perched_birds(GameState& state, std::uint32_t building_id) {
  for (const Building& b : state.village.buildings) {
    if (b.id != building_id) continue;
    remove_critters_perched_at(state.map, b.x, b.y);
    return;
  }
}

}  // namespace wendle
