// Expedition scenes made the simulation's way: a village with a party on a trip to one site, the scene
// built from the trip's seed and stepped until the explorers have dug something up.
#pragma once

#include <cstdint>

#include "../sim/village_fixture.h"
#include "paint/view.h"
#include "sim/events/expedition_scene.h"
#include "sim/village/state.h"

namespace wendle::test {

inline GameState village_on_trip(Destination site, std::uint32_t seed, bool with_egg, int explorers = 3) {
  GameState s;
  s.live_rng = pcg32_new(seed + 1);
  s.village.buildings.push_back(building(BuildingKind::Hearth, 1));
  Expedition e;
  // Grown monsters with genomes from the live stream, as a village would have raised them.
  for (int i = 0; i < explorers; ++i) {
    const Genome genome = random_genome(s.live_rng);
    e.members.push_back(s.next_durivov_id);
    s.village.monsters.push_back(new_durivov(s.next_durivov_id++, "Explorer", genome, 0, 0, s.tuning.grown_age));
  }
  e.haul = {40, 30, 30, 3};
  if (with_egg) e.egg = Genome{};
  e.scene_seed = seed;
  // Far enough into the trip that the first finds are due at once.
  e.time_left = 100.0f;
  e.setting_off = false;
  e.destination = site;
  s.expedition = e;
  build_expedition_scene(s);
  return s;
}

// Steps the scene until a find's label shows and clods are flying, or `seconds` have passed.
inline const ExpeditionScene& dig_until_found(GameState& s, float seconds) {
  constexpr float dt = 1.0f / 60.0f;
  for (float t = 0.0f; t < seconds && s.expedition_scene; t += dt) {
    step_expedition_scene(s, dt);
    const ExpeditionScene& scene = *s.expedition_scene;
    if (!scene.labels.empty() && scene.labels.front().age > 0.6f && !scene.particles.empty()) break;
  }
  return *s.expedition_scene;
}

// A view of `w` x `h` render pixels centred on (cx, cy), and the world rectangle it shows.
inline WorldView scene_view(float cx, float cy, float w, float h, float ppu) {
  WorldView v;
  v.centre_x = cx;
  v.centre_y = cy;
  v.half_width = w / 2;
  v.half_height = h / 2;
  v.ppu = ppu;
  return v;
}
inline WorldRect shown_rect(const WorldView& v) {
  return {v.centre_x - v.half_width / v.ppu, v.centre_y - v.half_height / v.ppu, 2 * v.half_width / v.ppu,
          2 * v.half_height / v.ppu};
}

}  // namespace wendle::test
