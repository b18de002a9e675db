#include "sim/events/visitors.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>

#include "sim/monster/names.h"
#include "sim/step/tick.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

using test::building;

Durivov villager(std::uint32_t id, DurivovClass cls) {
  Pcg32 rng = pcg32_new(id * 31u + 7u);
  return new_durivov(id, "Vi", random_genome_of_class(rng, cls), 0.0f, 0.0f, 200.0f);
}

// The Hearth and two land monsters; the next visitor is due at once.
GameState village(std::uint64_t seed = 1) {
  GameState s;
  s.live_rng = pcg32_new(seed);
  s.village.buildings.push_back(building(BuildingKind::Hearth, 1, 0.0f, 0.0f));
  s.village.monsters.push_back(villager(1, DurivovClass::Land));
  s.village.monsters.push_back(villager(2, DurivovClass::Land));
  s.next_durivov_id = 3;
  s.visitor_timer = 0.01f;
  s.village.stock[0] = 100.0;
  return s;
}

std::optional<std::string> last_toast(const GameState& s) {
  if (s.ui.toasts.empty()) return std::nullopt;
  return s.ui.toasts.back().text;
}

// On the 1.6 R x 0.9 R ellipse about the Hearth, outside the village.
void expect_on_the_arrival_ellipse(const GameState& s, const Durivov& d) {
  const float r = village_radius(s);
  const float ex = d.x / (1.6f * r);
  const float ey = d.y / (0.9f * r);
  EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-4f);
}

TEST(VisitorPhase, ANewWorldsFirstVisitorComesAt25Seconds) {
  GameState s = village();
  s.visitor_timer = 25.0f;
  int steps = 0;
  while (!s.visitor && steps < 2000) {
    s.clock += 0.5;
    visitor_phase(s, 0.5f);
    ++steps;
  }
  EXPECT_EQ(steps, 50);
  ASSERT_TRUE(s.visitor.has_value());
  const Visitor& v = *s.visitor;
  EXPECT_EQ(v.durivov.id, 0u);
  EXPECT_FALSE(v.from_meadow);
  EXPECT_DOUBLE_EQ(v.leaves_at, s.clock + 75.0);
  EXPECT_FLOAT_EQ(v.durivov.age, s.tuning.grown_age);
  EXPECT_EQ(v.durivov.job, best_job(v.durivov.plan));
  // Outside the village on its arrival ellipse, walking in to 0.72 of the way.
  expect_on_the_arrival_ellipse(s, v.durivov);
  EXPECT_FLOAT_EQ(v.walk_to_x, 0.72f * v.durivov.x);
  EXPECT_FLOAT_EQ(v.walk_to_y, 0.72f * v.durivov.y);
  EXPECT_EQ(last_toast(s), fmt::format("A wild {} is visiting! Tap it to invite it in.", v.durivov.name));
  // The next one is 49 to 91 s away, and that wait stands still while this one is here.
  EXPECT_GE(s.visitor_timer, 49.0f);
  EXPECT_LE(s.visitor_timer, 91.0f);
  const float timer = s.visitor_timer;
  visitor_phase(s, 1.0f);
  EXPECT_EQ(s.visitor_timer, timer);
}

TEST(VisitorPhase, TheStepBringsANewWorldsFirstVisitor) {
  GameState s = new_world(7);
  int steps = 0;
  while (!s.visitor && steps < 2000) {
    game_tick(s, 1.0f / 60.0f);
    ++steps;
  }
  // 25 s of steps, give or take the rounding of the summed step times.
  EXPECT_NEAR(steps, 1500, 1);
}

TEST(VisitorPhase, AMissingClassIsWantedAtItsHome) {
  // A finished Pond and no water monster: Water is the only missing class. Whether this visitor is
  // made for it follows from the second draw, so replay the draws for a few seeds.
  int wanted = 0;
  int plain = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    GameState s = village(seed);
    s.village.buildings.push_back(building(BuildingKind::Pond, 4, 600.0f, 0.0f));
    Pcg32 replay = s.live_rng;
    next_unit(replay);  // the next interval
    const bool water = next_unit(replay) < 0.75f;
    visitor_phase(s, 0.02f);
    ASSERT_TRUE(s.visitor.has_value());
    const Durivov& d = s.visitor->durivov;
    if (water) {
      ++wanted;
      EXPECT_EQ(durivov_class(d.plan), DurivovClass::Water) << seed;
      EXPECT_EQ(last_toast(s), fmt::format("A wild {} heard about your Pond! Tap it to invite it in.", d.name));
    } else {
      ++plain;
      EXPECT_EQ(last_toast(s), fmt::format("A wild {} is visiting! Tap it to invite it in.", d.name));
    }
  }
  EXPECT_GT(wanted, 0);
  EXPECT_GT(plain, 0);
}

// The arrival's draws in their order: the interval, the class (or the resident), the genome and name
// of a wild one, then the angle, and nothing more. The genome, the name and the resident come from
// the replayed stream; what the draws are turned into is checked by its range.
TEST(VisitorPhase, ArrivalDrawsInItsOrder) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    GameState s = village(seed);
    s.village.buildings.push_back(building(BuildingKind::Pond, 4, 600.0f, 0.0f));
    Pcg32 r = s.live_rng;
    next_unit(r);  // the interval
    const bool water = next_unit(r) < 0.75f;
    if (water) next_unit(r);  // the index into a list of one
    // Without water, Land has monsters but no Den stands: no second list, no further draw.
    const Genome genome = water ? random_genome_of_class(r, DurivovClass::Water) : random_genome(r);
    const std::string name = make_name(r);
    next_unit(r);  // the angle
    visitor_phase(s, 0.02f);
    ASSERT_TRUE(s.visitor.has_value());
    const Durivov& d = s.visitor->durivov;
    EXPECT_GE(s.visitor_timer, 0.7f * s.tuning.visitor_interval);
    EXPECT_LE(s.visitor_timer, 1.3f * s.tuning.visitor_interval);
    EXPECT_EQ(d.genome, genome);
    EXPECT_EQ(d.name, name);
    expect_on_the_arrival_ellipse(s, d);
    EXPECT_EQ(s.live_rng.state, r.state);
  }

  // A resident: the pick among them comes before the angle.
  int visits = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    GameState s = village(seed);
    for (std::uint32_t id : {40u, 41u, 42u}) s.meadow_residents.push_back({villager(id, DurivovClass::Winged), 1.0});
    Pcg32 r = s.live_rng;
    next_unit(r);
    if (!(next_unit(r) < 0.35f)) continue;
    const std::uint32_t pick = next_below(r, 3);
    next_unit(r);  // the angle
    visitor_phase(s, 0.02f);
    ASSERT_TRUE(s.visitor.has_value());
    ++visits;
    EXPECT_EQ(s.visitor->durivov.id, 40u + pick);
    expect_on_the_arrival_ellipse(s, s.visitor->durivov);
    EXPECT_EQ(s.live_rng.state, r.state);
  }
  EXPECT_GT(visits, 0);
}

TEST(VisitorPhase, HomesWithRoomForTheirClass) {
  // Land monsters live here and the Den has room: Land joins the second list.
  bool named_den = false;
  for (std::uint64_t seed = 1; seed <= 20 && !named_den; ++seed) {
    GameState t = village(seed);
    t.village.buildings.push_back(building(BuildingKind::Den, 4, 600.0f, 0.0f));
    t.village.monsters[0].home = 4u;
    visitor_phase(t, 0.02f);
    ASSERT_TRUE(t.visitor.has_value());
    const std::string den = fmt::format("A wild {} heard about your Den! Tap it to invite it in.", t.visitor->durivov.name);
    if (last_toast(t) == den) {
      named_den = true;
      EXPECT_EQ(durivov_class(t.visitor->durivov.plan), DurivovClass::Land);
    }
  }
  EXPECT_TRUE(named_den);
  // A full Den (3 residents) puts Land on neither list: every visitor gets the plain toast.
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    GameState t = village(seed);
    t.village.buildings.push_back(building(BuildingKind::Den, 4, 600.0f, 0.0f));
    t.village.monsters.push_back(villager(3, DurivovClass::Land));
    for (Durivov& d : t.village.monsters) d.home = 4u;
    visitor_phase(t, 0.02f);
    ASSERT_TRUE(t.visitor.has_value());
    EXPECT_EQ(last_toast(t), fmt::format("A wild {} is visiting! Tap it to invite it in.", t.visitor->durivov.name));
  }
}

TEST(VisitorPhase, WalksInStrollsTheRimAndLeavesOnTime) {
  GameState s = village();
  visitor_phase(s, 0.02f);
  ASSERT_TRUE(s.visitor.has_value());
  Visitor& v = *s.visitor;
  const float speed = v.durivov.plan.speed * 0.5f;
  const float d0 = std::hypot(v.walk_to_x - v.durivov.x, v.walk_to_y - v.durivov.y);
  s.clock += 0.1;
  visitor_phase(s, 0.1f);
  const float d1 = std::hypot(v.walk_to_x - v.durivov.x, v.walk_to_y - v.durivov.y);
  EXPECT_NEAR(d0 - d1, speed * 0.1f, 1e-2f);
  EXPECT_NEAR(std::hypot(v.durivov.vx, v.durivov.vy), speed, 1e-3f);

  // At its spot it stands; 0.3 x 4 > 1, so it picks a new spot on the rim at once.
  v.durivov.x = v.walk_to_x;
  v.durivov.y = v.walk_to_y;
  const float ux = v.durivov.x / std::hypot(v.durivov.x, v.durivov.y);
  const float uy = v.durivov.y / std::hypot(v.durivov.x, v.durivov.y);
  visitor_phase(s, 4.0f);
  EXPECT_EQ(v.durivov.vx, 0.0f);
  const float rim = village_radius(s) * 1.05f;
  EXPECT_LE(std::abs(v.walk_to_x - ux * rim), 200.0f);
  EXPECT_LE(std::abs(v.walk_to_y - uy * rim), 120.0f);
  EXPECT_TRUE(std::isfinite(v.durivov.rig.facing));

  // It stays until the clock passes its leaving time, card open or not.
  s.ui.visitor_card = 1;
  const std::string name = v.durivov.name;
  s.clock = v.leaves_at;
  visitor_phase(s, 0.01f);
  ASSERT_TRUE(s.visitor.has_value());
  s.clock += 0.01;
  visitor_phase(s, 0.01f);
  EXPECT_FALSE(s.visitor.has_value());
  EXPECT_EQ(s.ui.visitor_card, 0);
  EXPECT_EQ(last_toast(s), name + " wandered back into the wild.");
}

// A resident visits when the first draw after the interval is below 0.35; find such seeds.
std::optional<GameState> resident_visit(std::uint64_t first_seed) {
  for (std::uint64_t seed = first_seed; seed < first_seed + 40; ++seed) {
    GameState s = village(seed);
    Durivov r = villager(40, DurivovClass::Winged);
    r.name = "Pip";
    r.x = 5000.0f;
    r.activity = Sleeping{};
    s.meadow_residents.push_back({r, 12.0});
    Pcg32 replay = s.live_rng;
    next_unit(replay);
    if (!(next_unit(replay) < 0.35f)) continue;
    visitor_phase(s, 0.02f);
    return s;
  }
  return std::nullopt;
}

TEST(VisitorPhase, AResidentComesByAndGoesBack) {
  std::optional<GameState> found = resident_visit(1);
  ASSERT_TRUE(found.has_value());
  GameState& s = *found;
  ASSERT_TRUE(s.visitor.has_value());
  const Visitor& v = *s.visitor;
  EXPECT_TRUE(v.from_meadow);
  EXPECT_EQ(v.durivov.id, 40u);
  EXPECT_NE(v.durivov.x, 5000.0f);
  EXPECT_TRUE(std::holds_alternative<Loafing>(v.durivov.activity));
  EXPECT_EQ(std::get<Loafing>(v.durivov.activity).seconds_left, 0.5f);
  EXPECT_EQ(last_toast(s), "Pip came to visit from the Far Meadow! Tap to say hi.");
  EXPECT_EQ(test::refusal_text(invite_visitor_to_meadow(s)), "Pip already lives in the Far Meadow.");

  s.clock = v.leaves_at + 1.0;
  visitor_phase(s, 0.02f);
  EXPECT_FALSE(s.visitor.has_value());
  EXPECT_EQ(last_toast(s), "Pip headed back to the Far Meadow.");
  ASSERT_EQ(s.meadow_residents.size(), 1u);
  EXPECT_EQ(s.meadow_residents[0].durivov.x, 5000.0f);  // the resident itself never moved
}

TEST(InviteVisitor, AVisitingResidentComesHomeWithItsOwnId) {
  std::optional<GameState> found = resident_visit(1);
  ASSERT_TRUE(found.has_value());
  GameState& s = *found;
  s.visitor->durivov.x = 123.0f;
  s.ui.visitor_card = 1;
  EXPECT_EQ(invite_visitor(s), std::nullopt);
  EXPECT_FALSE(s.visitor.has_value());
  EXPECT_EQ(s.ui.visitor_card, 0);
  EXPECT_TRUE(s.meadow_residents.empty());
  ASSERT_EQ(s.village.monsters.size(), 3u);
  EXPECT_EQ(s.village.monsters.back().id, 40u);
  EXPECT_EQ(s.village.monsters.back().x, 123.0f);  // where the visitor stood
  EXPECT_EQ(s.next_durivov_id, 3u);
  EXPECT_DOUBLE_EQ(s.village.stock[0], 100.0);  // coming home is free
  EXPECT_EQ(last_toast(s), "Pip came home from the Far Meadow!");
}

TEST(InvitePrice, GrowsBeyondThreeAndStopsAtHalfTheStorage) {
  struct Case {
    std::size_t monsters;
    double price;
  };
  // Storage 150 with the Hearth alone: at most 75.
  const Case cases[] = {{0, 30.0}, {3, 30.0}, {4, 33.0}, {10, 58.0}, {13, 75.0}, {40, 75.0}};
  for (const Case& c : cases) {
    GameState s = village();
    s.village.monsters.resize(c.monsters);
    EXPECT_DOUBLE_EQ(invite_price(s), c.price) << c.monsters;
  }
}

TEST(InviteVisitor, RefusalsInOrderChargeNothing) {
  GameState s = village();
  s.visitor_timer = 100.0f;
  EXPECT_EQ(invite_visitor(s), std::optional<std::string>("No visitor right now."));
  EXPECT_EQ(test::refusal_text(invite_visitor_to_meadow(s)), "No visitor right now.");

  s.visitor_timer = 0.01f;
  visitor_phase(s, 0.02f);
  ASSERT_TRUE(s.visitor.has_value());
  // No room and no Food: the housing refusal comes first.
  s.village.monsters.push_back(villager(3, DurivovClass::Land));
  s.village.stock[0] = 10.0;
  EXPECT_EQ(invite_visitor(s), std::optional<std::string>("Not enough housing. Build a Den or Nest."));
  s.village.monsters.pop_back();
  EXPECT_EQ(invite_visitor(s), std::optional<std::string>("Inviting needs 30 food."));
  EXPECT_EQ(test::refusal_text(invite_visitor_to_meadow(s)), "Inviting needs 30 food.");
  EXPECT_DOUBLE_EQ(s.village.stock[0], 10.0);
  EXPECT_TRUE(s.visitor.has_value());
  EXPECT_EQ(s.stats[1], 0u);
}

TEST(InviteVisitor, TheVisitorJoinsWithTheNextId) {
  GameState s = village();
  visitor_phase(s, 0.02f);
  ASSERT_TRUE(s.visitor.has_value());
  s.ui.visitor_card = 1;
  const std::string name = s.visitor->durivov.name;
  EXPECT_EQ(invite_visitor(s), std::nullopt);
  EXPECT_FALSE(s.visitor.has_value());
  EXPECT_EQ(s.ui.visitor_card, 0);
  ASSERT_EQ(s.village.monsters.size(), 3u);
  const Durivov& d = s.village.monsters.back();
  EXPECT_EQ(d.id, 3u);
  EXPECT_EQ(d.name, name);
  EXPECT_EQ(s.next_durivov_id, 4u);
  EXPECT_EQ(std::get<Loafing>(d.activity).seconds_left, 0.5f);
  EXPECT_EQ(s.ui.selected_durivov, std::optional<std::uint32_t>(3u));
  EXPECT_DOUBLE_EQ(s.village.stock[0], 70.0);
  EXPECT_EQ(s.stats[1], 1u);
  EXPECT_EQ(last_toast(s), name + " joined the wendle!");
  EXPECT_TRUE(s.sound_cues.empty());
}

TEST(InviteVisitor, ToTheMeadowNeedsNoHousing) {
  GameState s = village();
  s.village.monsters.push_back(villager(3, DurivovClass::Land));  // the Hearth is full
  s.next_durivov_id = 4;
  visitor_phase(s, 0.02f);
  ASSERT_TRUE(s.visitor.has_value());
  s.clock = 321.0;
  const std::string name = s.visitor->durivov.name;
  EXPECT_EQ(test::refusal_text(invite_visitor_to_meadow(s)), std::nullopt);
  EXPECT_FALSE(s.visitor.has_value());
  ASSERT_EQ(s.meadow_residents.size(), 1u);
  const FarMeadowResident& r = s.meadow_residents[0];
  EXPECT_EQ(r.durivov.id, 4u);
  EXPECT_EQ(r.durivov.vx, 0.0f);
  EXPECT_DOUBLE_EQ(r.settled_at, 321.0);
  EXPECT_EQ(s.village.monsters.size(), 3u);
  EXPECT_DOUBLE_EQ(s.village.stock[0], 70.0);
  EXPECT_EQ(s.stats[1], 1u);
  EXPECT_EQ(last_toast(s), name + " joined the family and settled in at the Far Meadow.");
}

}  // namespace
}  // namespace wendle
