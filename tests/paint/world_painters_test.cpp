// The world's object and effect painters: the monsters' style and wishes, treat objects, critters, the
// day effects, fireworks and snow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../sim/village_fixture.h"
#include "paint/critters_painter.h"
#include "paint/effects_painter.h"
#include "paint/night.h"
#include "paint/treats_painter.h"
#include "paint/world_monsters.h"
#include "sim/village/grove.h"
#include "world_test_fixture.h"

namespace wendle {
namespace {

// Feeds small hand-built states to the paint functions and checks what comes back: plain return
// values for the pure helpers, and the ShapeInstances pushed into a DrawList for the painters. A
// village test sets up its GameState first, then makes a WorldFrame from it and passes both on, so
// the frame matches the state being painted. Shapes are told apart by count, colour, kind or size,
// with no GPU involved. The exact counts follow how many shapes a painter pushes, so adding an
// outline or a glow to a painter changes the numbers here. Bad input such as NaN, an unknown enum
// value or a missing building is expected to give a valid fallback or no shapes.
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

TEST(MonsterStyle, HighlightSleepAndGooFollowTheVillage) {
  GameState s = test::quiet_village();
  for (std::uint32_t id = 1; id <= 4; ++id) s.village.monsters.push_back(test::monster_at(id, 0, 0));
  // Ids start at 1 and indexes at 0, so the selected monster is monsters[0] and the breeding pair
  // is monsters[2] and monsters[3]. That leaves monsters[1], id 2, as the one without a highlight,
  // and it also carries the sleeping, growth and hop values checked below.
  s.ui.selected_durivov = 1;
  s.ui.breeding_pair = {3, 4};
  s.village.monsters[1].activity = Sleeping{};
  s.village.monsters[1].age = 75.0f;
  s.village.monsters[1].carry = static_cast<Resource>(2);
  s.village.monsters[1].hop = 4.0f;
  const WorldFrame f = make_world_frame(s);
  const auto& m = s.village.monsters;
  EXPECT_EQ(village_durivov_style(s, f, m[0], false).highlight, 1);
  EXPECT_EQ(village_durivov_style(s, f, m[1], false).highlight, 0);
  EXPECT_EQ(village_durivov_style(s, f, m[2], false).highlight, 1);
  EXPECT_EQ(village_durivov_style(s, f, m[3], false).highlight, 1);
  // The last argument is what differs from the calls above: passing true must come back as
  // skip_goo, which leaves the monster's own goo silhouette to the cluster's shared blob.
  const DurivovStyle sleeper = village_durivov_style(s, f, m[1], true);
  EXPECT_EQ(sleeper.sleeping, 1);
  EXPECT_EQ(sleeper.skip_goo, 1);
  EXPECT_EQ(sleeper.carried, 2);
  EXPECT_FLOAT_EQ(sleeper.growth, 0.5f);
  EXPECT_FLOAT_EQ(sleeper.lift, 4.0f);
  EXPECT_FLOAT_EQ(sleeper.screen_scale, 0.9f);  // fit 1 x zoom 0.9
  EXPECT_FALSE(sleeper.position.has_value());
  EXPECT_EQ(village_durivov_style(s, f, m[0], false).sleeping, 0);
  EXPECT_EQ(visitor_style(s).highlight, 0);
  // The visitor has no id to select, so its highlight follows the card being open in the UI state.
  s.ui.visitor_card = 1;
  EXPECT_EQ(visitor_style(s).highlight, 1);
  EXPECT_FLOAT_EQ(visitor_style(s).screen_scale, 10.0f);
}

TEST(MonsterStyle, WishIconsAndNoBubbleWhileAsleep) {
  EXPECT_EQ(wish_icon(WishKind::Snack), std::optional<std::uint8_t>{10});
  EXPECT_EQ(wish_icon(WishKind::Pat), std::optional<std::uint8_t>{1});
  EXPECT_EQ(wish_icon(WishKind::Splash), std::optional<std::uint8_t>{17});
  EXPECT_EQ(wish_icon(WishKind::Home), std::optional<std::uint8_t>{6});
  EXPECT_EQ(wish_icon(WishKind::Friend), std::optional<std::uint8_t>{2});
  EXPECT_FALSE(wish_icon(WishKind::None).has_value());
  // 9 is none of the wishes named above. A value outside the enum must give an empty optional and
  // not an icon index.
  EXPECT_FALSE(wish_icon(static_cast<WishKind>(9)).has_value());
  // The bubble is recognised by its fill colour: three shapes carry it while the monster is awake
  // and none while it sleeps, although the wish itself is still set in both rounds.
  const Rgba bubble = {1.0f, 250.0f / 255.0f, 240.0f / 255.0f, 1.0f};
  for (bool asleep : {false, true}) {
    GameState s = test::quiet_village();
    s.village.monsters.push_back(test::monster_at(1, 0, 0));
    s.village.monsters[0].wish = WishKind::Pat;
    if (asleep) s.village.monsters[0].activity = Sleeping{};
    DrawList list = test::world_list();
    PaintScratch scratch;
    GooClusters none;
    paint_village_durivov(s, make_world_frame(s), list, scratch, 0, none);
    EXPECT_EQ(test::count_colour(list, bubble), asleep ? 0u : 3u);
  }
}

TEST(MonsterStyle, TheFirstClusterMemberPaintedOpensItsBlobAndMembersSkipTheirOwn) {
  GameState s = test::quiet_village();
  s.village.monsters.push_back(test::goo_at(1, 0.0f, 0.0f));
  s.village.monsters.push_back(test::goo_at(2, 5.0f, 0.0f));
  s.village.monsters.push_back(test::goo_at(3, 900.0f, 0.0f));  // alone
  const WorldFrame f = make_world_frame(s);
  GooClusters c = build_goo_clusters(s, f.cull);
  // Each entry is the index of the monster that stands for its cluster. Monsters 0 and 1 are 5
  // units apart and share root 0, while the one at x = 900 is its own root, 2.
  ASSERT_EQ(c.roots, (std::vector<std::uint64_t>{0, 0, 2}));
  DrawList list = test::world_list();
  PaintScratch scratch;
  paint_village_durivov(s, f, list, scratch, 1, c);  // the nearer member first, as the depth order may give
  // The drawn flag is kept at the root's index, not at the painted member's. Painting member 1
  // therefore sets entry 0, and when monster 0 is painted next it finds the blob already opened.
  EXPECT_EQ(c.drawn, (std::vector<std::uint8_t>{1, 0, 0}));
  paint_village_durivov(s, f, list, scratch, 0, c);
  paint_village_durivov(s, f, list, scratch, 2, c);
  EXPECT_EQ(c.drawn, (std::vector<std::uint8_t>{1, 0, 0}));  // a lone goo monster draws its own silhouette
  EXPECT_TRUE(scratch.outline.shapes.empty());
}

TEST(LeafBurst, StartsLateAndFadesOut) {
  // The burst draws nothing up to and including 0.75 s, still has all 36 shapes at 2.25 s and is
  // gone by 2.3 s. A NaN time must also draw nothing.
  struct Case {
    float seconds;
    std::size_t shapes;
  } cases[] = {{0.75f, 0}, {1.0f, 36}, {2.25f, 36}, {2.3f, 0}, {nan_f, 0}};
  for (const Case& c : cases) {
    DrawList list = test::world_list();
    paint_leaf_burst(list, 0, 0, 7, c.seconds);
    EXPECT_EQ(list.instances.size(), c.shapes) << c.seconds;
  }
  DrawList early = test::world_list(), late = test::world_list();
  paint_leaf_burst(early, 0, 0, 7, 1.0f);
  paint_leaf_burst(late, 0, 0, 7, 0.75f + 1.2f);
  // The top byte of the packed colour is alpha. At 1.0 s the burst is 0.25 s old and still opaque
  // (255); at 0.75 + 1.2 = 1.95 s it must have begun to fade.
  EXPECT_EQ(early.instances[1].c0 >> 24, 255u);
  EXPECT_LT(late.instances[1].c0 >> 24, 255u);
}

TEST(Pots, GlazeAndShapeStayInTheirTables) {
  // The fraction of the variation picks one of six rows: 0.5 x 6 = 3, and 0.999 x 6 = 5.99 gives
  // 5. Whole numbers drop out, so 7.0 lands on row 0.
  struct Case {
    float variation;
    std::size_t row;
  } cases[] = {{0.0f, 0}, {0.5f, 3}, {0.999f, 5}, {-0.5f, 3}, {nan_f, 0}, {7.0f, 0}, {1e30f, 1}, {-1e30f, 0}};
  for (const Case& c : cases) {
    const std::size_t row = pot_colour_index(c.variation);
    EXPECT_LT(row, 6u) << c.variation;
    // NaN and the huge values are held to the table's range alone. The exact row is compared just
    // for finite variations below 100 in size, so the rows listed for the others are not checked.
    if (std::isfinite(c.variation) && std::fabs(c.variation) < 100.0f) {
      EXPECT_EQ(row, c.row) << c.variation;
    }
  }
  EXPECT_FLOAT_EQ(pot_shape(0).height, 64.0f);
  EXPECT_FLOAT_EQ(pot_shape(1).body, 30.0f);
  EXPECT_FLOAT_EQ(pot_shape(2).neck, 28.0f);
  // An index past the first three shapes must still give a valid shape: 5 has the same neck as 2.
  EXPECT_FLOAT_EQ(pot_shape(5).neck, 28.0f);
  GameState s = test::quiet_village();
  s.village.buildings.push_back(test::building(BuildingKind::PotteryWheel, 5, 0, 0));
  DrawList list = test::world_list();
  // The first field is the id of the pot's wheel, which exists here. A NaN variation and large
  // values in the last two fields must still give the full five shapes.
  paint_pot(s, list, Pot{5, nan_f, 200, 7});
  EXPECT_EQ(list.instances.size(), 5u);
  DrawList orphan = test::world_list();
  // No building has id 6, so the pot has no wheel to stand at and is left out.
  paint_pot(s, orphan, Pot{6, 0.2f, 0, 0});
  EXPECT_TRUE(orphan.instances.empty());
}

TEST(TreatObjects, SeasonsMeltSnowAndWitherPumpkins) {
  // Melting runs from 0 in Winter to 1 in Summer and happens during Spring: an eighth of the way
  // in, half is gone. Pumpkins use the same 0 to 1 scale, starting from 0 in Fall.
  EXPECT_FLOAT_EQ(snow_melt(Season::Winter, 0.9f), 0.0f);
  EXPECT_FLOAT_EQ(snow_melt(Season::Spring, 0.125f), 0.5f);
  EXPECT_FLOAT_EQ(snow_melt(Season::Summer, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(pumpkin_wither(Season::Fall, 0.9f), 0.0f);
  EXPECT_FLOAT_EQ(pumpkin_wither(Season::Winter, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(pumpkin_wither(Season::Spring, 0.0f), 1.0f);
  ActiveTreat machine;
  machine.x = 100.0f;
  machine.time_left = 10.0f;
  // With 10 s left the machine still stands at its own x; with 5 s left it must have moved away
  // from it.
  EXPECT_FLOAT_EQ(bubble_machine_x(machine, 0.3f), 100.0f);
  machine.time_left = 5.0f;
  EXPECT_NE(bubble_machine_x(machine, 0.3f), 100.0f);
}

TEST(TreatObjects, ASnowMonsterGrowsBallArmsAndFace) {
  // The totals are 3, 5, 11 and 20 shapes. One shape is there at every stage, each ball adds two,
  // the arms add four by growth 0.75 and the face adds nine by 0.9.
  struct Case {
    float growth;
    std::size_t shapes;
  } cases[] = {{0.3f, 1 + 2}, {0.5f, 1 + 4}, {0.75f, 1 + 6 + 4}, {0.9f, 1 + 6 + 4 + 9}};
  for (const Case& c : cases) {
    GameState s = test::quiet_village(3, 0.5f);  // Winter: no puddle
    DrawList list = test::world_list();
    OutlineGroup group;
    paint_snow_durivov(make_world_frame(s), list, group, SnowDurivov{0, 0, 0.3f, c.growth});
    EXPECT_EQ(list.instances.size(), c.shapes) << c.growth;
    // Painters borrow the caller's outline group and must hand it back empty, since the same group
    // goes on to the next painter.
    EXPECT_TRUE(group.shapes.empty());
  }
  GameState summer = test::quiet_village(1, 0.5f);
  DrawList list = test::world_list();
  OutlineGroup group;
  paint_snow_durivov(make_world_frame(summer), list, group, SnowDurivov{0, 0, 0.3f, 0.3f});
  EXPECT_EQ(list.instances.size(), 1u + 1u + 2u);  // a puddle first
  // The last instance belongs to the ball, and p0[3] is its height: 74 x 0.75 = 55.5, squashed by
  // 0.2 to 11.1.
  EXPECT_FLOAT_EQ(list.instances.back().p0[3], 74.0f * 0.75f * 0.2f);  // a flat heap: q = 0.2
}

TEST(TreatObjects, PumpkinsRipenOneByOneAndTheCarvedOnesGlowOnlyUnwithered) {
  GameState fall = test::quiet_village(2, 0.5f);
  const WorldFrame f = make_world_frame(fall);
  // A fresh list for every growth value, so the counts do not add up from one call to the next.
  auto shapes = [&](float growth) {
    DrawList list = test::world_list();
    OutlineGroup group;
    paint_pumpkin_patch(f, list, group, Pumpkin{0, 0, 0.4f, growth});
    return list.instances.size();
  };
  const std::size_t vines = 1 + 16 * 2;  // shadow, then 16 outlined segments
  EXPECT_EQ(shapes(0.2f), vines);
  EXPECT_EQ(shapes(0.25f), vines + 6);  // the first spot: pumpkin and stem, outlined, and two ribs
  // Seven pumpkins of six shapes on top of the 33 for the vines make 75. The faces wait for a
  // growth of exactly 1.0.
  EXPECT_EQ(shapes(0.99f), vines + 7 * 6);
  EXPECT_GT(shapes(1.0f), vines + 7 * 6);  // two jack-o'-lanterns' faces
}

// Every x of an instance relative to the critter, for the mirror test.
std::vector<float> x_offsets(const DrawList& list, float x) {
  std::vector<float> out;
  for (const ShapeInstance& s : list.instances) {
    // Which numbers are x positions depends on the shape kind. Kinds 0 and 6 hold one in p0[0],
    // and their p0[2] is not a position, so it must not be expected to change sign. Kind 1 holds
    // two, and the rest have a third in p1[0].
    switch (shape_kind_of(s)) {
      case 0:
      case 6: out.push_back(s.p0[0] - x); break;
      case 1: out.insert(out.end(), {s.p0[0] - x, s.p0[2] - x}); break;
      default: out.insert(out.end(), {s.p0[0] - x, s.p0[2] - x, s.p1[0] - x}); break;
    }
  }
  return out;
}

// The fixed x of 100 is the origin that the mirror test hands to x_offsets, so the two must change
// together.
Critter critter_of(std::uint8_t kind, float vx, float tint = 0.3f) {
  Critter c;
  c.kind = kind;
  c.x = 100.0f;
  c.y = 50.0f;
  c.vx = vx;
  c.scale = 1.2f;
  c.tint = tint;
  c.walk_timer = 0.4f;
  return c;
}

// The time defaults to the same 0.7 for every list, so two lists differ just by their critters and
// not by the phase of an animation.
DrawList critter_list(const Critter& c, float t = 0.7f) {
  DrawList list = test::world_list();
  OutlineGroup group;
  paint_critter(list, group, c, t);
  EXPECT_TRUE(group.shapes.empty());
  return list;
}

std::vector<float> rotations(const DrawList& list) {
  std::vector<float> out;
  for (const ShapeInstance& s : list.instances) {
    // Unrotated shapes are skipped, which leaves the outline and fill of the one turned part in
    // the squirrel and bird checks.
    if (shape_kind_of(s) == 0 && s.info[2] != 0.0f) out.push_back(s.info[2]);
  }
  return out;
}

TEST(Critters, FacingLeftMirrorsEveryPart) {
  for (std::uint8_t kind = 0; kind < 8; ++kind) {
    const DrawList right = critter_list(critter_of(kind, 10.0f));
    const DrawList left = critter_list(critter_of(kind, -10.0f));
    const auto r = x_offsets(right, 100.0f), l = x_offsets(left, 100.0f);
    ASSERT_EQ(r.size(), l.size()) << int(kind);
    // Offsets come from subtracting 100, so they get a small tolerance. The y values do not depend
    // on the facing and must be equal to the bit.
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], -l[i], 1e-3f) << int(kind) << " part " << i;
    for (std::size_t i = 0; i < right.instances.size(); ++i) EXPECT_EQ(right.instances[i].p0[1], left.instances[i].p0[1]);
  }
  // The squirrel's body leans with its facing; a bird's resting wing does not turn.
  const DrawList sq_r = critter_list(critter_of(2, 10.0f)), sq_l = critter_list(critter_of(2, -10.0f));
  EXPECT_EQ(rotations(sq_r), (std::vector<float>{-0.25f, -0.25f}));  // outline and fill
  EXPECT_EQ(rotations(sq_l), (std::vector<float>{0.25f, 0.25f}));
  const DrawList bird_r = critter_list(critter_of(5, 10.0f)), bird_l = critter_list(critter_of(5, -10.0f));
  EXPECT_EQ(rotations(bird_r), (std::vector<float>{-0.4f, -0.4f}));
  EXPECT_EQ(rotations(bird_l), (std::vector<float>{-0.4f, -0.4f}));
  const DrawList turkey_l = critter_list(critter_of(7, -10.0f));
  // Mirroring left to right turns an angle a into pi - a. With a = 0 - 2.9 that gives 3.1416 +
  // 2.9, about 6.04.
  EXPECT_NEAR(turkey_l.instances[1].info[2], -(0.0f - 2.9f) + 3.14159265f, 1e-5f);
}

TEST(Critters, SpeedThresholdsAndTheKindByte) {
  // The pictures are compared by p0 and info, where a change of place, size or rotation shows, and
  // without a tolerance.
  auto same = [](const DrawList& a, const DrawList& b) {
    if (a.instances.size() != b.instances.size()) return false;
    for (std::size_t i = 0; i < a.instances.size(); ++i) {
      if (a.instances[i].p0 != b.instances[i].p0 || a.instances[i].info != b.instances[i].info) return false;
    }
    return true;
  };
  // The limits are exclusive: at exactly 5, 2 or 30 the critter is still drawn as standing, and
  // 0.01 more sets it moving. The speeds are positive, so a critter at rest must face the same way
  // as one moving right, or the slow pictures would come out mirrored.
  struct Case {
    std::uint8_t kind;
    float slow, fast;
  } cases[] = {{0, 5.0f, 5.01f}, {1, 5.0f, 5.01f}, {2, 5.0f, 5.01f}, {3, 2.0f, 2.01f},
               {6, 2.0f, 2.01f}, {4, 30.0f, 30.01f}, {7, 30.0f, 30.01f}};
  for (const Case& c : cases) {
    const DrawList still = critter_list(critter_of(c.kind, 0.0f));
    EXPECT_TRUE(same(still, critter_list(critter_of(c.kind, c.slow)))) << int(c.kind);
    EXPECT_FALSE(same(still, critter_list(critter_of(c.kind, c.fast)))) << int(c.kind);
  }
  // A kind byte past the eight kinds still draws a critter: 9 looks like 1, which is 9 modulo 8.
  EXPECT_TRUE(same(critter_list(critter_of(9, 3.0f)), critter_list(critter_of(1, 3.0f))));
}

TEST(Critters, ALadybugPastSevenTenthsIsGreenWithoutSpots) {
  const Rgba black = {30.0f / 255.0f, 30.0f / 255.0f, 36.0f / 255.0f, 1.0f};
  const Rgba white = {1, 1, 1, 1};
  const DrawList red = critter_list(critter_of(3, 0.0f, 0.7f));
  const DrawList green = critter_list(critter_of(3, 0.0f, 0.71f));
  // One black shape is common to both colours, and the other four are the spots. The white shape
  // also goes with the red one alone, and a tint of exactly 0.7 still counts as red.
  EXPECT_EQ(test::count_colour(red, black), 1u + 4u);
  EXPECT_EQ(test::count_colour(green, black), 1u);
  EXPECT_EQ(test::count_colour(red, white), 1u);
  EXPECT_EQ(test::count_colour(green, white), 0u);
}

TEST(Labels, RoundHalfAwayAndGrowWhenZoomedOut) {
  EXPECT_EQ(floating_label_text(2.5), "+3");
  EXPECT_EQ(floating_label_text(3.0), "+3");
  EXPECT_EQ(floating_label_text(2.49), "+2");
  EXPECT_EQ(floating_label_text(std::nan("")), "+0");
  // A value too large for a 64-bit integer stops at its maximum, 2^63 - 1, and NaN above reads as
  // zero, so the conversion never sees a number it cannot hold.
  EXPECT_EQ(floating_label_text(1e300), "+9223372036854775807");
  Camera c;  // 2000 x 900: fit 1
  c.zoom = 1.3f;
  EXPECT_FLOAT_EQ(label_scale(c), 1.0f);
  c.zoom = 2.0f;
  EXPECT_FLOAT_EQ(label_scale(c), 1.0f);
  c.zoom = 0.65f;
  // The scale is 1.3 divided by the zoom but never below 1: 1.3 / 0.65 = 2, while at zoom 2 the
  // 0.65 is raised to 1.
  EXPECT_FLOAT_EQ(label_scale(c), 2.0f);
}

TEST(Labels, AFullStoreStillReadsPlusInGrey) {
  for (std::uint8_t full : {0, 1}) {
    GameState s = test::quiet_village();
    s.camera.zoom = 1.3f;
    s.floating_texts.push_back(FloatingText{0, 0, 2.5, 0.5f, 1, full});
    DrawList list = test::world_list();
    OutlineGroup group;
    paint_day_effects(s, make_world_frame(s), list, group);
    // The label is 0.5 s into a fade of 1.4 s, so its alpha is about 0.64. The expected colours
    // need it too, because the count matches the alpha as well.
    const float a = 1.0f - 0.5f / 1.4f;
    const Rgba grey = {154 / 255.0f, 154 / 255.0f, 146 / 255.0f, a};
    const Rgba cream = {1.0f, 246 / 255.0f, 216 / 255.0f, a};
    EXPECT_EQ(test::count_colour(list, grey), full != 0 ? 2u : 0u);  // "+" and "3"
    EXPECT_EQ(test::count_colour(list, cream), full != 0 ? 0u : 2u);
  }
}

TEST(Fishing, TheFloatBobsUntilTheBiteAndThePondMustExist) {
  // Before the bite the float swings by at most 2.5 around the given y: sin(4.5) is about -0.98,
  // which puts it near 97.56. Once the seconds reach the bite time, 2.0 here, it sits at a fixed 6
  // past that y.
  EXPECT_FLOAT_EQ(fishing_float_y(100.0f, 3, 1.0f, 2.0f, 0.5f), 100.0f + 2.5f * std::sin(3.0f + 1.5f));
  EXPECT_FLOAT_EQ(fishing_float_y(100.0f, 3, 2.0f, 2.0f, 0.5f), 106.0f);
  auto fishing_shapes = [](std::uint32_t pond, float seconds) {
    GameState s = test::quiet_village();
    s.village.buildings.push_back(test::building(BuildingKind::Pond, 4, 300, 0));
    s.village.monsters.push_back(test::monster_at(1, 0, 0));
    s.village.monsters[0].activity = Fishing{pond, 0, 13, seconds, 2.0f};
    DrawList list = test::world_list();
    OutlineGroup group;
    paint_day_effects(s, make_world_frame(s), list, group);
    return list;
  };
  // Pond 99 does not exist, so nothing is drawn even though another pond stands in the village.
  EXPECT_TRUE(fishing_shapes(99, 1.0f).instances.empty());
  EXPECT_EQ(test::count_kind(fishing_shapes(4, 1.0f), ShapeKind::bezier), 1u);   // the line
  EXPECT_EQ(test::count_kind(fishing_shapes(4, 2.59f), ShapeKind::bezier), 1u);
  // The last field of Fishing is the bite time, 2.0, so the line stays for 0.6 s after the bite
  // and is gone at exactly 2.6 s.
  EXPECT_EQ(test::count_kind(fishing_shapes(4, 2.6f), ShapeKind::bezier), 0u);   // reeled in
}

TEST(Kites, TheAxisIsAUnitVectorOrZeroAndLoopsOnATap) {
  // The two points are about one float step apart. Dividing by such a length would turn rounding
  // noise into a direction, so the axis must be zero.
  const auto zero = kite_axis(10, 10, 10, 10.0000005f, std::nullopt);
  EXPECT_EQ(zero[0], 0.0f);
  EXPECT_EQ(zero[1], 0.0f);
  const auto up = kite_axis(0, 0, 0, -50, std::nullopt);
  EXPECT_FLOAT_EQ(up[1], -1.0f);
  const auto looping = kite_axis(0, 0, 50, 0, 0.6f);  // halfway through the loop: a quarter turn over
  // The expected angle is pi / 4, so an axis that pointed along x is now about (0.71, 0.71).
  EXPECT_NEAR(looping[0], std::cos(3.14159265f / 4.0f), 1e-5f);
  EXPECT_NEAR(looping[1], std::sin(3.14159265f / 4.0f), 1e-5f);
  EXPECT_FLOAT_EQ(kite_axis(0, 0, 50, 0, 1.2f)[0], 1.0f);  // the reaction is over
}

TEST(Kites, AwayFlyersHaveNoKiteAndBalloonsCarryAtMostThree) {
  GameState s = test::quiet_village(1, 0.5f);
  for (std::uint32_t id = 1; id <= 5; ++id) s.village.monsters.push_back(test::monster_at(id, 0, 0));
  // Monster 1 is away from the village, so as the only participant it leaves the sky empty. The
  // same list can then be used again for monster 2.
  s.village.monsters[0].activity = SettingOff{};
  ActiveTreat kites;
  kites.kind = TreatKind::KiteDay;
  kites.participants = {1};
  s.treats.push_back(kites);
  DrawList list = test::world_list();
  OutlineGroup group;
  paint_day_effects(s, make_world_frame(s), list, group);
  EXPECT_TRUE(list.instances.empty());
  s.treats[0].participants = {2};
  paint_day_effects(s, make_world_frame(s), list, group);
  EXPECT_FALSE(list.instances.empty());
  ActiveTreat balloons;
  balloons.kind = TreatKind::BalloonDay;
  balloons.participants = {1, 2, 3, 4, 5};
  balloons.time_left = 60.0f;
  s.treats = {balloons};
  DrawList sky = test::world_list();
  paint_day_effects(s, make_world_frame(s), sky, group);
  std::size_t envelopes = 0;
  // A balloon's envelope is recognised by its size, 56 by 66. Five monsters take part, yet three
  // envelopes are the limit.
  for (const ShapeInstance& i : sky.instances) envelopes += (i.p0[2] == 56.0f && i.p0[3] == 66.0f) ? 1 : 0;
  EXPECT_EQ(envelopes, 3u);
  EXPECT_TRUE(group.shapes.empty());
}

TEST(Butterflies, FlyFromTheFirstDayOfSpringToTheLastOfSummer) {
  auto butterflies = [](std::uint8_t season, float progress) {
    GameState s = test::quiet_village(season, progress);
    // Butterflies need a tree to fly around, so the map gets one planted, fully grown tulip tree.
    WorldNode tulip;
    tulip.planted = 1;
    tulip.planter = "Mo";
    tulip.growth = 1.0f;
    tulip.species = static_cast<std::uint8_t>(TreeSpecies::TulipTree);
    tulip.kind = WorldNodeKind::Tree;
    tulip.amount = 6.0f;
    tulip.x = 300.0f;
    tulip.id = planted_id_base;
    s.map.nodes.push_back(tulip);
    DrawList list = test::world_list();
    OutlineGroup group;
    paint_day_effects(s, make_world_frame(s), list, group);
    return list.instances.size();
  };
  EXPECT_EQ(butterflies(0, 0.01f), 20u);  // while the ground still fades from Winter
  EXPECT_EQ(butterflies(1, 0.99f), 20u);
  // The season itself decides, with no fade at its edges: 20 shapes at 99% of Summer and none 1%
  // into Fall.
  EXPECT_EQ(butterflies(2, 0.01f), 0u);
  EXPECT_EQ(butterflies(3, 0.5f), 0u);
}

TEST(Fireworks, SchemesByColourAndAnUnknownColourUsesTheFirst) {
  EXPECT_EQ(burst_scheme(0).sparks, 32u);
  EXPECT_EQ(burst_scheme(1).sparks, 28u);
  EXPECT_FLOAT_EQ(burst_scheme(1).gravity, 140.0f);
  EXPECT_EQ(burst_scheme(2).sparks, 32u);
  EXPECT_EQ(burst_scheme(3).sparks, 40u);
  EXPECT_FLOAT_EQ(burst_scheme(3).spread, 330.0f);
  EXPECT_FLOAT_EQ(burst_scheme(200).spread, burst_scheme(0).spread);
  for (std::uint8_t colour : {0, 1, 2, 3, 9}) {
    GameState s = test::quiet_village();
    // The fifth value, 2.0, is past the sixth, 1.0, so the rocket has finished climbing and the
    // sparks are out.
    s.bursts.push_back(Burst{0, 0, 400.0f, 0, 2.0f, 1.0f, 0.3f, colour});
    DrawList list = test::world_list();
    paint_night_and_weather(s, make_world_frame(s), list);
    // The spark cores are the only shapes that are not glows.
    std::size_t cores = 0;
    for (const ShapeInstance& shape : list.instances) {
      // The flags travel as a float in info[1] and are turned back into an integer before the
      // additive bit is tested.
      if ((saturate_cast<std::uint32_t>(shape.info[1]) & ShapeFlags::additive) == 0) ++cores;
    }
    EXPECT_EQ(cores, burst_scheme(colour).sparks) << int(colour);
  }
}

TEST(Sky, LanternsFadeInAndOut) {
  // The fade in takes half a second, so 0.25 s gives 0.5. The fade out runs from 20 s to 26 s, and
  // at 23 s (26 - 23) / 6 is again 0.5.
  EXPECT_FLOAT_EQ(lantern_fade(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(lantern_fade(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(lantern_fade(20.0f), 1.0f);
  EXPECT_FLOAT_EQ(lantern_fade(23.0f), 0.5f);
  EXPECT_FLOAT_EQ(lantern_fade(26.0f), 0.0f);
}

TEST(Snow, FallsLateInWinterIntoEarlySpringButNotAtEffectsLow) {
  // The start is inclusive and the end exclusive: 0.03 of Winter already has snow, 0.04 of Spring
  // no longer does.
  EXPECT_FALSE(snow_mark(Season::Winter, 0.029f));
  EXPECT_TRUE(snow_mark(Season::Winter, 0.03f));
  EXPECT_TRUE(snow_mark(Season::Spring, 0.039f));
  EXPECT_FALSE(snow_mark(Season::Spring, 0.04f));
  EXPECT_FALSE(snow_mark(Season::Fall, 0.5f));
  for (float t = 0.0f; t < 3000.0f; t += 37.0f) {
    for (std::uint32_t seed : {0u, 12345u, 0xFFFFFFFFu}) {
      const std::uint32_t n = snowflake_count(seed, t);
      EXPECT_GE(n, 15u);
      EXPECT_LE(n, 150u);
    }
  }
  EXPECT_FLOAT_EQ(wrap_into(-30.0f, 100.0f), 70.0f);
  EXPECT_FLOAT_EQ(wrap_into(250.0f, 100.0f), 50.0f);
  // A negative size counts by its magnitude, and the result lies between zero and that size: -250
  // + 3 x 100 = 50.
  EXPECT_FLOAT_EQ(wrap_into(-250.0f, -100.0f), 50.0f);
  for (std::uint8_t effects : {0, 1}) {
    GameState s = test::quiet_village(3, 0.5f);
    s.settings.effects = effects;
    s.clock += 150.0;  // midday
    const WorldFrame f = make_world_frame(s);
    DrawList list = test::world_list();
    paint_night_and_weather(s, f, list);
    // Each flake is two shapes. The expected count uses the frame's own seed and time, the same
    // ones the painter gets, because the number of flakes changes with both.
    EXPECT_EQ(list.instances.size(), effects == 0 ? 2u * snowflake_count(f.seed_lo, f.t) : 0u);
    for (const ShapeInstance& i : list.instances) {
      // Flakes are wrapped into the visible rectangle, and an x exactly on its right edge is
      // accepted too.
      EXPECT_TRUE(inside_rect(f.visible, i.p0[0], i.p0[1]) || i.p0[0] == f.visible.x + f.visible.w);
    }
  }
}

}  // namespace
}  // namespace wendle
