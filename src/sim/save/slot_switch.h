// Changing the slot that is played: switching to another village, or starting a new one. Both save the
// running village first and go on only when that worked.
#pragma once

#include <cstdint>

#include "sim/village/state.h"

namespace wendle {

void switch_slot(GameState& state, std::uint32_t id);
void new_village(GameState& state);

}  // namespace wendle
