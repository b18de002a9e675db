/*
 * Raises the maximum to at least 0 before clamping, so the bounds can't cross.
 */
#include "sim/player/ui_state.h"

#include "base/numeric.h"

namespace wendle {

float clamp_scroll(float offset, float max) {
  const float top = nan_max(max, 0.0f);
  return nan_clamp(offset, 0.0f, top);
}

}  // namespace wendle
