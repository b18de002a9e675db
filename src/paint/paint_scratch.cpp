/*
 * Keeps the creation and deletion of PaintScratch side by side, so the GameState can own one
 * through a plain function deleter.
 */
#include "paint/paint_scratch.h"

namespace wendle {

namespace {
void delete_paint_scratch(PaintScratch* scratch) { delete scratch; }
}  // namespace

PaintScratchPtr make_paint_scratch() { return PaintScratchPtr(new PaintScratch{}, delete_paint_scratch); }

PaintScratch& paint_scratch_of(GameState& state) {
  if (!state.paint_scratch) state.paint_scratch = make_paint_scratch();
  return *state.paint_scratch;
}

}  // namespace wendle
