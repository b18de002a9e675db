// The depth order of the village's standing objects, and the goo monsters that touch and so merge into
// one smooth blob.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "paint/world_frame.h"
#include "sim/monster/creature.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace wendle {

enum class WorldObjectTag : std::uint64_t {
  Node = 0,
  Building = 1,
  Monster = 2,
  Critter = 3,
  Visitor = 4,
  BubbleMachine = 5,
  SnowDurivov = 6,
  Pot = 7,
  Pumpkin = 8,
  PlacementGhost = 9,
  TetherballBall = 10,
};

struct YSortEntry {
  float y = 0;  // larger is nearer, drawn later
  WorldObjectTag tag = WorldObjectTag::Node;
  std::uint64_t index = 0;  // position in the tag's list
};

// Where pot `slot` of a wheel at (wx, wy) stands.
Point pot_point(float wx, float wy, std::uint8_t slot);

// The objects inside the cull rectangle (the bubble machine and the visitor always), in the fixed order
// of their kinds, then sorted by y. Ties keep that order.
std::vector<YSortEntry> build_ysort(const GameState& state, const WorldFrame& frame);

// Stable by y; a NaN y sorts after every number instead of making the order undefined.
void sort_by_depth(std::vector<YSortEntry>& entries);

// Path halving.
std::uint64_t uf_find(std::vector<std::uint64_t>& parent, std::uint64_t i);

// A goo monster inside the rectangle and not away on an expedition.
bool goo_durivov_in_rect(const WorldRect& rect, const Durivov& d);

struct GooCircle {
  float x = 0;
  float y = 0;
  float r = 0;
};

struct GooClusters {
  std::vector<std::size_t> members;  // monster positions, in monster order
  std::vector<GooCircle> circles;    // per goo position
  std::vector<std::uint64_t> roots;  // per goo position
  std::vector<std::uint8_t> drawn;   // per goo position: this root's blob is already pushed

  // The goo position of a monster, or none.
  std::optional<std::size_t> goo_index(std::size_t monster) const;
  std::size_t cluster_size(std::size_t goo) const;
  // The monster positions of the cluster with this root, in monster order.
  std::vector<std::size_t> cluster_members(std::uint64_t root) const;
};

inline constexpr std::uint64_t goo_size_unit = 24;
inline constexpr std::uint64_t goo_merge_cap = 72;  // three monsters' sizes
inline constexpr std::size_t goo_blob_circles = 72;  // what one goo shape holds

GooClusters build_goo_clusters(const GameState& state, const WorldRect& cull);

// Merges goo positions by their circles: overlapping pairs, most overlap first, while the cluster stays
// within the cap. Returns the root of each position.
std::vector<std::uint64_t> merge_goo_circles(const std::vector<GooCircle>& circles);

// How many of its circles each member gets of the 72 a blob holds: members with fewer circles are
// served first, each taking at most an even share of what is left.
std::vector<std::size_t> goo_allotment(const std::vector<std::size_t>& circle_counts);

}  // namespace wendle
