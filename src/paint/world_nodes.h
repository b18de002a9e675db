// The village's resource nodes whole: a tree (with leaves falling while it rustles), the stump a felled
// tree leaves, a berry bush with its berries, a rock that shrinks as it is mined; and the young tree a
// planted sapling shows before it grows.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"
#include "sim/village/calendar.h"
#include "sim/village/world.h"

namespace wendle {

// Paints `node` by its kind with its foot at (x, y), scale c and fullness (amount / max amount, 0..1).
// A shaking tree bends: `sway` is the wind gust, `shake` the tap's shake offset and `t` the clock, which
// moves the falling leaves. With all three 0 a still tree paints exactly what the trunk and canopy
// painters paint for the same look, so the world painter's cached pieces and this agree.
void draw_tree(DrawList& list, const WorldNode& node, float x, float y, float c, float fullness, float sway,
               float shake, float t, float progress, Season season);

// A planted tree below a quarter grown: a stem with three leaves (three tiers for a Hemlock), a bare
// stick while the species stands bare. `s` is its size; any byte past the species picks one by hash.
void draw_sapling(DrawList& list, float x, float y, float s, std::uint8_t species, float progress, Season season);

}  // namespace wendle
