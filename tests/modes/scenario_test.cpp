// Scenario worlds: the name table, the season override, determinism and the demo village.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "shell/modes/scenario.h"
#include "sim/save/save.h"
#include "sim/village/calendar.h"
#include "support/death.h"

namespace wendle {
namespace {

// Handed to save_text_at on both sides of a comparison, so that two texts differ only where the
// worlds do.
constexpr double fixed_saved_at = 1.7e9;

std::size_t finished_buildings(const GameState& s) {
  return static_cast<std::size_t>(std::count_if(s.village.buildings.begin(), s.village.buildings.end(),
                                                [](const Building& b) { return b.progress >= 1.0f; }));
}

bool is_night_world(const GameState& s) { return is_night(s.clock, s.tuning.day_length); }

struct NameCase {
  const char* name;
  std::size_t buildings;  // Hearth included
  std::size_t monsters;
  bool night;
};

class ScenarioNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ScenarioNames, BuildsTheWorldTheNameAsksFor) {
  const NameCase& c = GetParam();
  const GameState s = build_scenario(3, c.name);
  EXPECT_EQ(s.village.buildings.size(), c.buildings);
  EXPECT_EQ(s.village.monsters.size(), c.monsters);
  EXPECT_EQ(is_night_world(s), c.night);
}

// Bad numbers keep both defaults; only stress-night picks the night; a capital letter is no name.
INSTANTIATE_TEST_SUITE_P(Table, ScenarioNames,
                         ::testing::Values(NameCase{"stress-day", 401, 400, false},
                                           NameCase{"stress-day=", 401, 400, false},
                                           NameCase{"stress-day=12", 401, 400, false},
                                           NameCase{"stress-day=x,5", 401, 400, false},
                                           NameCase{"stress-night=0,0", 1, 0, true},
                                           NameCase{"stress-night=3,+2", 4, 2, true},
                                           NameCase{"goo-crowd=+7", 1, 7, true},
                                           NameCase{"goo-crowd=-7", 1, 60, true},
                                           NameCase{"goo-crowd", 1, 60, true},
                                           NameCase{"stress=10,20", 11, 20, false},
                                           NameCase{"village", 13, 12, false},
                                           NameCase{"Village", 1, 3, false},
                                           NameCase{"no-such-world", 1, 3, false}),
                         [](const ::testing::TestParamInfo<NameCase>& case_info) {
                           // gtest takes only letters, digits and underscores in a case name and
                           // wants each name once. The index in front keeps rows apart that would
                           // otherwise read alike: "goo-crowd=+7" and "goo-crowd=-7" become
                           // 6_goo_crowd__7 and 7_goo_crowd__7.
                           std::string id = std::to_string(case_info.index) + "_";
                           for (const char* c = case_info.param.name; *c != '\0'; ++c) id += std::isalnum(*c) ? *c : '_';
                           return id;
                         });

TEST(ScenarioNames, UnknownNamesAreThePlainNewWorld) {
  // Bare "stress" and "save", without an equals sign, count as unknown names and do not stop the
  // program, unlike "stress=10" in BadNumbersAndFilesStopTheProgram.
  for (const char* name : {"Village", "no-such-world", "stress", "save", ""}) {
    EXPECT_EQ(save_text_at(build_scenario(9, name), fixed_saved_at), save_text_at(new_world(9), fixed_saved_at))
        << name;
  }
}

TEST(ScenarioNames, GooCrowdIsAsleepAndGoo) {
  const GameState s = build_scenario(1, "goo-crowd=+7");
  for (const Durivov& d : s.village.monsters) {
    EXPECT_EQ(d.genome.genes[61], 0.95f);
    EXPECT_TRUE(std::holds_alternative<Sleeping>(d.activity));
  }
}

TEST(ScenarioNames, StressKeepsTheDemoCameraAndClock) {
  const GameState demo = demo_world(5);
  const GameState s = build_scenario(5, "stress=10,20");
  EXPECT_EQ(s.clock, demo.clock);
  EXPECT_EQ(s.camera.zoom, demo.camera.zoom);
  EXPECT_EQ(s.camera.x, demo.camera.x);
  EXPECT_EQ(s.ui.interface_hidden, 1);
}

// stress-day gives one world whatever the seed, while plain stress= varies with it; a change that
// feeds the seed into the first, or drops it from the second, shows here.
TEST(ScenarioNames, StressWorldDoesNotDependOnTheSeed) {
  EXPECT_EQ(save_text_at(build_scenario(1, "stress-day=4,6"), fixed_saved_at),
            save_text_at(build_scenario(2, "stress-day=4,6"), fixed_saved_at));
  EXPECT_NE(save_text_at(build_scenario(1, "stress=4,6"), fixed_saved_at),
            save_text_at(build_scenario(2, "stress=4,6"), fixed_saved_at));
}

// Plain stress= is strict where stress-day= is lenient: "stress-day=x,5" falls back to the
// defaults, but "stress=a,1" ends the program with status 1. The message names the number at
// fault, buildings before the comma and monsters after it.
TEST(ScenarioNames, BadNumbersAndFilesStopTheProgram) {
  WD_EXPECT_EXIT(build_scenario(1, "stress=10"), 1, "^fatal: stress=B,M\n$");
  WD_EXPECT_EXIT(build_scenario(1, "stress=a,1"), 1,
                 "^fatal: buildings: invalid digit found in string\n$");
  WD_EXPECT_EXIT(build_scenario(1, "stress=1,"), 1,
                 "^fatal: monsters: cannot parse integer from empty string\n$");
  // Twenty nines are about 1e20, past the 1.8e19 that 64 bits can hold, so this is an overflow and
  // not a bad digit.
  WD_EXPECT_EXIT(build_scenario(1, "stress=1,99999999999999999999"), 1,
                 "^fatal: monsters: number too large to fit in target type\n$");
  WD_EXPECT_EXIT(build_scenario(1, "save=/no/such/save.txt"), 1,
                 "^fatal: read save: no such file\n$");
  testing::TempFolder dir;
  const auto junk = dir.path / "junk.txt";
  std::ofstream(junk) << "not a save\n";
  WD_EXPECT_EXIT(build_scenario(1, "save=" + junk.string()), 1, "^fatal: parse save: ");
}

TEST(ScenarioNames, SaveLoadsASaveWrittenBySaveText) {
  testing::TempFolder dir;
  const GameState demo = demo_world(21);
  const std::string text = save_text(demo);
  const auto path = dir.path / "demo save.txt";
  std::ofstream(path, std::ios::binary) << text;
  // The seed passed here is 1 and the saved world's is 21, so a loader that let its own seed in
  // would show in the comparison below.
  const GameState loaded = build_scenario(1, "save=" + path.string());
  const auto parsed = parse_save(text);
  ASSERT_TRUE(std::holds_alternative<ParsedSave>(parsed));
  EXPECT_EQ(save_text_at(loaded, fixed_saved_at), save_text_at(std::get<ParsedSave>(parsed).state, fixed_saved_at));
  ASSERT_EQ(loaded.village.monsters.size(), 12u);
  EXPECT_EQ(loaded.village.monsters[5].name, demo.village.monsters[5].name);
}

// Every name of the table builds its world, and the same seed and name give the same world twice.
TEST(ScenarioWorlds, EveryNameIsDeterministic) {
  const std::vector<std::string> names{"village",  "gallery",   "goo",      "trees",        "critters",
                                       "nursery",  "bubbles",   "fishing",  "wishing",      "playground",
                                       "kites",    "pumpkins",  "balloons", "snowmonster",  "stress-day=5,7",
                                       "stress-night=5,7", "goo-crowd=3", "stress=5,7"};
  for (const std::string& name : names) {
    const std::string a = save_text_at(build_scenario(77, name), fixed_saved_at);
    const std::string b = save_text_at(build_scenario(77, name), fixed_saved_at);
    EXPECT_EQ(a, b) << name;
    // An unknown name gives new_world, so a difference from it shows that the name was recognised
    // and not merely that its world is repeatable.
    EXPECT_NE(a, save_text_at(new_world(77), fixed_saved_at)) << name;
  }
}

TEST(ScenarioWorlds, DemoVillageIsFurnished) {
  const GameState s = demo_world(42);
  const std::vector<BuildingKind> kinds{BuildingKind::Hearth,     BuildingKind::Den,        BuildingKind::Den,
                                        BuildingKind::Nest,       BuildingKind::Farm,       BuildingKind::Farm,
                                        BuildingKind::Hatchery,   BuildingKind::Storehouse, BuildingKind::WishingWell,
                                        BuildingKind::Den,        BuildingKind::Pond,       BuildingKind::TrailPost,
                                        BuildingKind::Nest};
  ASSERT_EQ(s.village.buildings.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(s.village.buildings[i].kind, kinds[i]) << i;
  // Twelve of the thirteen are finished and the next line finds the last one short of 1, so the
  // others are all complete.
  EXPECT_EQ(finished_buildings(s), 12u);
  EXPECT_LT(s.village.buildings.back().progress, 1.0f);
  EXPECT_EQ(s.village.buildings[4].crop_growth, 0.7f);

  ASSERT_EQ(s.village.monsters.size(), 12u);
  const std::vector<Job> jobs{Job::Hunt, Job::Farm,   Job::Build, Job::Mine,  Job::Forage,
                              Job::Lumber, Job::Farm, Job::Hunt,  Job::Forage};
  // The jobs begin at monster 3: the nine entries cover indexes 3 to 11, and the first three
  // monsters are not checked here.
  for (std::size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(s.village.monsters[3 + i].job, jobs[i]) << i;
  EXPECT_EQ(s.village.monsters[11].age, 0.3f * s.tuning.grown_age);
  EXPECT_EQ(s.village.monsters[11].id, 12u);
  EXPECT_EQ(s.next_durivov_id, 13u);

  const Building& hatchery = s.village.buildings[6];
  ASSERT_EQ(hatchery.eggs.size(), 1u);
  // The egg has the very genes of the first monster, not a mix, though it names two parents, 1 and
  // 2.
  EXPECT_EQ(hatchery.eggs[0].genome.genes, s.village.monsters[0].genome.genes);
  EXPECT_EQ(hatchery.eggs[0].parent_a, 1u);
  EXPECT_EQ(hatchery.eggs[0].parent_b, 2u);
  EXPECT_EQ(hatchery.eggs[0].generation, 1u);
  EXPECT_EQ(hatchery.eggs[0].progress, 20.0f);

  EXPECT_EQ(s.village.stock, (Goods{180.0, 120.0, 75.0, 12.0}));
  EXPECT_EQ(s.rates, (Goods{0.4, 0.15, 0.08, 0.01}));
  EXPECT_EQ(s.camera.zoom, 0.8f);
  EXPECT_TRUE(s.ui.toasts.empty());
}

TEST(ScenarioWorlds, PopulateFillsAtMostEverySite) {
  const GameState s = populate_world(5000, 3, 1);
  EXPECT_EQ(s.village.buildings.size(), 1677u);  // 1676 sites and the Hearth
  const Building& nearest = s.village.buildings[1];
  // Summing the absolute values accepts the site in any quadrant: 190 + 152 = 342.
  EXPECT_EQ(std::abs(nearest.x) + std::abs(nearest.y), 342.0f);  // (190, 152) is the nearest kept site
  // Dividing y by 0.8 turns an ellipse into a circle: (0, 480) counts as 600 and passes, (0, 500)
  // as 625 and fails.
  for (const Durivov& d : s.village.monsters) EXPECT_LE(std::hypot(d.x, d.y / 0.8f), 600.5f);
}

TEST(ScenarioWorlds, SeasonalTreatsRunOnTheirDay) {
  struct Case {
    const char* name;
    std::uint32_t day_of_year;
  };
  // A year has 80 days in four seasons of 20, as the SeasonOverride table bears out, and each
  // treat is expected five days into its season: 5, 25, 45 and 65.
  for (const Case c : {Case{"kites", 25}, Case{"pumpkins", 45}, Case{"balloons", 5}, Case{"snowmonster", 65}}) {
    const GameState s = build_scenario(8, c.name);
    EXPECT_EQ((calendar_day(s.clock, s.tuning.day_length) + s.season_shift) % 80u, c.day_of_year) << c.name;
    EXPECT_EQ(s.treats.size(), 1u) << c.name;
  }
}

// The pointer leads into s, so the state must outlive it: callers keep the world in a named
// variable and rule out null before they use the result.
const Building* first_of(const GameState& s, BuildingKind kind) {
  for (const Building& b : s.village.buildings) {
    if (b.kind == kind) return &b;
  }
  return nullptr;
}

TEST(ScenarioWorlds, DressedVillagesHaveWhatTheirNameSays) {
  const GameState nursery = build_scenario(6, "nursery");
  const Building* n = first_of(nursery, BuildingKind::TreeNursery);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->progress, 1.0f);
  EXPECT_EQ(n->saplings, 2);
  EXPECT_EQ(n->crop_growth, 0.5f);
  std::vector<float> growths;
  for (const WorldNode& node : nursery.map.nodes) {
    // Only ids from planted_id_base up to but not including ring_id_flag count, and the growths
    // are compared in map order: eleven nodes, six of them at 1.
    if (node.id >= planted_id_base && node.id < ring_id_flag) growths.push_back(node.growth);
  }
  EXPECT_EQ(growths, (std::vector<float>{0, 0, 0.2f, 0.45f, 0.75f, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(nursery.village.monsters[3].job, Job::Farm);
  // DemoVillageIsFurnished finds monster 3 hunting, so Farm above shows a change, while monster 4
  // keeps the job it has in the demo village.
  EXPECT_EQ(nursery.village.monsters[4].job, demo_world(6).village.monsters[4].job);

  EXPECT_EQ(build_scenario(6, "bubbles").treats.size(), 1u);
  const GameState fishing = build_scenario(42, "fishing");  // a seed whose Pond has room for the pad
  const Building* pond = first_of(fishing, BuildingKind::Pond);
  ASSERT_NE(pond, nullptr);
  EXPECT_TRUE(pond->has_dock);
  EXPECT_TRUE(pond->has_splash_pad);
  for (const Durivov& d : fishing.village.monsters) EXPECT_EQ(d.job, Job::Loaf);

  const GameState playground = build_scenario(6, "playground");
  for (const BuildingKind kind : {BuildingKind::Slide, BuildingKind::SwingSet, BuildingKind::Seesaw,
                                  BuildingKind::Tetherball, BuildingKind::Sandbox, BuildingKind::PotteryWheel}) {
    const Building* b = first_of(playground, kind);
    ASSERT_NE(b, nullptr) << static_cast<int>(kind);
    EXPECT_EQ(b->progress, 1.0f);
  }
  EXPECT_EQ(playground.camera.y, 780.0f);

  // The loop's range binds to a member of the returned state, which keeps the whole state alive
  // until the loop ends.
  for (const Durivov& d : build_scenario(6, "wishing").village.monsters) EXPECT_EQ(d.mood, 0.95f);
}

TEST(ScenarioWorlds, GridsOfTreesAndCritters) {
  const GameState trees = build_scenario(0x100000005ull, "trees");
  ASSERT_EQ(trees.map.nodes.size(), 40u);
  EXPECT_TRUE(trees.village.monsters.empty());
  EXPECT_EQ(trees.map.nodes[1].id - trees.map.nodes[0].id, 7u);
  // Index 39 is row 4, column 7 of a grid eight wide (4 * 8 + 7), so x is 1610 - 805 = 805 and y
  // is 920 - 330 = 590.
  EXPECT_EQ(trees.map.nodes[39].x, 7 * 230.0f - 805.0f);
  EXPECT_EQ(trees.map.nodes[39].y, 4 * 230.0f - 330.0f);
  EXPECT_EQ(trees.map.nodes[1].scale, 0.85f + 0.4f * 0.4f);  // 37 mod 11 = 4

  const GameState critters = build_scenario(2, "critters");
  ASSERT_EQ(critters.map.critters.size(), 32u);
  // Index 14 is the third critter in the fourth group of four, so x is 240 - 390 + 420 = 270; its
  // kind, 3, is the number of the group counted from 0.
  EXPECT_EQ(critters.map.critters[4 * 3 + 2].x, 120.0f * 2 - 390.0f + 420.0f);
  EXPECT_EQ(critters.map.critters[4 * 3 + 2].kind, 3);
  EXPECT_EQ(critters.map.critters[4 * 3 + 2].tint, 0.65f);
  EXPECT_EQ(critters.map.critter_timer, 1e9f);
}

std::uint32_t day_of_year(const GameState& s) {
  return (calendar_day(s.clock, s.tuning.day_length) + s.season_shift) % 80u;
}

TEST(SeasonOverride, TableOfValues) {
  struct Case {
    std::optional<std::string_view> text;
    std::uint32_t day;  // 13 is where the test starts: unchanged
  };
  // Seasons start at days 0, 20, 40 and 60, and the number is the part of the 20 days gone:
  // "winter:0.5" is 60 + 10 = 70. Without a readable number it is the middle, so "fall:x" is 50. A
  // number too large stops at day 15 of the season, a negative one or nan at its start. "Autumn"
  // is no known name and changes nothing.
  const std::vector<Case> cases{
      {"winter:0.5", 70}, {"Summer", 30},       {"SPRING:0", 0},  {"Autumn", 13},    {"fall:x", 50},
      {"winter:1e30", 75}, {"winter:-1", 60},   {"winter:nan", 60}, {std::nullopt, 13}, {"Winter:", 70},
  };
  for (const Case& c : cases) {
    GameState s = new_world(4);
    s.season_shift = 13;
    const double clock = s.clock;
    apply_season_text(s, c.text);
    EXPECT_EQ(day_of_year(s), c.day) << c.text.value_or("(unset)");
    EXPECT_EQ(s.clock, clock);
  }
}

TEST(SeasonOverride, LaterDaysAndTheVariable) {
  GameState s = new_world(4);
  // Far from the first day the answer is still 70, so the shift must be worked out from the
  // current day rather than set to the target.
  s.clock = 300.0 * 1234.0;
  apply_season_text(s, "winter:0.5");
  EXPECT_EQ(day_of_year(s), 70u);

  ::setenv("WD_SEASON", "summer", 1);
  apply_season_override(s);
  EXPECT_EQ(day_of_year(s), 30u);
  ::setenv("WD_SEASON", "winter\xff", 1);  // not valid text: nothing happens
  apply_season_override(s);
  EXPECT_EQ(day_of_year(s), 30u);
  ::unsetenv("WD_SEASON");
  // An unset variable keeps the shift of the last call. The environment belongs to the whole
  // process, so taking the variable out also keeps it from later tests.
  apply_season_override(s);
  EXPECT_EQ(day_of_year(s), 30u);
}

}  // namespace
}  // namespace wendle
