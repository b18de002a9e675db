// A small village for the monster loop's tests: the Hearth alone on an empty map, with the monsters and
// buildings each test adds, and the step's maps built as game_tick builds them.
#pragma once

#include <cstdint>
#include <string>

#include "sim/monster/monster_loop.h"
#include "sim/step/step_context.h"
#include "sim/village/state.h"

namespace wendle::testing {

inline GameState tiny_village(std::uint64_t seed = 7) {
  GameState s = new_world(seed);
  s.map.nodes.clear();
  s.map.natural_ponds.clear();
  s.map.critters.clear();
  s.village.monsters.clear();
  s.ui.toasts.clear();
  // Room enough that a test's references to what it added stay valid.
  s.village.monsters.reserve(64);
  s.village.buildings.reserve(64);
  s.map.nodes.reserve(256);
  s.clock = 60.0;  // midday of the first day (time of day 0.5)
  return s;
}

// A grown monster with a plain walker's speed, so distances and times are easy to reason about.
inline Durivov& add_monster(GameState& s, float x, float y, Job job = Job::Forage, float age = 150.0f) {
  Pcg32 genes = pcg32_new(1000u + s.next_durivov_id);
  Durivov d = new_durivov(s.next_durivov_id++, "Mip", random_genome(genes), x, y, age);
  d.plan.gait = Gait::Walker;
  d.plan.winged = false;
  d.plan.goo = false;
  d.plan.speed = 60.0f;
  d.plan.appetite = 1.0f;
  d.job = job;
  d.mood = 0.9f;
  d.energy = 1.0f;
  d.hunger = 0.2f;
  s.village.monsters.push_back(std::move(d));
  return s.village.monsters.back();
}

inline Building& add_building(GameState& s, BuildingKind kind, float x, float y, float progress = 1.0f) {
  Building b;
  b.kind = kind;
  b.id = s.village.next_building_id++;
  b.x = x;
  b.y = y;
  b.progress = progress;
  s.village.buildings.push_back(std::move(b));
  return s.village.buildings.back();
}

inline WorldNode& add_node(GameState& s, WorldNodeKind kind, float x, float y) {
  push_node(s.map, s.map.next_node_id++, kind, x, y, 1.0f);
  return s.map.nodes.back();
}

// The step's maps and the decision context over them, built once like game_tick does.
struct Step {
  StepMaps maps;
  DecideContext ctx;
  explicit Step(GameState& s) : maps(build_step_maps(s)), ctx(make_decide_context(s, maps)) {}
};

// One monster loop and its queue phase over fresh maps; returns nothing, the state shows the rest.
inline void loop_step(GameState& s, float dt = 1.0f / 60.0f) {
  s.clock += static_cast<double>(dt);
  Step step(s);
  monster_loop(s, step.maps, step.ctx, dt);
  loop_queue_phase(s, step.maps);
}

// A generator whose next draws pass the tests, found by trying seeds; the decisions are chains of
// thresholds, so a test names the draws it needs rather than a magic seed.
template <class... Tests>
Pcg32 rng_whose_draws(Tests... tests) {
  for (std::uint64_t seed = 1;; ++seed) {
    Pcg32 r = pcg32_new(seed);
    Pcg32 probe = r;
    if ((tests(next_unit(probe)) && ...)) return r;
  }
}

}  // namespace wendle::testing
