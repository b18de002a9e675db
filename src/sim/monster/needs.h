// A monster's hunger, energy and mood from one step to the next, and the walking pace they give.
#pragma once

#include <vector>

#include "sim/monster/creature.h"
#include "sim/step/step_context.h"
#include "sim/tuning.h"
#include "sim/village/buildings.h"
#include "sim/village/upgrades.h"

namespace wendle {

// Hunger rises with appetite and energy drains, except in sleep.
void advance_hunger_energy(Durivov& d, const Tuning& tuning, float dt);

// Where the mood heads: a suiting home, a full belly, rest, Cozy Bedding and a best friend nearby lift it.
float mood_target(const Durivov& d, const std::vector<Building>& buildings, const UpgradeLevels& levels,
                  const BestFriendPositions& best_friends);
void advance_mood(Durivov& d, float target, float dt);

// Walking pace: the young walk slower, the cheerful faster, the exhausted at 70 %.
float walk_pace(const Durivov& d, const Tuning& tuning);

bool is_grown(const Durivov& d, const Tuning& tuning);

// Goo and the tentacled and wriggling bodies take to water more than the rest; wings never do.
bool loves_water(const BodyPlan& plan);

}  // namespace wendle
