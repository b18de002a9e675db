/*
 * Builds the interface's plain shapes by funnelling every helper into `ui_shape`, which pushes one
 * instance onto the draw list.
 */
#include "ui/ui_shapes.h"

namespace wendle {

void ui_shape(DrawList& list, const ShapeDesc& desc, const Rgba& colour) {
  // Just the lowest bit of the list's space is handed on with the instance.
  push_shape(list, make_shape_instance(desc, colour, colour, list.space & 1u, 0.0f));
}

void ui_disc(DrawList& list, float x, float y, float radius, const Rgba& colour) {
  ui_ellipse(list, x, y, radius, radius, colour);
}

void ui_ellipse(DrawList& list, float x, float y, float rx, float ry, const Rgba& colour) {
  ui_shape(list, ShapeDesc{ShapeTag::ellipse, {0.0f, x, y, rx, ry}}, colour);
}

void ui_capsule(DrawList& list, float x0, float y0, float x1, float y1, float r0, float r1, const Rgba& colour) {
  ui_shape(list, ShapeDesc{ShapeTag::capsule, {r0, r1, x0, y0, x1, y1}}, colour);
}

}  // namespace wendle
