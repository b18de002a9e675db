// The treats' objects that stand in the village among everything else: the Bubble Machine, snow
// monsters, the Pottery Wheel's pots and the Pumpkin Patch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "paint/paint_scratch.h"
#include "paint/world_frame.h"
#include "sim/village/state.h"

namespace wendle {

// Row of the six pot glazes for a variation; any float, NaN or out-of-range included, gives a valid row.
std::size_t pot_colour_index(float variation);

struct PotShape {
  float height, neck, body;
};
PotShape pot_shape(std::uint8_t style);

// How far a snow monster has melted (0 to 1) and a pumpkin patch withered, by the season.
float snow_melt(Season season, float progress);
float pumpkin_wither(Season season, float progress);

// The machine's x this frame: it shudders through its last 6 s.
float bubble_machine_x(const ActiveTreat& treat, float t);

void paint_bubble_machine(const WorldFrame& frame, DrawList& list, OutlineGroup& group, const ActiveTreat& treat);
void paint_snow_durivov(const WorldFrame& frame, DrawList& list, OutlineGroup& group, const SnowDurivov& snow);
void paint_pot(const GameState& state, DrawList& list, const Pot& pot);
void paint_pumpkin_patch(const WorldFrame& frame, DrawList& list, OutlineGroup& group, const Pumpkin& patch);

}  // namespace wendle
