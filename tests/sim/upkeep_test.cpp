/*
 * Checks the two upkeep phases of a simulation step. map_upkeep_phase regrows nodes, moves and
 * spawns critters, builds sites, grows crops and trees and pays out the wells; closing_phase looks
 * after decorations, feeder birds, the dance party, the evening gathering, the income rates and
 * the ageing of effects. Both take the GameState together with the step maps built from it, and
 * income collected in the maps' gains by the first is what the second smooths into rates. The
 * helpers below run one phase for one step, and tests that need to read or change the maps build
 * their own.
 */
#include "sim/step/upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/hash.h"
#include "base/numeric.h"
#include "sim/events/treats.h"
#include "sim/step/step_context.h"
#include "sim/step/upkeep_closing.h"
#include "sim/village/state.h"
#include "sound/music/tunes.h"
#include "village_fixture.h"

namespace wendle {
namespace {

constexpr float step = 1.0f / 60.0f;

using test::building;

// Everyone starts as a forager, so a test that wants a builder has to say so. An age of 10 is
// below the grown age and makes a child.
Durivov villager(const GameState& s, std::uint32_t id, float x = 0.0f, float y = 0.0f, bool grown = true) {
  Durivov d = new_durivov(id, "V" + std::to_string(id), Genome{}, x, y, grown ? s.tuning.grown_age : 10.0f);
  d.job = Job::Forage;
  return d;
}

void upkeep(GameState& s, float dt = step) {
  // The maps are built anew on each call because tests change the state between steps.
  StepMaps maps = build_step_maps(s);
  map_upkeep_phase(s, maps, dt);
}

void closing(GameState& s, float dt = step) {
  StepMaps maps = build_step_maps(s);
  closing_phase(s, maps, dt);
}

TEST(NodeRegrowth, TimerRunsFasterWithBerryLore) {
  struct Case {
    std::uint32_t lore;
    float timer;
    float seconds;
    bool refilled;
  };
  // Two levels of berry lore bring a 2.6 second timer down to about 2 seconds, so it runs 1.3
  // times as fast. Each pair of cases stops just before and just after that moment.
  const Case cases[] = {
      {0, 2.0f, 1.9f, false}, {0, 2.0f, 2.05f, true}, {2, 2.6f, 1.95f, false}, {2, 2.6f, 2.05f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lore << " " << c.seconds);
    GameState s;
    s.village.upgrade_levels[upgrade_slot(UpgradeKind::BerryLore)] = c.lore;
    // Puts the next prey spawn out of reach, so that no critter turns up and draws from the random
    // stream. Many tests below do the same.
    s.map.critter_timer = 1e9f;
    WorldNode n;
    n.kind = WorldNodeKind::Bush;
    n.amount = 0.5f;
    n.max_amount = 4.0f;
    n.regrow_timer = c.timer;
    n.wiggle = 1.0f;
    s.map.nodes.push_back(n);
    // Rounds to whole steps: 1.9 seconds become 114 steps and 2.05 seconds become 123.
    for (int i = 0; i < static_cast<int>(std::lround(c.seconds / step)); ++i) upkeep(s);
    // The node stays at 0.5 until the timer ends and then jumps to its full 4; nothing grows back
    // in between.
    EXPECT_EQ(s.map.nodes[0].amount, c.refilled ? 4.0f : 0.5f);
    EXPECT_LT(s.map.nodes[0].wiggle, 0.01f);
  }
}

TEST(Prey, CapCountsCrittersAndPendingPrey) {
  struct Case {
    int critters;
    int pending;
    bool spawns;
  };
  // Critters and pending prey count together towards a limit of 30, so 20 + 10 is as full as 30 +
  // 0, while 29 leaves room for one.
  for (const Case& c : {Case{30, 0, false}, Case{20, 10, false}, Case{29, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.critters << "+" << c.pending);
    GameState s;
    for (int i = 0; i < c.critters; ++i) {
      Critter cr;
      cr.id = static_cast<std::uint32_t>(i + 1);
      cr.x = 1500.0f;
      cr.y = static_cast<float>(i) * 20.0f;
      s.map.critters.push_back(cr);
    }
    s.map.prey_due.assign(static_cast<std::size_t>(c.pending), 100.0f);
    upkeep(s);
    EXPECT_EQ(s.map.critters.size(), static_cast<std::size_t>(c.critters) + (c.spawns ? 1u : 0u));
    if (!c.spawns) continue;
    // Spawning sets the timer again, to a random wait from 3.6 up to 8.4 seconds.
    EXPECT_GE(s.map.critter_timer, 3.6f);
    EXPECT_LT(s.map.critter_timer, 8.4f);
    const Critter& born = s.map.critters.back();
    // Prey must appear more than 800 from the Hearth at the origin.
    EXPECT_GT(std::hypot(born.x, born.y), 800.0f);
    // A perch belongs to the birds a feeder attracts; ordinary prey has none.
    EXPECT_FALSE(born.perch);
  }
}

// Each kind is born within its own size range: chipmunks are smaller than rabbits and squirrels.
TEST(Prey, BornWithTheirKindsScale) {
  std::array<int, 8> seen{};
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    GameState s;
    s.live_rng = pcg32_new(seed);
    // The timer of a fresh state has run out, so one step is enough for a birth.
    upkeep(s);
    ASSERT_EQ(s.map.critters.size(), 1u);
    const Critter& c = s.map.critters[0];
    const CritterKindInfo& info = critter_kind_info(c.kind);
    ++seen[c.kind];
    EXPECT_GE(c.scale, info.scale_min) << int{c.kind};
    EXPECT_LT(c.scale, info.scale_max) << int{c.kind};
  }
  // Without this check the test could pass without the smaller kind 1 ever having been born.
  EXPECT_GT(seen[1], 0);
  EXPECT_EQ(critter_kind_info(1).scale_min, 0.75f);
  EXPECT_EQ(critter_kind_info(1).scale_max, 0.9f);
}

TEST(Prey, TimerResetEvenWhenNoSpotFits) {
  GameState s;
  // Every point of so small a map lies within 800 of the Hearth.
  s.map.half_width = 500.0f;
  s.map.half_height = 400.0f;
  upkeep(s);
  EXPECT_TRUE(s.map.critters.empty());
  // The timer is set even though the search failed. Otherwise the search would run again on every
  // step of such a map.
  EXPECT_GE(s.map.critter_timer, 3.6f);
}

TEST(Prey, PendingTimersRunOut) {
  GameState s;
  s.map.critter_timer = 1e9f;
  // The first entry is shorter than one step of about 0.0167 seconds and is removed; the other
  // just counts down.
  s.map.prey_due = {0.01f, 5.0f};
  upkeep(s);
  ASSERT_EQ(s.map.prey_due.size(), 1u);
  EXPECT_NEAR(s.map.prey_due[0], 5.0f - step, 1e-6f);
}

TEST(Critters, BounceBackAtTheMapEdge) {
  GameState s;
  s.map.critter_timer = 1e9f;
  Critter c;
  c.kind = 3;
  c.x = s.map.half_width - 0.1f;
  c.y = 0.0f;
  // At 200 a second the critter would move 3.3 in this step and cross the edge, which is only 0.1
  // away.
  c.vx = 200.0f;
  c.home_x = s.map.half_width + 500.0f;
  s.map.critters.push_back(c);
  upkeep(s);
  const Critter& after = s.map.critters[0];
  // The move is given up, not cut short at the edge: x stays where it was and the speed turns
  // round.
  EXPECT_EQ(after.x, c.x);
  EXPECT_LT(after.vx, 0.0f);
  // Home is pulled in to 0.9 of the critter's x. Left outside the map, it would keep drawing the
  // critter back into the edge.
  EXPECT_FLOAT_EQ(after.home_x, 0.9f * c.x);
}

TEST(Critters, FleeGrownMonsters) {
  GameState s;
  s.map.critter_timer = 1e9f;
  s.village.monsters.push_back(villager(s, 1, 1000.0f, 0.0f));
  Critter c;
  c.kind = 0;
  c.x = 1100.0f;
  // Heading home would lead the critter straight through the monster at 1000, so moving away shows
  // that fear outweighs the way home. Home itself is kept for later.
  c.home_x = 900.0f;  // its target lies past the monster
  s.map.critters.push_back(c);
  for (int i = 0; i < 30; ++i) upkeep(s);
  EXPECT_GT(s.map.critters[0].x, 1100.0f);
  EXPECT_EQ(s.map.critters[0].home_x, 900.0f);
}

TEST(Construction, BuildsItselfOnlyWithoutAGrownBuilder) {
  GameState s;
  s.map.critter_timer = 1e9f;
  s.village.buildings.push_back(building(BuildingKind::Den, 2, 300.0f, 0.0f, 0.0f));
  // A child with the build job does not count as a builder, so the site goes on by itself.
  s.village.monsters.push_back(villager(s, 1, 0.0f, 0.0f, false));
  s.village.monsters[0].job = Job::Build;
  int steps = 0;
  // The limit on steps ends the loop if the site never finishes.
  while (s.village.buildings[0].progress < 1.0f && steps < 10000) {
    // Emptied before each step, so that the cue left after the loop comes from the step that
    // finished the den.
    s.sound_cues.clear();
    upkeep(s);
    ++steps;
  }
  // An unattended den takes 56 seconds, 3360 steps, give or take one for float rounding.
  EXPECT_NEAR(steps, 56 * 60, 1);
  EXPECT_EQ(s.ui.toasts.back().text, "Den finished!");
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 7);
  EXPECT_EQ(s.sound_cues[0].x, 300.0f);

  // The same villager is now grown and still a builder. The site then waits, since a builder's own
  // work is not done in this phase.
  s.village.buildings[0].progress = 0.0f;
  s.village.monsters[0].age = s.tuning.grown_age;
  upkeep(s);
  EXPECT_EQ(s.village.buildings[0].progress, 0.0f);
  // A helper counts as a builder too.
  s.village.monsters[0].job = Job::Farm;
  s.village.monsters[0].help_job = Job::Build;
  upkeep(s);
  EXPECT_EQ(s.village.buildings[0].progress, 0.0f);
}

TEST(Growth, FarmCropsWithRichSoilAndTulipTrees) {
  struct Case {
    std::uint32_t soil;
    bool tulip;
    float per_second;
  };
  // Each soil level adds a quarter to the base rate of 1/140 a second, and a tulip tree near the
  // farm multiplies by 1.25. Together they multiply: 1.25 * 1.25 = 1.5625.
  for (const Case& c : {Case{0, false, 1.0f / 140.0f}, Case{2, false, 1.5f / 140.0f}, Case{0, true, 1.25f / 140.0f},
                        Case{1, true, 1.5625f / 140.0f}}) {
    SCOPED_TRACE(testing::Message() << c.soil << " " << c.tulip);
    GameState s;
    s.map.critter_timer = 1e9f;
    s.village.upgrade_levels[upgrade_slot(UpgradeKind::RichSoil)] = c.soil;
    s.village.buildings.push_back(building(BuildingKind::Farm, 2, 500.0f, 0.0f));
    StepMaps maps = build_step_maps(s);
    // The farm stands at x = 500, so this tree is 600 away and still counts, while the one below
    // is 700 away. The spots go straight into the maps, without tree nodes behind them.
    if (c.tulip) maps.tulip_spots.push_back({1100.0f, 0.0f});
    maps.tulip_spots.push_back({1200.0f, 0.0f});  // too far to matter
    // A step of one whole second makes the growth equal to the rate per second.
    map_upkeep_phase(s, maps, 1.0f);
    EXPECT_NEAR(s.village.buildings[0].crop_growth, c.per_second, 1e-6f);
  }
}

TEST(Growth, NurserySaplingsAndPlantedTrees) {
  GameState s;
  s.map.critter_timer = 1e9f;
  Building nursery = building(BuildingKind::TreeNursery, 2);
  // So close to done that one second completes it. The sapling is counted and growth restarts at
  // 0, with no remainder carried over.
  nursery.crop_growth = 0.999f;
  s.village.buildings.push_back(nursery);
  WorldNode tree;
  tree.kind = WorldNodeKind::Tree;
  tree.planter = "V1";
  tree.planted = 1;
  tree.amount = 6.0f;
  s.map.nodes.push_back(tree);
  upkeep(s, 1.0f);
  EXPECT_EQ(s.village.buildings[0].saplings, 1u);
  EXPECT_EQ(s.village.buildings[0].crop_growth, 0.0f);
  EXPECT_NEAR(s.map.nodes[0].growth, 1.0f / 900.0f, 1e-7f);
  // Winter slows the trees.
  s.clock = 60.0 * 300.0;
  upkeep(s, 1.0f);
  EXPECT_NEAR(s.map.nodes[0].growth, 1.35f / 900.0f, 1e-7f);
}

TEST(WishingWells, EssenceByLevelMoodAndAttunement) {
  struct Case {
    std::uint32_t level;
    float mood;
    std::uint32_t attunement;
    bool finished;
    double per_hour;
  };
  // A level 1 well gives 300 an hour per level at a mood of 0.75 or better. Below that it falls in
  // proportion: 0.375 gives half, 150, while 0.9 earns nothing extra. One level of attunement
  // multiplies by 1.5, and an unfinished well gives nothing.
  const Case cases[] = {
      {1, 0.75f, 0, true, 300.0},  {2, 0.9f, 0, true, 600.0},  {1, 0.375f, 0, true, 150.0},
      {1, 0.75f, 1, true, 450.0}, {1, 0.75f, 0, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.per_hour);
    GameState s;
    s.map.critter_timer = 1e9f;
    s.village.upgrade_levels[upgrade_slot(UpgradeKind::Attunement)] = c.attunement;
    Building well = building(BuildingKind::WishingWell, 2, 0.0f, 0.0f, c.finished ? 1.0f : 0.5f);
    well.level = c.level;
    s.village.buildings.push_back(well);
    s.village.buildings.push_back(building(BuildingKind::Den, 3, 0.0f, 0.0f, 0.0f));
    for (std::uint32_t id = 1; id <= 3; ++id) {
      s.village.monsters.push_back(villager(s, id));
      s.village.monsters.back().mood = c.mood;
      s.village.monsters.back().job = Job::Build;  // keeps the site from building itself
    }
    StepMaps maps = build_step_maps(s);
    map_upkeep_phase(s, maps, 1.0f);
    EXPECT_NEAR(s.village.stock[3], c.per_hour / 3600.0, 1e-9);
    // The same amount has to appear in the gains, or the well would be missing from the rates that
    // closing_phase works out.
    EXPECT_NEAR(maps.gains[3], c.per_hour / 3600.0, 1e-9);
  }
}

TEST(DailyPick, LowestValuesFirstAtMostFifteen) {
  GameState s;
  for (std::uint32_t id = 1; id <= 60; ++id) s.village.monsters.push_back(villager(s, id));
  // The day is counted from 1, because on a day 0 the product below would be 0 and the value would
  // depend on the id alone.
  const std::uint32_t day = calendar_day(s.clock, s.tuning.day_length) + 1u;
  const auto value = [&](std::uint32_t id) { return hash_unit(hash_triple(id ^ (day * 0x9e3779b9u))); };
  const std::vector<std::uint32_t> picks = daily_pick(s);
  std::size_t under = 0;
  for (const Durivov& d : s.village.monsters) under += value(d.id) < 0.4f ? 1 : 0;
  // Makes sure that more than fifteen monsters are eligible, so that the limit is really what cuts
  // the list.
  ASSERT_GT(under, 15u);
  ASSERT_EQ(picks.size(), 15u);
  for (std::size_t i = 1; i < picks.size(); ++i) EXPECT_LE(value(picks[i - 1]), value(picks[i]));
  // Nobody left out is lower than the last one taken.
  for (const Durivov& d : s.village.monsters) {
    if (std::find(picks.begin(), picks.end(), d.id) == picks.end()) {
      EXPECT_GE(value(d.id), value(picks.back()));
    }
  }
  // The same day picks the same; another day picks others.
  EXPECT_EQ(daily_pick(s), picks);
  s.clock += 300.0;
  EXPECT_NE(daily_pick(s), picks);
  // Only monsters over 0.4: nobody.
  GameState few;
  for (std::uint32_t id = 1; id <= 60; ++id) {
    if (value(id) >= 0.4f) few.village.monsters.push_back(villager(few, id));
  }
  EXPECT_TRUE(daily_pick(few).empty());
}

TEST(DecorationUpkeep, LifetimeStartsWhenFinishedAndEndsWithItsToast) {
  struct Case {
    BuildingKind kind;
    double days;
    const char* toast;
  };
  // The days are counted from the step that sees the building finished: a lamp post finished at
  // clock 1000 lasts until 1000 + 300 * 21 = 7300.
  const Case cases[] = {
      {BuildingKind::LampPost, 21, "A lamp post's light went out for good."},
      {BuildingKind::Campfire, 7, "A campfire burned down to embers and went out."},
      {BuildingKind::BirdFeeder, 5, "A bird feeder ran out of seed, and the birds flew off."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    GameState s;
    s.clock = 1000.0;
    s.village.buildings.push_back(building(BuildingKind::Hearth, 1));
    s.village.buildings.push_back(building(c.kind, 2, 400.0f, 0.0f, 0.5f));
    closing(s);
    EXPECT_EQ(s.village.buildings[1].expires_at, 0.0);  // not finished yet
    s.village.buildings[1].progress = 1.0f;
    closing(s);
    const double ends = 1000.0 + 300.0 * c.days;
    EXPECT_EQ(s.village.buildings[1].expires_at, ends);
    // The end is inclusive: a hundredth of a second earlier both buildings stand, and at the exact
    // time the decoration is gone while the Hearth remains.
    s.clock = ends - 0.01;
    closing(s);
    EXPECT_EQ(s.village.buildings.size(), 2u);
    s.clock = ends;
    s.ui.toasts.clear();
    closing(s);
    ASSERT_EQ(s.village.buildings.size(), 1u);
    ASSERT_EQ(s.ui.toasts.size(), 1u);
    EXPECT_EQ(s.ui.toasts[0].text, c.toast);
  }
}

TEST(DecorationUpkeep, FeederDrawsBirdsUpToFour) {
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::BirdFeeder, 2, 300.0f, 200.0f));
  // Runs 36000 steps, ten minutes, long enough for the feeder to reach its limit of four birds.
  for (int i = 0; i < 60 * 600; ++i) closing(s);
  ASSERT_EQ(s.map.critters.size(), 4u);
  for (const Critter& c : s.map.critters) {
    ASSERT_TRUE(c.perch);
    EXPECT_EQ(c.perch->x, 300.0f);
    EXPECT_TRUE(c.kind == 4 || c.kind == 5 || c.kind == 1 || c.kind == 2);
    // Feeder birds have a size range of their own: kind 1 born as prey stays below 0.9, while here
    // it can reach 1.05.
    EXPECT_GE(c.scale, 0.85f);
    EXPECT_LT(c.scale, 1.05f);
  }
}

TEST(DancePartyUpkeep, AnnouncesEachOfTheFourSongsOnce) {
  GameState s;
  s.village.monsters.push_back(villager(s, 3, 0.0f, 0.0f));
  ActiveTreat party;
  party.kind = TreatKind::DanceParty;
  party.participants = {3};
  party.x = 0.0f;
  party.y = 0.0f;
  party.time_left = dance_party_time;
  s.treats.push_back(party);
  std::vector<std::string> announced;
  // The treat phases count the party down earlier in the same step.
  while (s.treats[0].time_left > 0.0f) {
    s.treats[0].time_left -= step;
    // Clearing the toasts before each step means that one is collected in the step that raises it
    // and not again while it is still showing.
    s.ui.toasts.clear();
    closing(s);
    for (const Toast& t : s.ui.toasts) {
      if (t.text.starts_with("Now playing: ")) announced.push_back(t.text);
    }
  }
  EXPECT_EQ(announced, (std::vector<std::string>{"Now playing: Buckeye Hoedown. Everybody hop!",
                                                 "Now playing: Firefly Waltz. Everybody sway!",
                                                 "Now playing: Bubble Bop. Everybody spin!",
                                                 "Now playing: Sunny Shuffle. Everybody wiggle!"}));
  // Monster 3 walks to its own place on the ring about the party.
  const auto* to = std::get_if<Wandering>(&s.village.monsters[0].activity);
  ASSERT_NE(to, nullptr);
  EXPECT_NEAR(to->x, 182.53f, 0.01f);
  EXPECT_NEAR(to->y, 150.94f, 0.01f);
}

// A party with monster 3 standing at the place it is sent to, early in the first song.
GameState dance_floor() {
  GameState s;
  s.village.monsters.push_back(villager(s, 3, 0.0f, 0.0f));
  ActiveTreat party;
  party.kind = TreatKind::DanceParty;
  party.participants = {3};
  // A quarter of a second in, the moment for announcing the first song has already passed, so the
  // helper leaves no toast behind.
  party.time_left = dance_party_time - 0.25f;
  s.treats.push_back(party);
  // The first run gives the monster its target. Putting it there by hand replaces the walk, and
  // the next run finds a dancer in place.
  closing(s);
  Durivov& d = s.village.monsters[0];
  const Wandering to = std::get<Wandering>(d.activity);
  d.x = to.x;
  d.y = to.y;
  return s;
}

TEST(DancePartyUpkeep, DancersAtTheirPlaceDanceUnlessTooTired) {
  GameState s = dance_floor();
  s.village.monsters[0].activity = Sleeping{};
  // At 0.05 energy the sleeper is left in bed although it stands on its dancing place; at 0.5 it
  // is woken and set to dance.
  s.village.monsters[0].energy = 0.05f;
  closing(s);
  EXPECT_TRUE(std::holds_alternative<Sleeping>(s.village.monsters[0].activity));
  s.village.monsters[0].energy = 0.5f;
  closing(s);
  EXPECT_TRUE(activity_eq(s.village.monsters[0].activity, Loafing{1.0f}));
  EXPECT_GT(s.village.monsters[0].hop, 0.0f);  // a quarter second into the hoedown: in the air
  EXPECT_EQ(s.ui.toasts.size(), 0u);  // mid-song: no announcement
}

float hop(const Durivov& d) { return d.hop; }
// The body has a lean of its own in its plan, which is taken off so that just the dance is
// measured.
float lean(const Durivov& d) { return d.rig.lean - d.plan.lean_angle; }
float facing(const Durivov& d) { return d.rig.facing; }

// Each tune's move, measured at given beats of its song and over its first four seconds: it stays in
// its range, hits its marks on the beat, and only the wiggle bounces, once on every beat.
TEST(DancePartyUpkeep, EachTunesMoveKeepsToTheBeat) {
  struct Mark {
    float beat;
    float value;
  };
  struct Row {
    DanceMove move;
    float (*measure)(const Durivov&);
    float low, high;
    std::vector<Mark> marks;
    int bounces;  // in the first four seconds
  };
  const Row rows[] = {
      // Down on every beat, at full height between.
      {DanceMove::Hop, hop, 0.0f, 14.0f, {{0, 0}, {0.5f, 14}, {1, 0}, {1.5f, 14}, {2, 0}, {3.5f, 14}}, 0},
      // One way through the first bar of three, the other way through the second.
      {DanceMove::Sway, lean, -0.22f, 0.22f, {{0, 0}, {1.5f, 0.22f}, {3, 0}, {4.5f, -0.22f}, {6, 0}}, 0},
      // Turned right round on every beat.
      {DanceMove::Spin, facing, -1.0f, 1.0f, {{0, 1}, {0.5f, 0}, {1, -1}, {2, 1}, {3, -1}}, 0},
      // Two small hops a beat.
      {DanceMove::Wiggle, hop, 0.0f, 4.0f, {{0, 0}, {0.25f, 4}, {0.5f, 0}, {0.75f, 4}, {1, 0}, {2.25f, 4}}, 6},
  };
  for (std::size_t tune = 0; tune < tune_count; ++tune) {
    // Songs play in the order of the tune table, so the rows must follow that order. The check on
    // the move stops the test if the table is rearranged.
    const Row& r = rows[tune];
    const Tune& t = tune_table()[tune];
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.dance, r.move);
    GameState s = dance_floor();
    // Songs start 33 seconds apart, so the third begins when 129 - 66 = 63 seconds of the party
    // are left.
    const float song_start = dance_party_time - 33.0f * static_cast<float>(tune);
    // One step that ends `seconds` into the song.
    const auto dance_at = [&](float seconds) -> const Durivov& {
      s.treats[0].time_left = song_start - seconds;
      // Reset because a beat is recognised by the bounce being set to exactly 1 in this very step.
      s.village.monsters[0].rig.bounce = 0.0f;
      closing(s);
      return s.village.monsters[0];
    };
    for (const Mark& m : r.marks) {
      // Turns beats into seconds: at a tempo of bpm, one beat lasts 60 / bpm seconds.
      EXPECT_NEAR(r.measure(dance_at(m.beat * 60.0f / t.bpm)), m.value, 1e-3f) << "beat " << m.beat;
    }
    std::vector<float> bounced_at;
    // The party's clock counted down step by step, as the treat phases do.
    s.treats[0].time_left = song_start;
    for (int k = 1; k <= 240; ++k) {
      const float seconds = static_cast<float>(k) * step;
      // The clock goes down before the phase runs, because the phase compares the time now with
      // the time one step earlier.
      s.treats[0].time_left -= step;
      s.village.monsters[0].rig.bounce = 0.0f;
      closing(s);
      const Durivov& d = s.village.monsters[0];
      EXPECT_GE(r.measure(d), r.low - 1e-4f) << seconds;
      EXPECT_LE(r.measure(d), r.high + 1e-4f) << seconds;
      if (d.rig.bounce == 1.0f) bounced_at.push_back(seconds);
    }
    ASSERT_EQ(bounced_at.size(), static_cast<std::size_t>(r.bounces));
    const float beat_secs = 60.0f / t.bpm;
    for (std::size_t i = 0; i < bounced_at.size(); ++i) {
      // The step that reaches each beat, give or take the rounding of the counted-down clock.
      const float beat_time = beat_secs * static_cast<float>(i + 1);
      EXPECT_GE(bounced_at[i], beat_time - 1e-3f) << "bounce " << i;
      EXPECT_LE(bounced_at[i], beat_time + step + 1e-3f) << "bounce " << i;
    }
  }
}

TEST(EveningGathering, PickedIdlersHeadForTheHearth) {
  GameState s;
  s.clock = 120.0;  // time of day 0.7
  s.village.buildings.push_back(building(BuildingKind::Hearth, 1));
  for (std::uint32_t id = 1; id <= 40; ++id) s.village.monsters.push_back(villager(s, id, 1000.0f, 0.0f));
  const std::vector<std::uint32_t> picks = daily_pick(s);
  ASSERT_FALSE(picks.empty());
  for (int i = 0; i < 60 * 30; ++i) closing(s);
  std::size_t set_out = 0;
  for (const Durivov& d : s.village.monsters) {
    const bool is_picked = std::find(picks.begin(), picks.end(), d.id) != picks.end();
    const auto* to = std::get_if<Wandering>(&d.activity);
    if (!is_picked) {
      EXPECT_EQ(to, nullptr);
      continue;
    }
    // Within 30 s at 0.3 a second, all but the unluckiest have set out.
    if (to == nullptr) continue;
    ++set_out;
    // The places lie on a ring around (0, 10) that is flattened to half its height: 112.5 to
    // either side and 56.25 up and down.
    EXPECT_NEAR(std::hypot(to->x, (to->y - 10.0f) * 2.0f), 112.5f, 0.01f);
  }
  EXPECT_GT(set_out, picks.size() / 2);
  // Outside the gathering hours nobody is sent.
  GameState day;
  // Clock 0 is time of day 0.3, outside the gathering hours.
  day.clock = 0.0;
  day.village.buildings.push_back(building(BuildingKind::Hearth, 1));
  for (std::uint32_t id = 1; id <= 40; ++id) day.village.monsters.push_back(villager(day, id, 1000.0f, 0.0f));
  for (int i = 0; i < 600; ++i) closing(day);
  for (const Durivov& d : day.village.monsters) EXPECT_FALSE(std::holds_alternative<Wandering>(d.activity));
}

TEST(Rates, SmoothedOverAboutAMinute) {
  GameState s;
  StepMaps maps = build_step_maps(s);
  maps.gains[0] = 5.0;
  closing_phase(s, maps, step);
  // Five units in 1/60 second is 300 a second, and one step moves the rate by 1/60 of a second out
  // of 60, or 1/3600 of the way.
  EXPECT_NEAR(s.rates[0], 300.0 / 3600.0, 1e-9);
  EXPECT_EQ(s.rates[1], 0.0);
}

TEST(Ageing, ToastsAndEffectsLeaveAtTheirAges) {
  GameState s;
  // An age of -4 holds the toast back for 4 seconds; it then lasts 5 more and leaves at 9.
  push_toast_aged(s, "late", -4.0f);
  s.puffs.push_back({});
  s.emotes.push_back({});
  s.floating_texts.push_back({});
  s.tap_cooldown = 0.5f;
  struct Check {
    float at;
    std::size_t toasts, puffs, emotes, texts;
  };
  // The pairs of times bracket the lifetimes: puffs 0.9 seconds, floating texts 1.4 and emotes
  // 1.6.
  const Check checks[] = {
      {0.85f, 1, 1, 1, 1}, {0.95f, 1, 0, 1, 1}, {1.35f, 1, 0, 1, 1}, {1.45f, 1, 0, 1, 0},
      {1.55f, 1, 0, 1, 0}, {1.65f, 1, 0, 0, 0}, {8.95f, 1, 0, 0, 0}, {9.05f, 0, 0, 0, 0},
  };
  float t = 0.0f;
  for (const Check& c : checks) {
    while (t + step <= c.at) {
      closing(s, step);
      t += step;
    }
    SCOPED_TRACE(c.at);
    EXPECT_EQ(s.ui.toasts.size(), c.toasts);
    EXPECT_EQ(s.puffs.size(), c.puffs);
    EXPECT_EQ(s.emotes.size(), c.emotes);
    EXPECT_EQ(s.floating_texts.size(), c.texts);
  }
  // The cooldown of half a second ran out long ago and must stop at 0 instead of going negative.
  EXPECT_EQ(s.tap_cooldown, 0.0f);
  EXPECT_NEAR(s.since_save, t, 1e-3f);
}

}  // namespace
}  // namespace wendle
