// The fixed simulation step: the phases in their order, and the phases that open it (clock, unlock
// calendar, season change, homes).
#pragma once

#include "sim/step/step_context.h"

namespace wendle {

struct GameState;

// One step of dt seconds (1/60 from the shell), after the step's player actions.
void game_tick(GameState& state, float dt);

// Once a second: homes that still have room keep their residents in list order; the homeless move into
// the most suitable, then nearest, building with room (the later one on a tie).
void homes_pass(GameState& state, float dt);

}  // namespace wendle
