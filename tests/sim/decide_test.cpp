// The choice of the next activity: needs first, then carried goods, free time, the job and a stroll;
// claims that spread the monsters; and the small target finders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "loop_fixture.h"
#include "sim/monster/decide.h"
#include "sim/village/grove.h"
#include "sim/village/lookup.h"

namespace wendle {
namespace {

using testing::add_building;
using testing::add_monster;
using testing::add_node;
using testing::rng_whose_draws;
using testing::Step;
using testing::tiny_village;

// Returns the activity held by d as a T. A wrong type is reported as a failed expectation, yet the
// test runs on, so the static default value stands in for the missing one and callers can read a
// field without a null check. The reference points into d.activity, so read it before the next
// decision replaces that activity.
template <class T>
const T& as(const Durivov& d) {
  const T* a = std::get_if<T>(&d.activity);
  EXPECT_NE(a, nullptr) << "activity " << activity_label(d.activity);
  static const T none{};
  return a != nullptr ? *a : none;
}

// Accepts whatever is drawn, for a place in rng_whose_draws where the test does not care about the
// number.
bool any(float) { return true; }

TEST(Decide, HungerGoesToTheHearthOnlyWithFoodAndAHearth) {
  GameState s = tiny_village();
  add_node(s, WorldNodeKind::Bush, 400.0f, 0.0f);
  Durivov& d = add_monster(s, 0.0f, 300.0f);
  d.hunger = 0.7f;
  {
    Step step(s);
    decide_activity(d, step.ctx, false);
    EXPECT_EQ(as<GoingToEat>(d).building, 1u);
  }
  s.village.stock[0] = 0.9;  // less than a meal's unit
  {
    Step step(s);
    decide_activity(d, step.ctx, false);
    EXPECT_TRUE(std::holds_alternative<HeadingOut>(d.activity));
  }
  s.village.stock[0] = 40.0;
  s.village.buildings[0].kind = BuildingKind::Storehouse;  // storage, but no Hearth
  {
    Step step(s);
    decide_activity(d, step.ctx, false);
    EXPECT_TRUE(std::holds_alternative<HeadingOut>(d.activity));
  }
}

// One monster and one village serve all cases, so each pass sets home, first building and Campfire
// progress anew before it decides. Leisure is true here, and tiredness still comes before any
// free-time activity.
TEST(Decide, TiredMonstersGoHomeElseToAHearthOrCampfireElseSleepOnTheSpot) {
  GameState s = tiny_village();
  const std::uint32_t den = add_building(s, BuildingKind::Den, 500.0f, 0.0f).id;
  const std::uint32_t fire = add_building(s, BuildingKind::Campfire, 100.0f, 300.0f).id;
  Durivov& d = add_monster(s, 100.0f, 250.0f);
  d.energy = 0.1f;
  struct Case {
    const char* what;
    bool homed;
    bool hearth;
    float fire_progress;
    std::uint32_t bed;  // 0: sleeps where it stands
  };
  // From (100, 250) the Campfire is 50 away and the Den about 472, yet a resident goes to the Den.
  // Without a home the Den is no bed at all: in the last case it stands there and the monster
  // still sleeps on the spot.
  const Case cases[] = {
      {"home", true, true, 1.0f, den},
      {"nearest of Hearth and Campfire", false, true, 1.0f, fire},
      {"an unfinished Campfire is no bed", false, true, 0.5f, 1},
      {"nothing", false, false, 0.5f, 0},
  };
  for (const Case& c : cases) {
    d.home = c.homed ? std::optional<std::uint32_t>(den) : std::nullopt;
    s.village.buildings[0].kind = c.hearth ? BuildingKind::Hearth : BuildingKind::Storehouse;
    find_building(s.village.buildings, fire)->progress = c.fire_progress;
    Step step(s);
    decide_activity(d, step.ctx, true);
    if (c.bed == 0) {
      EXPECT_TRUE(std::holds_alternative<Sleeping>(d.activity)) << c.what;
    } else {
      EXPECT_EQ(as<GoingToBed>(d).building, c.bed) << c.what;
    }
  }
}

TEST(Decide, AtNightBedBelow92PercentUnlessStayingUpForAFestival) {
  GameState s = tiny_village();
  s.clock = 180.0;  // time of day 0.9
  add_node(s, WorldNodeKind::Bush, 400.0f, 0.0f);
  Durivov& d = add_monster(s, 0.0f, 300.0f);
  // 0.9 lies just under the 0.92 limit and 0.95 at the end just over it, so the bush wins there
  // although it is still night.
  d.energy = 0.9f;
  {
    Step step(s);
    ASSERT_TRUE(step.ctx.night);
    decide_activity(d, step.ctx, false);
    EXPECT_TRUE(std::holds_alternative<GoingToBed>(d.activity));
  }
  {
    Step step(s);
    // The entry goes in after Step has built its maps and before the decision reads them. It
    // belongs to this Step alone, so the last check, with a new Step, depends on energy only.
    step.maps.stay_up.push_back(d.id);
    decide_activity(d, step.ctx, false);
    EXPECT_TRUE(std::holds_alternative<HeadingOut>(d.activity));
  }
  d.energy = 0.95f;
  Step step(s);
  decide_activity(d, step.ctx, false);
  EXPECT_TRUE(std::holds_alternative<HeadingOut>(d.activity));
}

TEST(Decide, CarriedGoodsGoToTheNearestFinishedStore) {
  GameState s = tiny_village();
  // The unfinished Storehouse is 100 from the monster and the finished one 200, so going by
  // distance alone would pick the wrong one.
  add_building(s, BuildingKind::Storehouse, 900.0f, 0.0f, 0.5f);  // not finished
  const std::uint32_t store = add_building(s, BuildingKind::Storehouse, 600.0f, 0.0f).id;
  Durivov& d = add_monster(s, 800.0f, 0.0f);
  d.carry = Resource::Wood;
  d.carry_amount = 5.0f;
  Step step(s);
  decide_activity(d, step.ctx, false);
  EXPECT_EQ(as<HaulingGoods>(d).building, store);
}

TEST(Decide, ClaimsSpreadGatherersOverTheNodes) {
  GameState s = tiny_village();
  const std::uint32_t near = add_node(s, WorldNodeKind::Bush, 0.0f, 400.0f).id;
  const std::uint32_t far = add_node(s, WorldNodeKind::Bush, 0.0f, 700.0f).id;
  add_node(s, WorldNodeKind::Rock, 0.0f, 380.0f);  // not a forager's
  Durivov& a = add_monster(s, 0.0f, 300.0f);
  Durivov& b = add_monster(s, 10.0f, 300.0f);
  // Both decisions share this Step: a's choice is entered in step.ctx.claims, and b weighs the
  // nodes with that claim in place. The order of the two calls therefore decides who gets the near
  // bush.
  Step step(s);
  decide_activity(a, step.ctx, false);
  decide_activity(b, step.ctx, false);
  EXPECT_EQ(as<HeadingOut>(a).node, near);
  // 100 + 450 for the claim is worse than 400 + the extra distance from the Hearth (0.3 x 300).
  EXPECT_EQ(as<HeadingOut>(b).node, far);
  EXPECT_EQ(reserved_count(step.ctx.claims, near), 1u);
  EXPECT_EQ(reserved_count(step.ctx.claims, far), 1u);
}

TEST(Decide, EachJobFindsItsOwnTarget) {
  GameState s = tiny_village();
  const std::uint32_t site = add_building(s, BuildingKind::Den, 300.0f, 0.0f, 0.2f).id;
  const std::uint32_t farm = add_building(s, BuildingKind::Farm, -300.0f, 0.0f).id;
  const std::uint32_t feeder = add_building(s, BuildingKind::BirdFeeder, 0.0f, 600.0f).id;
  // From the hunter at (0, 300) the critters are 350, about 290 and about 539 away. The farthest
  // is the only one it may hunt, because the first stands 50 from the feeder and the second has a
  // perch.
  s.map.critters.push_back(Critter{std::nullopt, 50, 0.0f, 650.0f});              // by the feeder
  s.map.critters.push_back(Critter{PerchPoint{0.0f, 0.0f}, 51, 10.0f, 10.0f});   // a cardinal
  s.map.critters.push_back(Critter{std::nullopt, 52, 500.0f, 500.0f});
  (void)feeder;
  Durivov& hunter = add_monster(s, 0.0f, 300.0f, Job::Hunt);
  Durivov& builder = add_monster(s, 0.0f, 300.0f, Job::Build);
  Durivov& farmer = add_monster(s, 0.0f, 300.0f, Job::Farm);
  Step step(s);
  decide_activity(hunter, step.ctx, false);
  decide_activity(builder, step.ctx, false);
  decide_activity(farmer, step.ctx, false);
  EXPECT_EQ(as<Hunting>(hunter).critter, 52u);
  EXPECT_EQ(reserved_count(step.ctx.claims, 52), 1u);
  EXPECT_EQ(as<GoingToBuild>(builder).building, site);
  EXPECT_EQ(as<GoingToFields>(farmer).building, farm);
  EXPECT_EQ(reserved_count(step.ctx.claims, farm), 1u);
}

TEST(Decide, AFullStoreSendsTheForagerToHelpWhereHandsAreNeeded) {
  GameState s = tiny_village();
  add_node(s, WorldNodeKind::Bush, 0.0f, 400.0f);
  add_node(s, WorldNodeKind::Tree, 300.0f, 400.0f);
  add_node(s, WorldNodeKind::Rock, -300.0f, 400.0f);
  Durivov& d = add_monster(s, 0.0f, 300.0f);
  // The capacity is copied out of a temporary Step, so the stock can be set as a share of it:
  // 0.996 of the capacity already counts as full.
  const double cap = Step(s).maps.storage_capacity;
  s.village.stock = {cap * 0.996, 0.0, 0.0, 0.0};
  // Repeats the choice the decision makes between the two aptitudes, so the test does not depend
  // on the plan add_monster gives; on a tie this line takes Lumber. The expected node is then a
  // Rock for Mine or a Tree for Lumber, never the Bush.
  const Job helper = job_aptitude(Job::Mine, d.plan) > job_aptitude(Job::Lumber, d.plan) ? Job::Mine : Job::Lumber;
  {
    Step step(s);
    decide_activity(d, step.ctx, false);
    EXPECT_EQ(d.help_job, helper);
    const WorldNode* n = find_node(s.map.nodes, as<HeadingOut>(d).node);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->kind, helper == Job::Mine ? WorldNodeKind::Rock : WorldNodeKind::Tree);
  }
  // Without helping out a full job only roams.
  s.settings.help_out = 0;
  Step step(s);
  decide_activity(d, step.ctx, false);
  // help_job still held the helper's job from the block above, so None shows that the decision
  // clears it.
  EXPECT_EQ(d.help_job, Job::None);
  EXPECT_TRUE(std::holds_alternative<Wandering>(d.activity) || std::holds_alternative<Loafing>(d.activity));
}

TEST(Decide, YoungMonstersWanderNearTheHearthAndNeverWork) {
  GameState s = tiny_village();
  // Moving the Hearth off the origin shows that the stroll is centred on it: x runs from 100 - 220
  // to 100 + 220 and y from -50 - 140 to -50 + 140, lower end included, upper end not.
  s.village.buildings[0].x = 100.0f;
  s.village.buildings[0].y = -50.0f;
  add_node(s, WorldNodeKind::Bush, 0.0f, 400.0f);
  Durivov& d = add_monster(s, 0.0f, 300.0f, Job::Forage, 20.0f);
  // Fifty decisions from one running generator try many spots within those bounds, and none may
  // leave a claim behind, though a bush is there to be gathered.
  for (int i = 0; i < 50; ++i) {
    Step step(s);
    decide_activity(d, step.ctx, false);
    const Wandering& w = as<Wandering>(d);
    EXPECT_GE(w.x, -120.0f);
    EXPECT_LT(w.x, 320.0f);
    EXPECT_GE(w.y, -190.0f);
    EXPECT_LT(w.y, 90.0f);
    EXPECT_TRUE(step.ctx.claims.entries.empty());
  }
}

TEST(Decide, ASplashWishAlwaysGoesToTheNearestFinishedPond) {
  GameState s = tiny_village();
  add_building(s, BuildingKind::Pond, 100.0f, 400.0f, 0.5f);
  add_node(s, WorldNodeKind::Bush, 0.0f, 400.0f);
  Durivov& d = add_monster(s, 0.0f, 300.0f);
  d.wish = WishKind::Splash;
  {
    Step step(s);
    decide_activity(d, step.ctx, false);
    EXPECT_TRUE(std::holds_alternative<HeadingOut>(d.activity)) << "an unfinished pond is no pond";
  }
  const std::uint32_t pond = add_building(s, BuildingKind::Pond, 900.0f, 400.0f).id;
  const Pcg32 before = s.live_rng;
  Step step(s);
  decide_activity(d, step.ctx, false);
  EXPECT_EQ(as<GoingToSplash>(d).pond, pond);
  // A cheerful monster without leisure draws nothing on the way.
  EXPECT_EQ(s.live_rng.state, before.state);
}

// The moody chance is drawn only below mood 0.6, the pad's only with leisure and a pad; water-loving
// bodies take the moody chance at 0.25, the rest at 0.05.
TEST(Decide, SplashChancesDrawOnlyWhenTheirConditionsHold) {
  struct Case {
    const char* what;
    float mood;
    bool leisure;
    bool pad;
    bool goo;
    float u;  // every draw of the case
    int draws;
    bool splashes;
  };
  // A draw of 0.1 falls between the two moody chances, so the walker misses and the goo body goes.
  // The two rows at 0.01 would pass the moody chances and the pad's, which shows that no chance
  // was taken at all; in the fifth row the moody miss is followed by the pad's own draw, making
  // two.
  const Case cases[] = {
      {"cheerful, no leisure", 0.9f, false, true, true, 0.01f, 0, false},
      {"moody walker misses", 0.5f, false, true, false, 0.1f, 1, false},
      {"moody goo takes it", 0.5f, false, true, true, 0.1f, 1, true},
      {"cheerful at a pad", 0.9f, true, true, false, 0.02f, 1, true},
      {"moody at a pad, both miss", 0.5f, true, true, true, 0.5f, 2, false},
      {"no pad, no pad chance", 0.9f, true, false, false, 0.01f, 0, false},
  };
  for (const Case& c : cases) {
    GameState s = tiny_village();
    Building& pond = add_building(s, BuildingKind::Pond, 900.0f, 400.0f);
    pond.has_splash_pad = c.pad;
    add_node(s, WorldNodeKind::Bush, 0.0f, 400.0f);
    Durivov& d = add_monster(s, 0.0f, 300.0f);
    d.mood = c.mood;
    d.plan.goo = c.goo;
    const auto near = [&c](float u) { return std::abs(u - c.u) < 0.005f; };
    s.live_rng = rng_whose_draws(near, near);
    // Replays the expected number of draws on a copy; comparing states catches an extra draw that
    // would leave the choice unchanged.
    Pcg32 r = s.live_rng;
    for (int i = 0; i < c.draws; ++i) next_unit(r);
    Step step(s);
    decide_activity(d, step.ctx, c.leisure);
    EXPECT_EQ(std::holds_alternative<GoingToSplash>(d.activity), c.splashes) << c.what;
    if (!c.splashes) {
      EXPECT_TRUE(std::holds_alternative<HeadingOut>(d.activity)) << c.what;
    }
    EXPECT_EQ(s.live_rng.state, r.state) << c.what;
  }
}

TEST(Decide, AHalfTakenSeesawPullsTheNextPlayerToItsFreeSeat) {
  GameState s = tiny_village();
  add_building(s, BuildingKind::Slide, 0.0f, 350.0f);  // nearer, but nobody waits there
  const std::uint32_t seesaw = add_building(s, BuildingKind::Seesaw, 800.0f, 300.0f).id;
  Durivov& d = add_monster(s, 0.0f, 300.0f);
  // The first draw is kept at 0.03 or more, above what the next test uses to start play, and below
  // 0.6: the half-taken seesaw is what makes it lead to play. The second draw may be anything.
  s.live_rng = rng_whose_draws([](float u) { return u >= 0.03f && u < 0.6f; }, any);
  Step step(s);
  // Stands for a player already on seat 0, and must be in place before the decision looks for a
  // free seat. The decision then reserves seat 1 itself.
  reserve_target(step.ctx.claims, seat_claim_key(seesaw, 0));
  decide_activity(d, step.ctx, true);
  const GoingToPlay& p = as<GoingToPlay>(d);
  EXPECT_EQ(p.building, seesaw);
  EXPECT_EQ(p.seat, 1);
  EXPECT_EQ(reserved_count(step.ctx.claims, seat_claim_key(seesaw, 1)), 1u);
}

TEST(Decide, WithEverySeatTakenPlayFallsThroughWithoutPickingASeat) {
  GameState s = tiny_village();
  const std::uint32_t slide = add_building(s, BuildingKind::Slide, 0.0f, 350.0f).id;
  const std::uint32_t seesaw = add_building(s, BuildingKind::Seesaw, 800.0f, 300.0f).id;
  const std::uint32_t bush = add_node(s, WorldNodeKind::Bush, 0.0f, 400.0f).id;
  Durivov& d = add_monster(s, 0.0f, 300.0f);
  s.live_rng = rng_whose_draws([](float u) { return u < 0.03f; });
  Pcg32 after_one = s.live_rng;
  next_unit(after_one);
  Step step(s);
  // The Slide has one seat and the Seesaw two, so these three claims fill both. With none left the
  // monster must go on to its job and head for the bush.
  for (const auto& [b, seat] : {std::pair{slide, 0}, {seesaw, 0}, {seesaw, 1}}) {
    reserve_target(step.ctx.claims, seat_claim_key(b, static_cast<std::uint8_t>(seat)));
  }
  decide_activity(d, step.ctx, true);
  EXPECT_EQ(as<HeadingOut>(d).node, bush);
  // The play chance was drawn; no seat index was.
  EXPECT_EQ(s.live_rng.state, after_one.state);
}

TEST(Decide, FishersTakeTheDockPlacesInTurnAndAThirdFindsNone) {
  GameState s = tiny_village();
  Building& pond = add_building(s, BuildingKind::Pond, 600.0f, 0.0f);
  pond.has_dock = true;
  const std::uint32_t id = pond.id;
  Durivov& a = add_monster(s, 0.0f, 300.0f, Job::Loaf);
  Durivov& b = add_monster(s, 0.0f, 300.0f, Job::Loaf);
  Durivov& c = add_monster(s, 0.0f, 300.0f, Job::Loaf);
  const auto bites = [](float u) { return u < 0.25f; };
  // All three draws are low enough to fish, so the claims on the two places keep c away, not bad
  // luck. The claims outlive each call because the three decisions share one Step.
  s.live_rng = rng_whose_draws(bites, bites, bites);
  Step step(s);
  for (Durivov* d : {&a, &b, &c}) decide_activity(*d, step.ctx, true);
  EXPECT_EQ(as<GoingFishing>(a).place, 0);
  EXPECT_EQ(as<GoingFishing>(b).place, 1);
  EXPECT_FALSE(std::holds_alternative<GoingFishing>(c.activity));
  EXPECT_EQ(reserved_count(step.ctx.claims, fishing_claim_key(id, 0)), 1u);
  EXPECT_EQ(reserved_count(step.ctx.claims, fishing_claim_key(id, 1)), 1u);
}

TEST(Decide, InFallTheYoungJumpInTheLeavesOfAGrownMaple) {
  GameState s = tiny_village();
  // A day is 300 clock units, so 45 x 300 starts day 45. Adding 60 gives midday just as 180 gives
  // 0.9 in the night test: both fit clock / 300 + 0.3.
  s.clock = 45.0 * 300.0 + 60.0;  // midday, day 45: Fall
  push_sapling_node(s, planted_id_base, TreeSpecies::SugarMaple, 0.0f, 500.0f);
  WorldNode& maple = s.map.nodes.back();
  maple.planter = "Mip";
  maple.planted = 1;
  maple.growth = 1.0f;
  Durivov& d = add_monster(s, 0.0f, 300.0f, Job::Forage, 20.0f);
  s.live_rng = rng_whose_draws([](float u) { return u < 0.35f; });
  {
    Step step(s);
    ASSERT_EQ(step.maps.leaf_piles.size(), 1u);
    decide_activity(d, step.ctx, true);
    EXPECT_EQ(as<GoingToLeafPile>(d).tree, planted_id_base);
    EXPECT_EQ(reserved_count(step.ctx.claims, leaf_pile_claim_key(planted_id_base)), 1u);
  }
  // A tree still growing has no pile.
  maple.growth = 0.5f;
  // The same lucky draw again, so the missing pile is the reason for the other choice and not the
  // chance.
  s.live_rng = rng_whose_draws([](float u) { return u < 0.35f; });
  Step step(s);
  decide_activity(d, step.ctx, true);
  EXPECT_FALSE(std::holds_alternative<GoingToLeafPile>(d.activity));
}

// A stroll draws in a fixed order: the friend's chance, then the walk-or-loaf chance, then the
// building-circle chance only when there are circles, then the walk's own numbers.
TEST(Decide, RoamingDrawsInItsOrderAndOnlyWhatItUses) {
  enum class Kind { Friend, Circle, Far, Loaf };
  struct Case {
    const char* what;
    bool friend_near;
    bool hearth_finished;
    Pcg32 rng;
    Kind kind;
    float a;  // where it goes (x, y), or how long it loafs (a)
    float b;
  };
  const auto below = [](float t) { return [t](float u) { return u < t; }; };
  const auto at_least = [](float t) { return [t](float u) { return u >= t; }; };
  // The hexadecimal values are exact floats, so the results can be compared with EXPECT_EQ: the
  // first row is about (304.7, 307.2), near the friend at (300, 300), and the first loaf lasts
  // about 3.14 seconds. A change in the formulas, or in the order of their operations, can alter
  // the last bits and then fails here.
  const Case cases[] = {
      {"friend nearby", true, true, rng_whose_draws(below(0.7f)), Kind::Friend, 0x1.30bep+8f, 0x1.3336cap+8f},
      {"loaf", false, true, rng_whose_draws(at_least(0.5f)), Kind::Loaf, 0x1.9163p+1f, 0.0f},
      {"friend nearby but the chance fails", true, true, rng_whose_draws(at_least(0.7f), at_least(0.5f)), Kind::Loaf,
       0x1.c0ac36p+1f, 0.0f},
      {"round a building", false, true, rng_whose_draws(below(0.5f), below(0.6f)), Kind::Circle, -0x1.73522ap+5f,
       -0x1.d47304p+6f},
      {"far walk", false, true, rng_whose_draws(below(0.5f), at_least(0.6f), below(0.4f)), Kind::Far, 0x1.8eabe8p+8f,
       -0x1.033524p+7f},
      {"far walk, no circle chance without buildings", false, false, rng_whose_draws(below(0.5f), at_least(0.4f)),
       Kind::Far, 0x1.8cc586p+6f, 0x1.22518p+7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState s = tiny_village();
    // At 0.5 the Hearth is unfinished and offers no circle, so the circle chance is skipped and
    // the next draw is already the far walk's scale.
    s.village.buildings[0].progress = c.hearth_finished ? 1.0f : 0.5f;
    Durivov& d = add_monster(s, 0.0f, 300.0f, Job::Loaf);
    s.live_rng = c.rng;
    Step step(s);
    if (c.friend_near) step.maps.best_friends.entries.push_back({d.id, Point{300.0f, 300.0f}});
    decide_activity(d, step.ctx, false);
    // The exact spot or time these draws give, known from the formulas worked through once.
    if (c.kind == Kind::Loaf) {
      EXPECT_EQ(as<Loafing>(d).seconds_left, c.a);
    } else {
      EXPECT_EQ(as<Wandering>(d).x, c.a);
      EXPECT_EQ(as<Wandering>(d).y, c.b);
    }
    const Point hearth = hearth_point(s.village.buildings);
    // Where each kind of roaming may lead, and how many draws it takes: the chance of a friend (when
    // one is near), the choice to loaf, the chance of a building and the far walk's scale each take one,
    // a building takes one to pick it, and a spot takes two.
    int draws = 0;
    switch (c.kind) {
      case Kind::Friend: {
        const Wandering& w = as<Wandering>(d);
        EXPECT_LE(std::fabs(w.x - 300.0f), 70.0f);
        EXPECT_LE(std::fabs(w.y - 300.0f), 40.0f);
        draws = 3;
        break;
      }
      case Kind::Loaf:
        EXPECT_GE(as<Loafing>(d).seconds_left, 1.5f);
        EXPECT_LT(as<Loafing>(d).seconds_left, 4.0f);
        draws = c.friend_near ? 3 : 2;
        break;
      case Kind::Circle: {
        const std::vector<BuildingCircle> circles = building_circles(s.village.buildings);
        ASSERT_EQ(circles.size(), 1u);
        const BuildingCircle& circle = circles.front();
        const Wandering& w = as<Wandering>(d);
        // On a ring 40 to 130 beyond the building's edge, squashed to 0.6 in y.
        const float dist = std::hypot(w.x - circle.x, (w.y - circle.y) / 0.6f);
        EXPECT_GE(dist, 40.0f + circle.radius - 0.01f);
        EXPECT_LE(dist, 130.0f + circle.radius + 0.01f);
        // Choice, circle chance, picking the building, and two for the spot; the pick takes its
        // draw even with a single circle.
        draws = 5;
        break;
      }
      case Kind::Far: {
        const Wandering& w = as<Wandering>(d);
        EXPECT_LE(std::fabs(w.x - hearth.x), 1000.0f);
        EXPECT_LE(std::fabs(w.y - hearth.y), 620.0f);
        draws = c.hearth_finished ? 5 : 4;
        break;
      }
    }
    Pcg32 r = c.rng;
    for (int i = 0; i < draws; ++i) next_u32(r);
    EXPECT_EQ(s.live_rng.state, r.state) << "a draw too many or too few";
  }
}

TEST(Claims, CountsNeverGoBelowZeroAndAbsentKeysStayAbsent) {
  ClaimMap claims;
  release_target(claims, 9);
  EXPECT_TRUE(claims.entries.empty());
  // Two reservations and three releases: the count goes 1, 2, 1, 0 and stays 0 on the extra
  // release.
  reserve_target(claims, leaf_pile_claim_key(9));
  reserve_target(claims, leaf_pile_claim_key(9));
  release_target(claims, leaf_pile_claim_key(9));
  release_target(claims, leaf_pile_claim_key(9));
  release_target(claims, leaf_pile_claim_key(9));
  EXPECT_EQ(reserved_count(claims, leaf_pile_claim_key(9)), 0u);
  EXPECT_EQ(reserved_count(claims, 9), 0u);
  // The leaf-pile key sets bit 27, apart from the seat (31) and dock (30) keys.
  EXPECT_EQ(leaf_pile_claim_key(9), 9u ^ 0x8000000u);
  EXPECT_NE(leaf_pile_claim_key(9), seat_claim_key(9, 0));
}

TEST(Targets, WorkSpotsRingTheBuildingByMonster) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  const float r = durivov_visual_radius(d.plan);
  const Point hearth = work_spot(d, 0.0f, 0.0f, 100.0f, BuildingKind::Hearth);
  // Successive ids are turned by about 137.5 degrees, the golden angle, so monsters at one
  // building spread round it without a shared list of places.
  const float g = static_cast<float>(d.id) * 2.399963f;
  EXPECT_FLOAT_EQ(hearth.x, std::cos(g) * (330.0f + 0.6f * r));
  EXPECT_FLOAT_EQ(hearth.y, std::sin(g) * (330.0f + 0.6f * r) * 0.6f);
  // For the same 100 passed in, the ring starts at 330 for the Hearth and at 110 for a Den, plus
  // 0.6 of the monster's own radius; y is squashed to 0.6 of the circle.
  const Point den = work_spot(d, 0.0f, 0.0f, 100.0f, BuildingKind::Den);
  EXPECT_FLOAT_EQ(den.x, std::cos(g) * (110.0f + 0.6f * r));
}

}  // namespace
}  // namespace wendle
