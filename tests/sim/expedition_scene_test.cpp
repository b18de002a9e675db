/*
 * Tests the scene a trip plays out in: how it is built from the expedition's seed, haul and trip
 * time, and how the explorers then roam, dig and walk home in it. on_trip makes a village whose
 * party has already left; build_expedition_scene fills s.expedition_scene from it, and
 * step_expedition_scene moves it on by a fixed time. Both work on the same GameState, so a find
 * that is dug up shows in the expedition's collected goods and in the village stock. When the trip
 * ends, scene and expedition are both gone, which the long loops have to reckon with.
 */
#include "sim/events/expedition_scene.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/events/expedition.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

// Sixty steps make one second of trip time, so a loop of 60 * 150 steps runs for 150 seconds.
constexpr float step = 1.0f / 60.0f;

// The genome's generator is seeded from the id alone, so the same id gets the same genome in every
// test.
Durivov member(const GameState& s, std::uint32_t id) {
  Pcg32 rng = pcg32_new(id + 50);
  return new_durivov(id, "M", random_genome(rng), 0.0f, 0.0f, s.tuning.grown_age);
}

// Skips start_expedition and sets the fields by hand, so that haul, seed and clock are known
// exactly. Member ids run from 1 to explorers and match the village monsters. No egg is set; a
// test that needs one adds it before building the scene.
GameState on_trip(Destination d, Goods haul, std::uint32_t seed, float time_left = 180.0f, int explorers = 2) {
  GameState s;
  s.live_rng = pcg32_new(seed + 1);
  Building hearth;
  hearth.id = 1;
  hearth.progress = 1.0f;
  s.village.buildings.push_back(hearth);
  Expedition e;
  for (int i = 1; i <= explorers; ++i) {
    s.village.monsters.push_back(member(s, static_cast<std::uint32_t>(i)));
    e.members.push_back(static_cast<std::uint32_t>(i));
  }
  // With an empty stock, whatever is in it later came home from the trip.
  s.village.stock = {};
  e.haul = haul;
  e.scene_seed = seed;
  e.time_left = time_left;
  e.setting_off = false;
  e.destination = d;
  s.expedition = e;
  return s;
}

// Sorted, because the tests compare the sizes of the piles and not the order in which the scene
// lists them. Passing egg_find picks out the egg.
std::vector<double> amounts_of(const ExpeditionScene& scene, std::uint8_t good) {
  std::vector<double> out;
  for (const SceneFind& f : scene.finds) {
    if (f.good == good) out.push_back(f.amount);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ExpeditionScene, SameSeedSameScenery) {
  GameState s = on_trip(Destination::Riverbank, {40, 20, 30, 3}, 123456789);
  s.expedition->egg = Genome{};
  build_expedition_scene(s);
  ASSERT_TRUE(s.expedition_scene);
  // A copy and not a reference: the reset below destroys the scene it would refer to.
  const ExpeditionScene first = *s.expedition_scene;
  // The live stream plays no part in the scenery.
  s.live_rng = pcg32_new(999);
  s.expedition_scene.reset();
  build_expedition_scene(s);
  const ExpeditionScene& again = *s.expedition_scene;
  ASSERT_EQ(again.props.size(), first.props.size());
  for (std::size_t i = 0; i < first.props.size(); ++i) {
    EXPECT_EQ(again.props[i].x, first.props[i].x);
    EXPECT_EQ(again.props[i].y, first.props[i].y);
    EXPECT_EQ(again.props[i].scale, first.props[i].scale);
    EXPECT_EQ(again.props[i].kind, first.props[i].kind);
  }
  ASSERT_EQ(again.finds.size(), first.finds.size());
  for (std::size_t i = 0; i < first.finds.size(); ++i) {
    EXPECT_EQ(again.finds[i].prop, first.finds[i].prop);
    EXPECT_EQ(again.finds[i].amount, first.finds[i].amount);
    EXPECT_EQ(again.finds[i].due, first.finds[i].due);
  }
  EXPECT_EQ(first.scene_seed, 123456789u);
  EXPECT_EQ(first.rally_x, -585.0f);
  EXPECT_EQ(first.rally_y, 310.0f);
  ASSERT_EQ(first.explorers.size(), 2u);
  EXPECT_EQ(first.explorers[1].x, -1045.0f);
  EXPECT_EQ(first.explorers[1].y, 260.0f);
  // Another seed, other scenery.
  s.expedition->scene_seed = 5;
  s.expedition_scene.reset();
  build_expedition_scene(s);
  EXPECT_NE(s.expedition_scene->props[0].x, first.props[0].x);
}

TEST(ExpeditionScene, HaulSplitIntoPilesOnTheSitesKinds) {
  GameState s = on_trip(Destination::DeepWoods, {11, 61, 0.4, 3}, 77);
  build_expedition_scene(s);
  const ExpeditionScene& scene = *s.expedition_scene;
  EXPECT_EQ(amounts_of(scene, 0), (std::vector<double>{11}));
  // 61 is shared over five piles: 12 each makes 60, and the 1 left over goes to one of them, so
  // the sum is still 61. The 11 stays in one pile, and 0.4 is too little for any.
  EXPECT_EQ(amounts_of(scene, 1), (std::vector<double>{12, 12, 12, 12, 13}));
  EXPECT_TRUE(amounts_of(scene, 2).empty());
  EXPECT_EQ(amounts_of(scene, 3), (std::vector<double>{3}));
  // Indexed by good, 0 to 3, so the trip in this test carries no egg.
  const std::uint8_t kinds[] = {toadstool_prop_kind, tree_prop_kind, rock_prop_kind, crystal_prop_kind};
  for (const SceneFind& f : scene.finds) EXPECT_EQ(scene.props[f.prop].kind, kinds[f.good]);
  // The Deep Woods have no crystals of their own: two are scattered for the Essence.
  EXPECT_EQ(std::count_if(scene.props.begin(), scene.props.end(),
                          [](const SceneProp& p) { return p.kind == crystal_prop_kind; }),
            2);
}

// A damaged save can carry a haul that is not a number or is absurdly large: no finds for the first,
// at most five piles for the second, and the scene still steps.
TEST(ExpeditionScene, NonFiniteOrHugeHaulStaysBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // One bad value for each good: not a number, huge but finite, negative, infinite. Only the huge
  // one yields piles.
  GameState s = on_trip(Destination::DeepWoods, {nan, 1e300, -5, inf}, 77);
  build_expedition_scene(s);
  EXPECT_TRUE(amounts_of(*s.expedition_scene, 0).empty());
  EXPECT_EQ(amounts_of(*s.expedition_scene, 1).size(), 5u);
  EXPECT_TRUE(amounts_of(*s.expedition_scene, 2).empty());
  EXPECT_TRUE(amounts_of(*s.expedition_scene, 3).empty());
  // Nothing is expected of the result; it is enough that the step returns.
  step_expedition_scene(s, 1.0f / 60.0f);
}

TEST(ExpeditionScene, FindsCoverOnlyWhatIsLeft) {
  GameState s = on_trip(Destination::Cliffs, {30, 0, 0, 0}, 8);
  s.expedition->collected = {18, 0, 0, 0};
  s.expedition->egg = Genome{};
  s.expedition->egg_found = true;
  build_expedition_scene(s);
  // 30 less the 18 already collected leaves 12, in one pile.
  EXPECT_EQ(amounts_of(*s.expedition_scene, 0), (std::vector<double>{12}));
  EXPECT_TRUE(amounts_of(*s.expedition_scene, egg_find).empty());
  // The same trip with its egg still to be found must show it, as one find of amount 1.
  s.expedition->egg_found = false;
  s.expedition_scene.reset();
  build_expedition_scene(s);
  EXPECT_EQ(amounts_of(*s.expedition_scene, egg_find), (std::vector<double>{1}));
}

TEST(ExpeditionScene, DueTimesFollowTheTripTime) {
  struct Case {
    float time_left;
    float lo, hi;
  };
  // The clock is 180 - time_left; finds fall due from 8 s after it up to 154. With 80 s left the
  // clock is 100, which gives 108 to 154. With 34 s left it is 146, and 146 + 8 = 154 leaves a
  // single moment.
  for (const Case& c : {Case{80.0f, 108.0f, 154.0f}, Case{34.0f, 154.0f, 154.0f}, Case{180.0f, 8.0f, 154.0f}}) {
    SCOPED_TRACE(c.time_left);
    GameState s = on_trip(Destination::DeepWoods, {60, 60, 60, 2}, 4, c.time_left);
    build_expedition_scene(s);
    const ExpeditionScene& scene = *s.expedition_scene;
    EXPECT_EQ(scene.scene_clock, 180.0f - c.time_left);
    ASSERT_FALSE(scene.finds.empty());
    for (const SceneFind& f : scene.finds) {
      EXPECT_GE(f.due, c.lo);
      EXPECT_LE(f.due, c.hi);
    }
  }
}

TEST(ExpeditionScene, KeepOutsAndSpacingOverManySeeds) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    for (Destination d : {Destination::DeepWoods, Destination::Riverbank, Destination::Cliffs}) {
      GameState s = on_trip(d, {40, 40, 40, 3}, seed * 7919u);
      s.expedition->egg = Genome{};
      build_expedition_scene(s);
      const auto& props = s.expedition_scene->props;
      for (std::size_t i = 0; i < props.size(); ++i) {
        const SceneProp& p = props[i];
        // Lily pads are the one kind allowed in this band, and they keep to a narrower strip
        // inside it, -100 to 90.
        if (d == Destination::Riverbank && p.kind != lily_pad_prop_kind) {
          ASSERT_FALSE(p.y > -170.0f && p.y < 140.0f) << seed;
        }
        if (p.kind == lily_pad_prop_kind) {
          ASSERT_EQ(d, Destination::Riverbank);
          ASSERT_TRUE(p.y > -100.0f && p.y < 90.0f);
        }
        if (d == Destination::Cliffs) {
          ASSERT_GT(p.y, -140.0f);
        }
        // Comparing with earlier props only covers each pair once.
        for (std::size_t j = 0; j < i; ++j) ASSERT_GT(std::hypot(p.x - props[j].x, p.y - props[j].y), 90.0f);
      }
    }
  }
}

TEST(ExpeditionScene, RoamTargetsStayOutOfTheRiverAndOffTheCliffTop) {
  for (Destination d : {Destination::Riverbank, Destination::Cliffs}) {
    // An empty haul leaves the explorers nothing to dig for, so roaming is not interrupted by
    // finds.
    GameState s = on_trip(d, {0, 0, 0, 0}, 31, 180.0f, 3);
    build_expedition_scene(s);
    int roams = 0;
    // The loop reads the scene without a check, so it must stop while the trip is still on: 9000
    // steps are 150 s, short of the homeward time of 158 s.
    for (int i = 0; i < 60 * 150; ++i) {
      step_expedition_scene(s, step);
      for (const SceneExplorer& ex : s.expedition_scene->explorers) {
        const auto* roam = std::get_if<ExplorerRoam>(&ex.task);
        if (roam == nullptr || roam->wait <= 0.0f) continue;
        ++roams;
        if (d == Destination::Riverbank) {
          ASSERT_FALSE(roam->target_y > -160.0f && roam->target_y < 130.0f);
        } else {
          ASSERT_GE(roam->target_y, -120.0f);
        }
      }
    }
    // Without this the test would also pass if no target had ever been checked.
    EXPECT_GT(roams, 0);
  }
}

TEST(ExpeditionScene, EvenExplorersDigLeftOfTheirPropOddOnesRight) {
  GameState s = on_trip(Destination::Riverbank, {60, 60, 60, 3}, 21);
  build_expedition_scene(s);
  // Counts the steps in which each explorer was seen digging. Both must end above zero, or the
  // position checks never ran for one side.
  int digs[2] = {0, 0};
  for (int i = 0; i < 60 * 150; ++i) {
    step_expedition_scene(s, step);
    const ExpeditionScene& scene = *s.expedition_scene;
    for (std::size_t e = 0; e < 2; ++e) {
      const auto* dig = std::get_if<ExplorerDig>(&scene.explorers[e].task);
      if (dig == nullptr) continue;
      ++digs[e];
      // A dig names its find by index, and the find names its prop by index. Even and odd go by
      // the position in explorers, so number 0 stands 48 to the left of the prop.
      const SceneProp& prop = scene.props[scene.finds[dig->find].prop];
      EXPECT_NEAR(scene.explorers[e].x, prop.x + (e == 0 ? -48.0f : 48.0f), 8.0f);
      EXPECT_NEAR(scene.explorers[e].y, prop.y + 18.0f, 8.0f);
    }
  }
  EXPECT_GT(digs[0], 0);
  EXPECT_GT(digs[1], 0);
}

TEST(ExpeditionScene, DigsFindsHomeEvenWithFullStorage) {
  GameState s = on_trip(Destination::DeepWoods, {20, 0, 0, 2}, 12);
  const double cap = storage_capacity(s.village.buildings, s.tuning.base_storage);
  s.village.stock = {cap, 0, 0, 0};
  s.ui.expedition_view = 1;
  build_expedition_scene(s);
  bool food_label = false;
  bool goods_cue = false;
  // Labels and cues are looked for after every step and remembered. 160 s runs just past the
  // homeward time, yet the trip must still be on, since collected is read from it below.
  for (int i = 0; i < 60 * 160 && s.expedition; ++i) {
    step_expedition_scene(s, step);
    if (!s.expedition_scene) break;
    for (const FindLabel& l : s.expedition_scene->labels) {
      if (l.good == 0) {
        food_label = true;
        EXPECT_TRUE(l.storage_full);
      }
    }
    for (const SoundCue& c : s.sound_cues) goods_cue = goods_cue || c.kind == 4;
  }
  ASSERT_TRUE(s.expedition);
  EXPECT_TRUE(food_label);
  EXPECT_TRUE(goods_cue);
  EXPECT_EQ(s.expedition->collected[0], 20.0);
  EXPECT_EQ(s.village.stock[0], cap);
  EXPECT_EQ(s.village.stock[3], 2.0);  // Essence has no cap
}

TEST(ExpeditionScene, WithoutExplorersTheTripEndsOnceHomeward) {
  GameState s = on_trip(Destination::Cliffs, {5, 0, 0, 0}, 3, 30.0f, 0);
  // No village monster has the id 42, so the scene gets no explorers at all.
  s.expedition->members = {42};  // left the village
  build_expedition_scene(s);
  EXPECT_TRUE(s.expedition_scene->explorers.empty());
  float last_clock = 0.0f;
  // With 30 s left the clock starts at 150, so this takes about 8 s of steps. The clock is noted
  // before each step because the scene is gone after the last one.
  while (s.expedition_scene) {
    last_clock = s.expedition_scene->scene_clock;
    step_expedition_scene(s, step);
  }
  // The step that ended it ran with a clock past 158; the one before had not.
  EXPECT_LE(last_clock, 158.0f);
  EXPECT_GT(last_clock + step, 158.0f);
  EXPECT_FALSE(s.expedition);
  // The haul comes home although nobody was there to dig it up.
  EXPECT_EQ(s.village.stock[0], 5.0);
}

TEST(ExpeditionScene, ExplorersWalkOffHomewardAndEndTheTripEarly) {
  GameState s = on_trip(Destination::DeepWoods, {10, 10, 10, 2}, 99, 180.0f, 1);
  int steps = 0;
  // update_expedition builds the scene itself, so no build call is needed. The bound of 200 s is
  // longer than the trip: one that never ends fails the check below instead of looping for ever.
  while (s.expedition && steps < 60 * 200) {
    update_expedition(s, step);
    ++steps;
  }
  EXPECT_FALSE(s.expedition);
  // Home before the trip clock ran out.
  EXPECT_LT(steps, 180 * 60);
  EXPECT_EQ(s.village.stock[0], 10.0);
}

}  // namespace
}  // namespace wendle
