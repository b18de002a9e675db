/*
 * Checks the simulation step and the helpers it is built from: announcements at a new unlock day
 * or season, the handing out of homes, the claims and maps gathered for a step, and the demand for
 * jobs. The calendar tests mainly drive a whole game_tick through tick_from and look at the toasts
 * and cues it added; the others call one pass or helper directly on a hand-filled state or list.
 * The job demand tests build StepMaps first, then a DecideContext over state and maps.
 */
#include "sim/step/tick.h"

#include <gtest/gtest.h>

#include "sim/events/unlocks.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

using test::building;

constexpr float step = 1.0f / 60.0f;

Durivov monster(std::uint32_t id, float x = 0.0f, float y = 0.0f) {
  Durivov d;
  d.id = id;
  d.x = x;
  d.y = y;
  return d;
}

// What a single tick added. last_toast stays empty when there was no new toast, so an older one in
// the list is not taken for it.
struct Announcement {
  std::size_t toasts = 0;
  std::string last_toast;
  std::size_t cues = 0;
};

// Sets the play time outright, so a test can jump to any day. Cues are cleared first and counted
// whole; toasts stay and are counted by how much the list grew, so dt must be too short for an
// older toast to age out meanwhile.
Announcement tick_from(GameState& s, double played, float dt = step) {
  s.played = played;
  const std::size_t toasts_before = s.ui.toasts.size();
  s.sound_cues.clear();
  game_tick(s, dt);
  Announcement a;
  a.toasts = s.ui.toasts.size() - toasts_before;
  if (a.toasts > 0) a.last_toast = s.ui.toasts.back().text;
  a.cues = s.sound_cues.size();
  return a;
}

// Unlock days count from 1 and last 300 s, so 2999.99 is still day 10; one step of 0.0167 s ends
// near 3000.007, in day 11, where the Bubble Machine opens. The other rows enter days 39, 9 and 60
// the same way.
TEST(UnlockCalendar, AnnouncesEachThresholdOnce) {
  struct Case {
    double played;
    float dt;
    const char* toast;
    bool build_glow, essence_glow;
  };
  const Case cases[] = {
      {2999.99, step, "New for essence: Bubble Machine!", false, true},
      {38 * 300.0 - 0.01, step, "New for essence: Lamp Post!", false, true},
      {8 * 300.0 - 0.01, step, "New to build: Swing Set!", true, false},
      {59 * 300.0 - 0.01, step, "New for essence: Change the Season!", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    GameState s;
    const Announcement a = tick_from(s, c.played, c.dt);
    EXPECT_EQ(a.toasts, 1u);
    EXPECT_EQ(a.last_toast, c.toast);
    ASSERT_EQ(a.cues, 1u);
    EXPECT_EQ(s.sound_cues[0].kind, 7);
    EXPECT_EQ(s.ui.build_glow, c.build_glow ? 9.0f : 0.0f);
    EXPECT_EQ(s.ui.essence_glow, c.essence_glow ? 9.0f : 0.0f);
    EXPECT_EQ(s.ui.highlight_timer, 0.0f);
    // The next step is on the same day: nothing more.
    EXPECT_EQ(tick_from(s, s.played).toasts, 0u);
  }
}

// A step that crosses several thresholds names everything new in one toast. (Called directly: a
// step that long would also age the toast out before the test could see it.)
TEST(UnlockCalendar, OneLongStepJoinsEveryNewItem) {
  GameState s;
  // Day 1 to day 11. With buildings among the new items the toast opens with "New to build", yet
  // the Bubble Machine at its end still lights the essence glow.
  announce_unlocks(s, unlock_day(0.0, s.tuning.day_length), unlock_day(3000.0, s.tuning.day_length));
  ASSERT_EQ(s.ui.toasts.size(), 1u);
  EXPECT_EQ(s.ui.toasts.back().text,
            "New to build: Nest, Pond, Hatchery, Storehouse, Slide, Trail Post, Wishing Well, Swing Set, Seesaw, "
            "Bubble Machine!");
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 7);
  EXPECT_EQ(s.ui.build_glow, 9.0f);
  EXPECT_EQ(s.ui.essence_glow, 9.0f);
}

// The ticks go backwards, from day 60 to day 39. That works because an announcement depends on the
// days its own step spans, not on what was announced before.
TEST(UnlockCalendar, HighlightsNameTheItems) {
  GameState s;
  s.ui.unlock_highlights.push_back({0, 3});  // replaced, not added to
  tick_from(s, 59 * 300.0 - 0.01);
  ASSERT_EQ(s.ui.unlock_highlights.size(), 1u);
  EXPECT_EQ(s.ui.unlock_highlights[0], (UnlockHighlight{2, 0}));
  tick_from(s, 38 * 300.0 - 0.01);
  EXPECT_EQ(s.ui.unlock_highlights[0], (UnlockHighlight{0, 16}));
}

TEST(UnlockCalendar, QuietDays) {
  GameState s;
  EXPECT_EQ(tick_from(s, 0.0).toasts, 0u);               // day 1 items are there from the start
  EXPECT_EQ(tick_from(s, 11 * 300.0 - 0.01).toasts, 0u);  // day 12 unlocks nothing
  // 5000 s lies in day 17, but with a dt of zero the step starts and ends there, so no day counts
  // as new.
  EXPECT_EQ(tick_from(s, 5000.0, 0.0f).toasts, 0u);      // a load at the same play time
}

TEST(UnlockTables, RangesAndSeasonalTreats) {
  // The first day is left out and the last is counted: the Bubble Machine of day 11 is found from
  // 10 to 11, but not from 11 to 17.
  const auto items = newly_buildable_kinds(1, 6);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items.front().name, "Nest");
  EXPECT_EQ(items.back().name, "Slide");
  EXPECT_TRUE(newly_available_treats(11, 17).empty());
  EXPECT_EQ(newly_available_treats(10, 11).at(0).name, "Bubble Machine");

  GameState s;
  s.played = 108 * 300.0;  // unlock day 109
  EXPECT_TRUE(seasonal_treat_available(Season::Spring, s, TreatKind::BalloonDay));
  EXPECT_FALSE(seasonal_treat_available(Season::Summer, s, TreatKind::BalloonDay));
  EXPECT_TRUE(seasonal_treat_available(Season::Summer, s, TreatKind::KiteDay));
  EXPECT_FALSE(seasonal_treat_available(Season::Spring, s, TreatKind::BubbleMachine));
  s.played = 108 * 300.0 - 1.0;
  EXPECT_FALSE(seasonal_treat_available(Season::Spring, s, TreatKind::BalloonDay));
}

// Day 79 is the last of Winter; the day turns at clock (80 - 0.3) x 300.
constexpr double winter_end = (80.0 - 0.3) * 300.0 - 0.03;

// winter_end leaves 0.03 s of Winter: the first step of 0.0167 s stays in day 79, the second
// passes the turn. Play time sits at the start of day 201 and enters no new day, so the toasts
// come from the season alone.
TEST(SeasonChange, AnnouncesTheReopenedTreat) {
  GameState s;
  s.clock = winter_end;
  s.played = 200 * 300.0;
  EXPECT_EQ(tick_from(s, s.played).toasts, 0u);  // the first step only learns the season
  EXPECT_EQ(s.last_season, 3);
  const Announcement a = tick_from(s, s.played);
  EXPECT_EQ(s.last_season, 0);
  EXPECT_EQ(a.last_toast, "Spring is here: Balloon Day is open again!");
  EXPECT_EQ(a.cues, 1u);
  EXPECT_EQ(s.ui.essence_glow, 9.0f);
  ASSERT_EQ(s.ui.unlock_highlights.size(), 1u);
  EXPECT_EQ(s.ui.unlock_highlights[0], (UnlockHighlight{1, 8}));

  // A shifted calendar is a season change like any other.
  s.season_shift = 20;
  EXPECT_EQ(tick_from(s, s.played).last_toast, "Summer is here: Kite Day is open again!");
}

// 100 x 300 s is day 101, before Balloon Day opens on day 109. The new season is recorded even
// though no toast came.
TEST(SeasonChange, SilentBeforeTheTreatIsUnlocked) {
  GameState s;
  s.clock = winter_end;
  s.played = 100 * 300.0;
  tick_from(s, s.played);
  EXPECT_EQ(tick_from(s, s.played).toasts, 0u);
  EXPECT_EQ(s.last_season, 0);
}

TEST(Homes, KeepInListOrderWhileThereIsRoom) {
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::Den, 5, 0, 0));
  for (std::uint32_t i = 1; i <= 4; ++i) {
    s.village.monsters.push_back(monster(i));
    s.village.monsters.back().home = 5;
  }
  // All four start in the one Den. It has three places, given in list order, so the fourth monster
  // loses its home.
  homes_pass(s, step);
  EXPECT_EQ(s.village.monsters[2].home, 5u);
  EXPECT_FALSE(s.village.monsters[3].home);  // no room anywhere else
}

TEST(Homes, HomelessPickSuitableThenNearThenLater) {
  GameState s;
  // A default body walks on legs: a Den suits it, a Nest does not.
  s.village.buildings.push_back(building(BuildingKind::Nest, 2, 10, 0));
  s.village.buildings.push_back(building(BuildingKind::Den, 3, 1000, 0));
  s.village.monsters.push_back(monster(1));
  homes_pass(s, step);
  EXPECT_EQ(s.village.monsters[0].home, 3u);

  GameState tie;
  tie.village.buildings.push_back(building(BuildingKind::Den, 2, 100.2f, 0));
  tie.village.buildings.push_back(building(BuildingKind::Den, 3, -100.7f, 0));  // also 100 when truncated
  tie.village.buildings.push_back(building(BuildingKind::Den, 4, 0, 300, 0.5f));  // a site houses no one
  tie.village.monsters.push_back(monster(1));
  homes_pass(tie, step);
  // Compared as whole numbers, 100.2 and 100.7 tie at 100, and the later Den wins. Compared as
  // floats, Den 2 would be nearer.
  EXPECT_EQ(tie.village.monsters[0].home, 3u);
}

TEST(Homes, OnceASecondAndRehomedAfterASale) {
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::Den, 7, 50, 0));
  s.village.monsters.push_back(monster(1));
  s.village.monsters[0].home = 99;  // sold
  homes_pass(s, step);  // the first step runs the pass
  EXPECT_EQ(s.village.monsters[0].home, 7u);
  s.village.monsters[0].home.reset();
  // Half a second is too soon for another pass; the next half completes the second, and the home
  // is given again.
  homes_pass(s, 0.5f);
  EXPECT_FALSE(s.village.monsters[0].home);
  homes_pass(s, 0.5f);
  EXPECT_EQ(s.village.monsters[0].home, 7u);
}

TEST(Claims, KeysByActivity) {
  struct Case {
    Activity activity;
    std::optional<std::uint32_t> key;
  };
  // Simple targets are claimed by their own id. Seats pack building and place together, eight to a
  // building, and a high bit keeps them apart from plain ids: building 3, seat 1 gives 3 x 8 + 1 =
  // 25, then 0x80000019. Without that bit, a taken seat would look like a claim on critter 25.
  // Walking to a seat and using it share one key.
  const Case cases[] = {
      {Gathering{12, 0.5f}, 12u},
      {Hunting{40, 3.0f}, 40u},
      {TendingCrops{6, 1.0f}, 6u},
      {PlantingTree{0x10000001u, 0.0f}, 0x10000001u},
      {GoingToPlay{3, 1}, (3u * 8u + 1u) | 0x80000000u},
      {Playing{3, 1, 4.0f}, (3u * 8u + 1u) | 0x80000000u},
      {Fishing{7, 1, 2, 0.0f, 1.0f}, (7u * 8u + 1u) | 0x40000000u},
      {JumpingInLeaves{5, 0.0f}, 5u ^ 0x8000000u},
      {Sleeping{}, std::nullopt},
      {HaulingGoods{1}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(claim_key(c.activity), c.key) << c.activity.index();

  // Claims are counted, not just marked. A key taken back to zero reads the same as key 4, which
  // was never added.
  ClaimMap claims;
  add_claim(claims, 9, 1);
  add_claim(claims, 3, 1);
  add_claim(claims, 9, 1);
  add_claim(claims, 3, -1);
  EXPECT_EQ(claim_count(claims, 9), 2);
  EXPECT_EQ(claim_count(claims, 3), 0);
  EXPECT_EQ(claim_count(claims, 4), 0);
}

TEST(StepMaps, ClaimsSeatsAndFriends) {
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::Slide, 3, 0, 0));
  s.village.monsters.push_back(monster(1, 5, 6));
  s.village.monsters.push_back(monster(2, 7, 8));
  s.village.monsters.push_back(monster(3));
  s.village.monsters[0].activity = Playing{3, 1, 2.0f};
  s.village.monsters[1].activity = GoingToPlay{3, 1};
  s.village.monsters[2].activity = Exploring{};
  s.best_friend_of = {{1, 2}, {2, 1}, {4, 3}, {3, 1}};
  StepMaps maps = build_step_maps(s);
  // Claims hold both the monster in the seat and the one on its way; seats hold only the first.
  // Judging free places by seats would miss the monster still walking.
  EXPECT_EQ(claim_count(maps.claims, seat_claim_key(3, 1)), 2);
  EXPECT_EQ(claim_count(maps.seats, seat_claim_key(3, 1)), 1);
  EXPECT_EQ(play_slots_taken(maps.claims, s.village.buildings[0], 0, 3), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(best_friend_position(maps.best_friends, 1), (Point{7, 8}));
  EXPECT_EQ(best_friend_position(maps.best_friends, 3), (Point{5, 6}));
  EXPECT_FALSE(best_friend_position(maps.best_friends, 4));  // its friend is away exploring
  EXPECT_EQ(maps.day, 1u);
  EXPECT_FALSE(maps.night);
  EXPECT_EQ(maps.was_stretching, (std::vector<bool>{false, false, false}));
}

TEST(JobDemand, ByJob) {
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::Hearth, 1, 0, 0));
  s.village.stock = {75, 150, 0, 0};
  push_node(s.map, 1, WorldNodeKind::Bush, 100, 0, 1.0f);
  WorldNode sapling;
  sapling.planter = "";
  sapling.id = planted_id_base;
  sapling.kind = WorldNodeKind::Tree;
  sapling.amount = 6.0f;
  s.map.nodes.push_back(sapling);  // waiting for a Farmer, no wood yet

  StepMaps maps = build_step_maps(s);
  // The context looks at state and maps in place: claims and buildings added further down change
  // its answers without a rebuild. Both must outlive it.
  DecideContext ctx = make_decide_context(s, maps);
  EXPECT_FALSE(job_demand(ctx, Job::Loaf).has_work);
  const JobDemand forage = job_demand(ctx, Job::Forage);
  EXPECT_TRUE(forage.has_work);
  EXPECT_DOUBLE_EQ(forage.fill_ratio, 0.5);
  EXPECT_FALSE(job_demand(ctx, Job::Lumber).has_work);  // only an unplanted sapling
  EXPECT_FALSE(job_demand(ctx, Job::Build).has_work);
  const JobDemand farm = job_demand(ctx, Job::Farm);  // a sapling waits, whatever the Food store
  EXPECT_TRUE(farm.has_work);
  EXPECT_EQ(farm.fill_ratio, 0.0);
  EXPECT_EQ(sapling_waiting(s.map.nodes, maps.claims), planted_id_base);
  add_claim(maps.claims, planted_id_base, 1);
  EXPECT_FALSE(job_demand(ctx, Job::Farm).has_work);

  s.village.buildings.push_back(building(BuildingKind::Den, 2, 300, 0, 0.2f));
  s.village.buildings.push_back(building(BuildingKind::Farm, 3, 600, 0, 0.6f));
  const JobDemand build = job_demand(ctx, Job::Build);
  EXPECT_TRUE(build.has_work);
  // The mean progress of the two sites: (0.2 + 0.6) / 2.
  EXPECT_NEAR(build.fill_ratio, 0.4, 1e-7);
  EXPECT_FALSE(job_demand(ctx, Job::Farm).has_work);  // the Farm is still a site
}

// The feeder at 1000 shelters the critter 200 away from it, but not the rabbit 261 away. The
// cardinal is 1800 away and is spared for its perch. A claim on the rabbit leaves nothing to hunt
// again.
TEST(JobDemand, HuntSparesShelteredAndClaimedPrey) {
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::BirdFeeder, 2, 1000, 0));
  Critter near_feeder;
  near_feeder.id = 50;
  near_feeder.x = 1200;
  s.map.critters.push_back(near_feeder);
  Critter cardinal;
  cardinal.id = 51;
  cardinal.x = -800;
  cardinal.perch = PerchPoint{-800, 0};
  s.map.critters.push_back(cardinal);
  StepMaps maps = build_step_maps(s);
  DecideContext ctx = make_decide_context(s, maps);
  EXPECT_FALSE(job_demand(ctx, Job::Hunt).has_work);

  Critter rabbit;
  rabbit.id = 52;
  rabbit.x = 1261;
  s.map.critters.push_back(rabbit);
  EXPECT_TRUE(job_demand(ctx, Job::Hunt).has_work);
  add_claim(maps.claims, 52, 1);  // another hunter is after it
  EXPECT_FALSE(job_demand(ctx, Job::Hunt).has_work);
}

TEST(BuildingHelpers, FinishedOnly) {
  std::vector<Building> b{building(BuildingKind::BirdFeeder, 1, 5, 6), building(BuildingKind::BirdFeeder, 2, 7, 8, 0.5f),
                          building(BuildingKind::Pond, 3, 10, 20)};
  b[2].size = 1.5f;
  EXPECT_EQ(bird_feeder_spots(b), (std::vector<Point>{{5, 6}}));
  const auto circles = building_circles(b);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[1].radius, 180.0f);
}

// A skipped monster leaves no empty entry, so positions in jobs and monsters differ. Go by the
// monster id: jobs[1] belongs to monster 3.
TEST(BuildingHelpers, BestJobsSkipThePairAtTheHatchery) {
  std::vector<Durivov> monsters{monster(1), monster(2), monster(3)};
  monsters[1].activity = GoingToHatchery{3, 9};
  const auto jobs = best_jobs_for_all(monsters);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].monster, 1u);
  EXPECT_EQ(jobs[1].monster, 3u);
  EXPECT_EQ(jobs[0].job, best_job(monsters[0].plan));
}

// The Dance Party comes first but keeps nobody up. The Lantern Festival follows the Fireworks, so
// its participant 6 is left out: lists are not merged.
TEST(StepMaps, StayUpForTheFirstNightFestival) {
  GameState s;
  EXPECT_TRUE(build_step_maps(s).stay_up.empty());
  s.treats.push_back({{9}, 0, 0, 60, 0.5f, TreatKind::DanceParty});
  s.treats.push_back({{4, 5}, 0, 0, 20, 2.0f, TreatKind::Fireworks});
  s.treats.push_back({{6}, 0, 0, 50, 0.5f, TreatKind::LanternFestival});
  EXPECT_EQ(build_step_maps(s).stay_up, (std::vector<std::uint32_t>{4, 5}));
}

// A spot needs a fully grown tree and a season other than Winter. The shift is undone before
// growth is halved, so the last result is due to growth alone.
TEST(StepMaps, TulipTreesHelpOutsideWinter) {
  GameState s;
  WorldNode tulip;
  tulip.planter = "Gorble";
  tulip.planted = 1;
  tulip.growth = 1.0f;
  tulip.amount = 6.0f;
  tulip.species = static_cast<std::uint8_t>(TreeSpecies::TulipTree);
  tulip.x = 40.0f;
  tulip.kind = WorldNodeKind::Tree;
  s.map.nodes.push_back(tulip);
  EXPECT_EQ(build_step_maps(s).tulip_spots, (std::vector<Point>{{40.0f, 0.0f}}));
  s.season_shift = 60;  // Winter
  EXPECT_TRUE(build_step_maps(s).tulip_spots.empty());
  s.season_shift = 0;
  s.map.nodes[0].growth = 0.5f;
  EXPECT_TRUE(build_step_maps(s).tulip_spots.empty());
}

}  // namespace
}  // namespace wendle
