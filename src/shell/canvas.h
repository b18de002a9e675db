// The interface's 2000 x 900 design canvas in the window: drawn s pixels per unit, centred. The step
// update and the composition build their interface passes on the same rectangle.
#pragma once

#include "sim/tuning.h"
#include "ui/ui_context.h"

namespace wendle {

inline constexpr float canvas_width = 2000.0f;
inline constexpr float canvas_height = 900.0f;

// The whole window in canvas units.
inline UiRect canvas_root(const Camera& c, float s) {
  return UiRect{-(c.view_width - canvas_width * s) / 2.0f / s, -(c.view_height - canvas_height * s) / 2.0f / s,
                c.view_width / s, c.view_height / s};
}

inline UiPoint window_to_canvas(const Camera& c, float s, float x, float y) {
  return UiPoint{(x - (c.view_width - canvas_width * s) / 2.0f) / s, (y - (c.view_height - canvas_height * s) / 2.0f) / s};
}

}  // namespace wendle
