/*
 * Gives the small painters empty bodies, so their callers link and run while nothing is appended
 * to the draw list, whatever position, size or colour they pass.
 */
#include "game/draw_world/small_painters.h"

namespace wendle {

// Placeholders until the small painters land.
void push_glow(DrawList&, const ShapeDesc&, const Rgba&, float) {}
void draw_flower(DrawList&, std::uint32_t, float, float, float) {}
void draw_grass_tuft(DrawList&, std::uint32_t, float, std::uint8_t, float, float) {}
void draw_pebble(DrawList&, float, float, float, const Rgba&, const Rgba&) {}
void draw_buckeye(DrawList&, float, float, float) {}
void draw_heart(DrawList&, float, float, float, const Rgba&) {}
void draw_pot(DrawList&, float, float, float) {}
void draw_music_note(DrawList&, float, float, float, const Rgba&) {}

}  // namespace wendle
