// The map: trees, berry bushes and rocks, the natural ponds, and the land rings added as the Hearth
// grows. The map is always made again from the seed, so a save stores only what changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/village/critters.h"

namespace wendle {

struct Tuning;

enum class WorldNodeKind : std::uint8_t { Bush = 0, Tree = 1, Rock = 2 };

// 6 means none.
enum class TreeSpecies : std::uint8_t {
  SugarMaple = 0,
  WhiteOak = 1,
  TulipTree = 2,
  OhioBuckeye = 3,
  Sycamore = 4,
  Hemlock = 5,
  None = 6,
};

struct WorldNode {
  std::optional<std::string> planter;  // planted trees only; empty until a Farmer plants it
  float growth = 0.0f;                 // planted trees: 1 = grown
  std::uint32_t planted_day = 0;
  std::uint8_t planted = 0;
  std::uint8_t species = 0;  // TreeSpecies of a planted tree
  float x = 0.0f;
  float y = 0.0f;
  std::uint32_t id = 0;
  float amount = 0.0f;
  float max_amount = 0.0f;  // 4 bush, 6 tree, 8 rock
  float scale = 1.0f;
  float regrow_timer = 0.0f;
  float wiggle = 0.0f;
  WorldNodeKind kind = WorldNodeKind::Bush;
};

struct PondEllipse {
  float x = 0.0f;
  float y = 0.0f;
  float rx = 0.0f;
  float ry = 0.0f;
};

// Id ranges, kept apart so save lines can name nodes by id: the first map counts from 1 (critters share
// that counter), planted trees from 0x10000000, ring r from (r x 4096) | 0x20000000.
inline constexpr std::uint32_t planted_id_base = 0x10000000u;
inline constexpr std::uint32_t ring_id_flag = 0x20000000u;
inline constexpr std::uint64_t map_seed_mask = 0x51ed270bu;

// The map part of the state.
struct MapState {
  std::vector<WorldNode> nodes;
  std::vector<Critter> critters;
  std::vector<PondEllipse> natural_ponds;
  std::vector<float> prey_due;  // per hunted critter: seconds it still counts against max_critters
  std::uint64_t map_seed = 0;
  float half_width = 2600.0f;
  float half_height = 1600.0f;
  std::uint32_t next_node_id = 1;  // natural nodes and critters
  float critter_timer = 0.0f;
  std::uint32_t ring_level = 1;
};

float node_max_amount(WorldNodeKind kind);
void push_node(MapState& map, std::uint32_t id, WorldNodeKind kind, float x, float y, float scale);

// Inside the ellipse grown by `margin` on both axes.
bool inside_pond(const PondEllipse& p, float margin, float x, float y);
bool inside_any_pond(const std::vector<PondEllipse>& ponds, float margin, float x, float y);

// The first map of a new world from the map stream: ponds, tree and rock clusters, berry bushes and the
// guaranteed near tree and rock. Expects an empty map with its seed set.
void generate_first_map(MapState& map);

struct LandSize {
  float half_width;
  float half_height;
};
LandSize ring_size(const Tuning& tuning, std::uint32_t level);

// Adds the land rings up to `target` (at most radius_levels) and returns the new ring level. A ring
// depends only on the map seed and its number, so play and reload make the same one.
std::uint32_t expand_village(MapState& map, std::uint32_t target, const Tuning& tuning);

}  // namespace wendle
