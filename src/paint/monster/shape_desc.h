// The shared shape words taken at body points, as the monster painter thinks: a circle here, a capsule
// from this point to that one.
#pragma once

#include "base/rgba.h"
#include "gfx/draw_list.h"
#include "gfx/shape_words.h"
#include "paint/monster/body_geometry.h"

namespace wendle {

inline ShapeDesc ellipse_desc(WorldPoint c, float rx, float ry, float rotation = 0.0f) {
  return ellipse_desc(c.x, c.y, rx, ry, rotation);
}

inline ShapeDesc circle_desc(WorldPoint c, float r) { return circle_desc(c.x, c.y, r); }

inline ShapeDesc capsule_desc(WorldPoint a, WorldPoint b, float ra, float rb) {
  return capsule_desc(a.x, a.y, b.x, b.y, ra, rb);
}

inline ShapeDesc triangle_desc(WorldPoint a, WorldPoint b, WorldPoint c, float rounding) {
  return triangle_desc(a.x, a.y, b.x, b.y, c.x, c.y, rounding);
}

inline ShapeDesc bezier_desc(WorldPoint start, WorldPoint control, WorldPoint end, float w_start, float w_end) {
  return bezier_desc(start.x, start.y, control.x, control.y, end.x, end.y, w_start, w_end);
}

inline ShapeDesc arc_desc(WorldPoint c, float radius, float half_width, float a0, float a1) {
  return arc_desc(c.x, c.y, radius, half_width, a0, a1);
}

inline WorldPoint offset(WorldPoint p, float dx, float dy) { return {p.x + dx, p.y + dy}; }

}  // namespace wendle
