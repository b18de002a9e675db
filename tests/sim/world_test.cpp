/*
 * Checks the map generator by building maps from fixed seeds and examining the finished MapState.
 * Some tests look for rules that hold on many maps, such as bounds, spacing and id order, while
 * others compare chosen nodes with recorded numbers. Each map starts in first_map, and the ring
 * tests then grow it with expand_village, which appends nodes behind those already there. The node
 * count taken before growing therefore marks where the new ring begins.
 */
#include "sim/village/world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/tuning.h"

namespace wendle {
namespace {

// The seed is the only input set here, so two calls with the same number must give equal maps.
// Several tests rely on this to get a second untouched copy.
MapState first_map(std::uint64_t seed) {
  MapState map;
  map.map_seed = seed;
  generate_first_map(map);
  return map;
}

float dist(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// Order matters: nodes are compared index by index and floats exactly, so the same nodes drawn in
// another sequence count as different.
bool same_nodes(const std::vector<WorldNode>& a, const std::vector<WorldNode>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].kind != b[i].kind || a[i].x != b[i].x || a[i].y != b[i].y ||
        a[i].scale != b[i].scale) {
      return false;
    }
  }
  return true;
}

// Recovers the number of steps k from x and then checks that y agrees. From (600, -180), a node at
// (680, -130) gives k = 2 and -180 + 25 * 2 = -130, so it lies on the path. A negative or
// fractional k is refused, and so is a scale other than exactly 1, which marks the guaranteed
// nodes.
bool on_step_path(const WorldNode& n, float x0, float y0) {
  const float k = (n.x - x0) / 40.0f;
  return n.scale == 1.0f && k >= 0.0f && std::abs(k - std::round(k)) < 1e-3f && std::abs(y0 + 25.0f * k - n.y) < 0.05f;
}

// The distance belongs to the node being placed, not to the pair: a bush may stand 55 from an
// earlier tree, but a tree needs 70 from an earlier bush.
float spacing_of(WorldNodeKind k) {
  switch (k) {
    case WorldNodeKind::Tree: return 70.0f;
    case WorldNodeKind::Rock: return 60.0f;
    case WorldNodeKind::Bush: return 55.0f;
  }
  return 0.0f;
}

// The rules every first map keeps, over many seeds.
TEST(FirstMap, InvariantsOverManySeeds) {
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    // The product wraps modulo 2^64, which is well defined for unsigned numbers, and spreads the
    // small loop counters over the whole seed range.
    const MapState map = first_map(seed * 0x9e3779b97f4a7c15ull + seed);
    SCOPED_TRACE(seed);
    ASSERT_GE(map.natural_ponds.size(), 2u);
    ASSERT_LE(map.natural_ponds.size(), 3u);
    for (const PondEllipse& p : map.natural_ponds) {
      // Measured to the pond's centre. With rx below 300 the water itself still stays more than
      // 400 from the origin.
      EXPECT_GT(std::hypot(p.x, p.y), 700.0f);
      EXPECT_GE(p.rx, 160.0f);
      EXPECT_LT(p.rx, 300.0f);
      EXPECT_GE(p.ry, 90.0f);
      EXPECT_LT(p.ry, 160.0f);
    }
    int bushes = 0;
    bool near_tree = false;
    bool near_rock = false;
    for (std::size_t i = 0; i < map.nodes.size(); ++i) {
      const WorldNode& n = map.nodes[i];
      // Ids count from 1 in the order of creation, which is also what lets the check after the
      // loop expect next_node_id to be the size plus one.
      EXPECT_EQ(n.id, i + 1);
      EXPECT_LT(std::abs(n.x), 2600.0f);
      EXPECT_LT(std::abs(n.y), 1600.0f);
      EXPECT_EQ(n.amount, n.max_amount);
      EXPECT_FALSE(n.planter);
      bushes += n.kind == WorldNodeKind::Bush;
      // Within reach of the Hearth, or the guaranteed one that stepped out of the way by (+40, +25).
      near_tree |= n.kind == WorldNodeKind::Tree &&
                   (std::hypot(n.x, n.y) <= 800.0f || on_step_path(n, 600.0f, -180.0f));
      near_rock |= n.kind == WorldNodeKind::Rock &&
                   (std::hypot(n.x, n.y) <= 900.0f || on_step_path(n, -700.0f, 245.0f));
      // Each node kept its kind's spacing from every node made before it (60 for the guaranteed two).
      const float spacing = n.scale == 1.0f ? std::min(spacing_of(n.kind), 60.0f) : spacing_of(n.kind);
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_GE(dist(n.x, n.y, map.nodes[j].x, map.nodes[j].y), spacing) << i << " " << j;
      }
      EXPECT_FALSE(inside_any_pond(map.natural_ponds, 55.0f, n.x, n.y)) << i;
    }
    EXPECT_LE(bushes, 22);
    EXPECT_TRUE(near_tree);
    EXPECT_TRUE(near_rock);
    EXPECT_EQ(map.next_node_id, map.nodes.size() + 1);
  }
}

// Reference values from an independent model of the generator's draws in f32; a draw taken out of
// order or in another precision moves every node after it.
TEST(FirstMap, MatchesAnIndependentModelOfTheDraws) {
  struct Node {
    std::size_t index;
    WorldNodeKind kind;
    float x, y, scale;
  };
  // The last sample of each case is the final node of its map, the guaranteed rock. In these three
  // seeds it stands at its starting point (-700, 245), with no step taken.
  struct Case {
    std::uint64_t seed;
    std::size_t ponds, nodes;
    PondEllipse first_pond;
    Node samples[3];
  };
  const Case cases[] = {
      {1, 2, 70, {890.545f, 784.267f, 246.012f, 90.749f},
       {{0, WorldNodeKind::Tree, 648.773f, 508.452f, 1.0452890396118164f},
        {35, WorldNodeKind::Tree, 906.213f, 281.519f, 1.090950846672058f},
        {69, WorldNodeKind::Rock, -700.0f, 245.0f, 1.0f}}},
      {42, 2, 73, {-1105.701f, 811.876f, 189.623f, 159.627f},
       {{1, WorldNodeKind::Tree, 211.585f, -728.353f, 1.1326888799667358f},
        {36, WorldNodeKind::Tree, 2030.608f, -1019.812f, 0.9508997201919556f},
        {72, WorldNodeKind::Rock, -700.0f, 245.0f, 1.0f}}},
      {20261215, 3, 70, {-1913.117f, 525.497f, 281.155f, 93.392f},
       {{0, WorldNodeKind::Tree, -565.714f, 453.058f, 0.9728825092315674f},
        {35, WorldNodeKind::Rock, -1601.389f, -460.549f, 1.1788890361785889f},
        {69, WorldNodeKind::Rock, -700.0f, 245.0f, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const MapState map = first_map(c.seed);
    ASSERT_EQ(map.natural_ponds.size(), c.ponds);
    ASSERT_EQ(map.nodes.size(), c.nodes);
    EXPECT_NEAR(map.natural_ponds[0].x, c.first_pond.x, 1e-3f);
    EXPECT_NEAR(map.natural_ponds[0].y, c.first_pond.y, 1e-3f);
    EXPECT_NEAR(map.natural_ponds[0].rx, c.first_pond.rx, 1e-3f);
    EXPECT_NEAR(map.natural_ponds[0].ry, c.first_pond.ry, 1e-3f);
    for (const Node& n : c.samples) {
      const WorldNode& got = map.nodes[n.index];
      EXPECT_EQ(got.kind, n.kind) << n.index;
      // The positions are recorded to three decimals, hence the tolerance; the scales are recorded
      // in full and can be compared exactly.
      EXPECT_NEAR(got.x, n.x, 1e-3f) << n.index;
      EXPECT_NEAR(got.y, n.y, 1e-3f) << n.index;
      EXPECT_EQ(got.scale, n.scale) << n.index;  // f32 exactly
    }
  }
}

TEST(FirstMap, SameSeedSameMap) {
  const MapState a = first_map(12345);
  const MapState b = first_map(12345);
  EXPECT_TRUE(same_nodes(a.nodes, b.nodes));
  ASSERT_EQ(a.natural_ponds.size(), b.natural_ponds.size());
  for (std::size_t i = 0; i < a.natural_ponds.size(); ++i) {
    EXPECT_EQ(a.natural_ponds[i].x, b.natural_ponds[i].x);
    EXPECT_EQ(a.natural_ponds[i].ry, b.natural_ponds[i].ry);
  }
  EXPECT_FALSE(same_nodes(a.nodes, first_map(12346).nodes));
}

TEST(LandRings, SizeByLevel) {
  const Tuning t;
  struct Case {
    std::uint32_t level;
    float w, h;
  };
  // Each level adds 260 x 170 to the half sizes: level 10 gives 2600 + 9 * 260 = 4940 and 1600 + 9
  // * 170 = 3130. Level 0 counts as 1, and 99 as 10.
  constexpr Case cases[] = {{0, 2600, 1600}, {1, 2600, 1600}, {2, 2860, 1770}, {10, 4940, 3130}, {99, 4940, 3130}};
  for (const Case& c : cases) {
    const LandSize s = ring_size(t, c.level);
    EXPECT_EQ(s.half_width, c.w) << c.level;
    EXPECT_EQ(s.half_height, c.h) << c.level;
  }
}

TEST(LandRings, OneCallOrManyGiveTheSameLand) {
  const Tuning t;
  MapState at_once = first_map(77);
  MapState stepwise = first_map(77);
  EXPECT_EQ(expand_village(at_once, 5, t), 5u);
  // Every single step must report the level it reached, and the nodes must come out in the same
  // order as from the one call.
  for (std::uint32_t level = 2; level <= 5; ++level) EXPECT_EQ(expand_village(stepwise, level, t), level);
  EXPECT_TRUE(same_nodes(at_once.nodes, stepwise.nodes));
  EXPECT_EQ(at_once.half_width, 3640.0f);
  EXPECT_EQ(at_once.half_height, 2280.0f);

  // Planted trees do not shift the ring's nodes, so play and a reload make the same ring.
  MapState planted = first_map(77);
  WorldNode tree;
  tree.planter = "Gorble";
  // Inside the level 2 band, past the old half width of 2600, so a generator that took planted
  // trees into account could place its nodes differently here.
  tree.x = 2700.0f;
  tree.y = 0.0f;
  tree.id = planted_id_base;
  tree.kind = WorldNodeKind::Tree;
  planted.nodes.push_back(tree);
  expand_village(planted, 5, t);
  // The tree was pushed right after the first map's nodes and the rings came behind it, so its
  // index equals the first map's node count. Removing it leaves only generated nodes to compare.
  planted.nodes.erase(planted.nodes.begin() + static_cast<std::ptrdiff_t>(first_map(77).nodes.size()));
  EXPECT_TRUE(same_nodes(planted.nodes, at_once.nodes));
}

// Reference values from the same independent model as the first map.
TEST(LandRings, MatchesAnIndependentModelOfTheDraws) {
  MapState map = first_map(77);
  const std::size_t first = map.nodes.size();
  ASSERT_EQ(first, 73u);
  expand_village(map, 2, Tuning{});
  ASSERT_EQ(map.nodes.size() - first, 20u);
  // The index counts from the first node of the ring, not of the map. Ids follow it: 0x20002000 +
  // 10 is 0x2000200a.
  struct Node {
    std::size_t index;
    WorldNodeKind kind;
    float x, y, scale;
    std::uint32_t id;
  };
  constexpr Node samples[] = {
      {0, WorldNodeKind::Tree, -2745.82f, 283.953f, 1.0501015186309814f, 0x20002000u},
      {10, WorldNodeKind::Rock, 1437.079f, 1633.382f, 1.23280930519104f, 0x2000200au},
      {19, WorldNodeKind::Bush, 2719.426f, -926.567f, 1.0133501291275024f, 0x20002013u},
  };
  for (const Node& n : samples) {
    const WorldNode& got = map.nodes[first + n.index];
    EXPECT_EQ(got.kind, n.kind) << n.index;
    EXPECT_NEAR(got.x, n.x, 1e-3f) << n.index;
    EXPECT_NEAR(got.y, n.y, 1e-3f) << n.index;
    EXPECT_EQ(got.scale, n.scale) << n.index;
    EXPECT_EQ(got.id, n.id) << n.index;
  }
}

TEST(LandRings, NodesLieInTheNewBand) {
  const Tuning t;
  MapState map = first_map(3);
  const std::size_t first = map.nodes.size();
  expand_village(map, 2, t);
  ASSERT_GT(map.nodes.size(), first);
  int trees = 0;
  for (std::size_t i = first; i < map.nodes.size(); ++i) {
    const WorldNode& n = map.nodes[i];
    EXPECT_EQ(n.id, ((2u * 4096u) | ring_id_flag) + static_cast<std::uint32_t>(i - first));
    EXPECT_LT(std::abs(n.x), 0.97f * 2860.0f);
    EXPECT_LT(std::abs(n.y), 0.97f * 1770.0f);
    // Being past one of the old edges is enough. A node at (1437, 1633) is within the old width
    // but beyond the old height of 1600, so it belongs to the band.
    EXPECT_FALSE(std::abs(n.x) < 2600.0f && std::abs(n.y) < 1600.0f);
    trees += n.kind == WorldNodeKind::Tree;
  }
  EXPECT_GE(trees, 10);
}

TEST(LandRings, TargetsOutsideTheRange) {
  const Tuning t;
  MapState map = first_map(9);
  const std::size_t count = map.nodes.size();
  // A first map is already at level 1, so targets 1 and 0 add nothing and return the present
  // level. Target 11 below stops at 10, the highest.
  EXPECT_EQ(expand_village(map, 1, t), 1u);
  EXPECT_EQ(expand_village(map, 0, t), 1u);
  EXPECT_EQ(map.nodes.size(), count);
  EXPECT_EQ(expand_village(map, 11, t), 10u);
  EXPECT_EQ(map.half_width, 4940.0f);
  EXPECT_EQ(map.half_height, 3130.0f);
}

}  // namespace
}  // namespace wendle
