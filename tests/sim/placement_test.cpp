#include "sim/village/placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/village/state.h"

namespace wendle {
namespace {

Building building(BuildingKind kind, float x, float y, std::uint32_t level = 1) {
  Building b;
  b.kind = kind;
  b.x = x;
  b.y = y;
  b.level = level;
  b.progress = 1.0f;
  return b;
}

// Open ground with the Hearth at the origin; each case adds what it needs.
GameState open_ground() {
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::Hearth, 0.0f, 0.0f));
  return s;
}

void add_node(GameState& s, float x, float y, float scale = 1.0f) {
  push_node(s.map, s.map.next_node_id++, WorldNodeKind::Rock, x, y, scale);
}

TEST(PlacementProblem, MessagesInOrder) {
  GameState s = open_ground();
  s.map.natural_ponds.push_back({-800.0f, -600.0f, 200.0f, 100.0f});
  add_node(s, 500.0f, 0.0f);
  Building pond = building(BuildingKind::Pond, 1000.0f, 400.0f);
  pond.has_splash_pad = true;  // the pad stands at (770, 416)
  s.village.buildings.push_back(pond);

  struct Case {
    float x, y;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {0.95f * 2600.0f, 0.0f, "That's too near the edge of the wendle."},
      {0.0f, -0.94f * 1600.0f, "That's too near the edge of the wendle."},
      {-800.0f, -600.0f + 140.0f, "Too close to the water."},
      {-800.0f, -600.0f + 160.0f, std::nullopt},
      {0.0f, 74.0f, "Too close to the Hearth."},  // slant distance 123 <= 75 + 50
      {0.0f, 76.0f, std::nullopt},
      {1000.0f, 500.0f, "Too close to the Pond."},
      {550.0f, 20.0f, "Too close to another tree, rock or bush."},
      {700.0f, 416.0f, "Too close to a splash pad."},
      {300.0f, 300.0f, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(placement_problem(s, c.x, c.y), c.problem) << c.x << ", " << c.y;

  // A point near both the water and a building hears about the water.
  s.village.buildings.push_back(building(BuildingKind::Den, -800.0f, -480.0f));
  EXPECT_EQ(placement_problem(s, -800.0f, -480.0f), "Too close to the water.");
}

TEST(VillageRadius, FollowsTheHearthLevel) {
  GameState s = open_ground();
  EXPECT_EQ(village_radius(s), 1250.0f);
  s.village.buildings[0].level = 4;
  EXPECT_EQ(village_radius(s), 1700.0f);
  s.village.buildings[0].level = 12;
  EXPECT_EQ(village_radius(s), 2600.0f);
  s.village.buildings[0].level = 0;
  EXPECT_EQ(village_radius(s), 1250.0f);
  s.village.buildings.clear();
  EXPECT_EQ(village_radius(s), 1250.0f);
}

TEST(CanPlaceBuilding, Margins) {
  GameState s = open_ground();
  // The Den's radius is 58, the Hearth's footprint 75: buildings need more than 149 between centres.
  EXPECT_FALSE(can_place_building(s, BuildingKind::Den, 149.0f, 0.0f));
  EXPECT_TRUE(can_place_building(s, BuildingKind::Den, 150.0f, 0.0f));
  EXPECT_FALSE(can_place_building(s, BuildingKind::Den, 0.0f, 149.0f * 0.6f));  // at the slant
  EXPECT_FALSE(can_place_building(s, BuildingKind::Den, 1251.0f, 0.0f));      // open ground past the radius
  EXPECT_TRUE(can_place_building(s, BuildingKind::Den, 1250.0f, 0.0f));

  // A pond's edge grown by the radius may be touched exactly.
  s.map.natural_ponds.push_back({600.0f, 400.0f, 100.0f, 50.0f});
  EXPECT_TRUE(can_place_building(s, BuildingKind::Den, 442.0f, 400.0f));
  EXPECT_FALSE(can_place_building(s, BuildingKind::Den, 443.0f, 400.0f));

  // Nodes need more than 40 x scale + radius.
  add_node(s, -600.0f, 0.0f, 1.5f);
  EXPECT_FALSE(can_place_building(s, BuildingKind::Den, -600.0f + 118.0f, 0.0f));
  EXPECT_TRUE(can_place_building(s, BuildingKind::Den, -600.0f + 119.0f, 0.0f));

  // A splash pad keeps its own clearance: 80 + 16 + the radius from (x - (1.15 x 120 + 92), y + 16).
  Building pond = building(BuildingKind::Pond, 0.0f, -700.0f);
  pond.has_splash_pad = true;
  s.village.buildings.push_back(pond);
  EXPECT_FALSE(can_place_building(s, BuildingKind::Den, -230.0f - 153.0f, -684.0f));
  EXPECT_TRUE(can_place_building(s, BuildingKind::Den, -230.0f - 155.0f, -684.0f));
  EXPECT_TRUE(splash_pad_clear(s.village.buildings[0], 0.0f, 0.0f, 1000.0f));  // no pad, always clear
}

TEST(RingPointSearch, TriesPointsInAngleOrder) {
  int calls = 0;
  const auto none = [&](float, float) {
    ++calls;
    return false;
  };
  EXPECT_FALSE(ring_point_search(0.0f, 0.0f, 10.0f, 13, none));
  EXPECT_EQ(calls, 13);
  // Point k of 4 lies at angle k pi / 2: the first below the centre (y down) is k = 1.
  const auto p = ring_point_search(5.0f, 5.0f, 10.0f, 4, [](float, float y) { return y > 10.0f; });
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 5.0f, 1e-4f);
  EXPECT_NEAR(p->y, 15.0f, 1e-4f);

  EXPECT_EQ(tap_search_point_count(1), 8u);
  EXPECT_EQ(tap_search_point_count(2), 12u);
  EXPECT_EQ(tap_search_point_count(4), 25u);
}

TEST(FindFreeSpot, PointThenRings) {
  GameState s = open_ground();
  EXPECT_EQ(find_free_spot(s, 600.0f, 300.0f), (Point{600.0f, 300.0f}));

  // A rock blocks everything within 80 (slant) of (500, 0): all of ring 1 and the first point of ring 2.
  // Ring 2 has 13 points, so the answer is its second, at angle 2 pi / 13.
  add_node(s, 500.0f, 0.0f);
  const auto spot = find_free_spot(s, 520.0f, 0.0f);
  ASSERT_TRUE(spot);
  const float a = 6.2831855f / 13.0f;
  EXPECT_NEAR(spot->x, 520.0f + 60.0f * std::cos(a), 1e-3f);
  EXPECT_NEAR(spot->y, 60.0f * std::sin(a), 1e-3f);

  s.map.natural_ponds.push_back({1200.0f, 600.0f, 400.0f, 300.0f});
  EXPECT_FALSE(find_free_spot(s, 1200.0f, 600.0f));
}

TEST(FreeSpotNear, SpiralsOutFromThePoint) {
  GameState s = open_ground();
  EXPECT_EQ(free_spot_near(s, BuildingKind::Den, 400.0f, 0.0f), (Point{400.0f, 0.0f}));
  const auto near_hearth = free_spot_near(s, BuildingKind::Den, 0.0f, 0.0f);
  ASSERT_TRUE(near_hearth);
  EXPECT_TRUE(can_place_building(s, BuildingKind::Den, near_hearth->x, near_hearth->y));
  // Far outside the village no spiral point reaches the buildable circle.
  EXPECT_FALSE(free_spot_near(s, BuildingKind::Den, 5000.0f, 0.0f));
}

}  // namespace
}  // namespace wendle
