// The words every painter draws in: one descriptor builder per shape kind, 8-bit colours and colour steps,
// the one outline colour, and the plain and grown pushes. A plain push is one shape at softness 0 in the
// list's current space, so a painter called for the interface stays in interface units, and through
// push_shape, so the list's wobble and lighting modes apply.
#pragma once

#include "base/numeric.h"
#include "base/rgba.h"
#include "gfx/draw_list.h"

namespace wendle {

// The dark brown painters outline in unless they name another colour.
inline constexpr Rgba outline_colour{0.16f, 0.13f, 0.10f, 1.0f};

constexpr Rgba rgb8(int r, int g, int b, float a = 1.0f) {
  return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}
constexpr Rgba with_alpha(Rgba c, float a) { return Rgba{c.r, c.g, c.b, a}; }
constexpr Rgba white_at(float a) { return Rgba{1.0f, 1.0f, 1.0f, a}; }

// All four channels moved the fraction t of the way from a to b.
constexpr Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Red, green and blue times f, kept within 0 to 1; alpha kept.
inline Rgba scaled(const Rgba& c, float f) {
  return Rgba{nan_clamp(c.r * f, 0.0f, 1.0f), nan_clamp(c.g * f, 0.0f, 1.0f), nan_clamp(c.b * f, 0.0f, 1.0f), c.a};
}

constexpr ShapeDesc ellipse_desc(float cx, float cy, float rx, float ry, float rotation = 0.0f) {
  return ShapeDesc{ShapeTag::ellipse, {rotation, cx, cy, rx, ry, 0, 0, 0}};
}
constexpr ShapeDesc circle_desc(float cx, float cy, float r) { return ellipse_desc(cx, cy, r, r); }
constexpr ShapeDesc capsule_desc(float ax, float ay, float bx, float by, float ra, float rb) {
  return ShapeDesc{ShapeTag::capsule, {ra, rb, ax, ay, bx, by, 0, 0}};
}
constexpr ShapeDesc capsule_desc(float ax, float ay, float bx, float by, float r) {
  return capsule_desc(ax, ay, bx, by, r, r);
}
constexpr ShapeDesc box_desc(float cx, float cy, float hw, float hh, float corner, float rotation = 0.0f) {
  return ShapeDesc{ShapeTag::box, {corner, rotation, cx, cy, hw, hh, 0, 0}};
}
constexpr ShapeDesc triangle_desc(float x0, float y0, float x1, float y1, float x2, float y2, float rounding) {
  return ShapeDesc{ShapeTag::triangle, {rounding, x0, y0, x1, y1, x2, y2, 0}};
}
constexpr ShapeDesc bezier_desc(float sx, float sy, float cx, float cy, float ex, float ey, float w_start,
                                float w_end) {
  return ShapeDesc{ShapeTag::bezier, {w_start, w_end, sx, sy, cx, cy, ex, ey}};
}
constexpr ShapeDesc arc_desc(float cx, float cy, float radius, float half_width, float a0, float a1) {
  return ShapeDesc{ShapeTag::arc, {radius, half_width, a0, a1, cx, cy, 0, 0}};
}

inline void push_plain(DrawList& list, const ShapeDesc& desc, const Rgba& top, const Rgba& bottom) {
  push_shape(list, make_shape_instance(desc, top, bottom, list.space & 1u, 0.0f));
}
inline void push_plain(DrawList& list, const ShapeDesc& desc, const Rgba& colour) {
  push_plain(list, desc, colour, colour);
}

// The shape enlarged by `width` in the outline colour, then the shape in its own colours.
inline void push_grown(DrawList& list, const ShapeDesc& desc, float width, const Rgba& top, const Rgba& bottom,
                       const Rgba& outline = outline_colour) {
  push_plain(list, inflate_shape(desc, width), outline);
  push_plain(list, desc, top, bottom);
}
inline void push_grown(DrawList& list, const ShapeDesc& desc, float width, const Rgba& colour) {
  push_grown(list, desc, width, colour, colour);
}

}  // namespace wendle
