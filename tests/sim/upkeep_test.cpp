#include "sim/step/upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/hash.h"
#include "base/numeric.h"
#include "sim/step/step_context.h"
#include "sim/step/upkeep_closing.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

constexpr float step = 1.0f / 60.0f;

using test::building;

Durivov villager(const GameState& s, std::uint32_t id, float x = 0.0f, float y = 0.0f, bool grown = true) {
  Durivov d = new_durivov(id, "V" + std::to_string(id), Genome{}, x, y, grown ? s.tuning.grown_age : 10.0f);
  d.job = Job::Forage;
  return d;
}

void upkeep(GameState& s, float dt = step) {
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
  const Case cases[] = {
      {0, 2.0f, 1.9f, false}, {0, 2.0f, 2.05f, true}, {2, 2.6f, 1.95f, false}, {2, 2.6f, 2.05f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lore << " " << c.seconds);
    GameState s;
    s.village.upgrade_levels[upgrade_slot(UpgradeKind::BerryLore)] = c.lore;
    s.map.critter_timer = 1e9f;
    WorldNode n;
    n.kind = WorldNodeKind::Bush;
    n.amount = 0.5f;
    n.max_amount = 4.0f;
    n.regrow_timer = c.timer;
    n.wiggle = 1.0f;
    s.map.nodes.push_back(n);
    for (int i = 0; i < static_cast<int>(std::lround(c.seconds / step)); ++i) upkeep(s);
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
    EXPECT_GE(s.map.critter_timer, 3.6f);
    EXPECT_LT(s.map.critter_timer, 8.4f);
    const Critter& born = s.map.critters.back();
    EXPECT_GT(std::hypot(born.x, born.y), 800.0f);
    EXPECT_FALSE(born.perch);
  }
}

// Each kind is born within its own size range: chipmunks are smaller than rabbits and squirrels.
TEST(Prey, BornWithTheirKindsScale) {
  std::array<int, 8> seen{};
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    GameState s;
    s.live_rng = pcg32_new(seed);
    upkeep(s);
    ASSERT_EQ(s.map.critters.size(), 1u);
    const Critter& c = s.map.critters[0];
    const CritterKindInfo& info = critter_kind_info(c.kind);
    ++seen[c.kind];
    EXPECT_GE(c.scale, info.scale_min) << int{c.kind};
    EXPECT_LT(c.scale, info.scale_max) << int{c.kind};
  }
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
  EXPECT_GE(s.map.critter_timer, 3.6f);
}

TEST(Prey, PendingTimersRunOut) {
  GameState s;
  s.map.critter_timer = 1e9f;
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
  c.vx = 200.0f;
  c.home_x = s.map.half_width + 500.0f;
  s.map.critters.push_back(c);
  upkeep(s);
  const Critter& after = s.map.critters[0];
  EXPECT_EQ(after.x, c.x);
  EXPECT_LT(after.vx, 0.0f);
  EXPECT_FLOAT_EQ(after.home_x, 0.9f * c.x);
}

TEST(Critters, FleeGrownMonsters) {
  GameState s;
  s.map.critter_timer = 1e9f;
  s.village.monsters.push_back(villager(s, 1, 1000.0f, 0.0f));
  Critter c;
  c.kind = 0;
  c.x = 1100.0f;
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
  s.village.monsters.push_back(villager(s, 1, 0.0f, 0.0f, false));
  s.village.monsters[0].job = Job::Build;
  int steps = 0;
  while (s.village.buildings[0].progress < 1.0f && steps < 10000) {
    s.sound_cues.clear();
    upkeep(s);
    ++steps;
  }
  EXPECT_NEAR(steps, 56 * 60, 1);
  EXPECT_EQ(s.ui.toasts.back().text, "Den finished!");
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 7);
  EXPECT_EQ(s.sound_cues[0].x, 300.0f);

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
  for (const Case& c : {Case{0, false, 1.0f / 140.0f}, Case{2, false, 1.5f / 140.0f}, Case{0, true, 1.25f / 140.0f},
                        Case{1, true, 1.5625f / 140.0f}}) {
    SCOPED_TRACE(testing::Message() << c.soil << " " << c.tulip);
    GameState s;
    s.map.critter_timer = 1e9f;
    s.village.upgrade_levels[upgrade_slot(UpgradeKind::RichSoil)] = c.soil;
    s.village.buildings.push_back(building(BuildingKind::Farm, 2, 500.0f, 0.0f));
    StepMaps maps = build_step_maps(s);
    if (c.tulip) maps.tulip_spots.push_back({1100.0f, 0.0f});
    maps.tulip_spots.push_back({1200.0f, 0.0f});  // too far to matter
    map_upkeep_phase(s, maps, 1.0f);
    EXPECT_NEAR(s.village.buildings[0].crop_growth, c.per_second, 1e-6f);
  }
}

TEST(Growth, NurserySaplingsAndPlantedTrees) {
  GameState s;
  s.map.critter_timer = 1e9f;
  Building nursery = building(BuildingKind::TreeNursery, 2);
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
    EXPECT_NEAR(maps.gains[3], c.per_hour / 3600.0, 1e-9);
  }
}

TEST(DailyPick, LowestValuesFirstAtMostFifteen) {
  GameState s;
  for (std::uint32_t id = 1; id <= 60; ++id) s.village.monsters.push_back(villager(s, id));
  const std::uint32_t day = calendar_day(s.clock, s.tuning.day_length) + 1u;
  const auto value = [&](std::uint32_t id) { return hash_unit(hash_triple(id ^ (day * 0x9e3779b9u))); };
  const std::vector<std::uint32_t> picks = daily_pick(s);
  std::size_t under = 0;
  for (const Durivov& d : s.village.monsters) under += value(d.id) < 0.4f ? 1 : 0;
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
  for (int i = 0; i < 60 * 600; ++i) closing(s);
  ASSERT_EQ(s.map.critters.size(), 4u);
  for (const Critter& c : s.map.critters) {
    ASSERT_TRUE(c.perch);
    EXPECT_EQ(c.perch->x, 300.0f);
    EXPECT_TRUE(c.kind == 4 || c.kind == 5 || c.kind == 1 || c.kind == 2);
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
  party.time_left = 129.0f;
  s.treats.push_back(party);
  int announced = 0;
  // The treat phases count the party down earlier in the same step.
  while (s.treats[0].time_left > 0.0f) {
    s.treats[0].time_left -= step;
    s.ui.toasts.clear();
    closing(s);
    for (const Toast& t : s.ui.toasts) announced += t.text.rfind("Now playing: ", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(announced, 4);
  // The dancer walks to its place: a = 2.399963 x 3, r = 300.
  const auto* to = std::get_if<Wandering>(&s.village.monsters[0].activity);
  ASSERT_NE(to, nullptr);
  EXPECT_NEAR(to->x, 300.0f * std::cos(2.399963f * 3.0f), 1e-3f);
  EXPECT_NEAR(to->y, 20.0f + 165.0f * std::sin(2.399963f * 3.0f), 1e-3f);
}

TEST(DancePartyUpkeep, DancersAtTheirPlaceHopToTheBeat) {
  GameState s;
  const float a = 2.399963f * 3.0f;
  s.village.monsters.push_back(villager(s, 3, 300.0f * std::cos(a), 20.0f + 165.0f * std::sin(a)));
  s.village.monsters.back().activity = Sleeping{};
  s.village.monsters.back().energy = 0.05f;  // too tired to dance
  ActiveTreat party;
  party.kind = TreatKind::DanceParty;
  party.participants = {3};
  party.time_left = 129.0f - 0.25f;
  s.treats.push_back(party);
  closing(s);
  EXPECT_TRUE(std::holds_alternative<Sleeping>(s.village.monsters[0].activity));
  s.village.monsters[0].energy = 0.5f;
  closing(s);
  EXPECT_TRUE(activity_eq(s.village.monsters[0].activity, Loafing{1.0f}));
  const Tune& first = tune_table()[0];
  const Durivov& d = s.village.monsters[0];
  const float beat = 0.25f * first.bpm / 60.0f;
  switch (first.dance) {
    case DanceMove::Hop: EXPECT_NEAR(d.hop, 14.0f * std::fabs(std::sin(pi * beat)), 1e-3f); break;
    case DanceMove::Sway:
      EXPECT_NEAR(d.rig.lean, d.plan.lean_angle + 0.22f * std::sin(pi * beat / static_cast<float>(first.beats_per_bar)),
                  1e-3f);
      break;
    case DanceMove::Spin: EXPECT_NEAR(d.rig.facing, std::cos(pi * beat), 1e-3f); break;
    case DanceMove::Wiggle: EXPECT_NEAR(d.hop, 4.0f * std::fabs(std::sin(2.0f * pi * beat)), 1e-3f); break;
  }
  EXPECT_EQ(s.ui.toasts.size(), 0u);  // mid-song: no announcement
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
    EXPECT_NEAR(std::hypot(to->x, (to->y - 10.0f) * 2.0f), 112.5f, 0.01f);
  }
  EXPECT_GT(set_out, picks.size() / 2);
  // Outside the gathering hours nobody is sent.
  GameState day;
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
  EXPECT_NEAR(s.rates[0], 300.0 / 3600.0, 1e-9);
  EXPECT_EQ(s.rates[1], 0.0);
}

TEST(Ageing, ToastsAndEffectsLeaveAtTheirAges) {
  GameState s;
  push_toast_aged(s, "late", -4.0f);
  s.puffs.push_back({});
  s.emotes.push_back({});
  s.floating_texts.push_back({});
  s.tap_cooldown = 0.5f;
  struct Check {
    float at;
    std::size_t toasts, puffs, emotes, texts;
  };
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
  EXPECT_EQ(s.tap_cooldown, 0.0f);
  EXPECT_NEAR(s.since_save, t, 1e-3f);
}

}  // namespace
}  // namespace wendle
