// Times painting the fifty monsters of the test village into a draw list, as the world painter would
// style them, and prints the median per frame with the shapes it makes. The village steps between frames
// (untimed) so the monsters walk, idle and sleep.
// Build it Release or RelWithDebInfo; numbers from a debug build say little.
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "durivov/draw/durivov_painter.h"
#include "game/state.h"
#include "game/tick.h"
#include "game/world_taps.h"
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

}  // namespace

int main() {
  bench_fifty_monsters();
  return 0;
}
