/*
 * Carries out the player's changes to a built pond: a larger size, a fishing dock, a splash pad.
 * Each action looks the pond up by id, tests its own conditions, then pays, and changes the pond
 * for good only once the price is taken. The room test is shared by enlarging and the splash pad,
 * and measures the pond at the radius it would have, together with its pad.
 */
#include "sim/village/pond.h"

#include <cmath>

#include "sim/player/effects.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

constexpr float pond_margin = 16.0f;
constexpr std::uint8_t build_cue = 5;

// The index of the Pond with this id, or the building count.
std::size_t pond_index(const GameState& state, std::uint32_t id) {
  // Callers compare the result with the building count before indexing; an id that belongs to
  // another kind of building counts as not found.
  const auto& buildings = state.village.buildings;
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    if (buildings[i].id == id && buildings[i].kind == BuildingKind::Pond) return i;
  }
  return buildings.size();
}

// Pays the price, or refuses with the toast and takes nothing.
bool pay(GameState& state, const Goods& cost) {
  // Spending can't be undone here, so callers pay after their other tests have passed.
  if (!can_afford(state.village.stock, cost)) {
    push_toast_str(state, "Not enough resources.");
    return false;
  }
  spend(state.village.stock, cost);
  return true;
}

void push_cue_at(GameState& state, float x, float y) { push_cue(state, SoundCue{1, x, y, build_cue}); }

}  // namespace

Point splash_pad_center(float x, float y, float r) { return {x - (1.15f * r + 92.0f), y + 16.0f}; }

bool pond_space_clear(const GameState& state, std::size_t skip, float x, float y, float r) {
  const auto& buildings = state.village.buildings;
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    // A pond would otherwise collide with itself, and so would its pad, which pond_has_room tests
    // with the same skip.
    if (i == skip) continue;
    const Building& b = buildings[i];
    if (!(slant_distance(x - b.x, y - b.y) > footprint_radius(b) + r + pond_margin)) return false;
    if (b.has_splash_pad) {
      const Point pad = splash_pad_center(b.x, b.y, footprint_radius(b));
      if (!(slant_distance(x - pad.x, y - pad.y) > r + splash_pad_radius + pond_margin)) return false;
    }
  }
  for (const PondEllipse& p : state.map.natural_ponds) {
    if (inside_pond(p, r, x, y)) return false;
  }
  for (const WorldNode& n : state.map.nodes) {
    if (!(slant_distance(x - n.x, y - n.y) > n.scale * 40.0f + r)) return false;
  }
  return true;
}

bool pond_has_room(const GameState& state, std::size_t i, float r) {
  if (i >= state.village.buildings.size()) return false;
  const Building& pond = state.village.buildings[i];
  const float from_centre = std::sqrt(pond.x * pond.x + pond.y * pond.y);
  // Half the radius counts, so part of the water may lie outside the village: at radius 100 the
  // centre may be up to 50 inside the edge.
  if (!(village_radius(state) >= 0.5f * r + from_centre)) return false;
  if (!pond_space_clear(state, i, pond.x, pond.y, r)) return false;
  if (pond.has_splash_pad) {
    // The pad moves west as the pond grows, so it is tested where it would stand at radius r. For
    // r = 100 its centre is 207 west of the pond's.
    const Point pad = splash_pad_center(pond.x, pond.y, r);
    if (!pond_space_clear(state, i, pad.x, pad.y, splash_pad_radius)) return false;
  }
  return true;
}

void enlarge_pond(GameState& state, std::uint32_t id) {
  const std::size_t i = pond_index(state, id);
  if (i >= state.village.buildings.size()) return;
  const float size = state.village.buildings[i].size;
  // The last step may be shorter: 1.3 grows to 1.5, not 1.55. At 1.5 nothing is left to gain, and
  // the return below comes before any charge or toast.
  const float grown = std::fmin(size + pond_size_step, pond_size_max);
  if (size >= grown) return;
  if (!pond_has_room(state, i, building_info(BuildingKind::Pond).radius * grown)) {
    push_toast_str(state, "Not enough room around this pond.");
    return;
  }
  if (!pay(state, pond_enlarge_cost)) return;
  Building& pond = state.village.buildings[i];
  pond.size = grown;
  state.puffs.push_back(Puff{pond.x, pond.y, 0.0f});
  push_cue_at(state, pond.x, pond.y);
  push_toast_str(state, "The pond is bigger!");
}

void build_fishing_dock(GameState& state, std::uint32_t id) {
  const std::size_t i = pond_index(state, id);
  if (i >= state.village.buildings.size()) return;
  Building& pond = state.village.buildings[i];
  // A second dock, or one on an unfinished pond, is refused silently and costs nothing.
  if (pond.has_dock || !is_finished(pond)) return;
  if (pond.size < dock_size_min) {
    push_toast_str(state, "Make the pond bigger first.");
    return;
  }
  if (!pay(state, state.tuning.dock_cost)) return;
  pond.has_dock = true;
  push_cue_at(state, pond.x, pond.y);
  push_toast_str(state, "Fishing dock built! Loafers love to fish.");
}

void build_splash_pad(GameState& state, std::uint32_t id) {
  const std::size_t i = pond_index(state, id);
  if (i >= state.village.buildings.size()) return;
  Building& pond = state.village.buildings[i];
  if (pond.has_splash_pad || !is_finished(pond)) return;
  // The room test reads the flag, so the pad is tried in place and taken away again on a refusal.
  pond.has_splash_pad = true;
  if (!pond_has_room(state, i, footprint_radius(pond))) {
    pond.has_splash_pad = false;
    push_toast_str(state, "No room beside this pond for a splash pad.");
    return;
  }
  if (!pay(state, state.tuning.splash_pad_cost)) {
    // Without this the pond would keep a pad nobody paid for, and the flag would also block a
    // later attempt.
    pond.has_splash_pad = false;
    return;
  }
  const Point pad = splash_pad_center(pond.x, pond.y, footprint_radius(pond));
  push_cue_at(state, pad.x, pad.y);
  push_toast_str(state, "Splash pad built! Splashing makes monsters sparkle.");
}

}  // namespace wendle
