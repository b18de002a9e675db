// The scenery entries of the world painter: planting marks, shaken nodes, the canopy's look word, the
// building extras' rules and the placement ghosts, checked on the draw list without a GPU.
#include <gtest/gtest.h>

#include <set>

#include "../sim/village_fixture.h"
#include "paint/building_motion.h"
#include "paint/buildings.h"
#include "paint/play_equipment.h"
#include "paint/world_monsters.h"
#include "paint/world_objects.h"
#include "world_test_fixture.h"

namespace wendle {
namespace {

// The count is level - 1 held between 0 and 5, so level 6 is the first to reach the cap. The level
// is unsigned, so level 0 needs care: a plain subtraction would wrap and give five pennants.
TEST(HearthPennants, OnePerLevelAboveTheFirstUpToFive) {
  const std::uint32_t levels[] = {0, 1, 2, 3, 6, 9};
  const int pennants[] = {0, 0, 1, 2, 5, 5};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(hearth_pennant_count(levels[i]), pennants[i]) << levels[i];
}

// Playing holds the building, the seat and the seconds left. The result is the time already played
// out of 10, so 7 seconds left gives 3. The fourth monster matches too and would give 8, but the
// earlier one in the list wins.
TEST(PlayingOnSeat, FirstMatchingMonsterWithinItsTurn) {
  GameState s = test::quiet_village();
  for (std::uint32_t i = 0; i < 4; ++i) s.village.monsters.push_back(test::monster_at(i + 1, 0.0f, 0.0f));
  s.village.monsters[0].activity = Playing{7, 0, 12.0f};  // still waiting: more than 10 s left
  s.village.monsters[1].activity = Playing{8, 0, 4.0f};   // another building
  s.village.monsters[2].activity = Playing{7, 0, 7.0f};
  s.village.monsters[3].activity = Playing{7, 0, 2.0f};
  // Asserted first because the next line dereferences the optional.
  ASSERT_TRUE(playing_on_seat(s, 7, 0).has_value());
  EXPECT_FLOAT_EQ(*playing_on_seat(s, 7, 0), 3.0f);
  EXPECT_FALSE(playing_on_seat(s, 7, 1).has_value());
}

TEST(SwingAngle, BuildsUpSettlesAndSwaysWhenEmpty) {
  EXPECT_FLOAT_EQ(swing_angle(0.0f, 0, 5.0f), 0.0f);
  // Two seconds in, the swing has its full reach of 0.55; at 0 and 10 seconds it is at rest, so a
  // turn starts and ends without a jump.
  EXPECT_FLOAT_EQ(swing_angle(2.0f, 0, 5.0f), 0.55f * std::sin(4.0f));
  EXPECT_FLOAT_EQ(swing_angle(10.0f, 0, 5.0f), 0.0f);
  EXPECT_FLOAT_EQ(swing_angle(std::nullopt, 0, 0.0f), 0.0f);
  // An empty seat sways by only 0.05, and seat 1 is offset in phase by 2, so the two seats do not
  // move in step.
  EXPECT_FLOAT_EQ(swing_angle(std::nullopt, 1, 0.0f), 0.05f * std::sin(2.0f));
}

TEST(PotteryClay, StartsAt22AndNeverDropsBelow18) {
  EXPECT_FLOAT_EQ(wheel_clay_height(0.0f), 22.0f);
  // Samples the whole ten-second turn in steps of 0.05, since a dip below 18 could come anywhere
  // between its ends.
  for (float e = 0.0f; e <= 10.0f; e += 0.05f) EXPECT_GE(wheel_clay_height(e), 18.0f) << e;
}

// The arguments are expiry, current time and full duration. An expiry of 0 means the fire never
// runs out. Otherwise the strength is the share of time left, (250 - 100) / 300 = 0.5, held at
// 0.35 or above even once the expiry has passed.
TEST(CampfireStrength, FullWithoutExpiryAndNeverBelowAThird) {
  EXPECT_FLOAT_EQ(campfire_strength(0.0, 100.0, 300.0f), 1.0f);
  EXPECT_FLOAT_EQ(campfire_strength(100.0, 200.0, 300.0f), 0.35f);
  EXPECT_FLOAT_EQ(campfire_strength(250.0, 100.0, 300.0f), 0.5f);
}

TEST(CanopyWord, TwentyFiveFallStagesAndAHemlockHoldsStill) {
  const TreeLook maple = tree_palette(11, 0);
  const TreeLook hemlock = tree_palette(11, 5);
  std::set<std::uint32_t> fall;
  std::set<std::uint32_t> hemlock_fall;
  // About 500 samples, much finer than the stages, so the sets hold the distinct words met over a
  // whole fall. Few words mean the canopy's look changes only now and then rather than with every
  // small step of p.
  for (float p = 0.0f; p < 1.0f; p += 0.002f) {
    fall.insert(canopy_word(maple, p, Season::Fall, false));
    hemlock_fall.insert(canopy_word(hemlock, p, Season::Fall, false));
  }
  EXPECT_LE(fall.size(), std::size_t{25});
  EXPECT_GE(fall.size(), std::size_t{9});  // every turn step and every drop step shows
  EXPECT_EQ(hemlock_fall.size(), std::size_t{1});
  // Season and p are equal here, so the last flag alone has to change the word; otherwise two
  // different looks would share one.
  EXPECT_NE(canopy_word(maple, 0.5f, Season::Winter, true), canopy_word(maple, 0.5f, Season::Winter, false));
}

// The frame is built from the state as it is at the call, so tests finish setting up the state
// before asking for one.
WorldFrame frame_of(const GameState& s) { return make_world_frame(s); }

TEST(PlantingMark, UnplantedShowsMoundHoleStakeAndPennantOnly) {
  GameState s = test::quiet_village();
  // growth is left at its default, and that makes this a marked spot rather than a tree, even with
  // a planter and a full amount.
  WorldNode n;
  n.kind = WorldNodeKind::Tree;
  n.planter = "Mo";
  n.max_amount = 6.0f;
  n.amount = 6.0f;
  s.map.nodes.push_back(n);
  DrawList list = test::world_list();
  paint_world_node(s, frame_of(s), list, 0);
  EXPECT_EQ(list.instances.size(), std::size_t{5});  // the pennant is grown: outline, then fill
  // Only the pennant's fill has this colour, so one match shows that its outline is drawn in
  // another.
  EXPECT_EQ(test::count_colour(list, rgb8(232, 88, 74)), std::size_t{1});
}

TEST(ShakenNodes, TreesJiggleRocksDoNotAndTheWobbleIsReset) {
  GameState s = test::quiet_village();
  for (const WorldNodeKind kind : {WorldNodeKind::Tree, WorldNodeKind::Rock}) {
    WorldNode n;
    n.kind = kind;
    n.max_amount = 6.0f;
    n.amount = 6.0f;
    n.wiggle = 0.5f;
    s.map.nodes.push_back(n);
  }
  DrawList tree = test::world_list();
  paint_world_node(s, frame_of(s), tree, 0);
  std::size_t wobbling = 0;
  // The wobble travels in fx[0] of each shape. More than half must carry it, which leaves room for
  // parts that stay still.
  for (const ShapeInstance& i : tree.instances) wobbling += i.fx[0] > 0.0f ? 1 : 0;
  EXPECT_GT(wobbling, tree.instances.size() / 2);
  // The list stamps its current wobble on what is added, so a value left behind would make the
  // next thing drawn jiggle as well.
  EXPECT_EQ(tree.wobble, Vec4{});
  DrawList rock = test::world_list();
  paint_world_node(s, frame_of(s), rock, 1);
  // The rock has the same wiggle of 0.5 as the tree, so its stillness comes from its kind.
  for (const ShapeInstance& i : rock.instances) EXPECT_EQ(i.fx[0], 0.0f);
}

TEST(PlacementGhost, FarmShowsOnlyCropsAndTetherballItsBallAtRest) {
  GameState s = test::quiet_village();
  s.ui.place_point = std::pair{100.0f, 50.0f};
  s.ui.placing_kind = BuildingKind::Farm;
  DrawList farm = test::world_list();
  paint_placement_ghost(s, frame_of(s), farm);
  // Stands in for the building the ghost draws: half-grown crops at the pointed spot. If the ghost
  // also drew the farm itself, its shape count would be higher than that of the crops alone.
  Building crops = test::building(BuildingKind::Farm, 0xFFFFFFFFu, 100.0f, 50.0f);
  crops.crop_growth = 0.5f;
  DrawList expected = test::world_list();
  draw_farm_crops(expected, crops, frame_of(s).t);
  EXPECT_EQ(farm.instances.size(), expected.instances.size());

  s.ui.placing_kind = BuildingKind::Tetherball;
  DrawList ghost = test::world_list();
  paint_placement_ghost(s, frame_of(s), ghost);
  DrawList ball = test::world_list();
  draw_tetherball_ball(ball, 100.0f, 50.0f, tetherball_rest);
  ASSERT_GT(ghost.instances.size(), ball.instances.size());
  // The ball has to be the last shape added, after the rest of the ghost, because only the final
  // shape of each list is compared.
  EXPECT_EQ(ghost.instances.back().p0, ball.instances.back().p0);
}

TEST(Buildings, ASiteShowsItsStoneOnlyPastAThirdAndLevelZeroDrawsNoPennants) {
  GameState s = test::quiet_village();
  s.village.buildings.push_back(test::building(BuildingKind::Den, 1, 0.0f, 0.0f, 0.2f));
  DrawList early = test::world_list();
  paint_building(s, frame_of(s), early, 0);
  // 0.2 and 0.5 lie on either side of a third, so the second drawing gains the stone. The frame is
  // made anew after the change.
  s.village.buildings[0].progress = 0.5f;
  DrawList later = test::world_list();
  paint_building(s, frame_of(s), later, 0);
  EXPECT_GT(later.instances.size(), early.instances.size());

  Building hearth = test::building(BuildingKind::Hearth, 2, 0.0f, 0.0f);
  hearth.level = 0;
  DrawList zero = test::world_list();
  draw_building_extras(s, frame_of(s), zero, hearth);
  hearth.level = 1;
  DrawList one = test::world_list();
  draw_building_extras(s, frame_of(s), one, hearth);
  // Neither level earns a pennant, so the counts must match; a wrapped level - 1 would give level
  // 0 extra shapes.
  EXPECT_EQ(zero.instances.size(), one.instances.size());  // fire only
}

TEST(GooCluster, OverlappingGooMonstersShareOneBlob) {
  GameState s = test::quiet_village();
  s.village.monsters.push_back(test::goo_at(1, 0.0f, 0.0f));
  s.village.monsters.push_back(test::goo_at(2, 5.0f, 0.0f));
  const WorldFrame f = frame_of(s);
  // Built once and passed to both paint calls, so that the two monsters, 5 units apart, are
  // treated as members of the same blob.
  GooClusters c = build_goo_clusters(s, f.cull);
  DrawList list = test::world_list();
  PaintScratch scratch;
  paint_village_durivov(s, f, list, scratch, 0, c);
  // The cluster's outline and fill come first, rimmed, and the member adds no silhouette of its own.
  ASSERT_GE(list.instances.size(), std::size_t{2});
  EXPECT_EQ(shape_kind_of(list.instances[0]), static_cast<std::uint32_t>(ShapeKind::goo));
  EXPECT_EQ(shape_kind_of(list.instances[1]), static_cast<std::uint32_t>(ShapeKind::goo));
  const std::size_t after_first = test::count_kind(list, ShapeKind::goo);
  paint_village_durivov(s, f, list, scratch, 1, c);
  // The second monster may add other shapes such as its face, but no goo, since the first call
  // already drew the shared body.
  EXPECT_EQ(test::count_kind(list, ShapeKind::goo), after_first);
  // The rim is switched on for the blob and must be off again afterwards, or later shapes in the
  // list would be rimmed too.
  EXPECT_EQ(list.rim_mode, 0);
}

}  // namespace
}  // namespace wendle
