// Time away: goods at half their rates within storage, older monsters and eggs, ripe crops, the trip
// clock, and the text of the "Welcome back!" dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "sim/step/offline.h"
#include "sim/village/state.h"
#include "support/removed_at_end.h"

namespace wendle {
namespace {

// With all rates at zero, stock changes only through what a test sets up itself. Goods are in the
// order food, wood, a third good, Essence, and Essence starts at 0.
GameState idle_village() {
  GameState s = new_world(8080);
  s.rates = {0, 0, 0, 0};
  s.village.stock = {10, 10, 10, 0};
  return s;
}

TEST(OfflineText, TimeAwayReadsInMinutesThenHours) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Minutes round to the nearest with halves going up, so 90 seconds (1.5) read as 2 and 150 (2.5)
  // as 3. From 5400 seconds on, the text changes to hours with one decimal.
  const Case cases[] = {{60, "a minute"},       {89, "a minute"},       {90, "2 minutes"},
                        {150, "3 minutes"},     {2700, "45 minutes"},   {5399, "90 minutes"},
                        {5400, "1.5 hours"},    {9000, "2.5 hours"},    {28800, "8.0 hours"}};
  for (const Case& c : cases) EXPECT_EQ(away_time_text(c.seconds), c.text) << c.seconds;
  // An amount below 1 or not a number is left out, and with nothing left to tell the text is
  // empty.
  EXPECT_EQ(offline_gain_text(Goods{12, 3.5, 0.99, std::nan("")}), "+12 food, +3.5 wood");
  EXPECT_EQ(offline_gain_text(Goods{0, 0, 0, 1500}), "+1.5k essence");
  EXPECT_EQ(offline_gain_text(Goods{}), "");
}

// Below a minute there is no report, no goods and no ageing, yet the trip clock still runs: 120 -
// 59 leaves 61. The setting-off scene is dropped too, and the member goes straight to Exploring.
TEST(OfflineProgress, UnderAMinuteOnlyMovesTheTripOn) {
  GameState s = idle_village();
  s.rates = {1, 1, 1, 1};
  Expedition x;
  x.members = {s.village.monsters[0].id};
  x.setting_off = true;
  x.time_left = 120.0f;
  s.expedition = x;
  s.expedition_scene = ExpeditionScene{};
  const Goods before = s.village.stock;
  EXPECT_FALSE(offline_progress(s, 59.0));
  EXPECT_EQ(s.village.stock, before);
  EXPECT_EQ(s.expedition->time_left, 61.0f);
  EXPECT_FALSE(s.expedition->setting_off);
  EXPECT_FALSE(s.expedition_scene);
  EXPECT_TRUE(std::holds_alternative<Exploring>(s.village.monsters[0].activity));
  EXPECT_EQ(s.village.monsters[0].age, s.tuning.grown_age);
}

TEST(OfflineProgress, ATripThatEndedWhileAwayIsHomeOnReturn) {
  GameState s = idle_village();
  Building post;
  post.kind = BuildingKind::TrailPost;
  post.id = 60;
  post.progress = 1.0f;
  s.village.buildings.push_back(post);
  const std::uint32_t explorer = s.village.monsters[1].id;
  Expedition x;
  x.members = {explorer};
  x.setting_off = false;
  x.time_left = 100.0f;
  x.haul = {5, 0, 0, 0};
  s.expedition = x;
  s.village.monsters[1].activity = Exploring{};
  // The trip had 100 seconds left and 150 passed, so it is over. Its haul comes in whole, not
  // halved like the rates: 10 + 5 food makes 15.
  ASSERT_TRUE(offline_progress(s, 150.0));
  EXPECT_FALSE(s.expedition);
  EXPECT_FALSE(std::holds_alternative<Exploring>(s.village.monsters[1].activity));
  EXPECT_EQ(s.village.stock[0], 15.0);
}

TEST(OfflineProgress, GoodsComeInAtHalfTheirRatesWithinStorage) {
  GameState s = idle_village();
  // Over 28800 seconds at half rate, food would gain 144 and reach 154, but storage stops it at
  // 150, so the report tells the 140 that fitted. Essence gains 28800 x 0.1 / 2 = 1440.
  s.rates = {0.01, 0, 0, 0.1};
  const auto report = offline_progress(s, 30000.0);  // counts as eight hours
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "Your monsters kept busy for 8.0 hours.\n+140 food, +1.4k essence");
  EXPECT_DOUBLE_EQ(s.village.stock[3], 1440.0);  // no limit on Essence
  EXPECT_DOUBLE_EQ(s.village.stock[0], 150.0);  // the Hearth alone holds 150

  GameState full = idle_village();
  full.rates = {5, 0, 0, 0};
  // Food is already at its limit, so the 1500 it would gain is lost and the report gives the
  // storage hint in place of a gain.
  full.village.stock = {150, 3, 3, 0};
  EXPECT_EQ(*offline_progress(full, 600.0), "Your monsters kept busy for 10 minutes.\nStorage is full! A Storehouse holds more.");
  EXPECT_EQ(full.village.stock[0], 150.0);

  GameState quiet = idle_village();
  // Exactly 60 seconds is already enough for a report, even when nothing came in.
  EXPECT_EQ(*offline_progress(quiet, 60.0), "Your monsters kept busy for a minute.\nNothing much was gathered. Give them jobs!");

  GameState hungry = idle_village();
  hungry.rates = {-1, 0, 0, 0};
  offline_progress(hungry, 3600.0);
  EXPECT_EQ(hungry.village.stock[0], 0.0);  // drained, never below nothing
}

TEST(OfflineProgress, MonstersEggsAndCropsGrowOlder) {
  GameState s = idle_village();
  Building hatchery;
  hatchery.kind = BuildingKind::Hatchery;
  hatchery.id = 50;
  hatchery.progress = 1.0f;
  // After 61 seconds the first egg stands at 30 + 61 = 91, past the hatch time of 90 set below.
  // The others can't have got there, so one egg is reported.
  hatchery.eggs = {Egg{{}, 1, 2, 1, 30.0f}, Egg{{}, 1, 2, 1, 0.0f}, Egg{{}, 1, 2, 1, 0.0f}};
  Building farm;
  farm.kind = BuildingKind::Farm;
  farm.id = 51;
  farm.progress = 1.0f;
  s.village.buildings.push_back(hatchery);
  s.village.buildings.push_back(farm);
  s.tuning.hatch_time = 90.0f;
  const auto report = offline_progress(s, 61.0);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->ends_with("\n1 egg(s) are ready to hatch!")) << *report;
  // The new village has one building, so the hatchery and the farm pushed after it are at 1 and 2.
  EXPECT_EQ(s.village.buildings[1].eggs[0].progress, 91.0f);
  EXPECT_EQ(s.village.buildings[2].crop_growth, 1.0f);
  // Age takes the full 61 seconds, not half. Hunger and energy are the same for every monster on
  // return, 0.5 and 0.9.
  for (const Durivov& d : s.village.monsters) {
    EXPECT_EQ(d.age, s.tuning.grown_age + 61.0f);
    EXPECT_EQ(d.hunger, 0.5f);
    EXPECT_EQ(d.energy, 0.9f);
  }
}

TEST(OfflineProgress, NonFiniteOrNegativeTimeCountsAsNone) {
  // Infinity counts as no time rather than as the eight-hour limit, and a negative time must not
  // lengthen the trip: -5000 would turn 50 seconds into 5050.
  for (double away : {std::nan(""), std::numeric_limits<double>::infinity(), -5000.0}) {
    GameState s = idle_village();
    s.rates = {1, 1, 1, 1};
    Expedition x;
    x.time_left = 50.0f;
    s.expedition = x;
    EXPECT_FALSE(offline_progress(s, away)) << away;
    EXPECT_EQ(s.expedition->time_left, 50.0f);
    EXPECT_EQ(s.village.stock[3], 0.0);
  }
}

TEST(OfflineProgress, TheReportWaitsForTheDialogAndIsSavedOnlyWithAReport) {
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const auto dir = removed.path / "saves";  // made by the first save
  GameState s = idle_village();
  s.save_path = dir / "save.txt";
  // A waiting cue is put in so that its removal shows. Cues are cleared even when the time away is
  // too short for a report or a save.
  s.sound_cues.push_back(SoundCue{});
  apply_offline_progress_and_save(s, 59.0);
  EXPECT_TRUE(s.sound_cues.empty());
  EXPECT_FALSE(s.ui.report);
  EXPECT_FALSE(std::filesystem::exists(*s.save_path));
  apply_offline_progress_and_save(s, 120.0);
  ASSERT_TRUE(s.ui.report);
  EXPECT_TRUE(s.ui.report->starts_with("Your monsters kept busy for 2 minutes."));
  EXPECT_TRUE(std::filesystem::exists(*s.save_path));

  // Without a save path the report still reaches the dialog, even with nothing gathered.
  GameState quiet = idle_village();
  apply_offline_progress(quiet, 7200.0);
  EXPECT_TRUE(quiet.ui.report);
}

}  // namespace
}  // namespace wendle
