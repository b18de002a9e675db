// One fish from its table row, at any angle and scale, its tail wagging with time.
#pragma once

#include "gfx/draw_list.h"
#include "sim/village/fish.h"

namespace wendle {

// Centre (x, y), scale s, angle a (0 faces right, y down), time t in seconds. The row's length and
// height are the body ellipse's half sizes at scale 1. The whole fish turns with a, so at a = pi it
// faces left upside down.
void draw_fish(DrawList& list, const FishInfo& fish, float x, float y, float s, float a, float t);

// The Fish Book's stand-in for a kind not caught yet: the same shape, dark and plain, with no eyes,
// whiskers, crown or rainbow.
FishInfo dark_fish(const FishInfo& fish);

}  // namespace wendle
