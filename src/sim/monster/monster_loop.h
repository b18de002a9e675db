// The monster loop: needs, mood and one step of each monster's activity, then what the loop queued
// for the rest of the step.
#pragma once

namespace wendle {

struct GameState;
struct StepMaps;
struct DecideContext;

// Needs, mood, pace, one step of each monster's activity, decisions, rig.
void monster_loop(GameState& state, StepMaps& maps, DecideContext& ctx, float dt);
// Toasts, wake-up sounds and wish tosses the loop queued.
void loop_queue_phase(GameState& state, StepMaps& maps);

}  // namespace wendle
