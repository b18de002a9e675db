/*
 * Checks what a new world and a new game start with, and the small helpers for toasts, sound cues,
 * scrolling and timing averages. The world tests compare new_world with fixed values, or replay
 * its random stream from the same seed. The helper tests mostly start from an empty GameState and
 * push past a limit to see which entry gives way: toasts drop the oldest, sound cues refuse the
 * newest.
 */
#include "sim/village/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/platform.h"
#include "sim/monster/names.h"

namespace wendle {
namespace {

TEST(NewWorld, InitialValues) {
  // The save time comes from the system clock, so it can only be held between a reading before and
  // one after.
  const double before = now_unix_secs();
  const GameState s = new_world(99);
  EXPECT_GE(s.last_saved, before);
  EXPECT_LE(s.last_saved, now_unix_secs());

  EXPECT_EQ(s.seed, 99u);
  EXPECT_EQ(s.map.map_seed, 99u);
  EXPECT_EQ(s.map.half_width, 2600.0f);
  EXPECT_EQ(s.map.half_height, 1600.0f);
  EXPECT_EQ(s.map.ring_level, 1u);
  // The number of nodes is left open here; the check is that the next id follows directly on a
  // count that starts at 1.
  EXPECT_EQ(s.map.next_node_id, s.map.nodes.size() + 1);
  EXPECT_TRUE(s.map.critters.empty());

  ASSERT_EQ(s.village.buildings.size(), 1u);
  const Building& hearth = s.village.buildings[0];
  EXPECT_EQ(hearth.kind, BuildingKind::Hearth);
  EXPECT_EQ(hearth.id, 1u);
  EXPECT_EQ(hearth.x, 0.0f);
  EXPECT_EQ(hearth.y, 0.0f);
  EXPECT_EQ(hearth.level, 1u);
  EXPECT_EQ(hearth.progress, 1.0f);
  EXPECT_EQ(hearth.size, 1.0f);
  EXPECT_EQ(hearth.expires_at, 0.0);
  EXPECT_EQ(s.village.next_building_id, 2u);
  EXPECT_EQ(s.village.stock, (Goods{40, 20, 0, 0}));
  EXPECT_EQ(s.village.upgrade_levels, UpgradeLevels{});

  EXPECT_EQ(s.clock, 0.0);
  EXPECT_EQ(s.played, 0.0);
  EXPECT_EQ(s.visitor_timer, 25.0f);
  EXPECT_EQ(s.wish_timer, 30.0f);
  EXPECT_EQ(s.job_timer, 0.0f);
  EXPECT_EQ(s.last_season, 4);
  EXPECT_EQ(s.ui.open_tab, PanelTab::None);
  EXPECT_EQ(s.ui.placing_kind, BuildingKind::None);
  EXPECT_FALSE(s.ui.planting);
  EXPECT_EQ(s.camera.zoom, 0.9f);
  EXPECT_EQ(s.camera.view_width, 2000.0f);
  EXPECT_EQ(s.settings.sound_level, 1);
  EXPECT_EQ(s.settings.help_out, 1);
  EXPECT_EQ(s.tuning.max_monsters, 50u);
  EXPECT_EQ(s.tuning.hunger_rate, 1.0f / 150.0f);
  EXPECT_EQ(s.paint_scratch, nullptr);
  EXPECT_FALSE(s.visitor);
  EXPECT_FALSE(s.expedition);
  EXPECT_FALSE(s.save_path);

  ASSERT_EQ(s.ui.toasts.size(), 1u);
  EXPECT_EQ(s.ui.toasts[0].text, "Welcome to the wendle! Tap a monster to give it a job.");
  EXPECT_EQ(s.ui.toasts[0].age, -4.0f);
}

// The first three monsters come from the live stream, genome then name for each, and the stream goes
// on from there into play.
TEST(NewWorld, FirstThreeMonsters) {
  const GameState s = new_world(2026);
  // A second generator with the same seed repeats the draws that new_world made.
  Pcg32 rng = pcg32_new(2026);
  struct Expected {
    float x, y;
    Job job;
  };
  constexpr Expected expected[3] = {{-120, 120, Job::Forage}, {0, 160, Job::Lumber}, {120, 120, Job::Forage}};
  ASSERT_EQ(s.village.monsters.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Both calls take draws from rng, so swapping them would change this monster and the ones
    // after it.
    const Genome genome = random_genome(rng);
    const std::string name = make_name(rng);
    const Durivov& d = s.village.monsters[i];
    EXPECT_EQ(d.genome, genome) << i;
    EXPECT_EQ(d.name, name) << i;
    EXPECT_EQ(d.id, i + 1);
    EXPECT_EQ(d.x, expected[i].x);
    EXPECT_EQ(d.y, expected[i].y);
    EXPECT_EQ(d.job, expected[i].job);
    EXPECT_EQ(d.age, 150.0f);
    // The body plan follows from the genome alone and takes no draws.
    EXPECT_EQ(d.plan, express_genome(genome));
  }
  EXPECT_EQ(s.next_durivov_id, 4u);
  // Equal streams show that new_world took nothing from the live stream beyond these three genomes
  // and names. An extra draw anywhere would fail here even if the monsters matched.
  EXPECT_EQ(s.live_rng.state, rng.state);
  EXPECT_EQ(s.live_rng.increment, rng.increment);
}

TEST(NewGame, AddsTheHelpHintAfterTheWelcome) {
  const GameState s = new_game(5);
  ASSERT_EQ(s.ui.toasts.size(), 2u);
  EXPECT_EQ(s.ui.toasts[0].age, -4.0f);
  EXPECT_EQ(s.ui.toasts[1].text, "Tap ? for help.");
  EXPECT_EQ(s.ui.toasts[1].age, -2.0f);
}

TEST(Toasts, AFifthPushesOutTheOldest) {
  GameState s;
  // Pushing 0 to 4 into a list of four leaves 1 to 4. The later push_toast_str keeps the same
  // limit and leaves 2, 3, 4 and five.
  for (int i = 0; i < 5; ++i) push_toast(s, std::to_string(i));
  ASSERT_EQ(s.ui.toasts.size(), 4u);
  EXPECT_EQ(s.ui.toasts.front().text, "1");
  EXPECT_EQ(s.ui.toasts.back().text, "4");
  EXPECT_EQ(s.ui.toasts.back().age, 0.0f);
  push_toast_str(s, "five");
  ASSERT_EQ(s.ui.toasts.size(), 4u);
  EXPECT_EQ(s.ui.toasts.front().text, "2");
  EXPECT_EQ(s.ui.toasts.back().text, "five");
}

// A toast built from its pieces keeps each name where it was put, whatever else its words hold: a name
// that is also a word of the sentence, one of two-byte letters, the same name twice.
TEST(Toasts, EachNameKeepsThePlaceItWasPutIn) {
  struct Case {
    std::vector<ToastPiece> pieces;
    std::string text;
    // Each place is a byte offset and a length in bytes, not a count of letters.
    std::vector<ToastSpan> places;
  };
  // Offsets add up the pieces before the name: "Jo" and " and " put Bo at 2 + 5 = 7. The accented
  // letter takes two bytes, so the second Pip starts at 10. Searching the finished text would fail
  // for the lone "o", which first occurs at 1 but belongs at 7.
  const Case cases[] = {
      {{ToastName{"Jo"}, " and ", ToastName{"Bo"}, " laid an egg!"}, "Jo and Bo laid an egg!", {{0, 2}, {7, 2}}},
      {{ToastName{"is"}, " is too young."}, "is is too young.", {{0, 2}}},
      {{"Bo is t", ToastName{"o"}, "o young."}, "Bo is too young.", {{7, 1}}},
      {{"\xC3\xA9Pip met ", ToastName{"Pip"}, "\xC3\xA9."}, "\xC3\xA9Pip met Pip\xC3\xA9.", {{10, 3}}},
      {{ToastName{"Bo"}, " and ", ToastName{"Bo"}}, "Bo and Bo", {{0, 2}, {7, 2}}},
      {{"Welcome back!"}, "Welcome back!", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameState s;
    push_toast(s, toast_text(c.pieces));
    ASSERT_EQ(s.ui.toasts.size(), 1u);
    EXPECT_EQ(s.ui.toasts[0].text, c.text);
    EXPECT_EQ(s.ui.toasts[0].names, c.places);
  }
}

TEST(SoundCues, AtMostSixteenWait) {
  GameState s;
  // The kinds run from 0 to 16, so the last kept kind tells which cue was refused.
  for (std::uint8_t i = 0; i < 17; ++i) push_cue(s, {1, 10.0f, 20.0f, i});
  ASSERT_EQ(s.sound_cues.size(), 16u);
  EXPECT_EQ(s.sound_cues.back().kind, 15);  // the seventeenth was dropped
  s.sound_cues.clear();  // the shell drains the queue
  push_chime(s);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 7);
  EXPECT_EQ(s.sound_cues[0].positional, 0u);
}

TEST(UiState, ScrollClamp) {
  EXPECT_EQ(clamp_scroll(50.0f, 100.0f), 50.0f);
  EXPECT_EQ(clamp_scroll(150.0f, 100.0f), 100.0f);
  EXPECT_EQ(clamp_scroll(-5.0f, 100.0f), 0.0f);
  // The upper bound is below zero here, so the lower bound has to win.
  EXPECT_EQ(clamp_scroll(30.0f, -40.0f), 0.0f);  // content shorter than the view
  // NaN compares false with everything, so it could slip through a clamp made of plain
  // comparisons; it must come out as 0.
  EXPECT_EQ(clamp_scroll(std::nanf(""), 10.0f), 0.0f);
}

TEST(PerfStats, MovingAverage) {
  // A previous average of 0 means the first sample is taken whole instead of being blended with
  // zero.
  EXPECT_EQ(perf_average(0.0f, 16.0f), 16.0f);  // no history yet
  // The new sample weighs one twentieth: 10 * 0.95 + 20 * 0.05 = 10.5.
  EXPECT_FLOAT_EQ(perf_average(10.0f, 20.0f), 10.5f);
}

}  // namespace
}  // namespace wendle
