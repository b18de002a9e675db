// Small pure painters the world painter calls many times a frame, and a few other painters share. Their
// pictures depend only on their arguments, so the layer cache can keep them under their variant's key.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"

namespace wendle {

// Additive: brightens what lies under it and never darkens; no wobble and no lighting modes.
void push_glow(DrawList& list, const ShapeDesc& desc, const Rgba& colour, float softness);
// Kinds repeat every five colours: red, orange, violet, blue, pink. (x, y) is the foot of the stem.
void draw_flower(DrawList& list, std::uint32_t kind, float sway, float x, float y);
// Season 0 Spring .. 3 Winter (anything above counts as Winter). (x, y) is the foot of the blades.
void draw_grass_tuft(DrawList& list, std::uint32_t variant, float sway, std::uint8_t season, float x, float y);
// Also the footprint ring shown while placing a building.
void draw_pebble(DrawList& list, float x, float y, float radius, const Rgba& fill, const Rgba& ring);
void draw_buckeye(DrawList& list, float x, float y, float scale);
// The emote heart; spans 2.24 x size across, its point 1.05 x size below the centre.
void draw_heart(DrawList& list, float x, float y, float size, const Rgba& colour);
// The clay plant pot of the Tree Nursery and of carried saplings; (x, y) is its foot.
void draw_pot(DrawList& list, float x, float y, float scale);
void draw_music_note(DrawList& list, float x, float y, float scale, const Rgba& colour);

}  // namespace wendle
