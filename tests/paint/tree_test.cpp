// Trees: the look a seed fixes, the colours and fallen leaves through the year, snow and buds at their
// season edges, and painters that depend on nothing but their arguments.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <tuple>
#include <utility>

#include "paint/trees.h"
#include "tree_fixture.h"

namespace wendle {
namespace {

using test::same_shapes;
using test::shapes_in;

// Each cut point belongs to the species above it: 0.3999 still gives 1 and 0.4 gives 2. The cases
// stand in pairs on either side of the five cuts, so moving one by more than about 0.0001 fails
// here, and with it would change the species of trees that already have a seed.
TEST(TreeSpeciesPick, CutPointsMakeEachSpecies) {
  struct Case {
    float e;
    std::uint8_t species;
  };
  constexpr std::array<Case, 12> cases{{{0.0f, 0},
                                        {0.2199f, 0},
                                        {0.22f, 1},
                                        {0.3999f, 1},
                                        {0.4f, 2},
                                        {0.5399f, 2},
                                        {0.54f, 3},
                                        {0.6999f, 3},
                                        {0.7f, 4},
                                        {0.8599f, 4},
                                        {0.86f, 5},
                                        {0.99999f, 5}}};
  for (const Case& c : cases) EXPECT_EQ(tree_species_pick(c.e), c.species) << "e = " << c.e;
}

// Species 0 to 5 are taken as given; any other byte lets the seed choose. The look is a pure
// function of seed and species, so the same call must give an equal look each time.
TEST(TreePalette, NaturalTreesPickARealSpeciesAndKeepTheirLook) {
  std::array<int, 6> seen{};
  for (std::uint32_t seed = 0; seed < 2000; ++seed) {
    const TreeLook look = tree_palette(seed, 6);
    ASSERT_LT(look.species, 6) << "seed " << seed;
    ++seen[look.species];
    EXPECT_EQ(look, tree_palette(seed, 6));
    EXPECT_EQ(look.look_seed, seed);
    // A byte past the table from a save is treated as a natural tree, never read as a row.
    EXPECT_EQ(tree_palette(seed, 200), look);
    EXPECT_EQ(tree_palette(seed, 7), look);
  }
  // An even split of 2000 seeds would give about 333 to each species, so 100 leaves room for the
  // rarer ones and still catches one that is hardly ever picked.
  for (int s = 0; s < 6; ++s) EXPECT_GT(seen[s], 100) << "species " << s;
}

// These ranges carry the order of the year. Turning takes 0.15 from turn_start, so it ends before
// 0.59, well ahead of the earliest drop at 0.72. Dropping takes 0.12 from drop_start, so even the
// latest tree is bare by 0.99. Widening a range can break either rule.
TEST(TreePalette, TimingsAndShapeStayInTheirRanges) {
  // The middle height of each species; a seed varies it by 12 percent either way, so species 0
  // runs from 61.6 up to 78.4.
  constexpr std::array<float, 6> heights{70.0f, 59.5f, 80.5f, 70.0f, 73.5f, 42.0f};
  for (std::uint8_t species = 0; species < 6; ++species) {
    for (std::uint32_t seed = 1; seed < 400; ++seed) {
      // The factor spreads the seeds far apart, so the ranges are not tried on neighbouring seeds
      // alone.
      const TreeLook look = tree_palette(seed * 7919u, species);
      ASSERT_EQ(look.species, species);
      EXPECT_GE(look.leaf_out, 0.02f);
      EXPECT_LT(look.leaf_out, 0.14f);
      EXPECT_GE(look.turn_start, 0.04f);
      EXPECT_LT(look.turn_start, 0.44f);
      EXPECT_GE(look.drop_start, 0.72f);
      EXPECT_LT(look.drop_start, 0.87f);
      EXPECT_GE(look.trunk_height, heights[species] * 0.88f);
      EXPECT_LT(look.trunk_height, heights[species] * 1.12f);
      EXPECT_LE(std::fabs(look.lean), species == 2 ? 3.0f : 7.0f);
      // Compared exactly, since the value is a sign: anything between would squash the tree
      // instead of flipping it.
      EXPECT_TRUE(look.mirror == 1.0f || look.mirror == -1.0f);
    }
  }
}

// Two variant splits on one unit: the second green row needs v >= 0.6, the red autumn v >= 0.5, so a
// maple with the second green is always red and orange maples always have the first green.
TEST(TreePalette, SugarMapleVariantsComeInThreeCombinations) {
  const Rgba first_green = rgb8(79, 166, 74);
  const Rgba second_green = rgb8(90, 174, 76);
  const Rgba orange = rgb8(232, 145, 58);
  const Rgba red = rgb8(216, 85, 58);
  std::set<std::pair<int, int>> combos;
  // The rarest combination, first green with red, needs v from 0.5 up to 0.6, about a tenth of the
  // seeds. With 4000 of them it is sure enough to turn up, and the set comparison below needs all
  // three.
  for (std::uint32_t seed = 0; seed < 4000; ++seed) {
    const TreeLook look = tree_palette(seed, 0);
    ASSERT_TRUE(look.leaf_light == first_green || look.leaf_light == second_green);
    ASSERT_TRUE(look.autumn_light == orange || look.autumn_light == red);
    // The pair reads {second green, red}. The one that must never appear is {1, 0}, the second
    // green with orange.
    combos.insert({look.leaf_light == first_green ? 0 : 1, look.autumn_light == orange ? 0 : 1});
  }
  EXPECT_EQ(combos, (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}}));
}

// A look whose colours make the blend fractions readable: black leaves, white autumn.
TreeLook timed_look(std::uint8_t species) {
  // Starts from a real look so that trunk, lean and bark stay those of the species; only the
  // colours and the three times are replaced.
  TreeLook look = tree_palette(1, species);
  look.leaf_light = look.leaf_mid = look.leaf_dark = Rgba{0, 0, 0, 1};
  look.autumn_light = look.autumn_mid = look.autumn_dark = Rgba{1, 1, 1, 1};
  // The times the cases below are worked out from: eight Spring stages of 0.28 / 8 = 0.035 run
  // from 0.1 to 0.38, four turning stages of 0.0375 from 0.3 to 0.45, and four drop stages of 0.03
  // from 0.8 to 0.92.
  look.leaf_out = 0.1f;
  look.turn_start = 0.3f;
  look.drop_start = 0.8f;
  return look;
}

// A canopy is either a set of three colours or nothing at all, and the leaves on the ground are
// counted apart from it, so a bare tree in Fall still has its 5 while Winter has none. The moments
// sit mostly in the middle of a stage, where rounding cannot push them into the next one.
TEST(CanopyColours, FollowTheYearOfABroadLeavedTree) {
  struct Case {
    Season season;
    float p;
    bool leafy;
    float light_g;  // green of the light colour
    float mid_g;
    float dark_g;
    std::uint32_t fallen;
  };
  // The green of the fresh Spring leaf. Since the grown leaves of this look are black, what is
  // left of it shows its share directly: 0.45 * (1 - stage / 8) for the light colour, so 0.45 * 7
  // / 8 = 0.39375 at stage 1. The middle colour takes 0.6 of that share and the dark one none.
  constexpr float fresh_g = 224.0f / 255.0f;
  const std::array<Case, 19> cases{{
      {Season::Spring, 0.0f, false, 0, 0, 0, 0},
      {Season::Spring, 0.0999f, false, 0, 0, 0, 0},
      {Season::Spring, 0.1f, true, fresh_g * 0.39375f, fresh_g * 0.6f * 0.39375f, 0, 0},     // stage 1
      {Season::Spring, 0.2575f, true, fresh_g * 0.225f, fresh_g * 0.6f * 0.225f, 0, 0},      // stage 4
      {Season::Spring, 0.3625f, true, fresh_g * 0.05625f, fresh_g * 0.6f * 0.05625f, 0, 0},  // stage 7
      {Season::Spring, 0.39f, true, 0, 0, 0, 0},                                             // stage 8
      {Season::Summer, 0.5f, true, 0, 0, 0, 0},
      {Season::Fall, 0.1f, true, 0, 0, 0, 0},
      {Season::Fall, 0.31875f, true, 0, 0, 0, 0},
      {Season::Fall, 0.35625f, true, 0.25f, 0.25f, 0.25f, 0},
      {Season::Fall, 0.43125f, true, 0.75f, 0.75f, 0.75f, 1},
      {Season::Fall, 0.5f, true, 1, 1, 1, 2},  // fully turned well before the drop
      {Season::Fall, 0.815f, true, 1, 1, 1, 2},
      {Season::Fall, 0.845f, true, 1, 1, 1, 3},
      {Season::Fall, 0.905f, true, 1, 1, 1, 5},
      {Season::Fall, 0.92f, false, 0, 0, 0, 5},  // drop stage 4: bare, the leaves on the ground
      {Season::Fall, 0.99f, false, 0, 0, 0, 5},
      {Season::Winter, 0.0f, false, 0, 0, 0, 0},
      {Season::Winter, 0.5f, false, 0, 0, 0, 0},
  }};
  // The colours change in steps, not smoothly: 0.35625 is 1.5 turning stages after 0.3 and counts
  // as one whole stage, which gives 1 / 4 of the autumn white.
  const TreeLook look = timed_look(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "season " << static_cast<int>(c.season) << " p " << c.p);
    const std::optional<CanopyColours> colours = canopy_colours(look, c.p, c.season);
    // Fallen leaves grow with the stages too: 1 at three quarters turned, 2 once fully turned,
    // then one more for each drop stage up to 5. At 0.845 the tree is 1.5 drop stages in, so 2 + 1
    // = 3.
    EXPECT_EQ(fallen_leaf_count(look, c.p, c.season), c.fallen);
    // Stops the test on a mismatch, so the colours below are read only where both sides say there
    // are leaves.
    ASSERT_EQ(colours.has_value(), c.leafy);
    if (!colours) continue;
    EXPECT_NEAR(colours->light.g, c.light_g, 1e-5f);
    EXPECT_NEAR(colours->mid.g, c.mid_g, 1e-5f);
    EXPECT_NEAR(colours->dark.g, c.dark_g, 1e-5f);
  }
}

// Species 5 is the evergreen. Its colours must be exactly the leaf colours, and as this look has
// black leaves and a white autumn, the slightest blend would show. The moments include early
// Spring and late Fall, where the other species are bare.
TEST(CanopyColours, HemlockStaysGreenAndDropsNothing) {
  const TreeLook look = timed_look(5);
  for (const Season season : {Season::Spring, Season::Summer, Season::Fall, Season::Winter}) {
    for (const float p : {0.0f, 0.05f, 0.5f, 0.85f, 0.99f}) {
      const std::optional<CanopyColours> colours = canopy_colours(look, p, season);
      ASSERT_TRUE(colours.has_value());
      EXPECT_EQ(*colours, (CanopyColours{look.leaf_light, look.leaf_mid, look.leaf_dark}));
      EXPECT_EQ(fallen_leaf_count(look, p, season), 0u);
    }
  }
}

TEST(CanopyColours, EveryBroadLeavedTreeIsBareByTheEndOfFall) {
  for (std::uint32_t seed = 0; seed < 500; ++seed) {
    const TreeLook look = tree_palette(seed, 6);
    if (look.species == 5) continue;
    // The moment 0.99 is no free choice: the latest drop_start is just under 0.87, and the four
    // drop stages take 0.12 more.
    EXPECT_FALSE(canopy_colours(look, 0.99f, Season::Fall).has_value()) << "seed " << seed;
    EXPECT_LE(fallen_leaf_count(look, 0.99f, Season::Fall), 5u);
  }
}

TEST(TreeTrunk, FallenLeavesLieInGroupsOfFour) {
  const TreeLook look = timed_look(0);
  // The counts at these moments are 0, 1, 2, 3, 5 and 5, so the lists hold 3, 7, 11, 15, 23 and 23
  // shapes. Any extra shape in the trunk painter changes the 3 below.
  for (const float p : {0.1f, 0.43125f, 0.5f, 0.845f, 0.905f, 0.99f}) {
    DrawList list;
    draw_tree_trunk(list, 0, 0, 1, look, 0, p, Season::Fall);
    // Shadow, trunk outline and trunk, then the leaves.
    EXPECT_EQ(list.instances.size(), 3 + 4 * fallen_leaf_count(look, p, Season::Fall)) << p;
  }
}

// Branches are recognised by the dark bark colour within the canopy's own list; the trunk painter
// is not called, so its bark cannot be mistaken for them. They show until the canopy is full at
// stage 8, go while it is whole, and come back with the first drop stage.
TEST(TreeCanopy, BranchesShowThroughWhileLeavesGrowOrThin) {
  const TreeLook look = timed_look(1);
  const auto branches_at = [&](Season season, float p) {
    DrawList list;
    draw_tree_canopy(list, 0, 0, 1, 1, look, p, season);
    return shapes_in(list, look.bark_dark) > 0;
  };
  EXPECT_TRUE(branches_at(Season::Spring, 0.3625f)) << "stage 7";
  EXPECT_FALSE(branches_at(Season::Spring, 0.39f)) << "stage 8";
  EXPECT_FALSE(branches_at(Season::Summer, 0.5f));
  EXPECT_FALSE(branches_at(Season::Fall, 0.79f)) << "turned, none dropped yet";
  // This is 0.845, or 1.5 drop stages after 0.8; at 0.815 itself the drop has not yet reached its
  // first whole stage.
  EXPECT_TRUE(branches_at(Season::Fall, 0.815f + 0.03f)) << "drop stage 1";
  EXPECT_TRUE(branches_at(Season::Winter, 0.5f));
}

// Snow runs across the turn of the year: from 0.03 of Winter to its end, then on through Spring up
// to but not including 0.04. Both edges are tried from either side.
TEST(Snow, LiesFromEarlyWinterToEarlySpring) {
  struct Case {
    Season season;
    float p;
    bool snowy;
  };
  constexpr std::array<Case, 8> cases{{{Season::Winter, 0.029f, false},
                                       {Season::Winter, 0.03f, true},
                                       {Season::Winter, 0.999f, true},
                                       {Season::Spring, 0.0f, true},
                                       {Season::Spring, 0.039f, true},
                                       {Season::Spring, 0.04f, false},
                                       {Season::Summer, 0.01f, false},
                                       {Season::Fall, 0.99f, false}}};
  for (const Case& c : cases) EXPECT_EQ(is_snowy(c.season, c.p), c.snowy) << c.p;
}

// Buds begin at the very point where the snow ends, 0.04 of Spring, so a branch never carries
// both, and they last until leaf_out. A look with leaf_out at or below 0.04 would have no time for
// buds, which is why the fixed 0.1 is used here.
TEST(Snow, BareBranchesCarrySnowOrBudsAtTheSeasonEdges) {
  const Rgba bud = rgb8(159, 208, 96);
  struct Case {
    Season season;
    float p;
    bool snow;
    bool buds;
  };
  // The look's leaves come out at 0.1, so early Spring is still bare.
  constexpr std::array<Case, 5> cases{{{Season::Winter, 0.029f, false, false},
                                       {Season::Winter, 0.03f, true, false},
                                       {Season::Spring, 0.039f, true, false},
                                       {Season::Spring, 0.04f, false, true},
                                       {Season::Spring, 0.099f, false, true}}};
  const TreeLook look = timed_look(1);
  for (const Case& c : cases) {
    DrawList list;
    draw_tree_canopy(list, 0, 0, 1, 1, look, c.p, c.season);
    EXPECT_EQ(shapes_in(list, snow_white) > 0, c.snow) << c.p;
    EXPECT_EQ(shapes_in(list, bud) > 0, c.buds) << c.p;
  }
}

// The evergreen has no bare branches to hold snow, so it lies on the canopy itself and follows the
// same season edges.
TEST(Snow, HemlockTiersTakeSnowOnlyWhenSnowy) {
  const TreeLook look = timed_look(5);
  for (const auto& [season, p, snowy] :
       {std::tuple{Season::Winter, 0.02f, false}, std::tuple{Season::Winter, 0.5f, true},
        std::tuple{Season::Spring, 0.01f, true}, std::tuple{Season::Summer, 0.5f, false}}) {
    DrawList list;
    draw_tree_canopy(list, 0, 0, 1, 1, look, p, season);
    EXPECT_EQ(shapes_in(list, snow_white) > 0, snowy) << p;
  }
}

// Two lists painted with the same arguments must match byte for byte, so a painter may not draw on
// a clock, a counter or a shared random stream. The third list, from the next seed, must differ;
// otherwise a painter that ignored the look would pass.
TEST(TreePainters, DependOnlyOnTheirArguments) {
  struct Moment {
    Season season;
    float p;
  };
  constexpr std::array<Moment, 6> moments{{{Season::Spring, 0.01f},
                                           {Season::Spring, 0.3f},
                                           {Season::Summer, 0.5f},
                                           {Season::Fall, 0.6f},
                                           {Season::Fall, 0.85f},
                                           {Season::Winter, 0.5f}}};
  for (std::uint8_t species = 0; species < 6; ++species) {
    const TreeLook look = tree_palette(1234, species);
    const TreeLook other = tree_palette(1235, species);
    for (const Moment& m : moments) {
      DrawList a, b, c;
      for (DrawList* list : {&a, &b}) {
        draw_tree_trunk(*list, 100, 200, 1.2f, look, 0, m.p, m.season);
        draw_tree_canopy(*list, 100, 200, 1.2f, 0.7f, look, m.p, m.season);
      }
      draw_tree_trunk(c, 100, 200, 1.2f, other, 0, m.p, m.season);
      draw_tree_canopy(c, 100, 200, 1.2f, 0.7f, other, m.p, m.season);
      // Two empty lists count as the same, so without this a painter that drew nothing would pass
      // the next line.
      EXPECT_FALSE(a.instances.empty());
      EXPECT_TRUE(same_shapes(a.instances, b.instances)) << int{species} << " p " << m.p;
      EXPECT_FALSE(same_shapes(a.instances, c.instances)) << int{species} << " p " << m.p;
    }
  }
}

// The candles are counted by a colour of their own. They appear with stage 6 and keep the same
// number for the rest of Spring, as 0.32 and 0.9 must agree; a bare tree at 0.0 has none.
TEST(TreePainters, BuckeyeCandlesOpenFromSpringStageSix) {
  const TreeLook look = timed_look(3);
  const Rgba candle = rgb8(106, 90, 42);
  const auto candles_at = [&](float p) {
    DrawList list;
    draw_tree_canopy(list, 0, 0, 1, 1, look, p, Season::Spring);
    return shapes_in(list, candle);
  };
  // A stage every 0.035 after leaf-out at 0.1: stage 5 until 0.31, then stage 6.
  EXPECT_EQ(candles_at(0.3f), 0u);
  // 0.22 after leaf-out is 6.3 stages, while 0.3 above is 5.7 and still counts as stage 5.
  EXPECT_GT(candles_at(0.32f), 0u);
  EXPECT_EQ(candles_at(0.32f), candles_at(0.9f));
  EXPECT_EQ(candles_at(0.0f), 0u);
}

TEST(TreeIcon, SilhouetteUsesOnlyTheTwoDarkGreens) {
  const Rgba fill = rgb8(44, 74, 42);
  const Rgba dark = rgb8(28, 48, 27);
  // The outline colour is allowed beside the two greens, as outlined shapes carry it in the
  // silhouette as well.
  const std::set<std::uint32_t> silhouette{pack_rgba8(fill), pack_rgba8(dark), pack_rgba8(outline_colour)};
  for (std::uint8_t species = 0; species < 6; ++species) {
    // The icon takes a species and no seed, so this look only supplies colours to search for. Seed
    // 11 must therefore give the same light leaf colour as the icon paints; another seed could
    // pick the other variant.
    const TreeLook look = tree_palette(11, species);
    DrawList plain, shadowed;
    draw_tree_icon(plain, species, 0, 0, 1, false);
    draw_tree_icon(shadowed, species, 0, 0, 1, true);
    EXPECT_GT(shapes_in(plain, look.leaf_light), 0u) << int{species};
    EXPECT_EQ(shapes_in(shadowed, look.leaf_light), 0u) << int{species};
    EXPECT_EQ(shapes_in(shadowed, look.bark_dark), 0u) << int{species};
    EXPECT_GT(shapes_in(shadowed, fill), 0u) << int{species};
    EXPECT_GT(shapes_in(shadowed, dark), 0u) << int{species};
    for (const ShapeInstance& s : shadowed.instances) {
      // Shapes with this value above 0 may have colours of their own; the rest must have both ends
      // of their gradient in the set, so a single stray colour fails.
      if (s.info[3] > 0.0f) continue;  // soft shadow and highlights
      EXPECT_TRUE(silhouette.count(s.c0) == 1 && silhouette.count(s.c1) == 1) << int{species};
    }
  }
}

}  // namespace
}  // namespace wendle
