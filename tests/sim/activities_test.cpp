// The activities end to end through the monster loop: work that reaches the stock, meals, sleep, play,
// fishing, wishes, building, planting, and what happens when a target goes missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "base/hash.h"
#include "loop_fixture.h"
#include "sim/monster/decide.h"
#include "sim/village/grove.h"

namespace wendle {
namespace {

using testing::add_building;
using testing::add_monster;
using testing::add_node;
using testing::loop_step;
using testing::Step;
using testing::tiny_village;

// One step of game time at 60 steps a second. The factor of 60 in run_until has to match it, or
// its time limits stop meaning seconds.
constexpr float dt = 1.0f / 60.0f;

// Steps the loop until the test holds, at most `seconds` of game time; returns the steps taken.
template <class Until>
int run_until(GameState& s, float seconds, Until&& until) {
  const int limit = static_cast<int>(seconds * 60.0f);
  // Counting from 1 keeps every success positive, so callers can assert a result above 0 and have
  // the -1 of a timeout fail. The test runs only after a step, so even a condition that already
  // holds costs one.
  for (int i = 1; i <= limit; ++i) {
    loop_step(s);
    if (until()) return i;
  }
  return -1;
}

// The monster loop alone, so a test can look at what it queued before the later phases take it.
StepQueues loop_only(GameState& s) {
  // With only the monster loop run here, the clock has to be moved by hand, and before Step is
  // built from the state.
  s.clock += static_cast<double>(dt);
  Step step(s);
  monster_loop(s, step.maps, step.ctx, dt);
  // Returned by value, because the queues belong to the local step and end with it.
  return step.maps.queues;
}

// Puts the monster on the spot work_spot picks for it at this building, so a walk set afterwards
// arrives in the very next step.
void place_at_spot(Durivov& d, const Building& b) {
  const Point p = work_spot(d, b.x, b.y, footprint_radius(b), b.kind);
  d.x = p.x;
  d.y = p.y;
}

TEST(Activities, AForagerGathersCarriesAndDeliversIntoTheStock) {
  GameState s = tiny_village();
  WorldNode& bush = add_node(s, WorldNodeKind::Bush, 0.0f, 420.0f);
  Durivov& d = add_monster(s, 0.0f, 300.0f);
  const double food = s.village.stock[0];
  ASSERT_GT(run_until(s, 120.0f, [&] { return d.carry != carry_nothing; }), 0);
  // One gathering costs the bush a single unit, however large the load that comes of it.
  EXPECT_EQ(bush.amount, bush.max_amount - 1.0f);
  EXPECT_TRUE(std::holds_alternative<HaulingGoods>(d.activity));
  const float load = d.carry_amount;
  // Aptitude is floored at 0.3 and capped at 2, so a load runs from (0.6 + 0.12) * 5 = 3.6 up to
  // (0.6 + 0.8) * 5 = 7, with 5 at an aptitude of 1.
  const float a = std::max(job_aptitude(Job::Forage, d.plan), 0.3f);
  EXPECT_FLOAT_EQ(load, (0.6f + 0.4f * std::min(a, 2.0f)) * 5.0f);
  ASSERT_GT(run_until(s, 120.0f, [&] { return d.delivered > 0.0f; }), 0);
  EXPECT_EQ(d.delivered, load);
  EXPECT_DOUBLE_EQ(s.village.stock[0], food + static_cast<double>(load));
}

// The last unit taken starts the node's regrowth; planted trees come back in half a wild tree's time.
TEST(Activities, TheLastUnitGatheredStartsTheRegrowthOfItsKind) {
  struct Case {
    const char* what;
    WorldNodeKind kind;
    bool planted;
    // Seconds expected on the regrowth timer once the node is empty.
    float regrow;
    Resource good;
  };
  const Case cases[] = {
      {"berry bush", WorldNodeKind::Bush, false, 2700.0f, Resource::Food},
      {"tree", WorldNodeKind::Tree, false, 4200.0f, Resource::Wood},
      {"planted tree", WorldNodeKind::Tree, true, 2100.0f, Resource::Wood},
      {"rock", WorldNodeKind::Rock, false, 3000.0f, Resource::Stone},
  };
  for (const Case& c : cases) {
    GameState s = tiny_village();
    if (c.planted) {
      push_sapling_node(s, planted_id_base, TreeSpecies::WhiteOak, 0.0f, 400.0f);
      WorldNode& tree = s.map.nodes.back();
      // Planter, planted mark and full growth are set by hand, so the node counts as a grown
      // planted tree without waiting for it.
      tree.planter = "Mip";
      tree.planted = 1;
      tree.growth = 1.0f;
    } else {
      add_node(s, c.kind, 0.0f, 400.0f);
    }
    WorldNode& node = s.map.nodes.back();
    // With a single unit left, one gathering empties the node and has to start its timer.
    node.amount = 1.0f;
    Durivov& d = add_monster(s, 0.0f, 380.0f);
    // The work timer starts at the full gather time, so the one step below completes it.
    d.activity = Gathering{node.id, s.tuning.gather_time};
    loop_step(s);
    EXPECT_EQ(node.amount, 0.0f) << c.what;
    // An exact match: the step that starts the timer takes nothing off it yet.
    EXPECT_EQ(node.regrow_timer, c.regrow) << c.what;
    EXPECT_EQ(d.carry, c.good) << c.what;
  }
}

// A stroll's end point never lies on the Hearth: it is pushed out to 240 x the Hearth's size.
TEST(Activities, WanderingPointsArePushedOffTheHearth) {
  struct Case {
    Point to;
    Point stored;  // per unit of the push-out distance, from the Hearth
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, {1.0f, 0.0f}},    // the very centre: straight to the right
      {{-10.0f, 0.0f}, {-1.0f, 0.0f}},
      {{0.0f, 100.0f}, {0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    GameState s = tiny_village();
    Building& hearth = s.village.buildings[0];
    // A size other than 1 shows that the distance scales: 240 * 1.5 = 360, so a target 10 to the
    // left of the centre is stored 360 to the left.
    hearth.size = 1.5f;
    // 900 away is well outside the 360 ring, so the stroll cannot end within the one step.
    Durivov& d = add_monster(s, hearth.x + 900.0f, hearth.y);
    d.activity = Wandering{hearth.x + c.to.x, hearth.y + c.to.y};
    loop_step(s);
    const float least = 240.0f * hearth.size;
    const auto* w = std::get_if<Wandering>(&d.activity);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->x, hearth.x + c.stored.x * least, 1e-3f);
    EXPECT_NEAR(w->y, hearth.y + c.stored.y * least, 1e-3f);
  }
  // A point already clear of the Hearth stays where it is.
  GameState s = tiny_village();
  // This Hearth keeps the fixture's size. At the 1.5 used above, a point 300 away would have been
  // pushed out to 360.
  const Building& hearth = s.village.buildings[0];
  Durivov& d = add_monster(s, hearth.x + 900.0f, hearth.y);
  d.activity = Wandering{hearth.x + 300.0f, hearth.y};
  loop_step(s);
  EXPECT_EQ(std::get<Wandering>(d.activity).x, hearth.x + 300.0f);
}

TEST(Activities, AFullStoreTakesNothingYetTheDelivererIsCreditedTheLoad) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  place_at_spot(d, s.village.buildings[0]);
  d.activity = HaulingGoods{1};
  d.carry = Resource::Stone;
  d.carry_amount = 5.0f;
  // Capacity is worked out from the village while a Step is built, so a temporary one is made just
  // to read it. The stock is then set exactly to that limit.
  const double cap = Step(s).maps.storage_capacity;
  s.village.stock[2] = cap;
  loop_step(s);
  EXPECT_EQ(s.village.stock[2], cap);
  // The credit follows the load carried, not the amount stored: the stock gains 0, yet delivered
  // rises by the full 5 and the hands are emptied.
  EXPECT_EQ(d.delivered, 5.0f);
  EXPECT_EQ(d.carry, carry_nothing);
}

TEST(Activities, MealsEatWhatFoodThereIsAndNothingWithoutIt) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  place_at_spot(d, s.village.buildings[0]);
  d.hunger = 0.7f;
  d.activity = GoingToEat{1};
  s.village.stock[0] = 0.0;
  loop_step(s);
  EXPECT_FALSE(std::holds_alternative<Eating>(d.activity));
  // The foodless step has ended the walk, so it is set again for the second try.
  d.activity = GoingToEat{1};
  s.village.stock[0] = 2.0;  // half of the 4 units a hunger of 0.7 wants
  loop_step(s);
  EXPECT_TRUE(std::holds_alternative<Eating>(d.activity));
  EXPECT_EQ(s.village.stock[0], 0.0);
  // Hunger falls by the share of the meal that was there: 2 of 4 units takes 0.7 down to 0.35. The
  // tolerance covers the drift over the two steps.
  EXPECT_NEAR(d.hunger, 0.35f, 0.001f);
}

TEST(Activities, SleepRestoresEnergyAndWakesWithOneStretchAndOneCue) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  d.activity = Sleeping{};
  d.energy = 0.59f;
  d.hunger = 0.4f;
  d.home.reset();  // homeless: 60 % of the rate
  loop_step(s);
  // Homeless sleep gives 0.6 / 40 = 0.015 energy a second. The ten seconds allowed below add at
  // most 0.15, so waking has to come by about 0.74.
  EXPECT_FLOAT_EQ(d.energy, 0.59f + dt / 40.0f * 0.6f);
  // Compared exactly, since hunger stands still during sleep.
  EXPECT_EQ(d.hunger, 0.4f);
  ASSERT_GT(run_until(s, 10.0f, [&] { return std::holds_alternative<Stretching>(d.activity); }), 0);
  // The stretch length is no random draw: it follows from the monster's id and the raw bits of its
  // first gene, so the test can work out the same number.
  const std::uint32_t gene = std::bit_cast<std::uint32_t>(d.genome.genes[0]);
  const float length = 2.0f + 4.0f * hash_unit(hash_lowbias((d.id * 0x9e3779b1u) ^ gene));
  EXPECT_EQ(d.rig.stretch_length, length);
  EXPECT_FLOAT_EQ(std::get<Stretching>(d.activity).seconds_left, length);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 9);
  EXPECT_EQ(s.sound_cues[0].positional, 1u);
  loop_step(s);
  // A further step of stretching adds no second cue; the first one is still in the list.
  EXPECT_EQ(s.sound_cues.size(), 1u);
}

TEST(Activities, ALoneSeesawPlayerGivesUpAfter25SecondsWithItsRigStill) {
  GameState s = tiny_village();
  const Building seesaw = add_building(s, BuildingKind::Seesaw, 500.0f, 0.0f);
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  // The timer starts at 35 seconds and a lone player leaves with 10 left, the length of a real
  // game: 35 - 10 = 25 seconds, or 1500 steps.
  d.activity = Playing{seesaw.id, 0, 35.0f};
  const Rig rig = d.rig;
  const int steps = run_until(s, 30.0f, [&] {
    // Checked after each step, the last one included, so any movement of the rig during the wait
    // shows up.
    EXPECT_EQ(d.rig, rig);
    return !std::holds_alternative<Playing>(d.activity);
  });
  EXPECT_NEAR(steps, 1500, 1);
  EXPECT_EQ(d.x, seesaw.x - 140.0f);
}

TEST(Activities, APartnerStartsTheTenSecondGameForBoth) {
  GameState s = tiny_village();
  const Building seesaw = add_building(s, BuildingKind::Seesaw, 500.0f, 0.0f);
  Durivov& a = add_monster(s, 0.0f, 0.0f);
  Durivov& b = add_monster(s, 0.0f, 0.0f);
  a.activity = Playing{seesaw.id, 0, 35.0f};
  b.activity = Playing{seesaw.id, 1, 35.0f};
  a.mood = 0.3f;
  loop_step(s);
  // The partner's arrival cuts both timers from 35 to 10, and each has already lost this step's
  // dt, whichever of the two is updated first.
  EXPECT_FLOAT_EQ(std::get<Playing>(a.activity).seconds_left, 10.0f - dt);
  EXPECT_FLOAT_EQ(std::get<Playing>(b.activity).seconds_left, 10.0f - dt);
  // The two hops always share one total, so as one end rises the other sinks by as much.
  EXPECT_NEAR(a.hop + b.hop, 92.0f, 0.01f);
  // Read after the first step, so the gain checked below comes from the rest of the game and its
  // end.
  const float mood = a.mood;
  run_until(s, 11.0f, [&] { return !std::holds_alternative<Playing>(a.activity); });
  EXPECT_GT(a.mood, mood + 0.15f);
}

TEST(Activities, PotteryEndsWithAPotAndFishingCatchesOnce) {
  GameState s = tiny_village();
  const Building wheel = add_building(s, BuildingKind::PotteryWheel, 500.0f, 0.0f);
  Building& pond = add_building(s, BuildingKind::Pond, -600.0f, 0.0f);
  pond.has_dock = true;
  const std::uint32_t pond_id = pond.id;
  Durivov& potter = add_monster(s, 0.0f, 0.0f);
  Durivov& fisher = add_monster(s, 0.0f, 0.0f);
  // Half a step left on the timer makes the game end, and the pot get queued, in the first step.
  potter.activity = Playing{wheel.id, 0, 0.5f * dt};
  fisher.activity = Fishing{pond_id, 0, 6, 0.0f, 1.0f};
  std::vector<FishCatch> catches;
  StepQueues first = loop_only(s);
  EXPECT_EQ(first.pots_made, std::vector<std::uint32_t>{wheel.id});
  // At most 240 steps, or four seconds, and the loop goes on after a catch so that a second one
  // would be counted.
  for (int i = 0; i < 60 * 4 && std::holds_alternative<Fishing>(fisher.activity); ++i) {
    StepQueues q = loop_only(s);
    catches.insert(catches.end(), q.catches.begin(), q.catches.end());
    if (!q.catches.empty()) {
      // The catch comes at 2.4 seconds while the monster is still fishing; std::get would throw if
      // the activity had already changed.
      EXPECT_NEAR(std::get<Fishing>(fisher.activity).seconds, 2.4f, dt);
      EXPECT_GT(fisher.rig.bounce, 0.5f);
    }
  }
  ASSERT_EQ(catches.size(), 1u);
  EXPECT_EQ(catches[0].fish, 6);
  EXPECT_EQ(catches[0].x, fisher.x);
  EXPECT_FALSE(std::holds_alternative<Fishing>(fisher.activity));
}

TEST(Activities, AWishWithABuckeyeTossesFiveEssenceOnce) {
  GameState s = tiny_village();
  const Building well = add_building(s, BuildingKind::WishingWell, 400.0f, 0.0f);
  Durivov& d = add_monster(s, 300.0f, 0.0f);
  d.activity = MakingWish{well.id, 0.0f};
  d.has_buckeye = true;
  const double essence = s.village.stock[3];
  run_until(s, 3.0f, [&] { return !std::holds_alternative<MakingWish>(d.activity); });
  // An exact total, so a toss repeated in a later step of the same wish would fail here.
  EXPECT_EQ(s.village.stock[3], essence + 5.0);
  ASSERT_EQ(s.floating_texts.size(), 1u);
  EXPECT_EQ(s.floating_texts[0].y, well.y - 120.0f);
  EXPECT_EQ(s.floating_texts[0].amount, 5.0);
  EXPECT_FALSE(d.has_buckeye);
}

TEST(Activities, ABuckeyePickedOnTheWayMakesTheWishWorthFive) {
  GameState s = tiny_village();
  const Building well = add_building(s, BuildingKind::WishingWell, 400.0f, 0.0f);
  push_sapling_node(s, planted_id_base, TreeSpecies::OhioBuckeye, 0.0f, 300.0f);
  Durivov& d = add_monster(s, 0.0f, 200.0f, Job::Loaf);
  // The activity carries the well's id as well as the tree's, which is how the pick can turn
  // straight into the walk to that well.
  d.activity = PickingBuckeye{planted_id_base, well.id};
  ASSERT_GT(run_until(s, 20.0f, [&] { return std::holds_alternative<GoingToWish>(d.activity); }), 0);
  EXPECT_TRUE(d.has_buckeye);
  const double essence = s.village.stock[3];
  // Waits until both the walk and the wish are over; watching the walk alone would stop before the
  // essence is paid.
  ASSERT_GT(run_until(s, 30.0f, [&] { return !std::holds_alternative<GoingToWish>(d.activity) &&
                                             !std::holds_alternative<MakingWish>(d.activity); }), 0);
  EXPECT_EQ(s.village.stock[3], essence + 5.0);
}

TEST(Activities, BuildersFinishWithAToastAndPlantersPlantOnce) {
  GameState s = tiny_village();
  // Almost complete, so one step of work finishes it; progress then has to stop at exactly 1.
  const Building den = add_building(s, BuildingKind::Den, 400.0f, 0.0f, 0.9999f);
  Durivov& builder = add_monster(s, 300.0f, 0.0f, Job::Build);
  builder.activity = Constructing{den.id};
  WorldNode& spot = add_node(s, WorldNodeKind::Tree, -400.0f, 0.0f);
  spot.planter = std::string{};
  spot.species = static_cast<std::uint8_t>(TreeSpecies::Hemlock);
  Durivov& planter = add_monster(s, -460.0f, 4.0f, Job::Farm);
  planter.activity = PlantingTree{spot.id, 3.99f};
  Durivov& late = add_monster(s, -340.0f, 4.0f, Job::Farm);
  // Both farmers complete their planting in the same step. The first one processed takes the spot,
  // and the other has to find it already planted.
  late.activity = PlantingTree{spot.id, 3.99f};
  loop_step(s);
  EXPECT_EQ(s.village.buildings[1].progress, 1.0f);
  // An ASSERT, because the lines below index into the list and must not run on a shorter one.
  ASSERT_GE(s.ui.toasts.size(), 2u);
  EXPECT_EQ(s.ui.toasts[0].text, "Den finished!");
  EXPECT_EQ(s.ui.toasts[1].text, "Mip planted a Hemlock!");
  EXPECT_EQ(s.ui.toasts.size(), 2u) << "the second farmer plants nothing";
  EXPECT_EQ(spot.planted, 1);
  EXPECT_EQ(spot.planter, "Mip");
  EXPECT_EQ(spot.planted_day, 1u);
}

TEST(Activities, HuntersCatchTheirPreyAndLetTheRemovedGo) {
  GameState s = tiny_village();
  s.map.critters.push_back(Critter{std::nullopt, 70, 0.0f, 400.0f});
  s.map.critters.back().scale = 1.0f;
  Durivov& d = add_monster(s, 0.0f, 300.0f, Job::Hunt);
  d.activity = Hunting{70, 1e30f};
  ASSERT_GT(run_until(s, 30.0f, [&] { return d.carry == Resource::Food; }), 0);
  EXPECT_TRUE(s.map.critters.empty());
  // The catch removes the critter at once and leaves a single 1500 second timer in its place.
  EXPECT_EQ(s.map.prey_due, std::vector<float>{1500.0f});
  // Hunting skill counts up to 2.5: a skill of 1 brings 9 units, and the cap brings (0.7 + 0.75) *
  // 9 = 13.05.
  EXPECT_FLOAT_EQ(d.carry_amount, (0.7f + 0.3f * std::min(d.plan.hunt, 2.5f)) * 9.0f);
  // A second hunter after a critter that is gone decides again at once.
  Durivov& other = add_monster(s, 0.0f, 300.0f, Job::Hunt);
  other.activity = Hunting{70, 1e30f};
  loop_step(s);
  EXPECT_FALSE(std::holds_alternative<Hunting>(other.activity));
}

TEST(Activities, MissingTargetsEndWalksWithoutGettingStuck) {
  GameState s = tiny_village();
  Durivov& builder = add_monster(s, 0.0f, 300.0f, Job::Build);
  Durivov& sleeper = add_monster(s, 0.0f, 300.0f);
  Durivov& parent = add_monster(s, 0.0f, 300.0f);
  // No building has the id 999. The builder and the parent drop their walks, while the sleeper
  // goes to sleep without a bed.
  builder.activity = GoingToBuild{999};
  sleeper.activity = GoingToBed{999};
  parent.activity = GoingToHatchery{2, 999};
  // Set beforehand so the test can see the flag cleared along with the abandoned walk.
  parent.at_hatchery = true;
  loop_step(s);
  EXPECT_FALSE(std::holds_alternative<GoingToBuild>(builder.activity));
  EXPECT_TRUE(std::holds_alternative<Sleeping>(sleeper.activity));
  EXPECT_FALSE(std::holds_alternative<GoingToHatchery>(parent.activity));
  EXPECT_FALSE(parent.at_hatchery);
}

TEST(Activities, SplashingOnAPadLeavesTheMonsterWetAndGrantsItsWish) {
  GameState s = tiny_village();
  Building& pond = add_building(s, BuildingKind::Pond, 600.0f, 0.0f);
  pond.has_splash_pad = true;
  const std::uint32_t pond_id = pond.id;
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  d.wish = WishKind::Splash;
  d.activity = Splashing{pond_id, 0.5f * dt};
  d.mood = 0.5f;
  // The granted wish is only visible in the queue, so the later phases must not run before it is
  // checked.
  const StepQueues q = loop_only(s);
  EXPECT_EQ(q.splash_wishes, std::vector<std::uint32_t>{d.id});
  // The full 25, as drying takes nothing off in the step that wets the monster.
  EXPECT_EQ(d.wet, 25.0f);
  EXPECT_NEAR(d.mood, 0.65f, 0.01f);
}

TEST(Activities, AwayMonstersOnlyGrowOlder) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  d.activity = Exploring{};
  // A leftover speed, to show that the step clears it for a monster that is away.
  d.vx = 30.0f;
  const Durivov before = d;
  loop_step(s);
  EXPECT_FLOAT_EQ(d.age, before.age + dt);
  EXPECT_EQ(d.hunger, before.hunger);
  EXPECT_EQ(d.energy, before.energy);
  EXPECT_EQ(d.mood, before.mood);
  EXPECT_EQ(d.rig, before.rig);
  EXPECT_EQ(d.vx, 0.0f);
}

}  // namespace
}  // namespace wendle
