// The small wild animals of the map: rabbit, chipmunk, squirrel, ladybug, cardinal, robin, turtle and
// turkey, each a handful of shapes mirrored by its facing and scaled by its size.
#pragma once

#include "gfx/draw_list.h"
#include "sim/village/critters.h"

namespace wendle {

// `group` must be empty and is left empty; t is the clock in seconds.
void paint_critter(DrawList& list, OutlineGroup& group, const Critter& critter, float t);

}  // namespace wendle
