// The small wild animals of the map, prey for hunters. Only the step makes them; they are not saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wendle {

struct GameState;
struct MapState;

struct PerchPoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct Critter {
  std::optional<PerchPoint> perch;  // the tree a cardinal belongs to
  std::uint32_t id = 0;             // shares the map's node counter
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float scale = 1.0f;
  float tint = 0.0f;  // [0, 1)
  float home_x = 0.0f;
  float home_y = 0.0f;
  float walk_timer = 0.0f;
  // 0 rabbit, 1 chipmunk, 2 squirrel, 3 ladybug, 4 cardinal, 5 robin, 6 turtle, 7 turkey
  std::uint8_t kind = 0;
};

inline constexpr std::uint8_t critter_squirrel = 2;
inline constexpr std::uint8_t critter_cardinal = 4;
inline constexpr std::uint8_t critter_turkey = 7;

// A new critter at (x, y) with the next node id; its scale, tint and walk timer are drawn in that
// order. Nothing is made inside a natural pond (grown by 20). A perched critter stays near its perch.
void spawn_critter(GameState& state, std::uint8_t kind, float x, float y, std::optional<PerchPoint> perch);

// Critters without a perch: the prey and the grove's squirrels and turkeys.
std::uint64_t perchless_critter_count(const std::vector<Critter>& critters);

// Removes the critters perched exactly at (x, y) (a tree's cardinal, a feeder's birds); the others keep
// their order. Returns how many left.
std::size_t remove_critters_perched_at(MapState& map, float x, float y);
// The birds of the building with this id fly off with it. Call it before the building leaves the
// list: it finds their perch by the building's position. Matching the perch, not the target point,
// keeps a bird that is on its way elsewhere from staying behind.
void remove_perched_birds(GameState& state, std::uint32_t building_id);

}  // namespace wendle
