// One simulation step driven by one FrameInput: the interface's timers and input pass, its actions,
// the camera (drag, arrows, zoom, fly-to, following), the back key, a tap on the world, then the tick.
#pragma once

#include "shell/frame_input.h"
#include "sim/village/state.h"

namespace wendle {

// A release counts as a click only when the pointer moved less than this since its press.
inline constexpr float click_slop = 12.0f;
// The camera's zoom range: fully zoomed out shows the largest village whole.
inline constexpr float least_zoom = 0.35f;
inline constexpr float most_zoom = 2.5f;

void frame_update(GameState& state, float dt, const FrameInput& input);

}  // namespace wendle
