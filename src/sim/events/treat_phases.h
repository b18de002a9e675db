// The treats' share of the step, beyond what phases.h declares: the pots the Pottery Wheels make.
#pragma once

#include <cstdint>
#include <vector>

namespace wendle {

struct GameState;

// One new pot beside each listed wheel, in order; pots whose wheel is gone are dropped first, and a
// wheel with eight pots gives up its oldest pot's slot.
void make_pots(GameState& state, const std::vector<std::uint32_t>& wheel_ids);

}  // namespace wendle
