// What moves on a standing building, drawn over its cached body every frame: fire and pennants, eggs,
// the well's sparkles, pond ripples and fountains, the moving parts of the play equipment, the nursery's
// saplings and the campfire's flames.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/draw_list.h"
#include "paint/world_frame.h"
#include "sim/village/state.h"

namespace wendle {

// Seconds played by the first monster (in monster order) playing on `seat` of the building with at
// most 10 s of its turn left; none while nobody does.
std::optional<float> playing_on_seat(const GameState& state, std::uint32_t building_id, std::uint8_t seat);

// Pennants round a Hearth: one per level above the first, at most five; none at level 0 or 1.
int hearth_pennant_count(std::uint32_t level);
// A swing's angle after `played` seconds of a turn, or its idle sway when nobody plays.
float swing_angle(std::optional<float> played, int seat, float t);
// The clay's height on the Pottery Wheel while it turns, in units of the wheel's scale before k.
float wheel_clay_height(float played);
// How high a Campfire still burns, 0.35 to 1: it shrinks over its last day.
float campfire_strength(double expires_at, double clock, float day_length);

void draw_building_extras(const GameState& state, const WorldFrame& frame, DrawList& list, const Building& b);

}  // namespace wendle
