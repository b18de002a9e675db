// compose_frame on one core for the busiest village the game allows: every monster it can hold, homes
// for them, the whole village in view at the smallest zoom, and the interface open on the monster list.
#include <cmath>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "bench_timing.h"
#include "shell/compose.h"
#include "sim/monster/creature.h"
#include "sim/monster/genome.h"
#include "sim/rng.h"
#include "sim/step/tick.h"
#include "sim/village/state.h"

namespace {

using wendle::bench::median;
using wendle::bench::now_us;

wendle::GameState busiest_village() {
  wendle::GameState s = wendle::new_world(20261216);
  const std::uint32_t full = s.tuning.max_monsters;
  // Homes in rings round the Hearth, one for every three monsters.
  for (std::uint32_t i = 0; i * 3 < full; ++i) {
    wendle::Building home;
    home.kind = i % 2 == 0 ? wendle::BuildingKind::Den : wendle::BuildingKind::Nest;
    home.id = s.village.next_building_id++;
    const float ring = 380.0f + 140.0f * static_cast<float>(i / 8);
    const float a = 0.785f * static_cast<float>(i % 8) + 0.3f * static_cast<float>(i / 8);
    home.x = ring * std::cos(a);
    home.y = 0.65f * ring * std::sin(a);
    home.progress = 1.0f;
    s.village.buildings.push_back(home);
  }
  for (std::uint32_t i = static_cast<std::uint32_t>(s.village.monsters.size()); i < full; ++i) {
    const wendle::Genome genome = wendle::random_genome(s.live_rng);
    const float x = 90.0f * static_cast<float>(i % 10) - 450.0f;
    const float y = 80.0f * static_cast<float>(i / 10) - 200.0f;
    s.village.monsters.push_back(wendle::new_durivov(s.next_durivov_id++, "Frame", genome, x, y, 150.0f));
  }
  for (int i = 0; i < 600; ++i) wendle::game_tick(s, 1.0f / 60.0f);
  s.camera.view_width = 1400.0f;
  s.camera.view_height = 630.0f;
  s.camera.zoom = 0.35f;
  s.ui.open_tab = wendle::PanelTab::Durivovs;
  return s;
}

}  // namespace

int main() {
  wendle::GameState s = busiest_village();
  wendle::DrawList list;
  constexpr int frames = 400;
  std::vector<double> times;
  times.reserve(frames);
  for (int i = 0; i < frames; ++i) {
    s.clock += 1.0 / 60.0;
    const double t0 = now_us();
    wendle::compose_frame(s, list);
    times.push_back(now_us() - t0);
  }
  fmt::print("compose_frame, {} monsters, {} buildings: median {:.1f} us per frame, {} shapes ({} frames)\n",
             s.village.monsters.size(), s.village.buildings.size(), median(times), list.instances.size(), frames);
}
