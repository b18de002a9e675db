// One step of whatever a monster is doing: walking to its target, working, eating, sleeping, playing,
// fishing, wishing, planting. When an activity ends or its target is gone, the monster decides anew.
#pragma once

#include <vector>

#include "sim/monster/creature.h"
#include "sim/step/step_context.h"
#include "sim/village/world.h"

namespace wendle {

struct GameState;

// What one monster's step works with besides the monster.
struct ActivityStep {
  DecideContext& ctx;
  const GameState& state;                 // for the grove's queries
  const std::vector<PondEllipse>& ponds;  // this step's copy
  float pace = 1.0f;                      // walking pace after this step's needs
  float reach = 0.0f;                     // the monster's visual radius
  float dt = 0.0f;
};

// Runs one step of the monster's activity. False when the rig must stand still this step.
bool run_activity(Durivov& d, ActivityStep& step);

}  // namespace wendle
