// Plain one-colour shapes for the interface's small drawings (stars, dials, dots, the season icons),
// in the draw list's current space.
#pragma once

#include "base/rgba.h"
#include "gfx/draw_list.h"

namespace wendle {

void ui_shape(DrawList& list, const ShapeDesc& desc, const Rgba& colour);
void ui_disc(DrawList& list, float x, float y, float radius, const Rgba& colour);
void ui_capsule(DrawList& list, float x0, float y0, float x1, float y1, float r0, float r1, const Rgba& colour);
void ui_ellipse(DrawList& list, float x, float y, float rx, float ry, const Rgba& colour);

}  // namespace wendle
