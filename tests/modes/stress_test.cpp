// The stress tables' readings and lines, without the GPU.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/modes/mode_bench_shared.h"
#include "shell/modes/mode_stress.h"
#include "shell/modes/scenario.h"
#include "sim/monster/creature.h"

namespace wendle {
namespace {

// Covers the parts of the stress run that are plain text or plain state: reading a list of pairs,
// turning the command line and environment into StressSettings, laying out the printed lines and
// file names, and building the village for a pair. Expected values are spelled out as literals, so
// a changed default or column width fails here. The settings test changes the process environment,
// so it has to clean up around its cases.
TEST(StressPairs, TokensThatReadAreKeptInOrder) {
  struct Case {
    std::string_view text;
    std::vector<StressPair> pairs;
  };
  // A bad token is dropped alone and reading goes on, so 5,5 survives the junk before it.
  // 18446744073709551615 is the largest 64-bit value; one more is dropped, not wrapped to 0.
  const std::vector<Case> cases{
      {"10,20 junk 5,5", {{10, 20}, {5, 5}}},
      {"+1,+2", {{1, 2}}},
      {"1, 2", {}},  // the space makes two tokens, neither a pair
      {"junk x,1 1,-1 1,2,3 ,4 4,", {}},
      {"\t0,0\n 2,3  ", {{0, 0}, {2, 3}}},
      {"18446744073709551615,0 18446744073709551616,0", {{18446744073709551615ull, 0}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(stress_pairs(c.text), c.pairs) << c.text;
}

TEST(StressPairs, UnsetGivesTheTwelveVillages) {
  // No value at all picks the defaults, whereas the empty text above picks no pairs.
  const std::vector<StressPair> pairs = stress_pairs(std::nullopt);
  const std::vector<StressPair> expected{{0, 0},     {25, 25},   {50, 50}, {100, 100}, {150, 150}, {200, 200},
                                         {300, 300}, {400, 400}, {200, 0}, {0, 200},   {0, 400},   {400, 0}};
  EXPECT_EQ(pairs, expected);
}

TEST(StressPairs, ParsePair) {
  EXPECT_EQ(parse_pair("3,4"), (StressPair{3, 4}));
  EXPECT_EQ(parse_pair("3,4,5"), std::nullopt);  // split at the first comma: "4,5" does not read
  EXPECT_EQ(parse_pair("3"), std::nullopt);
  EXPECT_EQ(parse_pair("+,4"), std::nullopt);
  // Spaces are not trimmed here; stress_pairs copes with them because it splits at white space
  // first.
  EXPECT_EQ(parse_pair(" 3,4"), std::nullopt);
}

// What the mode reads from its option and the environment.
TEST(StressSettings, OptionAndEnvironment) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<const char*, const char*>> env;  // null value: unset
    PixelSize size;
    std::size_t pairs;
    std::uint32_t skip;
    std::optional<std::string> shot;
    bool kinds;
  };
  // A size that does not read falls back to 2400x1080, and a skip that does not read, or passes 32
  // bits, gives 0. WD_STRESS set to junk means no pairs, not the twelve defaults. WD_STRESS_KINDS
  // counts as on even when set to nothing.
  const std::vector<Case> cases{
      {{}, {}, {2400, 1080}, 12, 0, std::nullopt, false},
      {{"--size", "1280x720"}, {{"WD_STRESS", "1,1"}}, {1280, 720}, 1, 0, std::nullopt, false},
      {{"--size", "1280"}, {{"WD_STRESS", "junk"}, {"WD_STRESS_SKIP", "+16"}}, {2400, 1080}, 0, 16, std::nullopt, false},
      {{"--size", "1280x"}, {{"WD_STRESS_SKIP", "4294967296"}, {"WD_STRESS_KINDS", ""}}, {2400, 1080}, 12, 0,
       std::nullopt, true},
      {{"--size"}, {{"WD_STRESS_SKIP", "x"}, {"WD_STRESS_SHOT", "shots"}}, {2400, 1080}, 12, 0, "shots", false},
  };
  const char* names[] = {"WD_STRESS", "WD_STRESS_SKIP", "WD_STRESS_SHOT", "WD_STRESS_KINDS"};
  for (const Case& c : cases) {
    // Variables outlive a case: without this, the third case's junk would leave the fourth with 0
    // pairs instead of 12.
    for (const char* n : names) unsetenv(n);
    for (const auto& [n, v] : c.env) setenv(n, v, 1);
    const StressSettings s = stress_settings(CommandLine{c.args});
    EXPECT_EQ(s.size, c.size);
    EXPECT_EQ(s.pairs.size(), c.pairs);
    EXPECT_EQ(s.layer_skip, c.skip);
    EXPECT_EQ(s.shot_folder, c.shot);
    EXPECT_EQ(s.kinds, c.kinds);
  }
  for (const char* n : names) unsetenv(n);
}

TEST(StressLines, HeadsRowsAndHistogram) {
  EXPECT_EQ(stress_title({64, 32}), "stress 64x32: ms per frame (cpu = sim + scene build; a 60 fps frame has 16.7 ms)");
  EXPECT_EQ(stress_heads(), "buildings monsters camera |     sim   build     gpu |   frame    fps |  shapes goo blobs");
  // Values stand in the order of the heads. Times round to two decimals (5.678 gives 5.68) and fps
  // to a whole number.
  const StressRow day{10, 20, false, 1.234, 5.678, 9.1, 16.666, 60.0, 1234, 17};
  EXPECT_EQ(stress_row_line(day), "       10       20    day |    1.23    5.68    9.10 |   16.67     60 |    1234    17/8192");
  const StressRow night{400, 400, true, 12.5, 30.25, 0.0, 123.456, 8.1, 98765, 0};
  EXPECT_EQ(stress_row_line(night),
            "      400      400  night |   12.50   30.25    0.00 |  123.46      8 |   98765     0/8192");
  EXPECT_EQ(stress_kinds_line({12, 0, 3, 0, 0, 0, 0, 0, 1, 0}),
            "    shapes by kind (ellipse capsule box tri bezier glyph arc goo ground sprite): "
            "[12, 0, 3, 0, 0, 0, 0, 0, 1, 0]");
  // Pair and time of day both go into the name, so day and night shots of one pair do not
  // overwrite each other.
  EXPECT_EQ(stress_shot_name("out/shots", {2, 3}, true), "out/shots/stress_2_3_night.png");
  EXPECT_EQ(stress_shot_name("out", {0, 0}, false), "out/stress_0_0_day.png");
}

TEST(StressVillage, EmptyPairIsTheHearthAloneAwakeAtNight) {
  const GameState night = stress_world(0, 0, true);
  // Has to stop the test on failure, since front() on an empty list is undefined.
  ASSERT_EQ(night.village.buildings.size(), 1u);
  EXPECT_EQ(night.village.buildings.front().kind, BuildingKind::Hearth);
  EXPECT_TRUE(night.village.monsters.empty());
}

TEST(StressVillage, NightVillageSleeps) {
  const GameState night = stress_world(2, 3, true);
  // Without this count, an empty list would pass the loop below unchecked.
  ASSERT_EQ(night.village.monsters.size(), 3u);
  for (const Durivov& d : night.village.monsters) EXPECT_TRUE(activity_eq(d.activity, Activity{Sleeping{}}));
  // The loop binds to a member of the returned temporary, which keeps the whole GameState alive
  // until the loop ends.
  for (const Durivov& d : stress_world(2, 3, false).village.monsters) {
    EXPECT_FALSE(activity_eq(d.activity, Activity{Sleeping{}}));
  }
}

}  // namespace
}  // namespace wendle
