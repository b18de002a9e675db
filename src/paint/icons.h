// The game's small pictures: the four goods and the 22 interface icons. They take the draw list's
// current space and modes, so the same icon serves a button and a wish bubble.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"

namespace wendle {

inline constexpr std::uint8_t icon_count = 22;  // a button passes this for "no icon"

// The icon set's outline width at size d: never below 1.5, so small icons stay legible.
float icon_outline_width(float d);

// 0 Food, 1 Wood, 2 Stone, 3 Essence; any other kind draws Food. Spans about 2 d.
void draw_goods_icon(DrawList& list, std::uint8_t goods, float x, float y, float d);

// Kinds 0 to 21; any other kind draws nothing. Spans about 2 d.
void draw_icon(DrawList& list, std::uint8_t kind, float x, float y, float d);

}  // namespace wendle
