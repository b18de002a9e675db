// The nine treat pictures of the Essence tab's cards.
#pragma once

#include "gfx/draw_list.h"
#include "sim/events/treats.h"

namespace wendle {

// Centred at (x, y), about 90 x 90.
void draw_treat_icon(DrawList& list, TreatKind kind, float x, float y);

}  // namespace wendle
