/*
 * Checks how critters enter and leave the map: spawn_critter adds one to s.map.critters, taking an
 * id from next_node_id and numbers from live_rng, and remove_perched_birds takes away those whose
 * perch is at a given building. Each test works on its own GameState, and a copied generator shows
 * what a spawn drew. A spawn refused by a pond must leave ids and generator as they were.
 */
#include "sim/village/critters.h"

#include <gtest/gtest.h>

#include "sim/village/state.h"

namespace wendle {
namespace {

TEST(SpawnCritter, DrawsScaleTintAndTimerInOrder) {
  struct Case {
    std::uint8_t kind;
    float lo, hi;
  };
  const Case cases[] = {{0, 0.9f, 1.2f}, {2, 0.9f, 1.2f}, {3, 0.7f, 0.9f}, {4, 0.85f, 1.05f},
                        {5, 0.85f, 1.05f}, {6, 0.9f, 1.2f}, {7, 1.3f, 1.55f}};
  for (const Case& c : cases) {
    GameState s;
    s.live_rng = pcg32_new(99 + c.kind);
    s.map.next_node_id = 500;
    // The copy replays the draws of the spawn: scale, tint, then timer. Equal states at the end
    // show that exactly three numbers were taken, so reordering or adding a draw fails here.
    Pcg32 copy = s.live_rng;
    spawn_critter(s, c.kind, 10.0f, 20.0f, std::nullopt);
    ASSERT_EQ(s.map.critters.size(), 1u);
    const Critter& k = s.map.critters[0];
    EXPECT_EQ(k.id, 500u);
    EXPECT_EQ(s.map.next_node_id, 501u);
    // Kind 3 with a draw of 0.5 gives 0.7 + 0.5 x 0.2 = 0.8.
    EXPECT_EQ(k.scale, c.lo + next_unit(copy) * (c.hi - c.lo)) << int(c.kind);
    EXPECT_EQ(k.tint, next_unit(copy));
    EXPECT_EQ(k.walk_timer, 10.0f * next_unit(copy));
    EXPECT_EQ(s.live_rng.state, copy.state);
    EXPECT_EQ(k.kind, c.kind);
    EXPECT_FALSE(k.perch.has_value());
    EXPECT_EQ(k.home_x, 10.0f);
    EXPECT_EQ(k.home_y, 20.0f);
    EXPECT_EQ(k.vx, 0.0f);
  }
}

TEST(SpawnCritter, PerchedCrittersStayNearTheirPerch) {
  GameState s;
  spawn_critter(s, critter_cardinal, 380.0f, 0.0f, PerchPoint{0.0f, 0.0f});
  ASSERT_EQ(s.map.critters.size(), 1u);
  EXPECT_EQ(s.map.critters[0].x, 380.0f);
  // Home is the perch, not the spot 380 away where the bird appears.
  EXPECT_EQ(s.map.critters[0].home_x, 0.0f);
  ASSERT_TRUE(s.map.critters[0].perch.has_value());
}

TEST(SpawnCritter, NeverInsideAPondGrownBy20) {
  struct Case {
    float x;
    bool made;
  };
  // The pond reaches x = 100; grown by 20 it reaches 120.
  const Case cases[] = {{0.0f, false}, {119.0f, false}, {121.0f, true}};
  for (const Case& c : cases) {
    GameState s;
    s.map.natural_ponds.push_back({0.0f, 0.0f, 100.0f, 50.0f});
    const Pcg32 before = s.live_rng;
    const std::uint32_t next = s.map.next_node_id;
    spawn_critter(s, 0, c.x, 0.0f, std::nullopt);
    EXPECT_EQ(s.map.critters.size(), c.made ? 1u : 0u) << c.x;
    if (!c.made) {
      EXPECT_EQ(s.map.next_node_id, next);
      EXPECT_EQ(s.live_rng.state, before.state);
    }
  }
}

TEST(RemovePerchedBirds, MatchesThePerchNotTheTarget) {
  GameState s;
  Building feeder;
  feeder.kind = BuildingKind::BirdFeeder;
  feeder.id = 12;
  feeder.x = 300.0f;
  feeder.y = 200.0f;
  feeder.progress = 1.0f;
  s.village.buildings.push_back(feeder);
  // Appears 400 from the feeder but has its perch there, so it goes; the kind 0 critter stands
  // right on the feeder and stays, having no perch.
  spawn_critter(s, 5, 700.0f, 200.0f, PerchPoint{300.0f, 200.0f});
  s.map.critters.back().home_x = 250.0f;  // wandering about its perch
  spawn_critter(s, 4, 700.0f, 200.0f, PerchPoint{900.0f, 200.0f});  // a tree's cardinal
  spawn_critter(s, 0, 300.0f, 200.0f, std::nullopt);
  spawn_critter(s, 1, 710.0f, 200.0f, PerchPoint{300.0f, 200.0f});
  remove_perched_birds(s, 99);  // no such building
  EXPECT_EQ(s.map.critters.size(), 4u);
  remove_perched_birds(s, 12);
  ASSERT_EQ(s.map.critters.size(), 2u);
  EXPECT_EQ(s.map.critters[0].kind, 4);
  EXPECT_EQ(s.map.critters[1].kind, 0);
  EXPECT_EQ(perchless_critter_count(s.map.critters), 1u);
}

}  // namespace
}  // namespace wendle
