// Times painting the fifty monsters of the test village into a draw list, as the world painter would
// style them, and prints the median per frame with the shapes it makes. The village steps between frames
// (untimed) so the monsters walk, idle and sleep. Then the busiest village frame through draw_world:
// every building kind, fifty monsters at work and play, critters, every effect list, a running treat,
// night and snow, cold (no atlas: everything drawn) and steady (atlas bound and filled).
// Run it on one core (taskset -c 2 paint_bench): draw_world itself is single-threaded.
// Build it Release or RelWithDebInfo; numbers from a debug build say little.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "paint/draw_world.h"
#include "paint/layer_cache.h"
#include "paint/monster/durivov_painter.h"
#include "paint/paint_scratch.h"
#include "sim/player/world_taps.h"
#include "sim/step/tick.h"
#include "sim/village/state.h"
#include "sim/village_fixture.h"

namespace {

using wendle::bench::median;
using wendle::bench::now_us;

// The world painter's style for a village monster.
wendle::DurivovStyle village_style(const wendle::GameState& s, const wendle::Durivov& d) {
  wendle::DurivovStyle style;
  style.growth = std::clamp(d.age / s.tuning.grown_age, 0.0f, 1.0f);
  style.screen_scale = wendle::view_scale(s.camera);
  style.lift = d.hop;
  style.sleeping = wendle::activity_tag(d.activity) == wendle::activity_tag_of<wendle::Sleeping> ? 1 : 0;
  style.carried = d.carry == wendle::carry_nothing ? 4 : static_cast<std::uint8_t>(d.carry);
  return style;
}

void bench_fifty_monsters() {
  constexpr int warm_up = 600;
  constexpr int frames = 2000;
  wendle::GameState s = wendle::new_world(20261216);
  wendle::test::fill_village(s, [](wendle::Pcg32&) { return std::string("Bench"); });
  for (int i = 0; i < warm_up; ++i) wendle::game_tick(s, 1.0f / 60.0f);

  wendle::DrawList list;
  wendle::OutlineGroup group;
  std::vector<double> times;
  std::vector<double> shapes;
  times.reserve(frames);
  shapes.reserve(frames);
  for (int f = 0; f < frames; ++f) {
    wendle::game_tick(s, 1.0f / 60.0f);
    wendle::draw_list_clear(list);
    list.space = 0;
    const double t0 = now_us();
    for (const wendle::Durivov& d : s.village.monsters) {
      wendle::draw_durivov(list, group, d.plan, d.rig, d.x, d.y, village_style(s, d));
    }
    times.push_back(now_us() - t0);
    shapes.push_back(static_cast<double>(list.instances.size()));
  }
  fmt::print("draw_durivov, {} monsters: median {:.1f} us per frame, {:.0f} shapes (median, {} frames)\n",
             s.village.monsters.size(), median(times), median(shapes), frames);
}


// Winter at night with snow falling, the camera zoomed out over the whole village.
wendle::GameState busiest_village() {
  using namespace wendle;
  GameState s = new_world(20261216);
  test::fill_village(s, [](Pcg32&) { return std::string("Bench"); });
  for (int i = 0; i < 600; ++i) game_tick(s, 1.0f / 60.0f);
  const double day = static_cast<double>(s.tuning.day_length);
  s.clock = (80.0 + 60.0 + 5.0 + 0.9 - 0.3) * day;  // a quarter into the second Winter, at night
  s.camera.view_width = 1400.0f;
  s.camera.view_height = 630.0f;
  s.camera.zoom = 0.45f;
  std::uint32_t id = 9000;
  for (std::uint8_t k = 0; k < building_kind_count; ++k) {
    for (std::uint32_t level = 1; level <= 3; level += 2) {
      Building b = test::building(static_cast<BuildingKind>(k), id++, -1500.0f + 160.0f * k, level == 1 ? -700.0f : 700.0f);
      b.level = level;
      b.crop_growth = 0.6f;
      b.saplings = 1;
      b.has_splash_pad = b.kind == BuildingKind::Pond;
      if (b.kind == BuildingKind::Hatchery) b.eggs.resize(6);
      if (b.kind == BuildingKind::Campfire) b.expires_at = s.clock + 0.5 * day;
      s.village.buildings.push_back(b);
    }
  }
  // Some monsters play on the play equipment, the rest work and wander as the village left them.
  std::size_t m = 0;
  for (const Building& b : s.village.buildings) {
    if (b.kind >= BuildingKind::SwingSet && b.kind <= BuildingKind::PotteryWheel && m < s.village.monsters.size()) {
      s.village.monsters[m++].activity = Playing{b.id, 0, 5.0f};
    }
  }
  for (std::uint8_t k = 0; k < 8; ++k) {
    Critter c;
    c.kind = k;
    c.x = -400.0f + 100.0f * k;
    c.y = 300.0f;
    c.vx = 20.0f;
    c.scale = 1.0f;
    s.map.critters.push_back(c);
  }
  for (int i = 0; i < 12; ++i) {
    const float fi = static_cast<float>(i);
    s.puffs.push_back(Puff{-300.0f + 50.0f * fi, 100.0f, 0.2f});
    s.emotes.push_back(Emote{-200.0f + 40.0f * fi, -50.0f, 0.4f});
    FloatingText label;
    label.x = 50.0f * fi;
    label.y = -100.0f;
    label.amount = 3.0;
    s.floating_texts.push_back(label);
    Bubble bubble;
    bubble.x = -200.0f + 40.0f * fi;
    bubble.y = 150.0f;
    bubble.age = 1.0f;
    s.bubbles.push_back(bubble);
    s.lanterns.push_back(Lantern{-300.0f + 60.0f * fi, 0.0f, 200.0f, 3.0f, 5.0f, 0.1f, fi});
    s.bursts.push_back(Burst{-300.0f + 60.0f * fi, 0.0f, 300.0f, 10.0f, 1.5f, 0.8f, 0.1f * fi, static_cast<std::uint8_t>(i % 4)});
    s.snow_monsters.push_back(SnowDurivov{-300.0f + 60.0f * fi, 250.0f, 0.1f, 0.5f});
    s.pumpkins.push_back(Pumpkin{300.0f + 30.0f * fi, 250.0f, 0.5f, 1.0f});
  }
  for (std::uint8_t slot = 0; slot < 5; ++slot) s.pots.push_back(Pot{9000 + 2 * 14, 0.2f * slot, slot, slot});
  ActiveTreat treat;
  treat.kind = TreatKind::LanternFestival;
  treat.time_left = 60.0f;
  for (std::size_t i = 0; i < 10; ++i) treat.participants.push_back(s.village.monsters[i].id);
  s.treats.push_back(treat);
  return s;
}

// Processor time of this (single-threaded) process, so a busy machine's waits do not count.
double cpu_us() { return static_cast<double>(std::clock()) * 1e6 / static_cast<double>(CLOCKS_PER_SEC); }

struct FrameFigures {
  double median_us;
  double shapes;
};

FrameFigures time_frames(wendle::GameState& s, wendle::DrawList& list, wendle::PaintScratch& scratch, int frames) {
  std::vector<double> times;
  std::vector<double> shapes;
  for (int f = 0; f < frames; ++f) {
    s.clock += 1.0 / 60.0;
    wendle::draw_list_clear(list);
    const double t0 = cpu_us();
    wendle::draw_world(s, list, scratch);
    times.push_back(cpu_us() - t0);
    shapes.push_back(static_cast<double>(list.instances.size()));
  }
  return {median(times), median(shapes)};
}

void bench_busiest_village() {
  constexpr int warm_frames = 300;
  constexpr int frames = 600;
  wendle::GameState s = busiest_village();
  wendle::PaintScratch scratch;
  wendle::DrawList cold_list;
  const FrameFigures cold = time_frames(s, cold_list, scratch, frames);
  // An atlas as a renderer would bind it: pieces queued one frame are found the next.
  wendle::DrawList list;
  list.layer_cache.atlas_id = 1;
  list.layer_cache.atlas_side = 4096;
  wendle::layer_cache_clear(list.layer_cache);
  (void)time_frames(s, list, scratch, warm_frames);
  const FrameFigures steady = time_frames(s, list, scratch, frames);
  fmt::print("draw_world, busiest village at 1400 x 630 zoomed out ({} buildings, {} monsters):\n",
             s.village.buildings.size(), s.village.monsters.size());
  fmt::print("  cold (no atlas): median {:.1f} us CPU per frame, {:.0f} shapes\n", cold.median_us, cold.shapes);
  fmt::print("  steady (atlas filled): median {:.1f} us CPU per frame, {:.0f} shapes ({} frames)\n", steady.median_us,
             steady.shapes, frames);
}

}  // namespace

int main() {
  bench_fifty_monsters();
  bench_busiest_village();
  return 0;
}
