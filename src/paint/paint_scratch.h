// The world painter's scratch: storage that lives in the GameState between frames so painting allocates
// nothing in steady play. The simulation only owns the pointer; what is inside belongs to painting.
#pragma once

#include "gfx/draw_list.h"
#include "sim/village/state.h"

namespace wendle {

struct PaintScratch {
  OutlineGroup outline;  // lent to draw_durivov and the object painters; empty between frames
};

// A fresh scratch with the deleter the GameState's pointer needs.
PaintScratchPtr make_paint_scratch();

// The state's scratch, made on first use.
PaintScratch& paint_scratch_of(GameState& state);

}  // namespace wendle
