#include "game/draw_world/icons.h"

namespace wendle {

// Placeholders until the icon painters land.
void draw_goods_icon(DrawList&, std::uint8_t, float, float, float) {}
void draw_icon(DrawList&, std::uint8_t, float, float, float) {}

}  // namespace wendle
