// Small pure painters the world painter calls many times a frame, and a few other painters share.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"

namespace wendle {

void push_glow(DrawList& list, const ShapeDesc& desc, const Rgba& colour, float softness);
void draw_flower(DrawList& list, std::uint32_t kind, float sway, float x, float y);
void draw_grass_tuft(DrawList& list, std::uint32_t variant, float sway, std::uint8_t season, float x, float y);
// Also the footprint ring shown while placing a building.
void draw_pebble(DrawList& list, float x, float y, float radius, const Rgba& fill, const Rgba& ring);
void draw_buckeye(DrawList& list, float x, float y, float scale);
void draw_heart(DrawList& list, float x, float y, float size, const Rgba& colour);
void draw_pot(DrawList& list, float x, float y, float scale);
void draw_music_note(DrawList& list, float x, float y, float scale, const Rgba& colour);

}  // namespace wendle
