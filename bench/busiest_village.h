// The busiest village the game allows, shared by the benchmarks that compose or draw it: every monster it
// can hold, homes for them, the whole village in view at the smallest zoom at 1400 x 630, and the
// interface open on the monster list.
#pragma once

#include <cmath>
#include <cstdint>

#include "shell/step_update.h"
#include "sim/monster/creature.h"
#include "sim/monster/genome.h"
#include "sim/rng.h"
#include "sim/step/tick.h"
#include "sim/village/state.h"

namespace wendle::bench {

inline GameState busiest_village() {
  GameState s = new_world(20261216);
  const std::uint32_t full = s.tuning.max_monsters;
  // Homes in rings round the Hearth, one for every three monsters.
  for (std::uint32_t i = 0; i * 3 < full; ++i) {
    Building home;
    home.kind = i % 2 == 0 ? BuildingKind::Den : BuildingKind::Nest;
    home.id = s.village.next_building_id++;
    const float ring = 380.0f + 140.0f * static_cast<float>(i / 8);
    const float a = 0.785f * static_cast<float>(i % 8) + 0.3f * static_cast<float>(i / 8);
    home.x = ring * std::cos(a);
    home.y = 0.65f * ring * std::sin(a);
    home.progress = 1.0f;
    s.village.buildings.push_back(home);
  }
  for (std::uint32_t i = static_cast<std::uint32_t>(s.village.monsters.size()); i < full; ++i) {
    const Genome genome = random_genome(s.live_rng);
    const float x = 90.0f * static_cast<float>(i % 10) - 450.0f;
    const float y = 80.0f * static_cast<float>(i / 10) - 200.0f;
    s.village.monsters.push_back(new_durivov(s.next_durivov_id++, "Frame", genome, x, y, 150.0f));
  }
  for (int i = 0; i < 600; ++i) game_tick(s, 1.0f / 60.0f);
  s.camera.view_width = 1400.0f;
  s.camera.view_height = 630.0f;
  s.camera.zoom = least_zoom;
  s.ui.open_tab = PanelTab::Durivovs;
  return s;
}

}  // namespace wendle::bench
