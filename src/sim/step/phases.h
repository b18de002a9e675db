// The phases of the step that belong to the villagers' lives and the world's upkeep, in the order
// game_tick runs them. Each gets the state and the step's shared maps.
#pragma once

#include "sim/step/step_context.h"

namespace wendle {

struct GameState;

// Needs, mood, pace, one step of each monster's activity, decisions, rig.
void monster_loop(GameState& state, StepMaps& maps, DecideContext& ctx, float dt);
// Toasts, wake-up sounds and wish tosses the loop queued.
void loop_queue_phase(GameState& state, StepMaps& maps);
// Fish catches, wishes granted by a splash, pots made at Pottery Wheels.
void catch_phase(GameState& state, StepMaps& maps);
void splash_wish_phase(GameState& state, StepMaps& maps);
void pot_phase(GameState& state, StepMaps& maps);
// Leaving for the Far Meadow at the map edge, wishes, the friendship pass, best friends.
void social_phases(GameState& state, StepMaps& maps, float dt);
void update_expedition(GameState& state, float dt);
// Treats, bubbles and seasonal decor, then the grove.
void treat_phases(GameState& state, StepMaps& maps, float dt);
void grove_phases(GameState& state, StepMaps& maps, float dt);
void breeding_phase(GameState& state, float dt);
// Nodes, prey, critters, construction, crops, saplings, planted trees, Wishing Wells.
void map_upkeep_phase(GameState& state, StepMaps& maps, float dt);
void visitor_phase(GameState& state, float dt);
// Dance Party, decorations, gatherings, rates, ageing of effects, tap cooldown, time since save.
void closing_phase(GameState& state, StepMaps& maps, float dt);

}  // namespace wendle
