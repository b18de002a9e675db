// Shape descriptors and colour steps in the words the monster painter thinks in: a circle here, a capsule
// from this point to that one, the accent a little darker.
#pragma once

#include <algorithm>

#include "base/rgba.h"
#include "durivov/draw/body_geometry.h"
#include "gfx/draw_list.h"

namespace wendle {

inline ShapeDesc ellipse_desc(WorldPoint c, float rx, float ry, float rotation = 0.0f) {
  return {ShapeTag::ellipse, {rotation, c.x, c.y, rx, ry, 0, 0, 0}};
}

inline ShapeDesc circle_desc(WorldPoint c, float r) { return ellipse_desc(c, r, r); }

inline ShapeDesc capsule_desc(WorldPoint a, WorldPoint b, float ra, float rb) {
  return {ShapeTag::capsule, {ra, rb, a.x, a.y, b.x, b.y, 0, 0}};
}

inline ShapeDesc triangle_desc(WorldPoint a, WorldPoint b, WorldPoint c, float rounding) {
  return {ShapeTag::triangle, {rounding, a.x, a.y, b.x, b.y, c.x, c.y, 0}};
}

inline ShapeDesc bezier_desc(WorldPoint start, WorldPoint control, WorldPoint end, float w_start, float w_end) {
  return {ShapeTag::bezier, {w_start, w_end, start.x, start.y, control.x, control.y, end.x, end.y}};
}

inline ShapeDesc arc_desc(WorldPoint c, float radius, float half_width, float a0, float a1) {
  return {ShapeTag::arc, {radius, half_width, a0, a1, c.x, c.y, 0, 0}};
}

// Pushed at once: the list's modes and wobble apply.
inline void push_now(DrawList& list, const ShapeDesc& desc, const Rgba& colour) {
  push_shape(list, make_shape_instance(desc, colour, colour, list.space & 1u, 0.0f));
}

// Red, green and blue times f, each at most 1; alpha kept.
inline Rgba scaled(const Rgba& c, float f) {
  return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a};
}

inline Rgba with_alpha(Rgba c, float a) {
  c.a = a;
  return c;
}

// All four channels moved the fraction t of the way from a to b.
inline Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline WorldPoint offset(WorldPoint p, float dx, float dy) { return {p.x + dx, p.y + dy}; }

}  // namespace wendle
