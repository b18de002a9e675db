#include "game/draw_world/draw_world.h"

namespace wendle {

// Placeholder until the world painter lands: the frame shows only the clear colour.
void draw_world(const GameState&, DrawList& list, PaintScratch&) { list.space = 0; }

}  // namespace wendle
