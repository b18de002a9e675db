/*
 * Generates the map from its seed and widens it in rings. The first map runs one random stream
 * through ponds, tree clusters, rock clusters and bushes, with nodes kept clear of what is already
 * placed, and then adds a near tree and rock if they are missing. Each ring draws from a stream of
 * its own. The number and order of random draws are part of the result: one draw more or less
 * shifts all that follows in that stream, and the same seed would give another map.
 */
#include "sim/village/world.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "sim/rng.h"
#include "sim/tuning.h"

namespace wendle {
namespace {

// Loops that end on random luck get a cap far above anything a real seed needs, so that no seed can
// hang the generator.
constexpr int safety_cap = 10000;

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Plain distance: the generator spaces nodes on the flat map, not at the slant of the view.
bool near_any_node(const std::vector<WorldNode>& nodes, float x, float y, float spacing, bool skip_planted) {
  for (const WorldNode& n : nodes) {
    if (skip_planted && n.planter) continue;
    if (length(x - n.x, y - n.y) < spacing) return true;
  }
  return false;
}

bool on_first_map(float x, float y) { return std::abs(x) < 2600.0f && std::abs(y) < 1600.0f; }

void place_ponds(MapState& map, Pcg32& rng) {
  // The top bit gives 0 or 1, and with bit 1 forced on the count is 2 or 3.
  const std::uint32_t count = (next_u32(rng) >> 31) | 2u;
  for (std::uint32_t i = 0; i < count; ++i) {
    float x = 0.0f;
    float y = 0.0f;
    for (int tries = 0; tries < safety_cap; ++tries) {
      x = (next_unit(rng) * 5200.0f - 2600.0f) * 0.8f;
      y = (next_unit(rng) * 3200.0f - 1600.0f) * 0.8f;
      // Keeps pond centres more than 700 from the Hearth at the origin; should the cap run out,
      // the last draw stands.
      if (length(x, y) > 700.0f) break;
    }
    const float rx = next_unit(rng) * 140.0f + 160.0f;
    const float ry = next_unit(rng) * 70.0f + 90.0f;
    map.natural_ponds.push_back({x, y, rx, ry});
  }
}

struct ClusterRule {
  WorldNodeKind kind;
  int attempts;
  float min_centre;   // the attempt ends when the centre is closer than this
  float spread_x;
  float spread_y;
  float min_origin;   // a node must lie farther than this from the Hearth (0: no test)
  float spacing;      // pond margin and node spacing
  float scale_low;  // scales are drawn in [low, high)
  float scale_high;
};

constexpr ClusterRule tree_clusters{WorldNodeKind::Tree, 7, 650.0f, 140.0f, 90.0f, 450.0f, 70.0f, 0.85f, 1.25f};
constexpr ClusterRule rock_clusters{WorldNodeKind::Rock, 5, 750.0f, 80.0f, 50.0f, 0.0f, 60.0f, 0.8f, 1.3f};

void place_clusters(MapState& map, Pcg32& rng, const ClusterRule& rule) {
  for (int a = 0; a < rule.attempts; ++a) {
    const float cx = (next_unit(rng) * 5200.0f - 2600.0f) * 0.9f;
    const float cy = (next_unit(rng) * 3200.0f - 1600.0f) * 0.9f;
    // A rejected centre uses up an attempt, so there may be fewer clusters than rule.attempts.
    if (length(cx, cy) < rule.min_centre) continue;
    const std::uint32_t count =
        rule.kind == WorldNodeKind::Tree ? next_below(rng, 6) + 4u : (next_u32(rng) >> 30) + 1u;
    // Tries one node more than count. For rocks the top two bits give 0 to 3, so count is 1 to 4
    // and 2 to 5 nodes are tried.
    for (std::uint32_t k = 0; k < count + 1u; ++k) {
      const float x = cx + gaussian(rng) * rule.spread_x;
      const float y = cy + gaussian(rng) * rule.spread_y;
      if (rule.min_origin > 0.0f && length(x, y) <= rule.min_origin) continue;
      if (inside_any_pond(map.natural_ponds, rule.spacing, x, y)) continue;
      if (near_any_node(map.nodes, x, y, rule.spacing, false)) continue;
      if (!on_first_map(x, y)) continue;
      // The scale is drawn, and an id taken, only for a node that passed the tests above, so
      // moving a test below this line would change the rest of the map.
      const float scale = next_range(rng, rule.scale_low, rule.scale_high);
      push_node(map, map.next_node_id++, rule.kind, x, y, scale);
    }
  }
}

void place_bushes(MapState& map, Pcg32& rng) {
  int bushes = 0;
  // Ends at 22 bushes or after 2000 attempts. The first five fall at r from 280 to 520, the others
  // at 350 to 1900, stretched into a wide ellipse: r = 1900 reaches 2470 sideways and 1520 up or
  // down.
  for (int a = 0; a < 2000 && bushes < 22; ++a) {
    const bool near = bushes < 5;
    const float reach = near ? 240.0f : 1550.0f;
    const float base = near ? 280.0f : 350.0f;
    const float r = next_unit(rng) * reach + base;
    const float angle = next_unit(rng) * two_pi;
    const float x = std::cos(angle) * r * 1.3f;
    const float y = std::sin(angle) * r * 0.8f;
    if (!on_first_map(x, y)) continue;
    if (inside_any_pond(map.natural_ponds, 55.0f, x, y) || near_any_node(map.nodes, x, y, 55.0f, false)) continue;
    const float scale = next_range(rng, 0.85f, 1.2f);
    push_node(map, map.next_node_id++, WorldNodeKind::Bush, x, y, scale);
    ++bushes;
  }
}

// So that a new village always has wood and stone within reach of the Hearth.
void guarantee_near(MapState& map, WorldNodeKind kind, float distance, float start_x, float start_y) {
  // A node counts as near up to 200 beyond distance, so for the tree, with distance 600, one at
  // 790 is enough and nothing is added.
  for (const WorldNode& n : map.nodes) {
    if (n.kind == kind && length(n.x, n.y) <= distance + 200.0f) return;
  }
  float x = start_x;
  float y = start_y;
  // Steps from the start point along one diagonal until the spot is free. This uses no random
  // draw, so the result follows from the nodes and ponds alone.
  for (int tries = 0; tries < safety_cap; ++tries) {
    if (!inside_any_pond(map.natural_ponds, 60.0f, x, y) && !near_any_node(map.nodes, x, y, 60.0f, false)) break;
    x += 40.0f;
    y += 25.0f;
  }
  push_node(map, map.next_node_id++, kind, x, y, 1.0f);
}

struct Band {
  float in_x, in_y, out_x, out_y;
  // Leaves out the inner rectangle, but a point beyond it on one axis alone still belongs to the
  // band. The factor 0.97 keeps points off the outer edge.
  bool contains(float x, float y) const {
    return std::abs(x) < 0.97f * out_x && std::abs(y) < 0.97f * out_y && !(std::abs(x) < in_x && std::abs(y) < in_y);
  }
};

struct RingCounts {
  int trees = 0;
  int rocks = 0;
  int bushes = 0;
  // A cluster is not cut short when its quota is reached, so a count may pass it; hence the tests
  // with >=.
  bool done() const { return trees >= 10 && rocks >= 5 && bushes >= 5; }
};

void make_ring(MapState& map, std::uint32_t n, const Tuning& tuning) {
  const LandSize inner = ring_size(tuning, n - 1u);
  const LandSize outer = ring_size(tuning, n);
  const Band band{inner.half_width, inner.half_height, outer.half_width, outer.half_height};
  // Seeded afresh for each ring, so its draws do not depend on how many were made for the first
  // map or for other rings.
  Pcg32 rng = pcg32_new((static_cast<std::uint64_t>(n) * 0x9e3779b97f4a7c15ull) ^ map.map_seed ^ 0xa5a51234ull);
  // Ring 2 starts at 0x20002000, and the next ring's ids begin 4096 later.
  std::uint32_t next_id = (n * 4096u) | ring_id_flag;
  RingCounts counts;
  for (int a = 0; a < 4000; ++a) {
    const float cx = next_unit(rng) * 2.0f * outer.half_width - outer.half_width;
    const float cy = next_unit(rng) * 2.0f * outer.half_height - outer.half_height;
    // Centres are drawn over the whole outer rectangle, so one that lands on older land is thrown
    // away and costs one of the 4000 attempts.
    if (!band.contains(cx, cy)) continue;
    WorldNodeKind kind = WorldNodeKind::Bush;
    float spacing = 55.0f;
    int* placed = &counts.bushes;
    // Trees fill their quota first, then rocks, then bushes; placed points at the counter that
    // this cluster raises.
    if (counts.trees < 10) {
      kind = WorldNodeKind::Tree;
      spacing = 70.0f;
      placed = &counts.trees;
    } else if (counts.rocks < 5) {
      kind = WorldNodeKind::Rock;
      spacing = 60.0f;
      placed = &counts.rocks;
    }
    const std::uint32_t count = kind == WorldNodeKind::Tree ? next_below(rng, 3) + 3u : (next_u32(rng) >> 31) + 1u;
    for (std::uint32_t k = 0; k < count; ++k) {
      const float x = cx + gaussian(rng) * 110.0f;
      const float y = cy + gaussian(rng) * 70.0f;
      if (inside_any_pond(map.natural_ponds, spacing, x, y)) continue;
      // Planted trees come and go with play; rings must come out the same after a reload.
      if (near_any_node(map.nodes, x, y, spacing, true)) continue;
      if (!band.contains(x, y)) continue;
      const float scale = next_range(rng, 0.85f, 1.25f);
      push_node(map, next_id++, kind, x, y, scale);
      ++*placed;
    }
    if (counts.done()) break;
  }
  map.half_width = outer.half_width;
  map.half_height = outer.half_height;
  // expand_village loops on ring_level, which must rise here for that loop to end.
  map.ring_level = n;
}

}  // namespace

float node_max_amount(WorldNodeKind kind) {
  switch (kind) {
    case WorldNodeKind::Bush: return 4.0f;
    case WorldNodeKind::Tree: return 6.0f;
    case WorldNodeKind::Rock: return 8.0f;
  }
  return 4.0f;
}

// The node starts full, and its planter stays empty, so near_any_node treats it as natural.
void push_node(MapState& map, std::uint32_t id, WorldNodeKind kind, float x, float y, float scale) {
  WorldNode n;
  n.x = x;
  n.y = y;
  n.id = id;
  n.amount = node_max_amount(kind);
  n.max_amount = n.amount;
  n.scale = scale;
  n.kind = kind;
  map.nodes.push_back(std::move(n));
}

bool inside_pond(const PondEllipse& p, float margin, float x, float y) {
  // Dividing by the grown radii turns the ellipse into a unit circle. With rx 160 and margin 70, a
  // point 200 to the side gives 200 / 230 = 0.87, squared 0.76, and is inside.
  const float dx = (x - p.x) / (p.rx + margin);
  const float dy = (y - p.y) / (p.ry + margin);
  return dx * dx + dy * dy < 1.0f;
}

bool inside_any_pond(const std::vector<PondEllipse>& ponds, float margin, float x, float y) {
  return std::any_of(ponds.begin(), ponds.end(), [&](const PondEllipse& p) { return inside_pond(p, margin, x, y); });
}

void generate_first_map(MapState& map) {
  Pcg32 rng = pcg32_new(map.map_seed ^ map_seed_mask);
  // Ponds must come first because the later steps test their nodes against them. The near tree and
  // rock come last, when it is known what the random steps have provided.
  place_ponds(map, rng);
  place_clusters(map, rng, tree_clusters);
  place_clusters(map, rng, rock_clusters);
  place_bushes(map, rng);
  guarantee_near(map, WorldNodeKind::Tree, 600.0f, 600.0f, -180.0f);
  guarantee_near(map, WorldNodeKind::Rock, 700.0f, -700.0f, 245.0f);
}

LandSize ring_size(const Tuning& tuning, std::uint32_t level) {
  // Levels 0 and 1 both give the starting size. With radius_levels 5, level 7 is held to 5 and k
  // is 4. The inner max keeps a setting of 0 from wrapping below zero in the subtraction.
  const std::uint32_t k = level == 0 ? 0u : std::min(level, std::max(tuning.radius_levels, 1u)) - 1u;
  const auto kf = static_cast<float>(k);
  return {tuning.land_half_width + tuning.land_grow_x * kf, tuning.land_half_height + tuning.land_grow_y * kf};
}

std::uint32_t expand_village(MapState& map, std::uint32_t target, const Tuning& tuning) {
  // A target at or below the present level adds nothing, and land is not taken back.
  const std::uint32_t goal = std::min(target, tuning.radius_levels);
  while (map.ring_level < goal) make_ring(map, map.ring_level + 1u, tuning);
  return map.ring_level;
}

}  // namespace wendle
