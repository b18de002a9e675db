// Shape descriptors and the plain and grown pushes the object painters (buildings, play equipment,
// decorations, fish) are written in, so each painter reads as its list of shapes.
#pragma once

#include "gfx/draw_list.h"

namespace wendle::shape {

// The dark brown every object painter outlines in unless it names another.
inline constexpr Rgba outline_brown{0.16f, 0.13f, 0.10f, 1.0f};

// An 8-bit colour with alpha 1 (or the given alpha).
constexpr Rgba rgb(int r, int g, int b, float a = 1.0f) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

// The painted wood of play equipment, decorations and signs, light to dark.
inline constexpr Rgba wood_top = rgb(201, 138, 82);
inline constexpr Rgba wood_bottom = rgb(142, 90, 48);

constexpr ShapeDesc ellipse(float cx, float cy, float rx, float ry, float rotation = 0.0f) {
  return {ShapeTag::ellipse, {rotation, cx, cy, rx, ry, 0.0f, 0.0f, 0.0f}};
}
constexpr ShapeDesc circle(float cx, float cy, float r) { return ellipse(cx, cy, r, r); }
constexpr ShapeDesc capsule(float ax, float ay, float bx, float by, float ra, float rb) {
  return {ShapeTag::capsule, {ra, rb, ax, ay, bx, by, 0.0f, 0.0f}};
}
constexpr ShapeDesc capsule(float ax, float ay, float bx, float by, float r) { return capsule(ax, ay, bx, by, r, r); }
constexpr ShapeDesc box(float cx, float cy, float hw, float hh, float corner, float rotation = 0.0f) {
  return {ShapeTag::box, {corner, rotation, cx, cy, hw, hh, 0.0f, 0.0f}};
}
constexpr ShapeDesc triangle(float x0, float y0, float x1, float y1, float x2, float y2, float rounding) {
  return {ShapeTag::triangle, {rounding, x0, y0, x1, y1, x2, y2, 0.0f}};
}
constexpr ShapeDesc bezier(float sx, float sy, float cx, float cy, float ex, float ey, float w_start, float w_end) {
  return {ShapeTag::bezier, {w_start, w_end, sx, sy, cx, cy, ex, ey}};
}

// make_shape_instance and push_shape, softness 0, in the list's current space.
inline void plain(DrawList& list, const ShapeDesc& d, const Rgba& top, const Rgba& bottom) {
  push_shape(list, make_shape_instance(d, top, bottom, list.space & 1u, 0.0f));
}
inline void plain(DrawList& list, const ShapeDesc& d, const Rgba& colour) { plain(list, d, colour, colour); }

// The shape enlarged by `width` in the outline colour, then in its own colours.
inline void grown(DrawList& list, const ShapeDesc& d, float width, const Rgba& top, const Rgba& bottom,
                  const Rgba& outline = outline_brown) {
  plain(list, inflate_shape(d, width), outline);
  plain(list, d, top, bottom);
}

}  // namespace wendle::shape
