/*
 * Tests fishing in the village simulation in three stages: the weighted fish table, the roll that
 * turns one random draw into a row, and the catch phase that turns queued catches into food, book
 * counts, messages and sounds. The weights sum to 95, so a draw is scaled by 95 before its row is
 * looked up. The catch tests start from a village with known stock and storage, fill the queue in
 * StepMaps, run the phase and then read back both the state and the maps.
 */
#include "sim/village/fish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/step/step_context.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

TEST(FishTable, RowsTheSimulationReads) {
  const auto& t = fish_table();
  std::uint32_t sum = 0;
  for (const FishInfo& f : t) sum += f.weight;
  EXPECT_EQ(sum, 95u);
  EXPECT_EQ(t[0].name, "Bluegill Buddy");
  EXPECT_EQ(t[9].name, "Royal Snapper");
  EXPECT_EQ(t[6].eye_style, 3);
  EXPECT_TRUE(t[8].rainbow);
  EXPECT_FLOAT_EQ(t[9].body.r, 154.0f / 255.0f);
  // Numbers past the ten rows wrap, so 13 gives row 3. Comparing addresses shows that the table's
  // own row is returned, not a copy.
  EXPECT_EQ(&fish_info(13), &t[3]);
}

TEST(PickFish, RollsLandingOnARunningWeightGoToTheNextRow) {
  // Running weights: 20 38 50 60 70 78 84 89 93 95.
  struct Case {
    float r;
    std::uint8_t fish;
  };
  const Case cases[] = {
      {0.0f, 0},   {19.99f, 0}, {20.0f, 1},  {37.99f, 1}, {38.0f, 2},  {60.0f, 4},
      {89.0f, 8},  {92.99f, 8}, {93.0f, 9},  {94.9999943f, 9},
      {95.0f, 0},  // past the table
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(fish_for_roll(c.r), c.fish) << c.r;
}

TEST(PickFish, OneDrawScaledBy95) {
  for (std::uint64_t seed = 1; seed < 40; ++seed) {
    Pcg32 rng = pcg32_new(seed);
    // The copy replays the same stream, so equal states afterwards show that pick_fish used up
    // exactly what one next_unit call does.
    Pcg32 copy = rng;
    const std::uint8_t fish = pick_fish(rng);
    EXPECT_EQ(fish, fish_for_roll(95.0f * next_unit(copy)));
    EXPECT_EQ(rng.state, copy.state);
  }
  // The largest unit draw, 1 - 2^-24, still lands in the last row.
  EXPECT_EQ(fish_for_roll(95.0f * (1.0f - 1.0f / 16777216.0f)), 9);
}

GameState fishing_village() {
  GameState s;
  Building hearth;
  hearth.progress = 1.0f;
  s.village.buildings.push_back(hearth);  // storage 150
  s.village.stock = {100.0, 0.0, 0.0, 0.0};
  return s;
}

TEST(CatchPhase, FirstCatchOfAKindAnnouncesIt) {
  GameState s = fishing_village();
  StepMaps maps;
  maps.queues.catches = {{0, 100.0f, 200.0f}, {0, 100.0f, 200.0f}};
  catch_phase(s, maps);
  EXPECT_TRUE(maps.queues.catches.empty());
  EXPECT_EQ(s.fish_book[0], 2u);
  EXPECT_DOUBLE_EQ(s.village.stock[0], 104.0);
  EXPECT_DOUBLE_EQ(maps.gains[0], 4.0);
  // The second catch of the same kind adds its food, floating text and sound but no second
  // message.
  ASSERT_EQ(s.ui.toasts.size(), 1u);
  EXPECT_EQ(s.ui.toasts[0].text, "New fish: Bluegill Buddy! (1 of 10 in the Fish Book)");
  ASSERT_EQ(s.floating_texts.size(), 2u);
  EXPECT_FLOAT_EQ(s.floating_texts[0].y, 50.0f);
  EXPECT_EQ(s.floating_texts[0].full, 0);
  ASSERT_EQ(s.sound_cues.size(), 2u);
  EXPECT_EQ(s.sound_cues[0].kind, 7);
  EXPECT_FLOAT_EQ(s.sound_cues[0].y, 200.0f);

  // Kind numbers wrap round the table; the count names every kind seen so far.
  maps.queues.catches = {{13, 0.0f, 0.0f}};
  catch_phase(s, maps);
  EXPECT_EQ(s.fish_book[3], 1u);
  EXPECT_EQ(s.ui.toasts.back().text, "New fish: Zebra Zipper! (2 of 10 in the Fish Book)");
}

TEST(CatchPhase, FullStoreStillShowsTheCatch) {
  // At 149 only 1 of the 2 food fits, yet the text still shows 2 and isn't marked full; at 150 and
  // 400 nothing fits and the mark is set.
  for (const double food : {150.0, 149.0, 400.0}) {
    GameState s = fishing_village();
    s.village.stock[0] = food;
    StepMaps maps;
    maps.queues.catches = {{5, 0.0f, 0.0f}};
    catch_phase(s, maps);
    // Never above the capacity, and never taking away what already lies above it.
    EXPECT_DOUBLE_EQ(s.village.stock[0], food < 150.0 ? 150.0 : food) << food;
    ASSERT_EQ(s.floating_texts.size(), 1u);
    EXPECT_DOUBLE_EQ(s.floating_texts[0].amount, 2.0);
    EXPECT_EQ(s.floating_texts[0].full, food < 150.0 ? 0 : 1) << food;
  }
}

}  // namespace
}  // namespace wendle
