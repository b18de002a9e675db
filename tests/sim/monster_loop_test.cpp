// The whole loop inside the step: a busy village of fifty monsters with every kind of work and play
// runs for game days with every number finite, the stock inside its storage and everyone alive.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "loop_fixture.h"
#include "sim/step/tick.h"
#include "sim/village/grove.h"
#include "sim/village/placement.h"

namespace wendle {
namespace {

// Builds one crowded village from a seed and drives it with game_tick in fixed steps of a sixtieth
// of a second, then judges the state it ends in. busy_village puts down buildings, trees, critters
// and monsters in that order, each stage appending to the state the earlier ones left. The season
// test samples that state through health while it runs and gathers the activities it sees, so a
// bad number stops it near where it arose. The last test instead reduces two equal villages to one
// number each through fingerprint and compares them.
constexpr float dt = 1.0f / 60.0f;

void place(GameState& s, BuildingKind kind, float angle, float distance) {
  // The ring is flattened to 0.6 of its height: at a distance of 420 and a quarter turn, the spot
  // asked for is y = 252. When no free spot is found the building is left out without a failure.
  const auto spot = free_spot_near(s, kind, std::cos(angle) * distance, std::sin(angle) * distance * 0.6f);
  if (!spot) return;
  Building b;
  b.kind = kind;
  b.id = s.village.next_building_id++;
  b.x = spot->x;
  b.y = spot->y;
  b.progress = 1.0f;
  b.has_dock = kind == BuildingKind::Pond;
  b.has_splash_pad = kind == BuildingKind::Pond;
  s.village.buildings.push_back(std::move(b));
}

// The first map with homes for fifty, a store, fields, a pond with dock and pad, every play
// building, a well, a nursery, decorations, a site to build, and monsters of every job.
GameState busy_village(std::uint64_t seed) {
  GameState s = new_world(seed);
  float a = 0.0f;
  // The angle runs on from one group to the next. Seventeen steps of 0.37 make 6.29 radians, just
  // about a full turn, so the dens ring the middle once.
  for (int i = 0; i < 17; ++i) place(s, BuildingKind::Den, a += 0.37f, 420.0f);
  for (int i = 0; i < 3; ++i) place(s, BuildingKind::Nest, a += 0.37f, 520.0f);
  for (const BuildingKind k :
       {BuildingKind::Storehouse, BuildingKind::Farm, BuildingKind::Farm, BuildingKind::Pond, BuildingKind::Slide,
        BuildingKind::SwingSet, BuildingKind::Seesaw, BuildingKind::Tetherball, BuildingKind::Sandbox,
        BuildingKind::PotteryWheel, BuildingKind::WishingWell, BuildingKind::TreeNursery, BuildingKind::Campfire,
        BuildingKind::BirdFeeder, BuildingKind::Hatchery}) {
    place(s, k, a += 0.61f, 820.0f);
  }
  place(s, BuildingKind::Storehouse, a += 0.61f, 900.0f);
  s.village.buildings.back().progress = 0.0f;  // a site for the builders
  // A grown grove: maples for leaf piles, buckeyes for wishes, a tulip tree by the fields.
  std::uint32_t tree = planted_id_base;
  for (const TreeSpecies species : {TreeSpecies::SugarMaple, TreeSpecies::SugarMaple, TreeSpecies::OhioBuckeye,
                                    TreeSpecies::TulipTree, TreeSpecies::Sycamore}) {
    a += 0.9f;
    const auto spot = find_free_spot(s, std::cos(a) * 700.0f, std::sin(a) * 500.0f);
    if (!spot) continue;
    // The id is only used up once a spot is found, so the trees' ids run on from planted_id_base
    // without gaps. The new node must be the last in the list, since the lines below age it
    // through back().
    push_sapling_node(s, tree++, species, spot->x, spot->y);
    WorldNode& n = s.map.nodes.back();
    n.planter = "Busy";
    n.planted = 1;
    n.growth = 1.0f;
  }
  for (int i = 0; i < 3; ++i) {
    s.map.critters.push_back(Critter{std::nullopt, s.map.next_node_id++, 600.0f * static_cast<float>(i) - 600.0f, 700.0f});
  }
  // Monsters that new_world already made count towards the fifty. Genome, x and y are drawn in
  // separate statements because the order in which call arguments are evaluated isn't fixed, and
  // another order of draws would give another village from the same seed.
  while (s.village.monsters.size() < 50) {
    const Genome genome = random_genome(s.live_rng);
    const float x = next_unit(s.live_rng) * 1200.0f - 600.0f;
    const float y = next_unit(s.live_rng) * 800.0f - 400.0f;
    const float age = s.village.monsters.size() % 10 == 0 ? 0.0f : 150.0f;  // a few young ones
    s.village.monsters.push_back(new_durivov(s.next_durivov_id++, "Busy", genome, x, y, age));
  }
  // Jobs are dealt out in turn over the whole list, so monsters that were there before the loop
  // above get a new one too.
  for (std::size_t i = 0; i < s.village.monsters.size(); ++i) {
    s.village.monsters[i].job = static_cast<Job>(i % job_count);
  }
  return s;
}

struct Health {
  bool finite = true;
  bool in_range = true;
  std::string first_problem;
  // A flag that has fallen stays down, and only the check that brings it down writes
  // first_problem. Later failures of the same kind leave the text alone; the first of the other
  // kind replaces it.
  void check(bool ok, bool& flag, const std::string& what) {
    if (!ok && flag) first_problem = what;
    flag = flag && ok;
  }
};

Health health(const GameState& s) {
  Health h;
  // The capacity comes from maps built afresh from this state, so it fits the buildings as they
  // stand now.
  const double cap = build_step_maps(s).storage_capacity;
  for (const Durivov& d : s.village.monsters) {
    for (const float v : {d.x, d.y, d.vx, d.vy, d.age, d.hunger, d.energy, d.mood, d.hop, d.wet, d.carry_amount,
                          d.delivered, d.rig.facing, d.rig.speed, d.rig.bob, d.rig.ground}) {
      h.check(std::isfinite(v), h.finite, fmt::format("monster {} ({})", d.id, activity_label(d.activity)));
    }
    for (const float v : {d.hunger, d.energy, d.mood}) {
      // Comparisons with NaN are false, so a need that is NaN fails here as well as in the finite
      // check.
      h.check(v >= 0.0f && v <= 1.0f, h.in_range, fmt::format("need of monster {}", d.id));
    }
  }
  for (const Building& b : s.village.buildings) {
    for (const float v : {b.progress, b.crop_growth}) {
      h.check(std::isfinite(v) && v >= 0.0f && v <= 1.0f, h.in_range, fmt::format("building {}", b.id));
    }
  }
  for (std::size_t g = 0; g < resource_count; ++g) {
    const double v = s.village.stock[g];
    h.check(std::isfinite(v), h.finite, fmt::format("stock {}", g));
    // Essence has no upper limit here. The others may pass the capacity by 1e-9, so a sum of
    // doubles that rounds a hair over a full store still counts as full.
    const bool stored = g == static_cast<std::size_t>(Resource::Essence) || v <= cap + 1e-9;
    h.check(v >= 0.0 && stored, h.in_range, fmt::format("stock {} = {} of {}", g, v, cap));
  }
  for (const WorldNode& n : s.map.nodes) {
    h.check(std::isfinite(n.amount) && n.amount >= 0.0f, h.in_range, fmt::format("node {}", n.id));
  }
  return h;
}

// Two days from the first morning, and two in the middle of Fall for the leaf piles and buckeyes.
class MonsterLoopSeason : public ::testing::TestWithParam<double> {};

TEST_P(MonsterLoopSeason, ABusyVillageLivesTwoDaysSoundly) {
  GameState s = busy_village(20261215);
  s.clock = GetParam();
  const std::size_t monsters = s.village.monsters.size();
  ASSERT_EQ(monsters, 50u);
  std::set<std::uint8_t> seen;
  // With a day_length of 300 this is 36000 steps, each of them dt long.
  const int steps = static_cast<int>(2.0f * s.tuning.day_length * 60.0f);
  for (int i = 0; i < steps; ++i) {
    game_tick(s, dt);
    for (const Durivov& d : s.village.monsters) seen.insert(activity_tag(d.activity));
    // Checked every ten seconds of game time, as each check builds the step's maps again.
    if (i % 600 == 0) {
      const Health h = health(s);
      ASSERT_TRUE(h.finite && h.in_range) << "step " << i << ": " << h.first_problem;
    }
  }
  // The loop's last check comes before its last steps: with 36000 steps it is at step 35400, and
  // this one covers the 599 after it.
  const Health h = health(s);
  EXPECT_TRUE(h.finite) << h.first_problem;
  EXPECT_TRUE(h.in_range) << h.first_problem;
  // A newcomer fails this just as a loss does.
  EXPECT_EQ(s.village.monsters.size(), monsters);
  float delivered = 0.0f;
  for (const Durivov& d : s.village.monsters) delivered += d.delivered;
  // Over fifty monsters this asks for an average of just over 2 each.
  EXPECT_GT(delivered, 100.0f);
  // Work, meals, sleep and free time all happened.
  for (const std::uint8_t tag : {activity_tag_of<Gathering>, activity_tag_of<HaulingGoods>, activity_tag_of<Eating>,
                                 activity_tag_of<Sleeping>, activity_tag_of<Constructing>, activity_tag_of<Playing>,
                                 activity_tag_of<TendingCrops>, activity_tag_of<Fishing>, activity_tag_of<Splashing>,
                                 activity_tag_of<MakingWish>, activity_tag_of<Hunting>, activity_tag_of<Stretching>}) {
    EXPECT_TRUE(seen.count(tag)) << activity_label_of_tag(tag);
  }
  // The season is read from the clock after the run, so leaf piles are only asked for when the run
  // ends in Fall.
  if (season_now(s).season == Season::Fall) {
    EXPECT_TRUE(seen.count(activity_tag_of<JumpingInLeaves>));
  }
}

INSTANTIATE_TEST_SUITE_P(Seasons, MonsterLoopSeason, ::testing::Values(0.0, 45.0 * 300.0));

std::uint64_t fingerprint(const GameState& s) {
  std::uint64_t h = s.live_rng.state;
  // The FNV-1a step, fed whole 64-bit words. Multiplying after each xor makes the order count, so
  // two monsters with swapped values give another result.
  const auto mix = [&](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
  for (const Durivov& d : s.village.monsters) {
    mix(activity_tag(d.activity));
    // The bits are mixed rather than the values, so even a difference in the last place of a float
    // shows.
    for (const float v : {d.x, d.y, d.hunger, d.energy, d.mood}) mix(std::bit_cast<std::uint32_t>(v));
  }
  for (const double v : s.village.stock) mix(std::bit_cast<std::uint64_t>(v));
  return h;
}

TEST(MonsterLoop, TheSameVillageLivesTheSameTwice) {
  GameState a = busy_village(77);
  GameState b = busy_village(77);
  // The two villages take turns within one process, so state kept outside GameState that a tick
  // changes could drive them apart. 3000 steps are 50 seconds of game time.
  for (int i = 0; i < 3000; ++i) {
    game_tick(a, dt);
    game_tick(b, dt);
  }
  EXPECT_EQ(fingerprint(a), fingerprint(b));
}

}  // namespace
}  // namespace wendle
