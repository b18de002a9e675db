#include "sim/player/world_taps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/events/treats.h"
#include "sim/village/buildings.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

// The Hearth at the origin, no map: every case adds what lies under its tap.
GameState open_village() {
  GameState s;
  s.village.buildings.push_back(test::building(BuildingKind::Hearth, 1, 0.0f, 0.0f));
  return s;
}

Durivov monster(std::uint32_t id, float x, float y, float age = 300.0f, std::uint64_t seed = 1) {
  Pcg32 rng = pcg32_new(seed);
  return new_durivov(id, "Test", random_genome(rng), x, y, age);
}

void add_node(GameState& s, WorldNodeKind kind, float x, float y, std::uint32_t id) {
  push_node(s.map, id, kind, x, y, 1.0f);
}

// A point well inside the monster's foot ellipse, for any body.
float inside_feet(const Durivov& d) { return d.x + 10.0f; }

TEST(WorldTap, PrecedenceBubbleMonsterNodeBuildingGround) {
  GameState s = open_village();
  s.village.monsters.push_back(monster(5, 600.0f, 300.0f));
  const Durivov& m = s.village.monsters[0];

  // A bubble drifting in front of the monster takes the tap.
  Bubble b;
  b.x = inside_feet(m);
  b.y = m.y + b.height;  // drawn at height + 10 sin(phase) above its ground point
  b.phase = 0.0f;
  s.bubbles.push_back(b);
  on_world_tap(s, inside_feet(m), m.y);
  EXPECT_TRUE(s.bubbles[0].popped);
  EXPECT_FALSE(s.ui.selected_durivov);

  // With the bubble gone the monster is picked, its cue first and the selection through the dispatcher.
  s.sound_cues.clear();
  on_world_tap(s, inside_feet(m), m.y);
  EXPECT_EQ(s.ui.selected_durivov, 5u);
  EXPECT_EQ(s.ui.camera_follow, 1);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, m.plan.goo ? 3 : 2);
  EXPECT_EQ(s.sound_cues[0].x, m.x);

  // A monster standing in front of a building is picked before it.
  s.village.buildings.push_back(test::building(BuildingKind::Den, 7, 600.0f, 300.0f));
  s.ui.selected_durivov.reset();
  on_world_tap(s, inside_feet(m), m.y);
  EXPECT_EQ(s.ui.selected_durivov, 5u);
  EXPECT_FALSE(s.ui.selected_building);

  // With the monster gone elsewhere, the Den.
  s.village.monsters[0].x = -600.0f;
  s.sound_cues.clear();
  on_world_tap(s, 600.0f, 300.0f + 20.0f);
  EXPECT_EQ(s.ui.selected_building, 7u);
  EXPECT_FALSE(s.ui.selected_durivov);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 0);
  EXPECT_EQ(s.sound_cues[0].positional, 0u);
}

TEST(WorldTap, EmptyGroundClearsAndShakes) {
  GameState s = open_village();
  add_node(s, WorldNodeKind::Bush, -900.0f, 0.0f, 1);
  add_node(s, WorldNodeKind::Tree, -590.0f, 0.0f, 2);  // 110 from the tap: 0.45 x 0.5
  add_node(s, WorldNodeKind::Rock, -700.0f, -100.0f, 3);
  add_node(s, WorldNodeKind::Bush, -450.0f, 0.0f, 4);  // 250 away
  s.map.nodes[1].wiggle = 0.5f;                        // already shaking harder
  s.ui.selected_durivov = 3;
  s.ui.selected_building = 1;
  s.ui.selected_tree = 2;
  s.ui.visitor_card = 1;
  for (int i = 0; i < 8; ++i) s.puffs.push_back(Puff{0.0f, 0.0f, 0.1f * static_cast<float>(i)});

  on_world_tap(s, -700.0f, 0.0f);
  EXPECT_FALSE(s.ui.selected_durivov);
  EXPECT_FALSE(s.ui.selected_building);
  EXPECT_FALSE(s.ui.selected_tree);
  EXPECT_EQ(s.ui.visitor_card, 0);
  ASSERT_EQ(s.puffs.size(), 8u);  // the oldest made room
  EXPECT_FLOAT_EQ(s.puffs.front().age, 0.1f);
  EXPECT_EQ(s.puffs.back().x, -700.0f);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 1);
  EXPECT_EQ(s.sound_cues[0].positional, 1u);
  EXPECT_FLOAT_EQ(s.map.nodes[0].wiggle, 0.45f * (1.0f - 200.0f / 220.0f));
  EXPECT_FLOAT_EQ(s.map.nodes[1].wiggle, 0.5f);
  EXPECT_EQ(s.map.nodes[2].wiggle, 0.0f);
  EXPECT_EQ(s.map.nodes[3].wiggle, 0.0f);
}

TEST(WorldTap, NodeHarvestOncePerSecondWithinStorage) {
  GameState s = open_village();
  add_node(s, WorldNodeKind::Bush, 500.0f, 0.0f, 1);
  s.map.nodes[0].amount = 3.0f;
  s.village.stock = {150.0, 0.0, 0.0, 0.0};  // the Hearth's 150 is full

  on_world_tap(s, 500.0f, -22.0f);
  EXPECT_EQ(s.village.stock[0], 150.0);
  EXPECT_EQ(s.map.nodes[0].wiggle, 1.0f);
  EXPECT_EQ(s.map.nodes[0].amount, 3.0f);
  ASSERT_EQ(s.floating_texts.size(), 1u);
  EXPECT_EQ(s.floating_texts[0].full, 1);
  EXPECT_EQ(s.floating_texts[0].amount, 1.0);
  EXPECT_EQ(s.floating_texts[0].y, -80.0f);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 4);
  EXPECT_EQ(s.tap_cooldown, 1.0f);

  // Within the second nothing more, though it still wiggles and sounds.
  s.village.stock[0] = 100.0;
  on_world_tap(s, 500.0f, -22.0f);
  EXPECT_EQ(s.floating_texts.size(), 1u);
  EXPECT_EQ(s.sound_cues.size(), 2u);
  EXPECT_EQ(s.village.stock[0], 100.0);

  s.tap_cooldown = 0.0f;
  on_world_tap(s, 500.0f, -22.0f);
  EXPECT_EQ(s.village.stock[0], 101.0);
  ASSERT_EQ(s.floating_texts.size(), 2u);
  EXPECT_EQ(s.floating_texts[1].full, 0);
  EXPECT_FALSE(s.ui.selected_tree);

  // A rock thuds and gives Stone.
  add_node(s, WorldNodeKind::Rock, -500.0f, 0.0f, 2);
  s.tap_cooldown = 0.0f;
  on_world_tap(s, -500.0f, -16.0f);
  EXPECT_EQ(s.village.stock[2], 1.0);
  EXPECT_EQ(s.sound_cues.back().kind, 1);
}

TEST(WorldTap, PlantedTreesAreSelectedAndHarvestedOnlyWhenGrown) {
  GameState s = open_village();
  add_node(s, WorldNodeKind::Tree, 500.0f, 0.0f, planted_id_base);
  WorldNode& tree = s.map.nodes[0];
  tree.planter = "Pip";
  tree.planted = 1;
  tree.growth = 0.6f;
  tree.amount = 6.0f;

  on_world_tap(s, 500.0f, -60.0f);
  EXPECT_EQ(s.ui.selected_tree, planted_id_base);
  EXPECT_TRUE(s.floating_texts.empty());
  EXPECT_EQ(s.village.stock[1], 20.0);

  s.map.nodes[0].growth = 1.0f;
  on_world_tap(s, 500.0f, -60.0f);
  EXPECT_EQ(s.village.stock[1], 21.0);
}

TEST(WorldTap, VisitorWinsOnlyWhenStrictlyCloser) {
  GameState s = open_village();
  s.village.monsters.push_back(monster(5, 600.0f, 300.0f));
  Visitor v;
  v.durivov = monster(0, 600.0f, 300.0f);  // the same body on the same spot: a tie
  s.visitor = v;
  on_world_tap(s, 605.0f, 300.0f);
  EXPECT_EQ(s.ui.selected_durivov, 5u);
  EXPECT_EQ(s.ui.visitor_card, 0);

  s.visitor->durivov.x = 604.0f;  // now the visitor is nearer
  s.sound_cues.clear();
  on_world_tap(s, 605.0f, 300.0f);
  EXPECT_EQ(s.ui.visitor_card, 1);
  EXPECT_FALSE(s.ui.selected_durivov);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 8);
  EXPECT_EQ(s.sound_cues[0].x, 604.0f);

  // Monsters away on an expedition are not in the village to be tapped.
  s.visitor.reset();
  s.ui.selected_durivov.reset();
  s.village.monsters[0].activity = SettingOff{};
  on_world_tap(s, 605.0f, 300.0f);
  EXPECT_FALSE(s.ui.selected_durivov);
}

TEST(DurivovHitTest, BabiesHaveSmallerEllipses) {
  const Durivov d = monster(1, 0.0f, 0.0f);
  const float v = durivov_visual_radius(d.plan) * 0.75f;
  const float grown_edge = v + 18.0f;
  const float baby_edge = 0.55f * v + 18.0f;
  const float between = 0.5f * (grown_edge + baby_edge);
  EXPECT_TRUE(durivov_hit_test(d, 1.0f, between, 0.0f).hit);
  EXPECT_FALSE(durivov_hit_test(d, 0.55f, between, 0.0f).hit);
  EXPECT_FLOAT_EQ(durivov_hit_test(d, 1.0f, grown_edge, 0.0f).score, 1.0f);
  EXPECT_TRUE(durivov_hit_test(d, 1.0f, grown_edge, 0.0f).hit);  // the edge itself counts
  EXPECT_FLOAT_EQ(durivov_hit_test(d, 1.0f, 0.0f, 0.32f * v + 18.0f).score, 1.0f);

  // In the village a monster of age 0 is tapped with the baby ellipse.
  GameState s = open_village();
  s.village.monsters.push_back(monster(5, 600.0f, 300.0f, 0.0f));
  s.village.monsters[0].rig.ground = 2000.0f;  // its raised circle far above, out of the way
  const float tap_x = 600.0f + baby_edge + 1.0f;  // just outside the baby's ellipse, inside a grown one's
  on_world_tap(s, tap_x, 300.0f);
  EXPECT_FALSE(s.ui.selected_durivov);
  // With the body low, the raised circle (0.55 v + 20) catches the same tap in the second pass.
  s.village.monsters[0].rig.ground = 0.0f;
  on_world_tap(s, tap_x, 300.0f);
  EXPECT_EQ(s.ui.selected_durivov, 5u);
}

TEST(DurivovHitTest, RaisedCircleAboveTheFeet) {
  Durivov d = monster(1, 0.0f, 0.0f);
  d.rig.ground = 100.0f;
  const float v = durivov_visual_radius(d.plan);
  EXPECT_TRUE(durivov_hit_test_raised(d, 1.0f, 0.0f, -70.0f).hit);
  EXPECT_FLOAT_EQ(durivov_hit_test_raised(d, 1.0f, 0.0f, -70.0f).score, 0.0f);
  EXPECT_FALSE(durivov_hit_test_raised(d, 1.0f, v + 20.0f, -70.0f).hit);  // ratio 1 misses
}

TEST(BuildingHitScore, FootprintBeatsBodyBox) {
  struct Case {
    BuildingKind kind;
    float dx, dy;
    bool hit;
    float score;
  };
  // Den: r 58, box 58 x 92.8. Sandbox: r 240, box 255 x 130. Tetherball: r 170, box 60 x 350.
  const Case cases[] = {
      {BuildingKind::Den, 0.0f, 0.0f, true, 0.0f},
      {BuildingKind::Den, 34.0f, 0.0f, true, 0.5f},               // footprint: 34 / 68
      {BuildingKind::Den, 0.0f, -80.0f, true, 1.0f + 80.0f / 150.8f},  // in the body box
      {BuildingKind::Den, 0.0f, -93.0f, false, 0.0f},             // above the box top
      {BuildingKind::Den, 60.0f, 20.0f, true, 63.245552f / 68.0f},  // beside, still on the footprint
      {BuildingKind::Den, 0.0f, 80.0f, false, 0.0f},              // below the base line, off the footprint
      {BuildingKind::Sandbox, 252.0f, 0.0f, true, 1.0f + 252.0f / 385.0f},
      {BuildingKind::Sandbox, 256.0f, 0.0f, false, 0.0f},
      {BuildingKind::Tetherball, 0.0f, -345.0f, true, 1.0f + 345.0f / 410.0f},
      {BuildingKind::Tetherball, 0.0f, -351.0f, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.dx << ", " << c.dy);
    const HitScore h = building_hit_score(test::building(c.kind, 3, 100.0f, 200.0f), 100.0f + c.dx, 200.0f + c.dy);
    EXPECT_EQ(h.hit, c.hit);
    if (c.hit) {
      EXPECT_NEAR(h.score, c.score, 1e-5f);
    }
  }

  // The footprint of the building behind wins over the box of the one in front.
  const std::vector<Building> row{test::building(BuildingKind::Den, 1, 0.0f, 0.0f),
                                  test::building(BuildingKind::Den, 2, 0.0f, -100.0f)};
  const std::optional<BuildingHit> hit = building_at(row, 0.0f, -80.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, 2u);
  EXPECT_FALSE(building_at(row, 500.0f, 0.0f));
}

TEST(NodeHitScore, ShapesByKind) {
  GameState s;
  add_node(s, WorldNodeKind::Bush, 0.0f, 0.0f, 1);
  add_node(s, WorldNodeKind::Tree, 0.0f, 0.0f, 2);
  add_node(s, WorldNodeKind::Rock, 0.0f, 0.0f, 3);
  const auto& n = s.map.nodes;
  EXPECT_FLOAT_EQ(node_hit_score(n[0], 23.0f, -22.0f, 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(node_hit_score(n[0], 23.0f, -22.0f, 92.0f), 0.25f);  // the minimum radius widens it
  EXPECT_FLOAT_EQ(node_hit_score(n[1], 31.0f, -100.0f, 0.0f), 0.5f);  // beside the trunk
  EXPECT_FLOAT_EQ(node_hit_score(n[1], 0.0f, -151.0f, 0.0f), 0.5f);   // above the crown's end
  EXPECT_FLOAT_EQ(node_hit_score(n[2], 0.0f, 4.0f, 0.0f), 0.5f);
  // The lowest score wins (the trunk runs through the bush and the rock); on a tie the earlier node.
  EXPECT_EQ(node_at(n, 0.0f, 8.0f, 0.0f), 1u);
  EXPECT_FALSE(node_at(n, 300.0f, 0.0f, 0.0f));
  GameState t;
  add_node(t, WorldNodeKind::Rock, 0.0f, 0.0f, 1);
  add_node(t, WorldNodeKind::Rock, 0.0f, 0.0f, 2);
  add_node(t, WorldNodeKind::Bush, 0.0f, 60.0f, 3);
  EXPECT_EQ(node_at(t.map.nodes, 0.0f, -10.0f, 0.0f), 0u);
  EXPECT_EQ(node_at(t.map.nodes, 0.0f, 40.0f, 0.0f), 2u);
}

TEST(WorldTapPlacing, RingSearchAndProblems) {
  GameState s = open_village();
  s.ui.placing_kind = BuildingKind::Den;

  // Clear ground: the tap itself.
  on_world_tap(s, 400.0f, 0.0f);
  EXPECT_EQ(s.ui.place_point, (std::pair{400.0f, 0.0f}));
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 0);

  // Inside the Hearth's footprint: the first ring point that fits, searching ring by ring.
  on_world_tap(s, 10.0f, 0.0f);
  ASSERT_TRUE(s.ui.place_point);
  const auto [px, py] = *s.ui.place_point;
  EXPECT_TRUE(can_place_building(s, BuildingKind::Den, px, py));
  const float ring = std::sqrt((px - 10.0f) * (px - 10.0f) + py * py);
  const float k = std::round(ring / 30.0f);
  EXPECT_NEAR(ring, 30.0f * k, 0.01f);
  const auto fits = [&](float x, float y) { return can_place_building(s, BuildingKind::Den, x, y); };
  for (std::uint32_t inner = 1; inner < static_cast<std::uint32_t>(k); ++inner) {
    EXPECT_FALSE(ring_point_search(10.0f, 0.0f, 30.0f * inner, tap_search_point_count(inner), fits));
  }
  EXPECT_EQ(tap_search_point_count(1), 8u);
  EXPECT_EQ(tap_search_point_count(2), 12u);
  EXPECT_EQ(tap_search_point_count(30), 188u);
  EXPECT_FALSE(s.ui.placement_problem);

  // The middle of a pond with no point within 900 that fits.
  s.map.natural_ponds.push_back({-300.0f, 300.0f, 1100.0f, 1100.0f});
  s.sound_cues.clear();
  on_world_tap(s, -300.0f, 300.0f);
  EXPECT_FALSE(s.ui.place_point);
  EXPECT_EQ(s.ui.placement_problem, "Too close to the water.");
  EXPECT_TRUE(s.sound_cues.empty());
}

TEST(TapPlacementProblem, FirstThatHolds) {
  GameState s = open_village();
  s.map.natural_ponds.push_back({-800.0f, -600.0f, 200.0f, 100.0f});
  add_node(s, WorldNodeKind::Bush, 500.0f, 0.0f, 1);
  add_node(s, WorldNodeKind::Tree, 500.0f, 300.0f, 2);
  add_node(s, WorldNodeKind::Rock, -500.0f, 300.0f, 3);
  Building pond = test::building(BuildingKind::Pond, 4, 1000.0f, -400.0f);
  pond.has_splash_pad = true;  // the pad stands at (770, -384)
  s.village.buildings.push_back(pond);
  struct Case {
    float x, y;
    std::optional<std::string> problem;
  };
  // The Den's radius is 58.
  const Case cases[] = {
      {1200.0f, 400.0f, "That's outside the village. Upgrading the Hearth makes it bigger."},
      {-800.0f, -600.0f + 157.0f, "Too close to the water."},
      {0.0f, 89.0f, "Too close to the Hearth."},  // slant 148.3 <= 75 + 58 + 16
      {500.0f, 58.0f, "Too close to a berry bush."},
      {560.0f, 300.0f, "Too close to a tree."},
      {-500.0f, 358.0f, "Too close to a rock."},
      {700.0f, -384.0f, "Too close to a splash pad."},
      {0.0f, 91.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tap_placement_problem(s, BuildingKind::Den, c.x, c.y), c.problem) << c.x << ", " << c.y;
  }
}

TEST(WorldTapPlanting, FreeSpotOrItsProblem) {
  GameState s = open_village();
  s.ui.planting = Planting{9, TreeSpecies::WhiteOak};
  on_world_tap(s, 400.0f, 300.0f);
  EXPECT_EQ(s.ui.place_point, (std::pair{400.0f, 300.0f}));
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].positional, 0u);

  // On the Hearth with no free point within 120: why, and no cue.
  s.village.buildings[0].size = 3.0f;
  s.sound_cues.clear();
  on_world_tap(s, 0.0f, 0.0f);
  EXPECT_FALSE(s.ui.place_point);
  EXPECT_EQ(s.ui.placement_problem, "Too close to the Hearth.");
  EXPECT_TRUE(s.sound_cues.empty());
}

TEST(WorldTapExpedition, ExplorerBouncesAndNothingElse) {
  GameState s = open_village();
  s.ui.expedition_view = 1;
  on_world_tap(s, 0.0f, 0.0f);  // no scene yet
  EXPECT_TRUE(s.sound_cues.empty());
  EXPECT_TRUE(s.puffs.empty());

  const Durivov d = monster(5, 0.0f, 0.0f);
  ExpeditionScene scene;
  SceneExplorer e;
  e.plan = d.plan;
  e.rig = d.rig;
  e.rig.ground = 200.0f;
  e.x = -400.0f;
  e.y = 100.0f;
  scene.explorers.push_back(e);
  s.expedition_scene = scene;
  const float r = durivov_visual_radius(d.plan);
  on_world_tap(s, -400.0f, 100.0f - 200.0f + r + 19.0f);  // near the raised body
  EXPECT_EQ(s.expedition_scene->explorers[0].rig.bounce, 1.0f);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 2);

  s.expedition_scene->explorers[0].rig.bounce = 0.0f;
  on_world_tap(s, -400.0f + r + 31.0f, 100.0f);  // beside the feet, outside both
  EXPECT_EQ(s.expedition_scene->explorers[0].rig.bounce, 0.0f);
  EXPECT_FALSE(s.ui.selected_durivov);
  EXPECT_TRUE(s.puffs.empty());
}

TEST(WorldTapKites, OneReactionPerFlyer) {
  GameState s = open_village();
  s.village.monsters.push_back(monster(5, 600.0f, 300.0f));
  ActiveTreat kites;
  kites.kind = TreatKind::KiteDay;
  kites.participants = {5, 99};  // 99 has left the village
  kites.time_left = 60.0f;
  s.treats.push_back(kites);
  const KitePoint k = kite_position(s, s.village.monsters[0]);

  on_world_tap(s, k.x + 10.0f, k.y);
  on_world_tap(s, k.x, k.y + 10.0f);
  ASSERT_EQ(s.tap_reactions.size(), 1u);
  EXPECT_EQ(s.tap_reactions[0].monster, 5u);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 0);
  EXPECT_FALSE(s.ui.selected_durivov);

  // The same kite of a flyer who set off is not there to tap.
  EXPECT_TRUE(kite_hit(s, s.village.monsters[0], k.x, k.y, 52.0f));
  s.village.monsters[0].activity = SettingOff{};
  EXPECT_FALSE(kite_hit(s, s.village.monsters[0], k.x, k.y, 52.0f));
}

TEST(WorldTapBalloons, ARiderAboveAMonsterTakesTheTap) {
  GameState s = open_village();
  s.village.monsters.push_back(monster(5, 600.0f, 300.0f));
  ActiveTreat balloons;
  balloons.kind = TreatKind::BalloonDay;
  balloons.participants = {5};
  balloons.x = 600.0f;
  balloons.y = 300.0f;
  balloons.time_left = 60.0f;
  s.treats.push_back(balloons);
  const std::vector<BalloonRider> riders = floating_durivov_positions(s.treats[0], s);
  ASSERT_EQ(riders.size(), 1u);
  const float tx = riders[0].x;
  const float ty = riders[0].y - riders[0].height;
  // Another monster stands right where the rider floats: the rider still comes first.
  s.village.monsters.push_back(monster(6, tx, ty));

  on_world_tap(s, tx, ty);
  ASSERT_EQ(s.tap_reactions.size(), 1u);
  EXPECT_EQ(s.tap_reactions[0].monster, 5u);
  EXPECT_EQ(s.tap_reactions[0].t, 0.0f);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 0);
  EXPECT_EQ(s.sound_cues[0].positional, 1u);
  EXPECT_EQ(s.sound_cues[0].x, tx);
  EXPECT_FALSE(s.ui.selected_durivov);
}

TEST(NearestBalloonRider, WithinEightyAtLeast) {
  const std::vector<BalloonRider> riders{{0.0f, 0.0f, 1, 100.0f}, {50.0f, 0.0f, 2, 100.0f}};
  const std::optional<PickedMonster> a = nearest_balloon_rider(riders, 30.0f, -100.0f, 52.0f);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->id, 2u);
  EXPECT_EQ(a->distance, 20.0f);
  EXPECT_TRUE(nearest_balloon_rider(riders, -79.0f, -100.0f, 52.0f));
  EXPECT_FALSE(nearest_balloon_rider(riders, -81.0f, -100.0f, 52.0f));
  EXPECT_TRUE(nearest_balloon_rider(riders, -81.0f, -100.0f, 90.0f));
  // A tie keeps the earlier rider.
  EXPECT_EQ(nearest_balloon_rider(riders, 25.0f, -100.0f, 52.0f)->id, 1u);
}

TEST(ViewScale, FitZoomAndFloor) {
  Camera c;  // 2000 x 900, zoom 0.9, interface 1
  EXPECT_FLOAT_EQ(view_scale(c), 0.9f);
  c.view_width = 1000.0f;
  c.ui_scale = 0.2f;  // counts as 0.5
  EXPECT_FLOAT_EQ(view_scale(c), 0.5f * 0.5f * 0.9f);
  c.view_width = 0.0f;  // before the first resize
  EXPECT_FLOAT_EQ(view_scale(c), 0.001f * 0.9f);
}

}  // namespace
}  // namespace wendle
