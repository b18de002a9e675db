// A segmented monster's legs, arms, tentacles and wings. The monster painter draws each limb twice, the
// far copy before the body and the near copy after it; side 0 is near, 1 far.
#pragma once

#include <cstddef>

#include "base/rgba.h"
#include "gfx/draw_list.h"
#include "paint/monster/body_geometry.h"

namespace wendle {

// The joint of two bones from root towards target, bent to the side of `bend` (+1 or -1). An unreachable
// target is solved as if just within reach; bones of 0.001 or less give the root.
WorldPoint solve_two_bone(WorldPoint root, WorldPoint target, float l1, float l2, float bend);

// Legs, arms and tentacles, into the group for the painter's next flush. A limb the rig holds no foot or
// chain for (a rig made for another plan) draws nothing.
void draw_limb(OutlineGroup& group, const BodyView& view, std::size_t limb, std::size_t side, const Rgba& colour,
               const Rgba& accent);

// Membrane and feathered wings go into the group; insect wings are pushed at once, with their own faint
// outline of width 0.6 w.
void draw_wing(DrawList& list, OutlineGroup& group, const BodyView& view, std::size_t limb, std::size_t side,
               const Rgba& colour, const Rgba& accent, const Rgba& outline, float w);

}  // namespace wendle
