// The world painter's frame: darkness by the time of day, the season's ground colours, the depth order,
// goo clusters, the decor grid and the ponds' ice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../sim/village_fixture.h"
#include "paint/draw_world.h"
#include "paint/paint_scratch.h"
#include "paint/sky.h"
#include "paint/world_ground.h"
#include "paint/world_sort.h"
#include "world_test_fixture.h"

namespace wendle {
namespace {

// Night comes on between phase 0.72 and 0.82 and goes between 0.0 and 0.08, so 0.77 and 0.04 are
// halfway and give 0.5. The phase wraps at midnight without a jump: 0.9 and 0.0 are both full
// night.
TEST(NightAmount, DuskAndDawnAtTheirEnds) {
  struct Case {
    double phase;
    float night;
  } cases[] = {{0.5, 0.0f}, {0.72, 0.0f}, {0.77, 0.5f}, {0.82, 1.0f}, {0.9, 1.0f}, {0.0, 1.0f}, {0.04, 0.5f}, {0.08, 0.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(night_amount(300.0f, test::clock_at_phase(c.phase)), c.night, 1e-4) << "phase " << c.phase;
  }
}

// The channels are allowed a rounding error from the division by 255 and the blend, but alpha must
// be exactly 1, since the ground is never see-through.
void expect_colours(const std::array<Rgba, 2>& got, const std::array<Rgba, 2>& want, const char* what) {
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(got[i].r, want[i].r, 1e-6f) << what;
    EXPECT_NEAR(got[i].g, want[i].g, 1e-6f) << what;
    EXPECT_NEAR(got[i].b, want[i].b, 1e-6f) << what;
    EXPECT_EQ(got[i].a, 1.0f) << what;
  }
}

// A season blends from the previous one over its first 0.08 and then keeps its own colours. The
// previous season wraps round, so Spring, number 0, starts from Winter, number 3. Without the
// blend the ground would jump in colour at each change.
TEST(SeasonPalette, ANewSeasonFadesInFromThePreviousOne) {
  const std::array<Rgba, 2> winter = {Rgba{223 / 255.0f, 232 / 255.0f, 238 / 255.0f, 1}, Rgba{241 / 255.0f, 245 / 255.0f, 248 / 255.0f, 1}};
  const std::array<Rgba, 2> spring = {Rgba{140 / 255.0f, 200 / 255.0f, 108 / 255.0f, 1}, Rgba{160 / 255.0f, 211 / 255.0f, 124 / 255.0f, 1}};
  expect_colours(season_palette(0, 0.0f), winter, "Spring starts from Winter's snow");
  expect_colours(season_palette(3, 0.5f), winter, "Winter");
  expect_colours(season_palette(0, 0.08f), spring, "faded in");
  expect_colours(season_palette(0, 1.0f), spring, "late Spring");
  const std::array<Rgba, 2> half = {
      Rgba{(winter[0].r + spring[0].r) / 2, (winter[0].g + spring[0].g) / 2, (winter[0].b + spring[0].b) / 2, 1},
      Rgba{(winter[1].r + spring[1].r) / 2, (winter[1].g + spring[1].g) / 2, (winter[1].b + spring[1].b) / 2, 1}};
  // 0.04 is half of the 0.08 fade, so each channel is the mean of both seasons.
  expect_colours(season_palette(0, 0.04f), half, "halfway");
  // A NaN counts as progress 0, so Fall still shows the colours of Summer, taken here from the
  // middle of that season where no fade is left.
  expect_colours(season_palette(2, std::numeric_limits<float>::quiet_NaN()), season_palette(1, 0.5f), "NaN: not yet");
}

// One object of every kind standing at the same depth.
GameState everything_at(float y) {
  // The things stand 10 apart in x to keep them distinct; only y counts for the order.
  GameState s = test::quiet_village();
  WorldNode n;
  n.x = 10.0f;
  n.y = y;
  s.map.nodes.push_back(n);
  s.village.buildings.push_back(test::building(BuildingKind::Den, 2, 20.0f, y));
  s.village.monsters.push_back(test::monster_at(1, 30.0f, y));
  Critter c;
  c.x = 40.0f;
  c.y = y;
  s.map.critters.push_back(c);
  s.ui.placing_kind = BuildingKind::Den;
  s.ui.place_point = std::pair{50.0f, y};
  ActiveTreat machine;
  machine.y = y;
  s.treats.push_back(machine);
  s.snow_monsters.push_back(SnowDurivov{60.0f, y, 0.0f, 1.0f});
  // The wheel is put 95 further back so that its pot, not the wheel, lands on y. Its own entry
  // lies at y - 95 and so drops out when tags are picked by depth. The pot finds its wheel through
  // the id 3, so the two must agree.
  s.village.buildings.push_back(test::building(BuildingKind::PotteryWheel, 3, 370.0f, y - 95.0f));
  s.pots.push_back(Pot{3, 0.0f, 0, 0});  // slot 0 stands 95 in front of its wheel
  s.pumpkins.push_back(Pumpkin{80.0f, y, 0.0f, 1.0f});
  Visitor v;
  v.durivov = test::monster_at(9, 90.0f, y);
  s.visitor = v;
  return s;
}

std::vector<WorldObjectTag> tags_at(const std::vector<YSortEntry>& entries, float y) {
  std::vector<WorldObjectTag> tags;
  for (const YSortEntry& e : entries) {
    // An exact comparison is enough because the depths are copies of y or, for the pot, 100 - 95 +
    // 95, which floats hold exactly. Another y might need a tolerance.
    if (e.y == y) tags.push_back(e.tag);
  }
  return tags;
}

// At equal depth the kind decides, in a fixed order, and later entries are painted over earlier
// ones. Without such a rule things side by side could swap places from frame to frame and flicker.
TEST(DepthSort, EqualDepthsKeepTheOrderOfKinds) {
  const GameState s = everything_at(100.0f);
  const auto entries = build_ysort(s, make_world_frame(s));
  using T = WorldObjectTag;
  const std::vector<T> want = {T::Node,          T::Building,    T::Monster, T::Critter, T::PlacementGhost,
                               T::BubbleMachine, T::SnowDurivov, T::Pot,     T::Pumpkin, T::Visitor};
  EXPECT_EQ(tags_at(entries, 100.0f), want);
}

// The ball is an entry apart from its pole, so that a monster can stand between the two. Both
// poles lie at 100 and come first; ball and monster tie at 106, where the ball goes before the
// monster.
TEST(DepthSort, ATetherballsBallFollowsItsOwnDepth) {
  GameState s = test::quiet_village();
  s.village.buildings.push_back(test::building(BuildingKind::Tetherball, 2, 0.0f, 100.0f));
  s.village.buildings.push_back(test::building(BuildingKind::Tetherball, 3, 300.0f, 100.0f, 0.5f));
  s.village.monsters.push_back(test::monster_at(1, 0.0f, 106.0f));
  const auto entries = build_ysort(s, make_world_frame(s));
  ASSERT_EQ(entries.size(), 4u);  // the unfinished one has no ball yet
  EXPECT_EQ(entries[2].tag, WorldObjectTag::TetherballBall);
  // The index points back at the building that owns the ball, here the finished one at position 0.
  EXPECT_EQ(entries[2].index, 0u);
  EXPECT_FLOAT_EQ(entries[2].y, 106.0f);  // at rest, 6 in front of its pole
  EXPECT_EQ(entries[3].tag, WorldObjectTag::Monster);
  s.layer_skip = 16;  // no building motion: no ball
  // Both poles and the monster remain; only the ball's entry goes.
  EXPECT_EQ(build_ysort(s, make_world_frame(s)).size(), 3u);
}

// The machine at 2500 and the visitor at -2500 stand farther out than the monster dropped at 2400,
// so they are kept in spite of the cull rectangle, not because they fall inside it. The explorer
// is left out though it stands at the middle of the view.
TEST(DepthSort, LeavesOutExplorersAndFarThingsButNeverTheMachineOrTheVisitor) {
  GameState s = test::quiet_village();
  s.village.monsters.push_back(test::monster_at(1, 0.0f, 0.0f));
  s.village.monsters.back().activity = Exploring{};
  s.village.monsters.push_back(test::monster_at(2, 2400.0f, 0.0f));  // beyond the cull rectangle
  s.village.monsters.push_back(test::monster_at(3, 0.0f, 10.0f));
  ActiveTreat machine;
  machine.x = 2500.0f;
  s.treats.push_back(machine);
  Visitor v;
  v.durivov = test::monster_at(9, -2500.0f, 1500.0f);
  s.visitor = v;
  const auto entries = build_ysort(s, make_world_frame(s));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].tag, WorldObjectTag::BubbleMachine);
  EXPECT_EQ(entries[1].tag, WorldObjectTag::Monster);
  // The index is the position in the village's full list, not among the monsters kept: the third
  // one stays 2 after the first two are left out.
  EXPECT_EQ(entries[1].index, 2u);
  EXPECT_EQ(entries[2].tag, WorldObjectTag::Visitor);
}

// A plain less-than is no valid order once a NaN is among the depths, and a standard sort given
// one has undefined behaviour. Here NaN of either sign counts as greater than every number, and
// equal entries keep their order.
TEST(DepthSort, ANotANumberDepthIsWellDefined) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<YSortEntry> e = {{nan, WorldObjectTag::Visitor, 0},   {3.0f, WorldObjectTag::Node, 0},
                               {1.0f, WorldObjectTag::Node, 1},     {-nan, WorldObjectTag::BubbleMachine, 0},
                               {0.0f, WorldObjectTag::Node, 2},     {-0.0f, WorldObjectTag::Node, 3},
                               {-5.0f, WorldObjectTag::Critter, 0}};
  sort_by_depth(e);
  EXPECT_FLOAT_EQ(e[0].y, -5.0f);
  EXPECT_EQ(e[1].index, 2u);  // -0 and +0 tie and keep their order
  EXPECT_EQ(e[2].index, 3u);
  EXPECT_FLOAT_EQ(e[3].y, 1.0f);
  EXPECT_FLOAT_EQ(e[4].y, 3.0f);
  EXPECT_EQ(e[5].tag, WorldObjectTag::Visitor);  // both NaNs last, in their order
  EXPECT_EQ(e[6].tag, WorldObjectTag::BubbleMachine);

  GameState s = everything_at(100.0f);
  // The same rule through the whole build: the broken visitor is neither lost nor able to upset
  // the others, and simply sorts last.
  s.visitor->durivov.y = nan;  // a damaged save can hold one
  const auto entries = build_ysort(s, make_world_frame(s));
  EXPECT_EQ(entries.back().tag, WorldObjectTag::Visitor);
}

// Pairs are joined from the largest overlap down, and a join that would make a cluster of more
// than three is refused. The result gives each circle the smallest position in its cluster as its
// root.
TEST(GooClusters, TheMostOverlappingMergeFirstUpToThree) {
  // Four circles all touching: the closest three merge, the fourth stays apart.
  const std::vector<GooCircle> four = {{0, 0, 30}, {10, 0, 30}, {20, 0, 30}, {40, 0, 30}};
  // Neighbours 0-1 and 1-2 are 10 apart and overlap by 50, so they merge first. Circle 3 overlaps
  // 2 by 40, but would be the fourth.
  const auto roots = merge_goo_circles(four);
  EXPECT_EQ(roots, (std::vector<std::uint64_t>{0, 0, 0, 3}));
  // 25 apart with radii adding up to 20, so they do not touch and each is its own root.
  const std::vector<GooCircle> apart = {{0, 0, 10}, {25, 0, 10}};
  EXPECT_EQ(merge_goo_circles(apart), (std::vector<std::uint64_t>{0, 1}));
  // 1-2 overlap most, so 0 joins them through 1 and the smaller position becomes the root.
  const std::vector<GooCircle> chain = {{0, 0, 10}, {15, 0, 10}, {16, 0, 10}};
  EXPECT_EQ(merge_goo_circles(chain), (std::vector<std::uint64_t>{0, 0, 0}));
}

// Two kinds of index are in play: members holds positions in the village's monster list, while
// roots holds positions within members. So monster 2 is goo number 1, and its root 0 means the
// first goo.
TEST(GooClusters, OnlyGooMonstersAtHomeInTheViewTakePart) {
  GameState s = test::quiet_village();
  s.village.monsters.push_back(test::goo_at(1, 0.0f, 0.0f));
  s.village.monsters.push_back(test::monster_at(2, 5.0f, 0.0f));  // not goo
  s.village.monsters.push_back(test::goo_at(3, 5.0f, 0.0f));
  s.village.monsters.push_back(test::goo_at(4, 8.0f, 0.0f));
  s.village.monsters.back().activity = Exploring{};
  s.village.monsters.push_back(test::goo_at(5, 3000.0f, 0.0f));  // outside the cull rectangle
  const GooClusters c = build_goo_clusters(s, make_world_frame(s).cull);
  EXPECT_EQ(c.members, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(c.roots, (std::vector<std::uint64_t>{0, 0}));
  EXPECT_EQ(c.cluster_size(1), 2u);
  EXPECT_EQ(c.goo_index(2), std::optional<std::size_t>{1});
  EXPECT_FALSE(c.goo_index(1).has_value());
  // Gives monster positions again, ready to look up in the village, and not goo numbers.
  EXPECT_EQ(c.cluster_members(0), (std::vector<std::size_t>{0, 2}));
}

// The budget is 72 circles. The smallest member is served first with at most an even share of what
// is left, and what it does not need passes on: for 40, 10 and 30 the shares are 72 / 3 = 24, so
// 10 is met in full, then 62 / 2 = 31, so 30 is met, and the largest gets the last 32. The result
// keeps the order of the input.
TEST(GooClusters, TheCircleBudgetIsSharedFromTheSmallestMemberUp) {
  EXPECT_EQ(goo_allotment({40, 10, 30}), (std::vector<std::size_t>{32, 10, 30}));
  EXPECT_EQ(goo_allotment({50, 50}), (std::vector<std::size_t>{36, 36}));
  EXPECT_EQ(goo_allotment({20}), (std::vector<std::size_t>{20}));
}

// Each step points a node at its grandparent and moves there. From 4, whose parent is 3, the link
// goes to 2, and from 2, whose parent is 1, to the root 0. Node 3 is jumped over and keeps its old
// link.
TEST(UnionFind, HalvesThePathOnTheWay) {
  std::vector<std::uint64_t> parent = {0, 0, 1, 2, 3};
  EXPECT_EQ(uf_find(parent, 4), 0u);
  EXPECT_EQ(parent[4], 2u);
  EXPECT_EQ(parent[2], 0u);
}

// Gathers which kinds turn up in each season and holds every item to the rules: at least 160 from
// the middle, inside the map, and with a look the painter knows. In Fall only flower looks 1 and 2
// are allowed.
TEST(DecorGrid, FollowsTheSeasonTableAndKeepsTheClearingFree) {
  bool seen[4][3] = {};
  for (std::uint8_t season = 0; season < 4; ++season) {
    GameState s = test::quiet_village(season, 0.5f);
    // The lowest zoom that the camera clamp allows shows the most ground, so that every kind a
    // season has gets a chance to appear.
    s.camera.zoom = 0.35f;
    for (const DecorItem& d : decor_items(s, make_world_frame(s))) {
      seen[season][static_cast<int>(d.kind)] = true;
      EXPECT_GE(std::sqrt(d.x * d.x + d.y * d.y), 160.0f);
      EXPECT_LE(std::fabs(d.x), s.map.half_width);
      EXPECT_LE(std::fabs(d.y), s.map.half_height);
      if (d.kind == DecorKind::Tuft) {
        EXPECT_LT(d.look, 8u);
      }
      if (d.kind == DecorKind::Flower) {
        EXPECT_TRUE(season == 2 ? (d.look == 1 || d.look == 2) : d.look < 5u);
      }
    }
  }
  EXPECT_TRUE(seen[0][0] && seen[0][1] && !seen[0][2]);  // Spring: no pebbles
  EXPECT_TRUE(seen[1][0] && seen[1][1] && seen[1][2]);
  EXPECT_TRUE(seen[2][0] && seen[2][1] && seen[2][2]);
  EXPECT_TRUE(seen[3][0] && !seen[3][1] && seen[3][2]);  // Winter: no flowers
}

TEST(DecorGrid, NothingAtEffectsLowWithTheLayerSkippedOrZoomedFarOut) {
  GameState s = test::quiet_village();
  // The plain village must have decor, or the empty results below would prove nothing.
  EXPECT_FALSE(decor_items(s, make_world_frame(s)).empty());
  GameState low = test::quiet_village();
  low.settings.effects = 1;
  EXPECT_TRUE(decor_items(low, make_world_frame(low)).empty());
  GameState skip = test::quiet_village();
  skip.layer_skip = 1;
  EXPECT_TRUE(decor_items(skip, make_world_frame(skip)).empty());
  GameState far = test::quiet_village();
  // With this many cells in view the decor is left out altogether, not thinned, which keeps the
  // work per frame bounded.
  far.camera.view_width = 8000.0f;  // about 8000 cells
  far.camera.zoom = 0.35f;
  EXPECT_TRUE(decor_items(far, make_world_frame(far)).empty());
  GameState nan_view = test::quiet_village();
  nan_view.camera.x = std::numeric_limits<float>::quiet_NaN();
  // Only that the call returns matters here; what it gives for a NaN view is left open.
  EXPECT_NO_FATAL_FAILURE(decor_items(nan_view, make_world_frame(nan_view)));
}

// The ground must be the first shape in the list, since everything else is painted over it. At low
// effects both of its colours are the same, and the rest of the shape still carries the map's half
// height.
TEST(Ground, EffectsLowMakesTheGroundOneColour) {
  for (std::uint8_t effects : {0, 1}) {
    GameState s = test::quiet_village(1, 0.5f);
    s.settings.effects = effects;
    DrawList list;
    PaintScratch scratch;
    draw_world(s, list, scratch);
    // Stops before front() is called, which an empty list does not allow.
    ASSERT_FALSE(list.instances.empty());
    const ShapeInstance& g = list.instances.front();
    EXPECT_EQ(shape_kind_of(g), static_cast<std::uint32_t>(ShapeKind::ground));
    EXPECT_EQ(g.c0 == g.c1, effects == 1);
    EXPECT_FLOAT_EQ(g.p1[2], 330.0f);
    EXPECT_FLOAT_EQ(g.p1[1], s.map.half_height);
  }
}

// The ice holds from 0.06 of Winter up to but not including 0.97, so it comes after the first snow
// at 0.03 and is gone before Spring. Open water and ice exclude each other: a pond shows either
// its three notches or its one sheet of ice.
TEST(Ponds, IceOnlyInTheHeartOfWinterAndThenNoLilyPads) {
  EXPECT_FALSE(ponds_frozen(Season::Winter, 0.059f));
  EXPECT_TRUE(ponds_frozen(Season::Winter, 0.06f));
  EXPECT_TRUE(ponds_frozen(Season::Winter, 0.969f));
  EXPECT_FALSE(ponds_frozen(Season::Winter, 0.97f));
  EXPECT_FALSE(ponds_frozen(Season::Fall, 0.5f));
  const Rgba notch = {63.0f / 255.0f, 134.0f / 255.0f, 181.0f / 255.0f, 1.0f};
  const Rgba ice = {228.0f / 255.0f, 242.0f / 255.0f, 248.0f / 255.0f, 1.0f};
  // Both moments are in Winter, so it is the progress and not the season that decides between
  // water and ice.
  for (float progress : {0.03f, 0.5f}) {
    GameState s = test::quiet_village(3, progress);
    s.map.natural_ponds.push_back(PondEllipse{400.0f, 200.0f, 120.0f, 70.0f});
    DrawList list;
    PaintScratch scratch;
    draw_world(s, list, scratch);
    const bool frozen = progress > 0.06f;
    EXPECT_EQ(test::count_colour(list, notch), frozen ? 0u : 3u);
    EXPECT_EQ(test::count_colour(list, ice), frozen ? 1u : 0u);
  }
}

// The distance from the middle is cut into whole steps of about 55 or a little more, and stones
// lie from step 2 to two steps before the building, which keeps both ends clear. So 600 gives 10
// steps and 7 stones, and 200 gives 3 steps with no stone left between.
TEST(Paths, SteppingStonesToEachBuildingAndNoneBeyondTheView) {
  const Rgba stone = {200.0f / 255.0f, 178.0f / 255.0f, 125.0f / 255.0f, 0.32f};
  auto stones = [&](BuildingKind kind, float x, float y) {
    // A fresh village for each call, so the stones counted belong to a single building.
    GameState s = test::quiet_village();
    s.village.buildings.push_back(test::building(kind, 2, x, y));
    DrawList list;
    PaintScratch scratch;
    draw_world(s, list, scratch);
    return test::count_colour(list, stone);
  };
  EXPECT_EQ(stones(BuildingKind::Den, 600.0f, 0.0f), 7u);  // 10 steps of 60: stones 2 to 8
  EXPECT_EQ(stones(BuildingKind::Den, 0.0f, -300.0f), 2u);  // 5 steps: stones 2 and 3
  EXPECT_EQ(stones(BuildingKind::Den, 200.0f, 0.0f), 0u);  // too short for a path
  // At this distance a Den has 7 stones, so it is the kind of building that rules out the path.
  EXPECT_EQ(stones(BuildingKind::LampPost, 600.0f, 0.0f), 0u);
  EXPECT_EQ(stones(BuildingKind::Den, 3000.0f, 0.0f), 19u);  // stones 2 to 20 of 54 lie in the view
  // At this distance the number of steps fits no 64-bit integer, and walking them one by one would
  // never end.
  EXPECT_EQ(stones(BuildingKind::Den, 1e30f, 1e29f), 0u);   // from a damaged save: no endless path
}

// The outline scratch is used again from frame to frame, so shapes left in it would turn up in the
// next drawing. The list must also end in space 0, or whatever is added after the world would
// inherit another space.
TEST(DrawWorld, LeavesTheScratchEmptyAndDrawsInWorldSpace) {
  GameState s = test::quiet_village();
  // Every name is the same and the random generator goes unused, as names do not matter here; the
  // village is filled so that the many painters which use the scratch have something to draw.
  test::fill_village(s, [](Pcg32&) { return std::string("Mo"); });
  DrawList list;
  PaintScratch scratch;
  draw_world(s, list, scratch);
  EXPECT_EQ(list.space, 0);
  EXPECT_TRUE(scratch.outline.shapes.empty());
}

}  // namespace
}  // namespace wendle
