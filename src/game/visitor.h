// The one monster visiting at a time, wild or home from the Far Meadow. Not saved.
#pragma once

#include "game/creature.h"

namespace wendle {

struct Visitor {
  Durivov durivov;  // a wild visitor has id 0
  float walk_to_x = 0.0f;
  float walk_to_y = 0.0f;
  double leaves_at = 0.0;  // clock time
  bool from_meadow = false;
};

}  // namespace wendle
