// Hunger, energy and mood from step to step, and the walking pace they give.
#include <gtest/gtest.h>

#include "loop_fixture.h"
#include "sim/monster/needs.h"

namespace wendle {
namespace {

using testing::add_building;
using testing::add_monster;
using testing::tiny_village;

// Hunger rises by seconds / 150 times the plan's appetite and energy falls by seconds / 260, so
// ten seconds take hunger from 0.2 to 0.3 and energy from 0.5 to about 0.4615.
TEST(Needs, HungerAndEnergyMoveAtTheirRatesExceptInSleep) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  d.plan.appetite = 1.5f;
  d.hunger = 0.2f;
  d.energy = 0.5f;
  advance_hunger_energy(d, s.tuning, 10.0f);
  EXPECT_FLOAT_EQ(d.hunger, 0.2f + 10.0f / 150.0f * 1.5f);
  EXPECT_FLOAT_EQ(d.energy, 0.5f - 10.0f / 260.0f);
  // A huge step pins both at their ends, 1 and 0. Energy is still 0 when the sleeping part begins,
  // so its last check shows that this call gives a sleeper no energy back.
  advance_hunger_energy(d, s.tuning, 1e6f);
  EXPECT_EQ(d.hunger, 1.0f);
  EXPECT_EQ(d.energy, 0.0f);
  d.activity = Sleeping{};
  d.hunger = 0.3f;
  advance_hunger_energy(d, s.tuning, 10.0f);
  EXPECT_EQ(d.hunger, 0.3f);
  EXPECT_EQ(d.energy, 0.0f);
}

TEST(Needs, MoodTargetFromHomeBellyRestBeddingAndBestFriend) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  d.hunger = 0.3f;  // at or below 0.3 counts as 0.3
  d.energy = 0.8f;
  // Belly and rest give 0.6 here. Home adds 0.0875 when the id matches no building and 0.25 when
  // it suits, so the target goes from 0.6875 to 0.85.
  const float base = 0.5f * 0.7f + 0.25f;
  BestFriendPositions none;
  EXPECT_FLOAT_EQ(mood_target(d, s.village.buildings, s.village.upgrade_levels, none), 0.0875f + base);
  d.home = 999;  // gone
  EXPECT_FLOAT_EQ(mood_target(d, s.village.buildings, s.village.upgrade_levels, none), 0.0875f + base);
  const std::uint32_t den = add_building(s, BuildingKind::Den, 300.0f, 0.0f).id;
  const std::uint32_t nest = add_building(s, BuildingKind::Nest, -300.0f, 0.0f).id;
  // Both homes are built because the plan decides which one the monster accepts.
  d.home = home_accepts(d.plan, BuildingKind::Den) ? den : nest;
  const float suiting = 0.25f + base;
  EXPECT_FLOAT_EQ(mood_target(d, s.village.buildings, s.village.upgrade_levels, none), suiting);
  // Two levels of bedding add 0.1 and a best friend close by 0.08: 0.85 becomes 1.03, capped at 1,
  // with the friend about 141 away, and 0.95 with the friend 200 away.
  s.village.upgrade_levels[upgrade_slot(UpgradeKind::CozyBedding)] = 2;
  BestFriendPositions near{{{d.id, Point{100.0f, 100.0f}}}};
  EXPECT_FLOAT_EQ(mood_target(d, s.village.buildings, s.village.upgrade_levels, near), std::min(suiting + 0.18f, 1.0f));
  BestFriendPositions far{{{d.id, Point{200.0f, 0.0f}}}};
  EXPECT_FLOAT_EQ(mood_target(d, s.village.buildings, s.village.upgrade_levels, far), std::min(suiting + 0.1f, 1.0f));
}

TEST(Needs, MoodEasesTowardItsTarget) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  d.mood = 0.2f;
  // Each second closes 0.05 of the gap, so 0.2 moves to 0.23. Over 100 seconds the uncapped share
  // would be 5 and mood would shoot far past 0.8.
  advance_mood(d, 0.8f, 1.0f);
  EXPECT_FLOAT_EQ(d.mood, 0.2f + 0.6f * 0.05f);
  advance_mood(d, 0.8f, 100.0f);  // the rate stops at 1: lands on the target
  EXPECT_FLOAT_EQ(d.mood, 0.8f);
}

TEST(Needs, PaceByGrowthMoodAndTiredness) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  struct Case {
    float age, mood, energy, pace;
  };
  // Pace is a product: growth runs from 0.55 at age 0 to 1 at 150 and stays there, mood gives 0.85
  // to 1.15, and low energy multiplies by 0.7.
  const Case cases[] = {
      {0.0f, 0.5f, 1.0f, 0.55f},           // newly hatched
      {75.0f, 0.5f, 1.0f, 0.775f},         // half grown
      {150.0f, 0.5f, 1.0f, 1.0f},          // grown, middling mood
      {150.0f, 1.0f, 1.0f, 1.15f},         // cheerful
      {150.0f, 0.5f, 0.1f, 0.7f},          // exhausted
      {9000.0f, 0.0f, 0.15f, 0.85f},       // energy exactly 0.15 is not tired
  };
  for (const Case& c : cases) {
    d.age = c.age;
    d.mood = c.mood;
    d.energy = c.energy;
    EXPECT_NEAR(walk_pace(d, s.tuning), c.pace, 1e-5f) << c.age << " " << c.mood << " " << c.energy;
  }
}

}  // namespace
}  // namespace wendle
