/*
 * Gathers what stands in the world into one list ordered by depth, and groups goo monsters that
 * touch into blobs. Three passes over the state add entries, which hold only a depth, a tag and an
 * index, so they are good only while the state's vectors stay as they are. For the goo,
 * build_goo_clusters makes a circle for each goo monster in view and merge_goo_circles joins them
 * by union-find. The cluster's vectors run in parallel: one position means the same monster in
 * each.
 */
#include "paint/world_sort.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "paint/world_objects.h"
#include "sim/village/lookup.h"

namespace wendle {
namespace {

// A key whose unsigned order is the floats' order: -0 counts as +0 and every NaN comes last.
std::uint32_t depth_key(float y) {
  // NaN compares false with everything, which would break the strict order std::stable_sort needs;
  // as an integer key it has a fixed place.
  if (y != y) return 0xFFFFFFFFu;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(y == 0.0f ? 0.0f : y);
  // Negative floats grow in bits as they fall in value, so they are inverted; the others get the
  // top bit to rank above them. -2 gives 0x3FFFFFFF, -1 gives 0x407FFFFF and 1 gives 0xBF800000.
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

void add(std::vector<YSortEntry>& out, float y, WorldObjectTag tag, std::size_t index) {
  out.push_back(YSortEntry{y, tag, index});
}

void add_scenery(const GameState& state, const WorldFrame& frame, std::vector<YSortEntry>& out) {
  // Each bit of layer_skip leaves out one layer: 2 the nodes, 4 the buildings, 8 the monsters, 16
  // the building motion.
  if ((state.layer_skip & 2u) == 0) {
    const auto& nodes = state.map.nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Only the foot point is tested, so a node's size does not count towards being in view.
      if (inside_rect(frame.cull, nodes[i].x, nodes[i].y)) add(out, nodes[i].y, WorldObjectTag::Node, i);
    }
  }
  if ((state.layer_skip & 4u) != 0) return;
  const auto& buildings = state.village.buildings;
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    const Building& b = buildings[i];
    if (!inside_rect(frame.cull, b.x, b.y)) continue;
    add(out, b.y, WorldObjectTag::Building, i);
    // The ball has its own depth so that it can pass behind the pole and in front of it;
    // paint_building does not draw it.
    if (b.kind == BuildingKind::Tetherball && is_finished(b) && (state.layer_skip & 16u) == 0) {
      add(out, b.y + tetherball_ball_depth(state, b), WorldObjectTag::TetherballBall, i);
    }
  }
}

void add_residents(const GameState& state, const WorldFrame& frame, std::vector<YSortEntry>& out) {
  if ((state.layer_skip & 8u) == 0) {
    const auto& monsters = state.village.monsters;
    for (std::size_t i = 0; i < monsters.size(); ++i) {
      const Durivov& d = monsters[i];
      // A monster out exploring is not in the village, so it gets no entry even if its last
      // position is in view.
      if (inside_rect(frame.cull, d.x, d.y) && !std::holds_alternative<Exploring>(d.activity)) {
        add(out, d.y, WorldObjectTag::Monster, i);
      }
    }
  }
  const auto& critters = state.map.critters;
  for (std::size_t i = 0; i < critters.size(); ++i) {
    if (inside_rect(frame.cull, critters[i].x, critters[i].y)) add(out, critters[i].y, WorldObjectTag::Critter, i);
  }
  const UiState& ui = state.ui;
  const bool placing = ui.planting.has_value() || ui.placing_kind != BuildingKind::None;
  // There is at most one ghost, so its index is a plain 0; the visitor below does the same.
  if (placing && ui.place_point) add(out, ui.place_point->second, WorldObjectTag::PlacementGhost, 0);
}

void add_treat_objects(const GameState& state, const WorldFrame& frame, std::vector<YSortEntry>& out) {
  for (std::size_t i = 0; i < state.treats.size(); ++i) {
    if (state.treats[i].kind == TreatKind::BubbleMachine) add(out, state.treats[i].y, WorldObjectTag::BubbleMachine, i);
  }
  for (std::size_t i = 0; i < state.snow_monsters.size(); ++i) {
    const SnowDurivov& s = state.snow_monsters[i];
    if (inside_rect(frame.cull, s.x, s.y)) add(out, s.y, WorldObjectTag::SnowDurivov, i);
  }
  for (std::size_t i = 0; i < state.pots.size(); ++i) {
    const Building* wheel = find_building(state, state.pots[i].wheel_id);
    // A pot's place is worked out from its wheel, so without a finished wheel there is nowhere to
    // put it.
    if (wheel == nullptr || !is_finished(*wheel)) continue;
    const Point p = pot_point(wheel->x, wheel->y, state.pots[i].slot);
    if (inside_rect(frame.cull, p.x, p.y)) add(out, p.y, WorldObjectTag::Pot, i);
  }
  for (std::size_t i = 0; i < state.pumpkins.size(); ++i) {
    const Pumpkin& p = state.pumpkins[i];
    if (inside_rect(frame.cull, p.x, p.y)) add(out, p.y, WorldObjectTag::Pumpkin, i);
  }
  if (state.visitor) add(out, state.visitor->durivov.y, WorldObjectTag::Visitor, 0);
}

}  // namespace

Point pot_point(float wx, float wy, std::uint8_t slot) {
  // Only the low three bits count, so slot 9 lands on 1. Slots 0 to 7 run from 300 left of the
  // wheel to 295 right of it, in a slightly wavy row.
  const auto n = static_cast<float>(slot & 7u);
  return Point{wx + 85.0f * n - 300.0f, wy + 95.0f + 12.0f * std::sin(1.7f * n)};
}

void sort_by_depth(std::vector<YSortEntry>& entries) {
  // Stable, so entries of equal depth keep the order they were added in and do not swap from frame
  // to frame.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const YSortEntry& a, const YSortEntry& b) { return depth_key(a.y) < depth_key(b.y); });
}

std::vector<YSortEntry> build_ysort(const GameState& state, const WorldFrame& frame) {
  std::vector<YSortEntry> out;
  add_scenery(state, frame, out);
  add_residents(state, frame, out);
  add_treat_objects(state, frame, out);
  sort_by_depth(out);
  return out;
}

std::uint64_t uf_find(std::vector<std::uint64_t>& parent, std::uint64_t i) {
  for (;;) {
    const std::uint64_t p = parent.at(i);
    if (p == i) return i;
    // Each visited link is pointed at its grandparent, which shortens later searches. With 3 to 2
    // to 1 to 0, a search from 3 relinks 3 to 1 and returns 0.
    parent[i] = parent.at(p);
    i = parent[i];
  }
}

bool goo_durivov_in_rect(const WorldRect& rect, const Durivov& d) {
  // The same test for exploring as in add_residents, so a monster that is away does not swell a
  // blob.
  return d.plan.goo && inside_rect(rect, d.x, d.y) && !std::holds_alternative<Exploring>(d.activity);
}

std::optional<std::size_t> GooClusters::goo_index(std::size_t monster) const {
  // The binary search relies on members being in ascending order, which build_goo_clusters ensures
  // by walking the monsters by index.
  const auto it = std::lower_bound(members.begin(), members.end(), monster);
  if (it == members.end() || *it != monster) return std::nullopt;
  return static_cast<std::size_t>(it - members.begin());
}

std::size_t GooClusters::cluster_size(std::size_t goo) const {
  // `goo` is a position in the parallel vectors, as goo_index returns it, not a monster's index.
  return static_cast<std::size_t>(std::count(roots.begin(), roots.end(), roots[goo]));
}

std::vector<std::size_t> GooClusters::cluster_members(std::uint64_t root) const {
  std::vector<std::size_t> out;
  for (std::size_t g = 0; g < roots.size(); ++g) {
    if (roots[g] == root) out.push_back(members[g]);
  }
  return out;
}

std::vector<std::uint64_t> merge_goo_circles(const std::vector<GooCircle>& circles) {
  const std::size_t n = circles.size();
  struct Pair {
    std::uint64_t i, j;
    float overlap;
  };
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const float dx = circles[j].x - circles[i].x, dy = circles[j].y - circles[i].y;
      // Radii 20 and 25 at a distance of 30 overlap by 15. Circles that only touch give 0 and are
      // not paired.
      const float overlap = circles[i].r + circles[j].r - std::sqrt(dx * dx + dy * dy);
      if (overlap > 0.0f) pairs.push_back(Pair{i, j, overlap});
    }
  }
  // Only positive overlaps are listed, so plain comparison is a total order here.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.overlap > b.overlap; });
  std::vector<std::uint64_t> parent(n), size(n, goo_size_unit);
  for (std::size_t i = 0; i < n; ++i) parent[i] = i;
  for (const Pair& p : pairs) {
    const std::uint64_t a = uf_find(parent, p.i), b = uf_find(parent, p.j);
    // Pairs are tried deepest overlap first. One that would exceed the cap is passed over, so
    // overlapping circles can end up in separate blobs, while a later pair may still fit.
    if (a == b || size[a] + size[b] > goo_merge_cap) continue;
    // The lower index becomes the root, so a root is the first member of its cluster, and links
    // only ever point downwards and cannot form a loop.
    const std::uint64_t lo = std::min(a, b), hi = std::max(a, b);
    parent[hi] = lo;
    size[lo] += size[hi];
  }
  std::vector<std::uint64_t> roots(n);
  // Links may still go through several steps after the merging, so each circle is followed to its
  // final root.
  for (std::size_t i = 0; i < n; ++i) roots[i] = uf_find(parent, i);
  return roots;
}

GooClusters build_goo_clusters(const GameState& state, const WorldRect& cull) {
  GooClusters c;
  const auto& monsters = state.village.monsters;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Durivov& d = monsters[i];
    if (!goo_durivov_in_rect(cull, d)) continue;
    const float g = nan_clamp(d.age / state.tuning.grown_age, 0.0f, 1.0f);
    // A newborn counts 0.55 of the full size, a grown monster 1, and one at half the grown age
    // 0.775.
    const float s = 0.55f + 0.45f * g;
    c.members.push_back(i);
    c.circles.push_back(GooCircle{d.x, d.y - 0.6f * d.rig.ground, durivov_visual_radius(d.plan) * s * 0.8f});
  }
  c.roots = merge_goo_circles(c.circles);
  c.drawn.assign(c.members.size(), 0);
  return c;
}

std::vector<std::size_t> goo_allotment(const std::vector<std::size_t>& circle_counts) {
  const std::size_t n = circle_counts.size();
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // The smallest go first, so what they leave over is shared among the larger. With a budget of 12
  // and counts 10, 2, 5 the shares are 5, 2, 5.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return circle_counts[a] < circle_counts[b]; });
  std::vector<std::size_t> given(n, 0);
  std::size_t budget = goo_blob_circles;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t m = order[k];
    // n - k is the number still waiting and at least 1. Taking no more than an even share of what
    // is left keeps the total within the budget.
    given[m] = std::min(budget / (n - k), circle_counts[m]);
    budget -= given[m];
  }
  return given;
}

}  // namespace wendle
