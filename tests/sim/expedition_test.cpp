/*
 * Tests an expedition from the request to the homecoming. start_expedition checks the party, takes
 * the food and records the trip in s.expedition; update_expedition then waits for the explorers to
 * gather, lets the trip clock run and has the scene played; expedition_return pays out what is
 * left of the haul and clears the trip. expedition_haul, which rolls goods and egg from the live
 * random stream, is also tested alone. Several tests skip the earlier stages by writing an
 * Expedition or a monster's activity by hand.
 */
#include "sim/events/expedition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sim/events/expedition_scene.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

// The gathering limit of 90 s is 5400 of these steps.
constexpr float step = 1.0f / 60.0f;

using test::building;

// The name is built from the id, and the refusal texts below quote it, as in "E2 can't go right
// now." With the default age_factor the monster is just grown; the id also seeds its genome.
Durivov explorer(const GameState& s, std::uint32_t id, float age_factor = 1.0f) {
  Pcg32 rng = pcg32_new(id);
  Durivov d = new_durivov(id, "E" + std::to_string(id), random_genome(rng), 0.0f, 0.0f,
                          s.tuning.grown_age * age_factor);
  d.activity = Loafing{1.0f};
  return d;
}

// A village ready to send explorers: a Hearth, a finished Trail Post to the right, three grown monsters.
GameState camp(float post_x = 600.0f, float post_y = 0.0f) {
  GameState s;
  s.live_rng = pcg32_new(17);
  // The tests rely on this order: buildings[0] is the Hearth, buildings[1] the Trail Post, and
  // monsters[i] has the id i + 1.
  s.village.buildings.push_back(building(BuildingKind::Hearth, 1));
  s.village.buildings.push_back(building(BuildingKind::TrailPost, 2, post_x, post_y));
  for (std::uint32_t id = 1; id <= 3; ++id) s.village.monsters.push_back(explorer(s, id));
  // Each explorer costs 10 food, so 100 is enough for a full party of three.
  s.village.stock = {100.0, 0.0, 0.0, 0.0};
  return s;
}

TEST(StartExpedition, RefusesInOrderAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> ids;
    void (*setup)(GameState&);
    std::string refusal;
  };
  // Each setup starts from a camp that could send a party and spoils it in one way. For "four" a
  // fourth monster is added, so the number is at fault and not a missing id; "the same twice"
  // stays within three entries, so the repeat is at fault. 25 food falls short of the 3 x 10 that
  // three explorers need.
  const Case cases[] = {
      {"already out", {1}, [](GameState& s) { s.expedition = Expedition{}; }, "An expedition is already out."},
      {"post unfinished", {1}, [](GameState& s) { s.village.buildings[1].progress = 0.5f; },
       "Build a Trail Post first."},
      {"nobody", {}, [](GameState&) {}, "Pick one to three explorers."},
      {"four", {1, 2, 3, 4}, [](GameState& s) { s.village.monsters.push_back(explorer(s, 4)); },
       "Pick one to three explorers."},
      {"the same twice", {1, 2, 1}, [](GameState&) {}, "Pick one to three explorers."},
      {"gone", {1, 8}, [](GameState&) {}, "That monster is gone."},
      {"young", {1, 2}, [](GameState& s) { s.village.monsters[1].age = 10.0f; }, "E2 can't go right now."},
      {"pairing", {3}, [](GameState& s) { s.village.monsters[2].activity = GoingToHatchery{1, 5}; },
       "E3 can't go right now."},
      {"leaving", {3}, [](GameState& s) { s.village.monsters[2].activity = LeavingForMeadow{}; },
       "E3 can't go right now."},
      {"not enough food", {1, 2, 3}, [](GameState& s) { s.village.stock[0] = 25.0; },
       "The explorers need 30 food for the trip."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState s = camp();
    c.setup(s);
    // Taken after the setup, which may itself change the stock.
    const Goods stock = s.village.stock;
    const std::uint64_t rng = s.live_rng.state;
    EXPECT_EQ(test::refusal_text(start_expedition(s, c.ids, Destination::Cliffs)), c.refusal);
    EXPECT_EQ(s.village.stock, stock);
    // An unchanged generator state means that a refusal comes before anything is rolled, so a
    // failed request does not alter later random events.
    EXPECT_EQ(s.live_rng.state, rng);
    for (const Durivov& d : s.village.monsters) EXPECT_FALSE(std::holds_alternative<SettingOff>(d.activity));
  }
}

TEST(StartExpedition, ExitPointBeyondTheEdgeOnTheTrailPostRay) {
  struct Case {
    const char* what;
    float post_x, post_y;
    float exit_x, exit_y;
  };
  // 0.5, 0.5 is too near the centre to give a direction: followed as a ray it would end at 1680,
  // 1680, but the exit falls back to the right. 2730 is 1.05 times 2600, the distance to the side
  // edge.
  const Case cases[] = {
      {"post at the centre", 0.5f, 0.5f, 2730.0f, 0.0f},
      {"to the left", -700.0f, 0.0f, -2730.0f, 0.0f},
      // At 45 degrees the top edge is nearer: 1600 / r x 1.05 along the ray.
      {"down and right", 500.0f, 500.0f, 1680.0f, 1680.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState s = camp(c.post_x, c.post_y);
    const std::vector<std::uint32_t> ids{1, 2, 3};
    ASSERT_EQ(start_expedition(s, ids, Destination::DeepWoods), std::nullopt);
    ASSERT_TRUE(s.expedition);
    EXPECT_NEAR(s.expedition->start_x, c.exit_x, 0.5f);
    EXPECT_NEAR(s.expedition->start_y, c.exit_y, 0.5f);
    // dx, dy is the unit vector along the ray, and (-dy, dx) is the one across it.
    const float len = std::hypot(c.exit_x, c.exit_y);
    const float dx = c.exit_x / len;
    const float dy = c.exit_y / len;
    for (std::size_t i = 0; i < 3; ++i) {
      const auto* go = std::get_if<SettingOff>(&s.village.monsters[i].activity);
      ASSERT_NE(go, nullptr);
      // -40, 0, +40 across the ray.
      const float side = (static_cast<float>(i) - 1.0f) * 40.0f;
      // For the post on the left dx is -1 and dy is 0, so the first explorer, with side -40, goes
      // to y = +40; for a post on the right it would be -40.
      EXPECT_NEAR(go->x, c.exit_x - side * dy, 0.5f);
      EXPECT_NEAR(go->y, c.exit_y + side * dx, 0.5f);
    }
  }
}

TEST(StartExpedition, SetsOffWithTheFoodPaid) {
  GameState s = camp();
  // Set so that the test can see the wish being dropped when the monster leaves.
  s.village.monsters[0].wish = WishKind::Snack;
  const std::vector<std::uint32_t> ids{1};
  ASSERT_EQ(start_expedition(s, ids, Destination::Riverbank), std::nullopt);
  const Expedition& e = *s.expedition;
  EXPECT_EQ(s.village.stock[0], 90.0);
  EXPECT_EQ(e.members, ids);
  EXPECT_EQ(e.time_left, 180.0f);
  EXPECT_TRUE(e.setting_off);
  // Nothing has been collected yet, so the whole haul is still to be found.
  EXPECT_EQ(e.collected, Goods{});
  EXPECT_LT(e.scene_seed, 1000000000u);
  EXPECT_EQ(e.destination, Destination::Riverbank);
  EXPECT_EQ(s.village.monsters[0].wish, WishKind::None);
  // A lone explorer stands 40 to one side of the exit point, not on it.
  const auto& go = std::get<SettingOff>(s.village.monsters[0].activity);
  EXPECT_NEAR(go.y, -40.0f, 1e-3f);
  EXPECT_EQ(s.ui.toasts.back().text, "The explorers set off for the Riverbank!");
}

TEST(ExpeditionHaul, BoundsByBodyAndTrailPost) {
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    GameState s = camp();
    // Speed is fixed because it would otherwise come from the genome, and the bounds below hold
    // for this value.
    s.village.monsters[0].plan.speed = 60.0f;
    s.live_rng = pcg32_new(seed);
    const std::vector<std::uint32_t> ids{1};
    const ExpeditionHaul base = expedition_haul(s, ids, Destination::Riverbank);
    // (0.7 .. 1.3) x 45, rounded.
    EXPECT_GE(base.goods[0], 31.0);
    EXPECT_LE(base.goods[0], 59.0);
    EXPECT_GE(base.goods[3], 1.0);
    EXPECT_LE(base.goods[3], 3.0);
    // The generator is set back to the same seed before each call, so all three roll the same
    // numbers and only the post's level differs.
    s.live_rng = pcg32_new(seed);
    s.village.buildings[1].level = 3;
    const ExpeditionHaul better = expedition_haul(s, ids, Destination::Riverbank);
    // Both are rounded: at most half a unit each, the first scaled by 1.4.
    EXPECT_NEAR(better.goods[0], base.goods[0] * 1.4, 1.2 + 1e-9);
    EXPECT_EQ(better.goods[3], base.goods[3]);  // Essence has no post bonus
    s.village.buildings[1].level = 0;  // a damaged save: the bonus shrinks, it does not explode
    s.live_rng = pcg32_new(seed);
    EXPECT_LT(expedition_haul(s, ids, Destination::Riverbank).goods[0], base.goods[0] + 1.0);
  }
}

TEST(ExpeditionHaul, EggChanceGrowsWithTheParty) {
  // Each further explorer adds 0.12 to the chance.
  const double expected[] = {0.27, 0.39, 0.51};
  for (std::size_t n = 1; n <= 3; ++n) {
    GameState s = camp();
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 1; id <= n; ++id) ids.push_back(id);
    int eggs = 0;
    constexpr int trials = 1500;
    for (int t = 0; t < trials; ++t) {
      // A seed of its own for each trial makes the count the same on every run. With 1500 trials
      // the standard error is about 0.013, so the tolerance of 0.045 is more than three times
      // that.
      s.live_rng = pcg32_new(1000u * n + static_cast<std::uint64_t>(t));
      if (expedition_haul(s, ids, Destination::Cliffs).egg) ++eggs;
    }
    EXPECT_NEAR(static_cast<double>(eggs) / trials, expected[n - 1], 0.045) << n;
  }
}

// Stops after max_steps even if the trip is still on, so the caller has to check s.expedition. The
// expedition is tested again after the update because that step may have ended it. saw_collected
// watches Wood only.
void step_until_home(GameState& s, int max_steps, bool* saw_collected = nullptr) {
  for (int i = 0; i < max_steps && s.expedition; ++i) {
    update_expedition(s, step);
    if (saw_collected != nullptr && s.expedition && s.expedition->collected[1] > 0.0) *saw_collected = true;
  }
}

TEST(UpdateExpedition, GathersThenTravelsAndComesHome) {
  GameState s = camp();
  s.village.buildings.push_back(building(BuildingKind::Storehouse, 3));  // room for the whole haul
  const std::vector<std::uint32_t> ids{1, 2};
  ASSERT_EQ(start_expedition(s, ids, Destination::DeepWoods), std::nullopt);
  // There is no Hatchery here, so an egg would come home as 5 Essence and the stock would no
  // longer equal the haul.
  s.expedition->egg.reset();
  // Copied now, since the expedition is gone once the party is home.
  const Goods haul = s.expedition->haul;
  s.village.stock = {0.0, 0.0, 0.0, 0.0};

  // Explorer 1 has arrived, explorer 2 never will: the party leaves after 90 s without it.
  s.village.monsters[0].activity = Exploring{};
  int steps = 0;
  while (s.expedition->setting_off) {
    update_expedition(s, step);
    ++steps;
  }
  EXPECT_NEAR(steps, 5401, 1);  // the first step past 90 s, give or take float accumulation
  // The trip clock has not run during the gathering, so the late departure costs no trip time.
  EXPECT_EQ(s.expedition->time_left, 180.0f);
  EXPECT_FALSE(s.expedition_scene);
  // Explorer 2 never arrived but is put on the trip all the same.
  EXPECT_TRUE(std::holds_alternative<Exploring>(s.village.monsters[1].activity));

  // The scene is not built in the step in which the party leaves but in the next one.
  update_expedition(s, step);
  ASSERT_TRUE(s.expedition_scene);
  EXPECT_EQ(s.expedition_scene->explorers.size(), 2u);

  bool saw_collected = false;
  step_until_home(s, 200 * 60, &saw_collected);
  ASSERT_FALSE(s.expedition);
  EXPECT_FALSE(s.expedition_scene);
  EXPECT_TRUE(saw_collected);
  // Finds on the trip plus the rest at the return: the whole haul, once.
  for (std::size_t g = 0; g < resource_count; ++g) EXPECT_DOUBLE_EQ(s.village.stock[g], haul[g]) << g;
  for (std::size_t i = 0; i < 2; ++i) {
    const Durivov& d = s.village.monsters[i];
    EXPECT_TRUE(activity_eq(d.activity, Loafing{0.5f}));
    // The party comes back at the exit point, spread across the ray as when it left: -40 for the
    // first explorer, 0 for the second.
    EXPECT_NEAR(d.x, 2730.0f, 1e-3f);
    EXPECT_NEAR(d.y, (static_cast<float>(i) - 1.0f) * 40.0f, 1e-3f);
  }
  EXPECT_EQ(s.sound_cues.back().kind, 8);
  // rfind from position 0 only tests how the text begins; the amounts after it depend on the
  // rolled haul.
  EXPECT_EQ(s.ui.toasts.back().text.rfind("The explorers are back from the Deep Woods: +", 0), 0u);
}

TEST(UpdateExpedition, PartyLeavesInTheStepTheLastExplorerArrives) {
  GameState s = camp();
  const std::vector<std::uint32_t> ids{1, 2};
  ASSERT_EQ(start_expedition(s, ids, Destination::DeepWoods), std::nullopt);
  update_expedition(s, step);
  EXPECT_TRUE(s.expedition->setting_off);
  // This marks monster 3 too, though it is not in the party; the departure depends on members 1
  // and 2.
  for (Durivov& d : s.village.monsters) d.activity = Exploring{};
  update_expedition(s, step);
  EXPECT_FALSE(s.expedition->setting_off);
  EXPECT_EQ(s.expedition->time_left, 180.0f);
  EXPECT_FALSE(s.expedition_scene);
}

// hatchery decides whether an egg is laid or turned into Essence. full_storage starts the stock at
// or above the cap. toast is the exact report expected.
struct ReturnCase {
  const char* what;
  Goods haul;
  bool egg;
  bool hatchery;
  bool full_storage;
  std::string toast;
  std::size_t eggs_laid;
};

TEST(ExpeditionReturn, GoodsEggAndReport) {
  // The report names the whole haul, so it says +12 Food although 2 came home earlier and only 10
  // are added now. Without a Hatchery the 2 Essence and the 5 for the egg are reported together as
  // 7.
  const ReturnCase cases[] = {
      {"goods and an egg", {12, 30, 4, 2}, true, true, false,
       "The explorers are back from the Cliffs: +12 Food, +30 Wood, +4 Stone, +2 Essence, a mysterious egg!", 1},
      {"no Hatchery: the egg is 5 Essence", {12, 0, 0, 2}, true, false, false,
       "The explorers are back from the Cliffs: +12 Food, +7 Essence", 0},
      {"empty haul", {0, 0, 0, 0}, false, true, false, "The explorers are back from the Cliffs.", 0},
      {"full storage keeps the level", {12, 30, 4, 2}, false, true, true,
       "The explorers are back from the Cliffs: +12 Food, +30 Wood, +4 Stone, +2 Essence", 0},
  };
  for (const ReturnCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameState s = camp();
    s.village.buildings.push_back(building(BuildingKind::Den, 3));
    // The Hatchery must be added last, because the egg is looked up in buildings.back().
    if (c.hatchery) s.village.buildings.push_back(building(BuildingKind::Hatchery, 4));
    const double cap = storage_capacity(s.village.buildings, s.tuning.base_storage);
    // Wood starts 10 above the cap: a return must neither add to it nor cut it down to the cap.
    s.village.stock = c.full_storage ? Goods{cap, cap + 10.0, cap, 1.0} : Goods{0, 0, 0, 1.0};
    const Goods before = s.village.stock;
    Expedition e;
    e.members = {1, 2};
    e.haul = c.haul;
    e.collected = {2, 0, 0, 0};  // a find already took 2 Food home
    e.start_x = 2730.0f;
    e.destination = Destination::Cliffs;
    e.setting_off = false;
    if (c.egg) e.egg = Genome{};
    s.expedition = e;
    s.expedition_scene = ExpeditionScene{};
    expedition_return(s);
    EXPECT_FALSE(s.expedition);
    EXPECT_FALSE(s.expedition_scene);
    EXPECT_EQ(s.ui.toasts.back().text, c.toast);
    EXPECT_EQ(s.sound_cues.back().kind, 8);
    if (c.full_storage) {
      for (std::size_t g = 0; g < 3; ++g) EXPECT_EQ(s.village.stock[g], before[g]) << g;
    } else {
      // 12 - 2 = 10. In the empty haul more was collected than the haul holds, and the lower bound
      // of 0 says that nothing is taken back out of the stock.
      EXPECT_EQ(s.village.stock[0], std::max(c.haul[0] - 2.0, 0.0));
    }
    const double essence = c.haul[3] + (c.egg && !c.hatchery ? 5.0 : 0.0);
    EXPECT_EQ(s.village.stock[3], before[3] + essence);
    const std::size_t laid = c.hatchery ? s.village.buildings.back().eggs.size() : 0;
    EXPECT_EQ(laid, c.eggs_laid);
    if (laid == 1) {
      const Egg& egg = s.village.buildings.back().eggs[0];
      // An egg from a trip has no parent in the village: 0 is not an id used here, where ids start
      // at 1.
      EXPECT_EQ(egg.parent_a, 0u);
      EXPECT_EQ(egg.generation, 0u);
    }
    EXPECT_NEAR(s.village.monsters[0].y, -40.0f, 1e-4f);
    EXPECT_NEAR(s.village.monsters[1].y, 0.0f, 1e-4f);
  }
}

// A damaged save can carry numbers that are not finite: they bring nothing home and never poison the
// stock or the report.
TEST(ExpeditionReturn, NonFiniteHaulBringsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  GameState s = camp();
  Expedition e;
  e.members = {1};
  e.haul = {nan, 6, inf, -inf};
  e.setting_off = false;
  e.destination = Destination::DeepWoods;
  s.expedition = e;
  s.village.stock = {20, 0, 0, 3};
  expedition_return(s);
  // Only the finite 6 Wood arrives. The infinite Stone does not fill the store, and minus infinity
  // leaves the 3 Essence alone.
  EXPECT_EQ(s.village.stock, (Goods{20, 6, 0, 3}));
  EXPECT_EQ(s.ui.toasts.back().text, "The explorers are back from the Deep Woods: +6 Wood");
}

// A trip or gathering clock that is not finite would keep the explorers away for good.
TEST(UpdateExpedition, NonFiniteClocksStillEndTheTrip) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Counting down helps with neither: NaN fails every ordered comparison, and infinity less a step
  // is still infinity. The trip has to end in the first update.
  for (float time_left : {nan, std::numeric_limits<float>::infinity()}) {
    GameState s = camp();
    Expedition e;
    e.members = {1};
    e.setting_off = false;
    e.time_left = time_left;
    s.expedition = e;
    s.village.monsters[0].activity = Exploring{};
    update_expedition(s, step);
    EXPECT_FALSE(s.expedition);
    EXPECT_TRUE(std::holds_alternative<Loafing>(s.village.monsters[0].activity));
  }
  GameState s = camp();
  Expedition e;
  e.members = {1};
  e.setting_off_time = nan;
  s.expedition = e;
  // The explorer is still on its way, so only the gathering clock can let the party leave. Unlike
  // a broken trip clock, this starts the trip and does not end it.
  s.village.monsters[0].activity = SettingOff{0.0f, 0.0f};
  update_expedition(s, step);
  ASSERT_TRUE(s.expedition);
  EXPECT_FALSE(s.expedition->setting_off);
  EXPECT_TRUE(std::holds_alternative<Exploring>(s.village.monsters[0].activity));
}

TEST(ExpeditionReturn, ClosesTheOpenViewAndGivesTheCameraBack) {
  GameState s = camp();
  Expedition e;
  e.members = {1};
  e.setting_off = false;
  s.expedition = e;
  s.ui.expedition_view = 1;
  // The spot the camera is to go back to. The return must copy it to s.camera and then clear it.
  s.ui.saved_camera = CameraSpot{120.0f, -40.0f, 1.7f};
  expedition_return(s);
  EXPECT_EQ(s.ui.expedition_view, 0);
  EXPECT_FALSE(s.ui.saved_camera);
  EXPECT_EQ(s.camera.x, 120.0f);
  EXPECT_EQ(s.camera.zoom, 1.7f);
}

}  // namespace
}  // namespace wendle
