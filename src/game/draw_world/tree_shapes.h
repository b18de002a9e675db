// The few words the tree and world-node painters build their shapes from: descriptors by kind, 8-bit
// colours, and the plain push (one shape at softness 0 in the list's current space, so an icon drawn
// into the interface stays in interface units).
#pragma once

#include "gfx/draw_list.h"

namespace wendle {

// Painters' outlines, unless a painter names another colour.
inline constexpr Rgba outline_brown{0.16f, 0.13f, 0.10f, 1.0f};
// The ground shadow under trees, stumps and rocks.
inline constexpr Rgba ground_shadow{0.0f, 0.1f, 0.0f, 0.25f};

constexpr Rgba rgb8(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

constexpr Rgba with_alpha(Rgba c, float a) {
  c.a = a;
  return c;
}

constexpr ShapeDesc ellipse_desc(float cx, float cy, float rx, float ry, float rotation = 0.0f) {
  return {ShapeTag::ellipse, {rotation, cx, cy, rx, ry, 0, 0, 0}};
}

constexpr ShapeDesc circle_desc(float cx, float cy, float r) { return ellipse_desc(cx, cy, r, r); }

constexpr ShapeDesc capsule_desc(float ax, float ay, float ra, float bx, float by, float rb) {
  return {ShapeTag::capsule, {ra, rb, ax, ay, bx, by, 0, 0}};
}

constexpr ShapeDesc box_desc(float cx, float cy, float hw, float hh, float corner) {
  return {ShapeTag::box, {corner, 0.0f, cx, cy, hw, hh, 0, 0}};
}

constexpr ShapeDesc triangle_desc(float rounding, float x0, float y0, float x1, float y1, float x2, float y2) {
  return {ShapeTag::triangle, {rounding, x0, y0, x1, y1, x2, y2, 0}};
}

constexpr ShapeDesc bezier_desc(float sx, float sy, float cx, float cy, float ex, float ey, float w_start,
                                float w_end) {
  return {ShapeTag::bezier, {w_start, w_end, sx, sy, cx, cy, ex, ey}};
}

inline void push_plain(DrawList& list, const ShapeDesc& desc, const Rgba& top, const Rgba& bottom) {
  push_shape(list, make_shape_instance(desc, top, bottom, list.space & 1u, 0.0f));
}

inline void push_plain(DrawList& list, const ShapeDesc& desc, const Rgba& colour) {
  push_plain(list, desc, colour, colour);
}

}  // namespace wendle
