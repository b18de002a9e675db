// The world painter: the whole village for one frame, from the GameState into the draw list.
#pragma once

#include "gfx/draw_list.h"
#include "paint/paint_scratch.h"
#include "sim/village/state.h"

namespace wendle {

// Ground, decor, ponds, depth-sorted objects, effects and night lights, through the layer cache where
// pieces are still; ends by packing the frame's new pieces into the list's cache jobs.
void draw_world(const GameState& state, DrawList& list, PaintScratch& scratch);

}  // namespace wendle
