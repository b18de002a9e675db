// One fish from its table row, at any angle and scale, its tail wagging with time.
#pragma once

#include "game/fish.h"
#include "gfx/draw_list.h"

namespace wendle {

// Centre (x, y), scale s, angle a (0 faces right), time t in seconds.
void draw_fish(DrawList& list, const FishInfo& fish, float x, float y, float s, float a, float t);

// The Fish Book's stand-in for a kind not caught yet: dark and plain.
FishInfo dark_fish(const FishInfo& fish);

}  // namespace wendle
