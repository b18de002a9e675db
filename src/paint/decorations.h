// The three decorations bought with Essence (Lamp Post, Campfire, Bird Feeder), at any scale, with the
// snow they wear late and early in the year.
#pragma once

#include "gfx/draw_list.h"
#include "sim/village/building_kind.h"
#include "sim/village/calendar.h"

namespace wendle {

// Kinds 16 to 18 at foot (x, y), scale c (1 in the village, smaller for icons); other kinds draw
// nothing. The season only decides the snow, so the picture follows `is_snowy` alone. Flames and
// night glows are the world painter's.
void draw_decoration(DrawList& list, BuildingKind kind, float x, float y, float c, float progress, Season season);
// The same with the snow already decided.
void draw_decoration(DrawList& list, BuildingKind kind, float x, float y, float c, bool snowy);

// A ring of `count` grey stones round (cx, cy), the Hearth's and the Campfire's: stone i at angle
// 2 pi i / count on the ellipse (ring_rx, ring_ry), turned by that angle, outlined in stone grey.
void draw_stone_ring(DrawList& list, int count, float cx, float cy, float ring_rx, float ring_ry, float stone_rx,
                     float stone_ry, float width);

}  // namespace wendle
