// The shape shader's vertex geometry repeated on the CPU: the bounds of a shape and the turned quad that
// the vertex stage builds around it.
#pragma once

#include "gfx/draw_list.h"

namespace wendle {

// Axis-aligned bounds by kind, grown on every side by margin + softness + 1.5 x wobble amplitude.
WorldRect shape_bounds(const ShapeInstance& s, float margin);

struct FittedQuad {
  float origin_x = 0, origin_y = 0;
  float axis_x = 1, axis_y = 0;  // unit axis; the second axis is its normal (-axis_y, axis_x)
  float lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;  // extents along the axis and the normal
};

// The quad vs_main draws for the instance with a pixel size of `aa`.
FittedQuad shape_fitted_quad(const ShapeInstance& s, float aa);

}  // namespace wendle
