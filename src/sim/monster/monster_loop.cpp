/*
 * Runs each monster's life for one step, then deals with what that loop queued. monster_loop goes
 * through the village list and gives each monster its needs, mood, one activity step and, if that
 * step returns true, a rig update. loop_queue_phase then turns the queues in StepMaps into toasts,
 * sounds and essence. Both work on the same GameState and StepMaps, and the queue phase has to
 * follow the loop, since it reads what the loop left there.
 */
#include "sim/monster/monster_loop.h"

#include <algorithm>
#include <limits>

#include "sim/monster/activities.h"
#include "sim/monster/needs.h"
#include "sim/step/step_context.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

// Only these two leave the loop: a monster setting off or walking to the meadow still lives here.
bool held_elsewhere(const Activity& a) {
  return std::holds_alternative<Exploring>(a) || std::holds_alternative<LeavingForMeadow>(a);
}

void live_one_step(GameState& state, StepMaps& maps, DecideContext& ctx, Durivov& d, float dt) {
  d.age += dt;
  if (held_elsewhere(d.activity)) {
    // Zeroed so no old velocity lingers while the monster is held elsewhere; only its age moves
    // on.
    d.vx = 0.0f;
    d.vy = 0.0f;
    return;
  }
  advance_hunger_energy(d, state.tuning, dt);
  advance_mood(d, mood_target(d, state.village.buildings, state.village.upgrade_levels, maps.best_friends), dt);
  d.hop = 0.0f;
  if (!std::holds_alternative<GoingToWish>(d.activity) && !std::holds_alternative<MakingWish>(d.activity)) {
    d.has_buckeye = false;
  }
  d.wet = std::max(d.wet - dt, 0.0f);
  // Pace is taken after energy and mood have moved, so it reflects this step's values.
  ActivityStep step{ctx, state, maps.ponds, walk_pace(d, state.tuning), durivov_visual_radius(d.plan), dt};
  if (run_activity(d, step)) update_rig(d.rig, d.plan, d.x, d.y, d.vx, d.vy, dt);
}

void show_wake_ups(GameState& state, const StepMaps& maps) {
  const auto& monsters = state.village.monsters;
  const std::size_t n = std::min(monsters.size(), maps.was_stretching.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Durivov& d = monsters[i];
    if (!maps.was_stretching[i] && std::holds_alternative<Stretching>(d.activity)) {
      push_cue(state, SoundCue{1, d.x, d.y, 9});
    }
  }
}

void pay_well_tosses(GameState& state, StepMaps& maps) {
  constexpr auto essence = static_cast<std::size_t>(Resource::Essence);
  for (const WellToss& toss : maps.queues.well_tosses) {
    double& stock = state.village.stock[essence];
    const double old = stock;
    // A sum that overflows is held at the largest finite double. Only the real rise counts as
    // gain: at the cap it is 0 and the text gets flag 1.
    stock = std::min(old + toss.value, std::max(old, std::numeric_limits<double>::max()));
    maps.gains[essence] += stock - old;
    const bool full = !(stock - old > 0.0);
    state.floating_texts.push_back(
        FloatingText{toss.x, toss.y - 120.0f, toss.value, 0.0f, static_cast<std::uint8_t>(Resource::Essence),
                     static_cast<std::uint8_t>(full ? 1 : 0)});
  }
  maps.queues.well_tosses.clear();
}

}  // namespace

void monster_loop(GameState& state, StepMaps& maps, DecideContext& ctx, float dt) {
  // By index: a monster's step may change other lists, never the monster list.
  auto& monsters = state.village.monsters;
  for (std::size_t i = 0; i < monsters.size(); ++i) live_one_step(state, maps, ctx, monsters[i], dt);
}

void loop_queue_phase(GameState& state, StepMaps& maps) {
  for (ToastText& t : maps.queues.messages) push_toast(state, std::move(t));
  maps.queues.messages.clear();
  show_wake_ups(state, maps);
  pay_well_tosses(state, maps);
}

}  // namespace wendle
