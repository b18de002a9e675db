/*
 * Checks the paid treats and what hangs on them: starting or refusing a treat, changing the
 * season, finding a dance party's song, and the motion of bubbles, bursts, balloon riders and
 * kites. The tests set up a village by hand, call the function under test and compare the state it
 * leaves, without running a simulation loop. start_treat and change_season share the GameState:
 * they charge its essence stock and add toasts. Random draws are part of what is pinned down: a
 * test copies or seeds a stream, replays the expected draws on the copy and compares both streams
 * afterwards.
 */
#include "sim/events/treats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "loop_fixture.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

using testing::add_building;
using testing::add_monster;
using testing::tiny_village;

constexpr std::size_t essence = static_cast<std::size_t>(Resource::Essence);

// The clock at a time of day on a calendar day (a day begins at phase 0, 0.3 days before clock 0).
double clock_at(std::uint32_t day, double phase) { return (static_cast<double>(day) + phase - 0.3) * 300.0; }

// A village on calendar day 10 at the given phase, with the season shifted to `season`.
GameState treat_village(Season season, double phase = 0.9, double essence_stock = 10000.0) {
  GameState s = tiny_village();
  // Monsters are numbered from here, so the two added below get ids 1 and 2, and those a test adds
  // later get 3, 4 and so on. Several tests rely on these ids.
  s.next_durivov_id = 1;
  s.clock = clock_at(10, phase);
  // The year has 80 days, 20 to a season, and the season follows from (day + shift) % 80. On day
  // 10, Winter (3) gives a shift of 130 and (10 + 130) % 80 = 60, the first winter day. Adding 80
  // before taking off 10 keeps the unsigned sum from wrapping for Spring, whose shift is 70.
  s.season_shift = 20u * static_cast<std::uint32_t>(season) + 80u - 10u;
  s.village.stock[essence] = essence_stock;
  add_monster(s, 100.0f, 0.0f);
  add_monster(s, -100.0f, 0.0f);
  return s;
}

// Gives an empty string when there are no toasts, because back() on an empty list is undefined.
std::string last_toast(const GameState& s) { return s.ui.toasts.empty() ? "" : s.ui.toasts.back().text; }

// Takes the generator by value, so the caller's stream stays where it was and can serve as the
// starting point again.
Pcg32 advanced(Pcg32 r, int draws) {
  for (int i = 0; i < draws; ++i) next_u32(r);
  return r;
}

// Equal state and increment mean that both generators will go on to give the same numbers.
// Comparing them therefore shows that exactly the expected number of draws was made, even where
// the drawn values themselves are not looked at.
bool same_stream(const Pcg32& a, const Pcg32& b) { return a.state == b.state && a.increment == b.increment; }

// Starts each kind in a fresh village at phase 0.9, which is night, and in a season that suits it,
// so that neither the season nor the daylight rule can refuse it.
TEST(TreatTable, PricesDurationsAndStartToasts) {
  struct Row {
    TreatKind kind;
    double price;
    float duration;
    Season season;
    const char* toast;
  };
  const Row rows[] = {
      {TreatKind::BubbleMachine, 300, 120, Season::Spring, "Bubble time!"},
      {TreatKind::LanternFestival, 600, 60, Season::Spring, "The lantern festival begins!"},
      {TreatKind::Fireworks, 900, 25, Season::Spring, "Fireworks!"},
      {TreatKind::FireworksBonanza, 3000, 70, Season::Spring, "The fireworks bonanza begins!"},
      {TreatKind::DanceParty, 600, 129, Season::Spring, "Dance party! Everyone to the hearth!"},
      {TreatKind::KiteDay, 500, 90, Season::Summer, "Kite day! Grab a kite!"},
      {TreatKind::SnowDurivovDay, 500, 90, Season::Winter, "Let's build a snow monster!"},
      {TreatKind::PumpkinPatch, 500, 90, Season::Fall, "Let's grow some pumpkins!"},
      {TreatKind::BalloonDay, 500, 90, Season::Spring, "Up, up and away!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(treat_name(r.kind));
    GameState s = treat_village(r.season);
    start_treat(s, r.kind);
    ASSERT_EQ(s.treats.size(), 1u);
    const ActiveTreat& t = s.treats[0];
    EXPECT_EQ(t.kind, r.kind);
    EXPECT_EQ(t.time_left, r.duration);
    // Both fireworks kinds wait 2 seconds on their first timer, the other kinds half a second.
    EXPECT_EQ(t.timer, r.kind == TreatKind::Fireworks || r.kind == TreatKind::FireworksBonanza ? 2.0f : 0.5f);
    // Prices and stock are whole numbers, which a double holds exactly, so the comparison needs no
    // tolerance.
    EXPECT_EQ(s.village.stock[essence], 10000.0 - r.price);
    EXPECT_EQ(last_toast(s), r.toast);
    // The bubble machine signs up nobody; the other kinds take both monsters of the village.
    EXPECT_EQ(t.participants.size(), r.kind == TreatKind::BubbleMachine ? 0u : 2u);
    ASSERT_FALSE(s.sound_cues.empty());
    const SoundCue& cue = s.sound_cues.back();
    EXPECT_EQ(cue.kind, 7);
    EXPECT_EQ(cue.positional, 1u);
    EXPECT_EQ(cue.x, t.x);
    EXPECT_EQ(cue.y, t.y);
  }
}

// A refused treat must leave the essence, the treat list, the sound cues and the random stream as
// they were. The cases also fix the order of the checks: a kind already running and a lack of
// essence are silent and come before season and daylight, which answer with a toast.
TEST(StartTreat, RefusalsChargeNothing) {
  struct Case {
    const char* name;
    TreatKind kind;
    Season season;
    double phase;
    double stock;
    bool already_running;
    const char* toast;  // nullptr: silent
  };
  // The stocks of 599, 499 and 899 are one short of the prices 600, 500 and 900. Two of those
  // cases would also fail on season or daylight, and their silence shows that the price is looked
  // at first. The phases 0.78 and 0.04 are the edges of the day and still count as daylight.
  const Case cases[] = {
      {"same kind running", TreatKind::DanceParty, Season::Spring, 0.5, 10000, true, nullptr},
      {"short of essence", TreatKind::DanceParty, Season::Spring, 0.5, 599, false, nullptr},
      {"short and out of season", TreatKind::KiteDay, Season::Winter, 0.5, 499, false, nullptr},
      {"short in daylight", TreatKind::Fireworks, Season::Spring, 0.5, 899, false, nullptr},
      {"kite day in winter", TreatKind::KiteDay, Season::Winter, 0.5, 10000, false,
       "Kite Day is for Summer. Try again then!"},
      {"snow in summer", TreatKind::SnowDurivovDay, Season::Summer, 0.5, 10000, false,
       "Snow Durivov Day is for Winter. Try again then!"},
      {"lanterns at midday", TreatKind::LanternFestival, Season::Spring, 0.5, 10000, false,
       "That needs the dark. Try again tonight!"},
      {"lanterns at dusk's edge", TreatKind::LanternFestival, Season::Spring, 0.78, 10000, false,
       "That needs the dark. Try again tonight!"},
      {"bonanza at dawn's edge", TreatKind::FireworksBonanza, Season::Spring, 0.04, 10000, false,
       "That needs the dark. Try again tonight!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameState s = treat_village(c.season, c.phase, c.stock);
    // The running treat has no participants and 5 seconds left; its kind alone is enough to turn a
    // second one away.
    if (c.already_running) s.treats.push_back(ActiveTreat{{}, 0.0f, 0.0f, 5.0f, 0.5f, c.kind});
    const std::size_t treats = s.treats.size();
    const std::size_t toasts = s.ui.toasts.size();
    const Pcg32 rng = s.live_rng;
    start_treat(s, c.kind);
    EXPECT_EQ(s.treats.size(), treats);
    EXPECT_EQ(s.village.stock[essence], c.stock);
    // A refusal must come before the participants are shuffled, or later random events would shift
    // after a click that did nothing.
    EXPECT_TRUE(same_stream(s.live_rng, rng));
    EXPECT_TRUE(s.sound_cues.empty());
    if (c.toast == nullptr) {
      EXPECT_EQ(s.ui.toasts.size(), toasts);
    } else {
      EXPECT_EQ(last_toast(s), c.toast);
    }
  }
}

TEST(StartTreat, NightTreatsStartInTheDark) {
  // Night runs across the start of a day: it covers phases above 0.78 and phases below 0.04, so
  // both sides are tried.
  for (const double phase : {0.8, 0.03, 0.79}) {
    SCOPED_TRACE(phase);
    GameState s = treat_village(Season::Spring, phase);
    start_treat(s, TreatKind::LanternFestival);
    EXPECT_EQ(s.treats.size(), 1u);
  }
}

// Just after clock 144 s (dusk) and at clock -78 s (dawn) a 64-bit phase is already night, but as a
// 32-bit float it rounds onto the edge of the day: still daylight for the night treats, and whoever waits
// for the dark is told so by the same rule.
TEST(StartTreat, TheDarkIsJudgedInSinglePrecision) {
  struct Case {
    double clock;
    bool dark;
  };
  // The phase is clock / 300 + 0.3. So 144.5 gives about 0.7817 and -78.5 about 0.0383, both just
  // inside the night, while 0 gives 0.3, in the day, and -90 gives 0, the very start of a day.
  const Case cases[] = {{144.0000001, false}, {144.5, true}, {-78.0, false},
                        {-78.5, true},        {0.0, false},  {-90.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    GameState s = treat_village(Season::Spring);
    // Moving the clock also moves the calendar to day 0, which with the shift of 70 falls in
    // winter. The festival starts all the same, so its season plays no part here.
    s.clock = c.clock;
    EXPECT_EQ(dark_for_night_treats(s), c.dark);
    start_treat(s, TreatKind::LanternFestival);
    EXPECT_EQ(s.treats.size(), c.dark ? 1u : 0u);
  }
}

TEST(StartTreat, NoFreeSpotNearTheCameraIsSilent) {
  GameState s = treat_village(Season::Winter);
  // A snow day looks for its place around the camera, and a camera a million units out leaves it
  // without one. Season and essence are in order, so the missing spot is what stops it.
  s.camera.x = 1.0e6f;
  s.camera.y = 1.0e6f;
  const std::size_t toasts = s.ui.toasts.size();
  start_treat(s, TreatKind::SnowDurivovDay);
  EXPECT_TRUE(s.treats.empty());
  EXPECT_TRUE(s.snow_monsters.empty());
  EXPECT_EQ(s.ui.toasts.size(), toasts);
  EXPECT_EQ(s.village.stock[essence], 10000.0);
  // Treats at the Hearth do not need a free spot.
  start_treat(s, TreatKind::DanceParty);
  // The camera is still far away, yet the party starts at x = 0, where the Hearth stands.
  ASSERT_EQ(s.treats.size(), 1u);
  EXPECT_EQ(s.treats[0].x, 0.0f);
}

TEST(StartTreat, WithoutAHearthTheHearthTreatsMeetAtTheOrigin) {
  GameState s = treat_village(Season::Spring);
  // With no building left there is no Hearth to take a position from, and the treat falls back to
  // (0, 0).
  s.village.buildings.clear();
  start_treat(s, TreatKind::DanceParty);
  ASSERT_EQ(s.treats.size(), 1u);
  EXPECT_EQ(s.treats[0].x, 0.0f);
  EXPECT_EQ(s.treats[0].y, 0.0f);
}

// Fireworks send the camera to the Hearth and clear whatever would cover the view: the selected
// monster, the selected building and the open panel.
TEST(StartTreat, FireworksFrameTheHearthAndCloseSelections) {
  GameState s = treat_village(Season::Spring);
  // The first building of the tiny village is its Hearth. It is moved off the origin so that a
  // camera target taken from it differs from the fallback position.
  s.village.buildings[0].x = 200.0f;
  s.village.buildings[0].y = 100.0f;
  s.ui.selected_durivov = 1u;
  s.ui.selected_building = 1u;
  s.ui.open_tab = PanelTab::Essence;
  start_treat(s, TreatKind::Fireworks);
  ASSERT_TRUE(s.ui.fly_to.has_value());
  EXPECT_EQ(s.ui.fly_to->x, 200.0f);
  // The camera aims at a y 380 lower than the Hearth's, so the target is 100 - 380 = -280 here.
  EXPECT_EQ(s.ui.fly_to->y, 100.0f - 380.0f);
  // 1500 world units fill 900 pixels at zoom 0.6, below the current 0.9.
  EXPECT_FLOAT_EQ(s.ui.fly_to->zoom, 0.6f);
  EXPECT_FALSE(s.ui.selected_durivov.has_value());
  EXPECT_FALSE(s.ui.selected_building.has_value());
  EXPECT_EQ(s.ui.open_tab, PanelTab::None);

  // Never zooms in past the player's own zoom.
  GameState far = treat_village(Season::Spring);
  // The target zoom is the smaller of 0.6 and the current zoom, so a player at 0.4 stays at 0.4.
  far.camera.zoom = 0.4f;
  start_treat(far, TreatKind::FireworksBonanza);
  EXPECT_EQ(far.ui.fly_to->zoom, 0.4f);

  // A lantern festival is a night treat too, but it moves no camera and leaves the selection open.
  GameState other = treat_village(Season::Spring);
  other.ui.selected_durivov = 1u;
  start_treat(other, TreatKind::LanternFestival);
  EXPECT_FALSE(other.ui.fly_to.has_value());
  EXPECT_TRUE(other.ui.selected_durivov.has_value());
}

TEST(StartTreat, AFourthSnowDayReplacesTheOldestSnowMonster) {
  GameState s = treat_village(Season::Winter);
  // The x values 0, 1 and 2 mark the age order. At most three snow monsters stand at once, so the
  // one at x = 0 has to go and the others move up without changing places.
  for (int i = 0; i < 3; ++i) s.snow_monsters.push_back(SnowDurivov{float(i), 5.0f, 0.5f, 1.0f});
  // The participants are shuffled first (one draw for two monsters), then the look is drawn.
  Pcg32 r = s.live_rng;
  // The result is thrown away; the call is here to move the copy past the shuffle, so that the
  // next draw is the one that sets the variation.
  next_below(r, 2);
  const float variation = next_unit(r);
  start_treat(s, TreatKind::SnowDurivovDay);
  EXPECT_TRUE(same_stream(s.live_rng, r));
  ASSERT_EQ(s.snow_monsters.size(), 3u);
  EXPECT_EQ(s.snow_monsters[0].x, 1.0f);
  EXPECT_EQ(s.snow_monsters[1].x, 2.0f);
  const SnowDurivov& made = s.snow_monsters[2];
  EXPECT_EQ(made.x, s.treats[0].x);
  EXPECT_EQ(made.y, s.treats[0].y);
  // A new snow monster starts at growth 0, unlike the ones placed above at 0.5.
  EXPECT_EQ(made.growth, 0.0f);
  EXPECT_EQ(made.variation, variation);
}

TEST(StartTreat, ParticipantsAreTheMonstersAtHomeNotPairingUp) {
  GameState s = treat_village(Season::Spring);
  // The three extra monsters get ids 3, 4 and 5. The one exploring and the one on its way to the
  // hatchery are left out, while the sleeper, id 5, still takes part.
  add_monster(s, 0.0f, 50.0f).activity = Exploring{};
  add_monster(s, 0.0f, 60.0f).activity = GoingToHatchery{1, 2};
  add_monster(s, 0.0f, 70.0f).activity = Sleeping{};
  start_treat(s, TreatKind::DanceParty);
  std::vector<std::uint32_t> ids = s.treats[0].participants;
  // Participants are stored in shuffled order, so they are sorted before being compared.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 5}));
}

TEST(ShuffledHomeMonsters, FisherYatesFromTheLiveStream) {
  GameState s = treat_village(Season::Spring);
  add_monster(s, 0.0f, 0.0f);
  Pcg32 r = s.live_rng;
  std::vector<std::uint32_t> expected{1, 2, 3};
  // Works from the back: slot 2 swaps with one of slots 0 to 2, then slot 1 with slot 0 or 1.
  // Three monsters thus cost two draws, and a different direction or bound would give another
  // order from the same seed.
  for (std::uint32_t k = 3; k >= 2; --k) std::swap(expected[k - 1], expected[next_below(r, k)]);
  EXPECT_EQ(shuffled_home_monsters(s), expected);
  EXPECT_TRUE(same_stream(s.live_rng, r));

  // With a single monster there is nothing to swap, and the stream must not move.
  GameState one = tiny_village();
  add_monster(one, 0.0f, 0.0f);
  const Pcg32 before = one.live_rng;
  EXPECT_EQ(shuffled_home_monsters(one).size(), 1u);
  EXPECT_TRUE(same_stream(one.live_rng, before));
}

TEST(ChangeSeason, OpensAfterFiftyNineDaysAndCosts6000) {
  struct Case {
    double played_days;
    Season wanted;
    double stock;
    const char* refusal;  // nullptr: changed
  };
  // The cases follow the order of the checks: time played, then whether the season is already
  // here, then the price. The threshold of 59 days and the price of 6000 are both inclusive.
  const Case cases[] = {
      {58.99, Season::Summer, 1e6, "Changing the season isn't open yet."},
      {59.0, Season::Spring, 1e6, "It's already Spring."},
      {59.0, Season::Summer, 5999, "Changing the season takes 6000 essence."},
      {59.0, Season::Summer, 6000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.played_days);
    GameState s = tiny_village();
    // Time played is separate from the clock: 59 days played opens the feature even though the
    // calendar is set to day 5.
    s.played = c.played_days * 300.0;
    s.clock = clock_at(5, 0.5);  // day 5: Spring
    s.village.stock[essence] = c.stock;
    // The result is the refusal text, and an empty optional stands for no refusal. The refused
    // cases must leave the shift and the stock as they were.
    const std::optional<std::string> r = change_season(s, static_cast<std::uint8_t>(c.wanted));
    if (c.refusal != nullptr) {
      EXPECT_EQ(r, std::optional<std::string>(c.refusal));
      EXPECT_EQ(s.season_shift, 0u);
      EXPECT_EQ(s.village.stock[essence], c.stock);
    } else {
      EXPECT_FALSE(r.has_value());
      EXPECT_EQ(s.village.stock[essence], c.stock - 6000.0);
      EXPECT_EQ(season_now(s).season, c.wanted);
      EXPECT_EQ(last_toast(s), "Summer in the wendle!");
    }
  }
}

TEST(ChangeSeason, TodayBecomesTheFirstDayOfTheSeason) {
  const char* toasts[] = {"Spring has come to the wendle!", "Summer in the wendle!",
                          "The leaves are turning: it's fall!", "Snow! Winter has come to the wendle."};
  for (std::uint8_t season = 0; season < 4; ++season) {
    SCOPED_TRACE(season);
    GameState s = tiny_village();
    s.played = 100.0 * 300.0;
    s.clock = clock_at(45, 0.5);  // day 45 of the year: Fall
    s.village.stock[essence] = 1e6;
    const auto r = change_season(s, season);
    if (season == 2) {
      EXPECT_EQ(r, std::optional<std::string>("It's already Fall."));
      continue;
    }
    EXPECT_FALSE(r.has_value());
    // The shift is chosen so that today lands on day 0 of the wanted season. From day 45 Summer
    // takes 55, as (45 + 55) % 80 = 20, and Winter takes 15, as 45 + 15 = 60.
    EXPECT_EQ((45u + s.season_shift) % 80u, 20u * season);
    EXPECT_EQ(last_toast(s), toasts[season]);
  }
  GameState spring = tiny_village();
  spring.played = 100.0 * 300.0;
  spring.clock = clock_at(45, 0.5);
  spring.village.stock[essence] = 1e6;
  change_season(spring, 0);
  // Pins the shift itself, not just its remainder: 45 + 35 = 80, which wraps to day 0.
  EXPECT_EQ(spring.season_shift, 35u);
}

TEST(ChangeSeason, ASeasonPastWinterChangesNothing) {
  GameState s = tiny_village();
  s.played = 100.0 * 300.0;
  s.village.stock[essence] = 1e6;
  // The empty result is the same one a successful change gives, so the shift and the stock are
  // what show that nothing happened.
  EXPECT_FALSE(change_season(s, 4).has_value());
  EXPECT_EQ(s.season_shift, 0u);
  EXPECT_EQ(s.village.stock[essence], 1e6);
}

TEST(DancePartySong, FourSongsWithGapsBetween) {
  struct Case {
    float time_left;
    std::optional<std::uint64_t> song;
    float seconds;
  };
  // A party lasts 129 seconds: four songs of 30 with three gaps of 3. The song is found from the
  // time gone by, one starting every 33 seconds. With 114 left, 15 have passed, so song 0 is at
  // 15; with 99 left, 30 have passed and the first gap begins; with 96 left, 33 have passed and
  // song 1 starts.
  const Case cases[] = {
      {129.0f, 0, 0.0f},  {114.0f, 0, 15.0f}, {99.0f, std::nullopt, 0}, {97.0f, std::nullopt, 0},
      {96.0f, 1, 0.0f},   {66.0f, std::nullopt, 0}, {63.0f, 2, 0.0f},  {30.0f, 3, 0.0f},
      {1.0f, 3, 29.0f},   {0.0f, std::nullopt, 0},  {-5.0f, std::nullopt, 0},
      {140.0f, 0, 0.0f},  // a loaded party with more time than a party has starts at the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_left);
    // The kite day comes first in the list, so the lookup has to go by kind and not take the first
    // treat.
    const std::vector<ActiveTreat> treats{{{}, 0.0f, 0.0f, 10.0f, 0.5f, TreatKind::KiteDay},
                                          {{}, 0.0f, 0.0f, c.time_left, 0.5f, TreatKind::DanceParty}};
    const std::optional<SongPosition> p = dance_party_song(treats);
    ASSERT_EQ(p.has_value(), c.song.has_value());
    if (!p) continue;
    EXPECT_EQ(p->tune, *c.song);
    EXPECT_EQ(p->seconds, c.seconds);
  }
  EXPECT_FALSE(dance_party_song({}).has_value());
  EXPECT_FALSE(dance_party_song({{{}, 0.0f, 0.0f, 129.0f, 0.5f, TreatKind::KiteDay}}).has_value());
  // With two parties the earlier entry decides: the first is at song 0, the second would be at
  // song 1.
  const std::vector<ActiveTreat> two{{{}, 0.0f, 0.0f, 129.0f, 0.5f, TreatKind::DanceParty},
                                     {{}, 0.0f, 0.0f, 96.0f, 0.5f, TreatKind::DanceParty}};
  EXPECT_EQ(dance_party_song(two)->tune, 0u);
}

TEST(Bubbles, SpawnDrawsInOrder) {
  const Pcg32 start = pcg32_new(5);
  // Not big, never carrying: direction, speed, the chance, radius, lifetime, phase.
  Pcg32 r = start;
  const Bubble plain = spawn_bubble(r, 10.0f, 20.0f, 0.0f, false);
  EXPECT_TRUE(same_stream(r, advanced(start, 6)));
  // Goods 4 stands for a bubble that carries nothing.
  EXPECT_EQ(plain.goods, 4);
  EXPECT_EQ(plain.x, 10.0f);
  EXPECT_EQ(plain.y, 22.0f);
  EXPECT_EQ(plain.height, 117.0f);
  EXPECT_GE(plain.radius, 16.0f);
  EXPECT_LT(plain.radius, 34.0f);
  EXPECT_GE(plain.lifetime, 6.0f);
  EXPECT_LT(plain.lifetime, 10.0f);
  // Big: the goods draw still happens, but radius and lifetime are fixed and the goods are Food.
  r = start;
  const Bubble big = spawn_bubble(r, 0.0f, 0.0f, 1.0f, true);
  // The big bubble swaps two draws, radius and lifetime, for the one that picks the goods, so 6 -
  // 2 + 1 = 5.
  EXPECT_TRUE(same_stream(r, advanced(start, 5)));
  EXPECT_EQ(big.radius, 60.0f);
  EXPECT_EQ(big.lifetime, 9.0f);
  EXPECT_EQ(big.goods, 0);
  // The first two draws are the same in both: the same direction and speed.
  EXPECT_EQ(plain.vx, big.vx);
  EXPECT_EQ(plain.vy, big.vy);
}

TEST(Bubbles, DriftEndsAtTheLifetime) {
  Bubble b;
  b.lifetime = 0.05f;
  b.vx = 10.0f;
  // Two steps of 1/60 second make 0.033, under the lifetime of 0.05. The third step reaches it and
  // returns true.
  EXPECT_FALSE(drift_bubble(b, 1.0f / 60.0f));
  EXPECT_FLOAT_EQ(b.x, 10.0f / 60.0f);
  EXPECT_FALSE(drift_bubble(b, 1.0f / 60.0f));
  EXPECT_TRUE(drift_bubble(b, 1.0f / 60.0f));
}

TEST(Bubbles, PopPaysWithinStorageAndShowsTheFullAmount) {
  GameState s = tiny_village();
  const double cap = storage_capacity(s.village.buildings, s.tuning.base_storage);
  struct Case {
    double wood;
    double after;
    std::uint8_t full;
  };
  // A pop pays 3, cut off at the storage cap: one below the cap, a single unit goes in. The full
  // flag is set when nothing fits at all, and a stock already above the cap is not cut down to it.
  const Case cases[] = {{10.0, 13.0, 0}, {cap - 1.0, cap, 0}, {cap, cap, 1}, {cap + 5.0, cap + 5.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wood);
    s.village.stock[1] = c.wood;
    s.floating_texts.clear();
    s.sound_cues.clear();
    Bubble b;
    b.goods = 1;
    s.bubbles = {b};
    // The quiet argument does not silence a bubble with goods: its cue still sounds.
    pop_bubble(s, 0, true);
    EXPECT_EQ(s.village.stock[1], c.after);
    ASSERT_EQ(s.floating_texts.size(), 1u);
    EXPECT_EQ(s.floating_texts[0].amount, 3.0);
    EXPECT_EQ(s.floating_texts[0].full, c.full);
    EXPECT_EQ(s.floating_texts[0].y, bubble_drawn_y(b));
    ASSERT_EQ(s.sound_cues.size(), 1u);
    EXPECT_EQ(s.sound_cues[0].kind, 7);
    // A second pop of the same bubble does nothing.
    pop_bubble(s, 0, false);
    EXPECT_EQ(s.village.stock[1], c.after);
    EXPECT_EQ(s.floating_texts.size(), 1u);
    EXPECT_EQ(s.sound_cues.size(), 1u);
  }
}

TEST(Bubbles, AnEmptyBubblePopsQuietlyOnlyWhenAsked) {
  for (const bool quiet : {true, false}) {
    GameState s = tiny_village();
    s.bubbles = {Bubble{}};
    pop_bubble(s, 0, quiet);
    // The mark is set whether or not a sound is made, so quiet changes nothing but the cue.
    EXPECT_TRUE(s.bubbles[0].popped.has_value());
    EXPECT_TRUE(s.floating_texts.empty());
    ASSERT_EQ(s.sound_cues.size(), quiet ? 0u : 1u);
    if (!quiet) {
      EXPECT_EQ(s.sound_cues[0].kind, 0);
    }
  }
}

TEST(Bursts, SevenDrawsAndOrdinaryColours) {
  for (std::uint64_t seed = 1; seed < 40; ++seed) {
    const Pcg32 start = pcg32_new(seed);
    Pcg32 r = start;
    const Burst b = spawn_burst(r, 100.0f, 50.0f, false);
    EXPECT_TRUE(same_stream(r, advanced(start, 7)));
    EXPECT_TRUE(b.colour == 0 || b.colour == 2);
    EXPECT_GE(b.x, 100.0f - 260.0f);
    EXPECT_LT(b.x, 100.0f + 260.0f);
    EXPECT_GE(b.rise, 420.0f);
    EXPECT_LT(b.rise, 700.0f);
    EXPECT_GE(b.fuse, 1.0f);
    EXPECT_LT(b.fuse, 1.5f);
    Pcg32 r2 = start;
    const Burst bonanza = spawn_burst(r2, 100.0f, 50.0f, true);
    // From the same seed both kinds of burst agree on bit 1 of the colour. A bonanza colour of 3
    // therefore matches an ordinary 2, and a bonanza 1 an ordinary 0.
    EXPECT_EQ(bonanza.colour & 2, b.colour);
  }
}

TEST(BalloonDay, RidersFloatAndClimbAtTheEnd) {
  // These two calls differ in one argument, 50 against 0, so the differences below are the climb
  // and the sideways drift at the end.
  const FloatPosition mid = balloon_float_position(0.0f, 0.0f, 7, 10.0f, 50.0f, std::nullopt);
  const FloatPosition late = balloon_float_position(0.0f, 0.0f, 7, 10.0f, 0.0f, std::nullopt);
  EXPECT_NEAR(late.height - mid.height, 1100.0f, 1e-3f);
  EXPECT_NEAR(late.x - mid.x, 60.0f, 1e-3f);
  const FloatPosition tapped = balloon_float_position(0.0f, 0.0f, 7, 10.0f, 50.0f, 0.6f);
  EXPECT_NEAR(tapped.height - mid.height, 55.0f, 1e-3f);

  GameState s = treat_village(Season::Spring);
  for (int i = 0; i < 3; ++i) add_monster(s, 0.0f, 0.0f);
  s.village.monsters[1].activity = Exploring{};
  // At most three riders go up, taken in participant order from the monsters at home. Number 2 is
  // skipped without using up a place, and number 5 comes too late.
  ActiveTreat t{{2, 1, 3, 4, 5}, 0.0f, 0.0f, 40.0f, 0.5f, TreatKind::BalloonDay};
  const std::vector<BalloonRider> riders = floating_durivov_positions(t, s);
  ASSERT_EQ(riders.size(), 3u);
  EXPECT_EQ(riders[0].monster, 1u);  // 2 is away
  EXPECT_EQ(riders[1].monster, 3u);
  EXPECT_EQ(riders[2].monster, 4u);
}

TEST(KiteDay, TheKiteLoopsOnceWhenTapped) {
  GameState s = treat_village(Season::Summer);
  const Durivov& m = s.village.monsters[0];
  const KitePoint rest = kite_position(s, m);
  EXPECT_LT(rest.y, m.y - 100.0f);
  s.tap_reactions.push_back({m.id, 0.6f});  // half way round the loop
  const KitePoint looping = kite_position(s, m);
  // Half way round, the kite is straight above its resting point, so x is unchanged and y is 140
  // less.
  EXPECT_NEAR(looping.x, rest.x, 1e-3f);
  EXPECT_NEAR(looping.y, rest.y - 140.0f, 1e-3f);
}

TEST(NearTreatAndFree, AwakeAtHomeAndWithinReach) {
  GameState s = tiny_village();
  add_monster(s, 449.0f, 0.0f);
  add_monster(s, 450.0f, 0.0f);
  add_monster(s, 10.0f, 0.0f).activity = Sleeping{};
  add_monster(s, 10.0f, 0.0f).activity = GoingToMeadow{};
  add_monster(s, 10.0f, 0.0f).activity = GoingToBed{1};
  // The reach is strict: 449 is within it and 450 is not. The last three stand 10 away, so their
  // activity decides: the sleeper and the one bound for the meadow are out, the one still walking
  // to bed is in.
  const bool expected[] = {true, false, false, false, true};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(near_treat_and_free(s.village.monsters, 0.0f, 0.0f, i), expected[i]);
}

}  // namespace
}  // namespace wendle
