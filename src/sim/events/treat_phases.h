// The treats' share of the step: treats, bubbles and seasonal decor, and the pots the Pottery Wheels make.
#pragma once

#include <cstdint>
#include <vector>

namespace wendle {

struct GameState;
struct StepMaps;

// One new pot beside each listed wheel, in order; pots whose wheel is gone are dropped first, and a
// wheel with eight pots gives up its oldest pot's slot.
void make_pots(GameState& state, const std::vector<std::uint32_t>& wheel_ids);

// A pot at each wheel the loop queued.
void pot_phase(GameState& state, StepMaps& maps);
// Treats, bubbles and seasonal decor.
void treat_phases(GameState& state, StepMaps& maps, float dt);

}  // namespace wendle
