#include "game/draw_world/fish_painter.h"

namespace wendle {

// Placeholders until the fish painter lands.
void draw_fish(DrawList&, const FishInfo&, float, float, float, float, float) {}
FishInfo dark_fish(const FishInfo& fish) { return fish; }

}  // namespace wendle
