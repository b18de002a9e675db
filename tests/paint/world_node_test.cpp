// World nodes: trees whole (and the same picture the cached pieces give), falling leaves while a tree
// rustles, stumps, berry bushes, rocks with their snow, and saplings.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "paint/trees.h"
#include "paint/world_nodes.h"
#include "tree_fixture.h"

namespace wendle {
namespace {

using test::same_shapes;
using test::shapes_in;

// The amount says whether a tree still stands, while the tests pass the drawn fullness to
// draw_tree separately, so the two need not agree.
WorldNode node_of(WorldNodeKind kind, std::uint32_t id, float amount) {
  WorldNode n;
  n.kind = kind;
  n.id = id;
  n.amount = amount;
  n.max_amount = node_max_amount(kind);
  return n;
}

// The planter is what makes the species count. An amount of 6 keeps the tree standing, so it is
// not drawn as a stump.
WorldNode planted_tree(std::uint32_t id, std::uint8_t species) {
  WorldNode n = node_of(WorldNodeKind::Tree, id, 6);
  n.planter = "Mossy";
  n.species = species;
  n.growth = 1;
  return n;
}

struct Moment {
  Season season;
  float p;
};
// Fall gets three moments because the canopy changes most there; the Hemlock test walks the same
// list to show that its sapling does not change.
constexpr std::array<Moment, 7> year{{{Season::Spring, 0.01f},
                                      {Season::Spring, 0.2f},
                                      {Season::Summer, 0.5f},
                                      {Season::Fall, 0.5f},
                                      {Season::Fall, 0.8f},
                                      {Season::Fall, 0.99f},
                                      {Season::Winter, 0.5f}}};

// Holds draw_tree and the two separate pieces together over 3 trees and 7 moments. A change to how
// a still tree is drawn must reach both paths, or a tree would look different depending on which
// one painted it.
TEST(DrawTree, StillTreeMatchesTheCachedTrunkAndCanopy) {
  const std::array<WorldNode, 3> trees{node_of(WorldNodeKind::Tree, 77, 6), planted_tree(planted_id_base + 3, 3),
                                       planted_tree(planted_id_base + 4, 5)};
  for (const WorldNode& node : trees) {
    // 6 is one past the real species 0 to 5 and asks for the look of a wild tree, which is chosen
    // by the id.
    const TreeLook look = tree_palette(node.id, node.planter ? node.species : 6);
    for (const Moment& m : year) {
      DrawList direct, cached;
      draw_tree(direct, node, 310, 420, 1.3f, 0.6f, 0, 0, 0, m.p, m.season);
      draw_tree_trunk(cached, 310, 420, 1.3f, look, 0, m.p, m.season);
      draw_tree_canopy(cached, 310, 420, 1.3f, 0.6f, look, m.p, m.season);
      EXPECT_TRUE(same_shapes(direct.instances, cached.instances)) << node.id << " p " << m.p;
    }
  }
}

// Species 200 is out of range and must fall back to the wild look for the same id. Only the
// planter is cleared between the two drawings, so id and amount cannot explain a difference.
TEST(DrawTree, PlantedTreeWithABadSpeciesByteStillDraws) {
  WorldNode node = planted_tree(planted_id_base + 9, 200);
  DrawList list, natural;
  draw_tree(list, node, 0, 0, 1, 1, 0, 0, 0, 0.5f, Season::Summer);
  node.planter.reset();
  draw_tree(natural, node, 0, 0, 1, 1, 0, 0, 0, 0.5f, Season::Summer);
  EXPECT_FALSE(list.instances.empty());
  EXPECT_TRUE(same_shapes(list.instances, natural.instances));
}

TEST(DrawTree, ShakingBendsTheCanopyMoreThanTheTrunk) {
  const WorldNode node = node_of(WorldNodeKind::Tree, 77, 6);
  const TreeLook look = tree_palette(77, 6);
  DrawList shaken, cached;
  // The 2.0 enters the sums below with weights 1.5 and 4, the 3.0 with weights 2 and 6. Unequal
  // values make a swap of the two arguments show up.
  draw_tree(shaken, node, 0, 0, 1, 1, 2.0f, 3.0f, 0, 0.5f, Season::Summer);
  // Trunk sway 2 x 3 + 1.5 x 2 = 9; the canopy goes 6 x 3 + 4 x 2 + 9 = 35 further.
  draw_tree_trunk(cached, 0, 0, 1, look, 9.0f, 0.5f, Season::Summer);
  // The canopy piece takes no sway, so its whole displacement goes in as x.
  draw_tree_canopy(cached, 35.0f, 0, 1, 1, look, 0.5f, Season::Summer);
  EXPECT_TRUE(same_shapes(shaken.instances, cached.instances));
}

// The leaves of a rustling tree are the last four shapes.
struct Leaves {
  std::vector<ShapeInstance> shapes;
  std::size_t extra = 0;
};

// Draws the same tree still and rustling and keeps what the second list has beyond the first. This
// relies on the leaves being appended after the body; the size difference is unsigned and would
// wrap if rustling removed shapes.
Leaves leaves_of(float rustle, float c, float t, Season season = Season::Summer) {
  WorldNode node = node_of(WorldNodeKind::Tree, 77, 6);
  DrawList still, rustling;
  draw_tree(still, node, 300, 400, c, 1, 0, 0, t, 0.5f, season);
  node.wiggle = rustle;
  draw_tree(rustling, node, 300, 400, c, 1, 0, 0, t, 0.5f, season);
  Leaves l;
  l.extra = rustling.instances.size() - still.instances.size();
  l.shapes.assign(rustling.instances.begin() + static_cast<std::ptrdiff_t>(still.instances.size()),
                  rustling.instances.end());
  return l;
}

TEST(DrawTree, RustlingTreeDropsFourFadingLeaves) {
  // A faint rustle of 0.12 drops nothing, while 0.45 below does, so the leaves wait for a rustle
  // above 0.12.
  EXPECT_EQ(leaves_of(0.12f, 1, 0).extra, 0u);
  EXPECT_EQ(leaves_of(0.45f, 1, 0, Season::Winter).extra, 0u) << "a bare tree has no leaves to drop";
  const TreeLook look = tree_palette(77, 6);
  for (const float c : {1.0f, 1.5f}) {
    const Leaves l = leaves_of(0.45f, c, 0.7f);
    ASSERT_EQ(l.extra, 4u);
    // The canopy centre, 30 units above the trunk top, with y growing downwards from the foot at
    // 400. Both lengths scale with c, and so do the limits on the fall: at 1.5 the leaves lie
    // 64.65 to 87.75 below it.
    const float canopy_y = 400 - look.trunk_height * c - 30 * c;
    for (const ShapeInstance& s : l.shapes) {
      EXPECT_GE(s.p0[1] - canopy_y, 43.1f * c - 1e-3f);
      EXPECT_LE(s.p0[1] - canopy_y, 58.5f * c + 1e-3f);
      // The top byte of c0 is alpha. 0.9 x 255 = 229.5, which has to round up to 230 rather than
      // be cut off.
      EXPECT_EQ(s.c0 >> 24, 230u);  // alpha 0.9
    }
  }
  const Leaves early = leaves_of(0.45f, 1, 0.0f);
  const Leaves later = leaves_of(0.45f, 1, 0.5f);
  EXPECT_NE(early.shapes[0].p0[0], later.shapes[0].p0[0]) << "the leaves drift with time";
  // A harder tap shows the leaves at the canopy, fully opaque.
  for (const ShapeInstance& s : leaves_of(1.0f, 1, 0).shapes) EXPECT_EQ(s.c0 >> 24, 255u);
}

TEST(DrawTree, FelledTreeIsAStumpWhateverItsSpecies) {
  const Rgba cut_face = rgb8(224, 191, 138);
  for (std::uint8_t species = 0; species < 6; ++species) {
    WorldNode node = planted_tree(planted_id_base + species, species);
    // Just short of one whole unit: a leftover fraction must not keep the tree standing.
    node.amount = 0.99f;
    const TreeLook look = tree_palette(node.id, species);
    DrawList list;
    draw_tree(list, node, 0, 0, 1, 0, 0, 0, 0, 0.5f, Season::Summer);
    // Fixes the drawing order as well as the count, since the checks below pick shapes by index.
    // The block keeps the bark of its species, while the cut face has one colour for every
    // species.
    ASSERT_EQ(list.instances.size(), 4u) << "shadow, outline, block, cut face";
    EXPECT_GT(list.instances[0].info[3], 0.0f);
    EXPECT_EQ(list.instances[2].c0, pack_rgba8(look.bark_light));
    EXPECT_EQ(list.instances[3].c0, pack_rgba8(cut_face));
    EXPECT_EQ(shapes_in(list, look.leaf_light), 0u);
  }
}

// Relies on each berry having exactly one shape in this dark colour; another shape painted with it
// would spoil the counts.
std::size_t berries(float fullness) {
  DrawList list;
  draw_tree(list, node_of(WorldNodeKind::Bush, 5, 4), 0, 0, 1, fullness, 0, 0, 0, 0.5f, Season::Summer);
  return shapes_in(list, rgb8(90, 26, 26));
}

// Fullness times nine is rounded up, so a bush with anything left shows a berry: 0.5 gives 4.5 and
// so 5, and 0.01 gives 0.09 and so 1.
TEST(DrawBush, BerriesFollowTheFullness) {
  EXPECT_EQ(berries(0.0f), 0u);
  EXPECT_EQ(berries(0.5f), 5u);
  EXPECT_EQ(berries(1.0f), 9u);
  EXPECT_EQ(berries(0.01f), 1u);
  // The world painter caches bushes at ninths: k/9 must give k, not k + 1.
  for (int k = 0; k <= 9; ++k) EXPECT_EQ(berries(static_cast<float>(k) / 9.0f), static_cast<std::size_t>(k));
  // An amount past its maximum, or none at all, from a save.
  EXPECT_EQ(berries(1e30f), 9u);
  // NaN fails every ordered comparison and converting it to an integer is undefined, so the count
  // has to settle on 0 before any conversion.
  EXPECT_EQ(berries(std::numeric_limits<float>::quiet_NaN()), 0u);
}

TEST(DrawBush, SnowCapsOnlyWhenSnowy) {
  // Each pair sits on either side of a limit. Winter snow starts at 0.03 with that value included,
  // and it lasts into spring until just before 0.04. The colour counted is the rim's, one per cap.
  for (const auto& [season, p, caps] :
       {std::tuple{Season::Winter, 0.029f, 0u}, std::tuple{Season::Winter, 0.03f, 3u},
        std::tuple{Season::Spring, 0.039f, 3u}, std::tuple{Season::Spring, 0.04f, 0u}}) {
    DrawList list;
    draw_tree(list, node_of(WorldNodeKind::Bush, 5, 4), 0, 0, 1, 1, 0, 0, 0, p, season);
    EXPECT_EQ(shapes_in(list, rgb8(138, 166, 188)), caps) << p;
  }
}

TEST(DrawRock, ShrinksWithItsSnowAsItIsMined) {
  const auto rock = [](float fullness, Season season) {
    DrawList list;
    draw_tree(list, node_of(WorldNodeKind::Rock, 9, 8), 0, 0, 2, fullness, 0, 0, 0, 0.5f, season);
    return list.instances;
  };
  // Seven shapes without snow put the winter rims at 7 to 9 and the caps at 10 to 12, which is why
  // the first cap is read at index 10.
  ASSERT_EQ(rock(1, Season::Summer).size(), 7u);
  const std::vector<ShapeInstance> full = rock(1, Season::Winter);
  const std::vector<ShapeInstance> empty = rock(0, Season::Winter);
  ASSERT_EQ(full.size(), 13u) << "three rims and three caps of snow";
  ASSERT_EQ(empty.size(), 13u);
  // The big stone's fill, and the first snow cap.
  EXPECT_FLOAT_EQ(full[3].p0[2], 60.0f);
  // A mined-out rock keeps 55% of its size, here 33 instead of 60. The snow shrinks by the same
  // factor, from 32 to 17.6, or it would overhang the stone.
  EXPECT_FLOAT_EQ(empty[3].p0[2], 60.0f * 0.55f);
  EXPECT_FLOAT_EQ(full[10].p0[2], 32.0f);
  EXPECT_FLOAT_EQ(empty[10].p0[2], 32.0f * 0.55f);
  EXPECT_FLOAT_EQ(empty[0].p0[2], full[0].p0[2]) << "the shadow keeps its size";
}

TEST(DrawSnowCaps, AllRimsBeforeAnyCap) {
  // Offset x, offset y and radius before scaling. The first two caps overlap between x -12 and -4,
  // so a rim drawn after its neighbour's cap would cut a dark line across the snow.
  constexpr std::array<SnowCap, 3> caps{{{-16, -32, 12}, {2, -50, 14}, {18, -36, 11}}};
  DrawList list;
  draw_snow_caps(list, caps, 10, 20, 2);
  ASSERT_EQ(list.instances.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.instances[i].c0, pack_rgba8(rgb8(138, 166, 188)));
    EXPECT_EQ(list.instances[i + 3].c0, pack_rgba8(rgb8(255, 255, 255)));
  }
  // The rim sits 1.5 lower and 1.5 wider at every scale.
  EXPECT_FLOAT_EQ(list.instances[0].p0[1], 20 - 64 + 1.5f);
  // The 1.5 is added after scaling: 12 x 2 + 1.5 = 25.5, not 27.
  EXPECT_FLOAT_EQ(list.instances[0].p0[2], 24 + 1.5f);
  EXPECT_FLOAT_EQ(list.instances[3].p0[2], 24);
}

std::size_t sapling_shapes(std::uint8_t species, float p, Season season) {
  DrawList list;
  draw_sapling(list, 0, 0, 1, species, p, season);
  return list.instances.size();
}

TEST(DrawSapling, BareStickWhileItsSpeciesIsBare) {
  for (std::uint8_t species = 0; species < 5; ++species) {
    // draw_sapling takes no id, so comparing it with the leaf_out of id 7 works only while that
    // value depends on the species alone.
    const TreeLook look = tree_palette(7, species);
    EXPECT_EQ(sapling_shapes(species, 0.5f, Season::Winter), 1u);
    EXPECT_EQ(sapling_shapes(species, look.leaf_out - 0.001f, Season::Spring), 1u);
    EXPECT_EQ(sapling_shapes(species, 0.99f, Season::Fall), 1u);
    EXPECT_EQ(sapling_shapes(species, 0.5f, Season::Summer), 7u) << "stem and three outlined leaves";
  }
  for (const Moment& m : year) EXPECT_EQ(sapling_shapes(5, m.p, m.season), 7u) << "a Hemlock keeps its tiers";
  // An out-of-range species must still draw something; which look it falls back to is left open.
  EXPECT_GE(sapling_shapes(250, 0.5f, Season::Summer), 1u);
}

}  // namespace
}  // namespace wendle
