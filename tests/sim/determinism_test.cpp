// The same seed and inputs give the same village, bit for bit, on every run: replays compare state
// hashes, so nothing may depend on allocation, hash order or wall-clock time.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sim/step/tick.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

// FNV-1a over the values that make up the village (wall-clock `last_saved` aside).
struct Digest {
  std::uint64_t h = 0xcbf29ce484222325ull;
  bool finite = true;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  void u(std::uint64_t v) { bytes(&v, sizeof v); }
  void f(float v) {
    finite = finite && std::isfinite(v);
    bytes(&v, sizeof v);
  }
  void d(double v) {
    finite = finite && std::isfinite(v);
    bytes(&v, sizeof v);
  }
  void text(const std::string& s) {
    u(s.size());
    bytes(s.data(), s.size());
  }
};

void add_rig(Digest& g, const Rig& r) {
  for (const Foot& foot : r.feet) {
    for (float v : {foot.x, foot.y, foot.from_x, foot.from_y, foot.to_x, foot.to_y, foot.progress, foot.duration}) g.f(v);
  }
  for (const RigChain& chain : r.chains) {
    for (const RigPoint& p : chain) {
      g.f(p.x);
      g.f(p.y);
    }
  }
  for (const RigPoint& p : r.tail_points) {
    g.f(p.x);
    g.f(p.y);
  }
  for (float v : {r.look_x, r.look_y, r.clock, r.walk_phase, r.flap_phase, r.ground, r.bob, r.facing, r.speed,
                  r.bounce, r.tilt, r.lean, r.idle_time, r.idle_progress}) {
    g.f(v);
  }
  g.u(r.blink);
  g.u(r.idle_count);
  g.u(r.idle_kind);
}

std::uint64_t digest(const GameState& s, bool* finite = nullptr) {
  Digest g;
  for (const WorldNode& n : s.map.nodes) {
    g.u(n.id);
    g.u(static_cast<std::uint8_t>(n.kind));
    for (float v : {n.x, n.y, n.scale, n.amount, n.regrow_timer, n.wiggle}) g.f(v);
  }
  for (const PondEllipse& p : s.map.natural_ponds) {
    for (float v : {p.x, p.y, p.rx, p.ry}) g.f(v);
  }
  for (const Building& b : s.village.buildings) {
    g.u(b.id);
    g.u(static_cast<std::uint8_t>(b.kind));
    g.u(b.level);
    for (float v : {b.x, b.y, b.progress, b.crop_growth, b.size}) g.f(v);
  }
  for (const Durivov& d : s.village.monsters) {
    g.u(d.id);
    g.text(d.name);
    g.u(d.activity.index());
    g.u(d.home.value_or(0xffffffffu));
    for (float gene : d.genome.genes) g.f(gene);
    for (float v : {d.x, d.y, d.vx, d.vy, d.age, d.hunger, d.energy, d.mood}) g.f(v);
    add_rig(g, d.rig);
  }
  for (double v : s.village.stock) g.d(v);
  for (const Toast& t : s.ui.toasts) g.text(t.text);
  g.u(s.live_rng.state);
  g.u(s.live_rng.increment);
  g.d(s.clock);
  g.d(s.played);
  g.u(s.next_durivov_id);
  g.u(s.map.next_node_id);
  g.u(s.last_season);
  if (finite != nullptr) *finite = g.finite;
  return g.h;
}

// The full village: the first three monsters and 47 more from the live stream, with Dens to house them.
GameState full_village(std::uint64_t seed) {
  GameState s = new_world(seed);
  test::fill_village(s, [](Pcg32&) { return std::string("Test"); });
  return s;
}

TEST(Determinism, NewGameFromTheSameSeed) {
  const GameState a = new_game(31337);
  const GameState b = new_game(31337);
  EXPECT_EQ(digest(a), digest(b));
  EXPECT_NE(digest(a), digest(new_game(31338)));
}

TEST(Determinism, AFullVillageRunsTheSameTwiceAndStaysFinite) {
  constexpr int steps = 3000;
  GameState a = full_village(4242);
  GameState b = full_village(4242);
  for (int i = 0; i < steps; ++i) {
    game_tick(a, 1.0f / 60.0f);
    game_tick(b, 1.0f / 60.0f);
  }
  bool finite = false;
  const std::uint64_t h = digest(a, &finite);
  EXPECT_TRUE(finite);
  EXPECT_EQ(h, digest(b));
  // Everyone found a home: 16 Dens and the Hearth hold 51.
  for (const Durivov& d : a.village.monsters) EXPECT_TRUE(d.home) << d.id;
}

}  // namespace
}  // namespace wendle
