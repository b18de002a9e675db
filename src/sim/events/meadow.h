// Monsters that moved on to the Far Meadow; they can visit and be called home.
#pragma once

#include "sim/monster/creature.h"

namespace wendle {

struct FarMeadowResident {
  Durivov durivov;  // as it left
  double settled_at = 0.0;  // clock time
};

}  // namespace wendle
