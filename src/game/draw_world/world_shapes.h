// The world painter's shape vocabulary: descriptors by their geometric names, 8-bit colours, and the
// three ways a world shape is appended (plain, a gradient, or grown in the dark outline colour first).
#pragma once

#include <cstdint>

#include "base/rgba.h"
#include "gfx/draw_list.h"

namespace wendle {

inline constexpr float pi_f = 3.14159265358979f;
inline constexpr float two_pi_f = 6.28318530717959f;

// The dark colour every world outline is drawn in.
inline constexpr Rgba dark_outline{0.16f, 0.13f, 0.10f, 1.0f};

constexpr Rgba rgb8(int r, int g, int b, float a = 1.0f) {
  return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}
// Autumn leaves, on the ground and kicked up alike.
inline constexpr Rgba leaf_colours[4] = {rgb8(232, 145, 58), rgb8(216, 85, 58), rgb8(242, 179, 61), rgb8(184, 90, 38)};

constexpr Rgba with_alpha(Rgba c, float a) { return Rgba{c.r, c.g, c.b, a}; }
constexpr Rgba white_at(float a) { return Rgba{1.0f, 1.0f, 1.0f, a}; }

inline ShapeDesc ellipse_desc(float cx, float cy, float rx, float ry, float rotation = 0.0f) {
  return ShapeDesc{ShapeTag::ellipse, {rotation, cx, cy, rx, ry, 0, 0, 0}};
}
inline ShapeDesc circle_desc(float cx, float cy, float r) { return ellipse_desc(cx, cy, r, r); }
inline ShapeDesc capsule_desc(float ax, float ay, float bx, float by, float ra, float rb) {
  return ShapeDesc{ShapeTag::capsule, {ra, rb, ax, ay, bx, by, 0, 0}};
}
inline ShapeDesc box_desc(float cx, float cy, float hw, float hh, float corner, float rotation = 0.0f) {
  return ShapeDesc{ShapeTag::box, {corner, rotation, cx, cy, hw, hh, 0, 0}};
}
inline ShapeDesc triangle_desc(float x0, float y0, float x1, float y1, float x2, float y2, float rounding) {
  return ShapeDesc{ShapeTag::triangle, {rounding, x0, y0, x1, y1, x2, y2, 0}};
}
inline ShapeDesc bezier_desc(float sx, float sy, float cx, float cy, float ex, float ey, float w_start,
                             float w_end) {
  return ShapeDesc{ShapeTag::bezier, {w_start, w_end, sx, sy, cx, cy, ex, ey}};
}
inline ShapeDesc arc_desc(float cx, float cy, float radius, float half_width, float a0, float a1) {
  return ShapeDesc{ShapeTag::arc, {radius, half_width, a0, a1, cx, cy, 0, 0}};
}

// Through push_shape, so the list's wobble and modes apply.
inline void push_gradient(DrawList& list, const ShapeDesc& desc, const Rgba& top, const Rgba& bottom) {
  push_shape(list, make_shape_instance(desc, top, bottom, list.space & 1u, 0.0f));
}
inline void push_fill(DrawList& list, const ShapeDesc& desc, const Rgba& colour) {
  push_gradient(list, desc, colour, colour);
}
// Grown by `d` in `outline`, then the shape itself.
inline void push_grown_in(DrawList& list, const ShapeDesc& desc, float d, const Rgba& outline, const Rgba& top,
                          const Rgba& bottom) {
  push_fill(list, inflate_shape(desc, d), outline);
  push_gradient(list, desc, top, bottom);
}
// Grown by `d` in the dark outline colour, then the shape itself.
inline void push_grown(DrawList& list, const ShapeDesc& desc, float d, const Rgba& top, const Rgba& bottom) {
  push_grown_in(list, desc, d, dark_outline, top, bottom);
}
inline void push_grown(DrawList& list, const ShapeDesc& desc, float d, const Rgba& colour) {
  push_grown(list, desc, d, colour, colour);
}

}  // namespace wendle
