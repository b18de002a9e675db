// Small villages for the world painter's tests: a state at a chosen season and time of day, and monsters
// and counts over a draw list.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/draw_list.h"
#include "paint/world_frame.h"
#include "sim/monster/creature.h"
#include "sim/monster/genome.h"
#include "sim/rng.h"
#include "sim/village/state.h"

namespace wendle::test {

// The clock at which the calendar stands `progress` into `season` of the second year.
inline double clock_at_season(std::uint8_t season, float progress, float day_length = 300.0f) {
  return (80.0 + 20.0 * season + 20.0 * static_cast<double>(progress) - 0.3) * static_cast<double>(day_length);
}

// The clock of a time-of-day phase on the calendar's second day.
inline double clock_at_phase(double phase, float day_length = 300.0f) { return (1.0 + phase - 0.3) * static_cast<double>(day_length);
}

inline GameState quiet_village(std::uint8_t season = 1, float progress = 0.5f) {
  GameState s;
  s.seed = 0x1234abcdull;
  s.clock = clock_at_season(season, progress);
  return s;
}

inline Durivov monster_at(std::uint32_t id, float x, float y, std::uint64_t seed = 7) {
  Pcg32 rng = pcg32_new(seed + id);
  return new_durivov(id, "Test", random_genome(rng), x, y, 150.0f);
}

inline Durivov goo_at(std::uint32_t id, float x, float y) {
  Durivov d = monster_at(id, x, y);
  d.plan.goo = true;
  return d;
}

inline std::size_t count_colour(const DrawList& list, const Rgba& c) {
  const std::uint32_t packed = pack_rgba8(c);
  std::size_t n = 0;
  for (const ShapeInstance& s : list.instances) n += s.c0 == packed ? 1 : 0;
  return n;
}

inline std::size_t count_kind(const DrawList& list, ShapeKind kind) {
  std::size_t n = 0;
  for (const ShapeInstance& s : list.instances) n += shape_kind_of(s) == static_cast<std::uint32_t>(kind) ? 1 : 0;
  return n;
}

inline DrawList world_list() {
  DrawList list;
  list.space = 0;
  return list;
}

}  // namespace wendle::test
