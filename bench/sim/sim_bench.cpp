// Times new_world and the fixed step of villages of 3, 20 and 50 monsters, and of fifty monsters left to
// their own lives, and prints the medians.
// Build it Release or RelWithDebInfo; numbers from a debug build say little.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "bench_timing.h"
#include "sim/step/step_context.h"
#include "sim/step/tick.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace {

using wendle::bench::now_us;
using wendle::bench::median;

using wendle::GameState;

// new_world's three monsters plus more from the live stream, with a Den for every three.
GameState village_of(std::uint64_t seed, std::size_t monsters) {
  GameState s = wendle::new_world(seed);
  for (std::size_t i = 3; i < monsters; i += 3) {
    wendle::Building den;
    den.kind = wendle::BuildingKind::Den;
    den.id = s.village.next_building_id++;
    const float a = 0.4f * static_cast<float>(i);
    den.x = 320.0f * std::cos(a);
    den.y = 210.0f * std::sin(a);
    den.progress = 1.0f;
    s.village.buildings.push_back(std::move(den));
  }
  while (s.village.monsters.size() < monsters) {
    const wendle::Genome genome = wendle::random_genome(s.live_rng);
    const float x = wendle::next_unit(s.live_rng) * 1200.0f - 600.0f;
    const float y = wendle::next_unit(s.live_rng) * 800.0f - 400.0f;
    s.village.monsters.push_back(wendle::new_durivov(s.next_durivov_id++, "Bench", genome, x, y, 150.0f));
  }
  return s;
}

void bench_new_world() {
  std::vector<double> times;
  std::size_t nodes = 0;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    const double t0 = now_us();
    const GameState s = wendle::new_world(seed);
    times.push_back(now_us() - t0);
    nodes += s.map.nodes.size();
  }
  fmt::print("new_world: median {:.1f} us over {} seeds ({:.1f} nodes on average)\n", median(times), times.size(),
             static_cast<double>(nodes) / static_cast<double>(times.size()));
}

void bench_tick(std::size_t monsters) {
  constexpr int warm_up = 600;
  constexpr int steps = 6000;
  GameState s = village_of(20261215, monsters);
  for (int i = 0; i < warm_up; ++i) {
    wendle::game_tick(s, 1.0f / 60.0f);
  }
  std::vector<double> times;
  times.reserve(steps);
  for (int i = warm_up; i < warm_up + steps; ++i) {
    const double t0 = now_us();
    wendle::game_tick(s, 1.0f / 60.0f);
    times.push_back(now_us() - t0);
  }
  const double worst = *std::max_element(times.begin(), times.end());
  fmt::print("game_tick, {:2} monsters: median {:.2f} us per step, slowest {:.1f} us ({} steps)\n", monsters,
             median(times), worst, steps);
}

// Fifty monsters of every job left to their own lives: fields, a pond with dock and pad, every play
// building, a well, a nursery and a site to build, so every activity turns up.
GameState living_village(std::uint64_t seed) {
  GameState s = village_of(seed, 50);
  float a = 0.0f;
  for (const wendle::BuildingKind k :
       {wendle::BuildingKind::Storehouse, wendle::BuildingKind::Farm, wendle::BuildingKind::Pond,
        wendle::BuildingKind::Slide, wendle::BuildingKind::SwingSet, wendle::BuildingKind::Seesaw,
        wendle::BuildingKind::Tetherball, wendle::BuildingKind::Sandbox, wendle::BuildingKind::PotteryWheel,
        wendle::BuildingKind::WishingWell, wendle::BuildingKind::TreeNursery, wendle::BuildingKind::Den}) {
    a += 0.61f;
    const auto spot = wendle::free_spot_near(s, k, 800.0f * std::cos(a), 480.0f * std::sin(a));
    if (!spot) continue;
    wendle::Building b;
    b.kind = k;
    b.id = s.village.next_building_id++;
    b.x = spot->x;
    b.y = spot->y;
    b.progress = k == wendle::BuildingKind::Den ? 0.0f : 1.0f;
    b.has_dock = b.has_splash_pad = k == wendle::BuildingKind::Pond;
    s.village.buildings.push_back(std::move(b));
  }
  for (std::size_t i = 0; i < s.village.monsters.size(); ++i) {
    s.village.monsters[i].job = static_cast<wendle::Job>(i % wendle::job_count);
  }
  return s;
}

// Every number finite and Food, Wood and Stone inside their storage.
bool sound(const GameState& s) {
  const double cap = wendle::build_step_maps(s).storage_capacity;
  for (std::size_t g = 0; g < wendle::resource_count; ++g) {
    const double v = s.village.stock[g];
    if (!std::isfinite(v) || v < 0.0 || (g < 3 && v > cap + 1e-9)) return false;
  }
  for (const wendle::Durivov& d : s.village.monsters) {
    for (const float v : {d.x, d.y, d.vx, d.vy, d.hunger, d.energy, d.mood, d.hop, d.carry_amount}) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

// The monsters' own lives in a village with every kind of building: the loop decides, steers, works and plays.
void bench_living(std::size_t steps, bool check) {
  GameState s = living_village(20261215);
  std::vector<double> times;
  times.reserve(steps);
  bool ok = true;
  for (std::size_t i = 0; i < steps; ++i) {
    const double t0 = now_us();
    wendle::game_tick(s, 1.0f / 60.0f);
    times.push_back(now_us() - t0);
    if (check && i % 3600 == 0) ok = ok && sound(s);
  }
  ok = ok && sound(s);
  const double days = static_cast<double>(steps) / 60.0 / static_cast<double>(s.tuning.day_length);
  fmt::print("game_tick, 50 monsters living: median {:.2f} us per step over {:.0f} game days, slowest {:.1f} us; "
             "{} monsters, stock {:.0f}/{:.0f}/{:.0f}/{:.0f}, {}\n",
             median(times), days, *std::max_element(times.begin(), times.end()), s.village.monsters.size(),
             s.village.stock[0], s.village.stock[1], s.village.stock[2], s.village.stock[3],
             ok ? "all finite and within storage" : "NOT SOUND");
}

}  // namespace

// `sim_bench year` also lives a whole game year (80 days) and checks the village stays sound.
int main(int argc, char** argv) {
  bench_new_world();
  for (const std::size_t n : {3u, 20u, 50u}) bench_tick(n);
  bench_living(60 * 600, false);
  if (argc > 1 && std::string_view(argv[1]) == "year") bench_living(60 * 300 * 80, true);
  return 0;
}
