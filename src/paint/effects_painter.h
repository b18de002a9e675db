// The short-lived day effects and the treats painted over the whole village after the sorted objects:
// hearts, fishing, the wishing-well toss, butterflies, bubbles, the "+N" labels, kites and balloons.
#pragma once

#include <string>

#include "gfx/draw_list.h"
#include "paint/world_frame.h"
#include "sim/village/state.h"

namespace wendle {

// "+3" for 2.5 and for 3: the amount rounded half away from zero.
std::string floating_label_text(double amount);

// World units per label unit: labels never shrink on screen below their size at fit x zoom 1.3.
float label_scale(const Camera& camera);

// Where a fishing line's float sits `f` seconds into the activity with its bite at `b`.
float fishing_float_y(float qy, std::uint32_t pond_id, float f, float b, float t);

// The kite's axis of a flyer whose hand is at (hx, hy): a unit vector, zero when the kite sits on the
// hand, turned by the loop of a tap reaction `tap` seconds old.
std::array<float, 2> kite_axis(float hx, float hy, float kx, float ky, std::optional<float> tap);

void paint_day_effects(const GameState& state, const WorldFrame& frame, DrawList& list, OutlineGroup& group);

}  // namespace wendle
