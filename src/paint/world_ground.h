// Everything flat that lies under the depth-sorted objects: the ground, the grass-and-flower grid, the
// natural ponds, the placement overlays, farm plots, splash pads, play grounds, fallen leaves and acorns,
// the stepping-stone paths and the dust puffs.
#pragma once

#include <cstdint>
#include <vector>

#include "base/rgba.h"
#include "gfx/draw_list.h"
#include "gfx/shape_words.h"
#include "paint/world_frame.h"
#include "sim/village/state.h"

namespace wendle {

// Autumn leaves, on the ground and kicked up alike.
inline constexpr Rgba leaf_colours[4] = {rgb8(232, 145, 58), rgb8(216, 85, 58), rgb8(242, 179, 61), rgb8(184, 90, 38)};

// One ground instance over (x, y, w, h): the shader's grass and light colours, the map's half extents
// and the Hearth's clearing radii.
void push_ground(DrawList& list, float x, float y, float w, float h, float half_x, float half_y, float clear_x,
                 float clear_y, const Rgba& grass, const Rgba& light);

enum class DecorKind : std::uint8_t { Tuft = 0, Flower = 1, Pebble = 2 };

struct DecorItem {
  DecorKind kind = DecorKind::Tuft;
  float x = 0;
  float y = 0;
  std::uint32_t look = 0;  // tuft variant or flower kind
  float step = 0;          // the quantised sway
};

// The grid cells' tufts, flowers and pebbles over the visible rectangle, in row then column order;
// nothing at Effects Low, with the decor layer skipped, or when the grid would pass 2500 cells.
std::vector<DecorItem> decor_items(const GameState& state, const WorldFrame& frame);

// Ice covers the ponds from 6% into Winter until 97%.
bool ponds_frozen(Season season, float progress);

// A float as a key word: saturating through a signed 64-bit word, so negative steps keep their own keys.
std::uint64_t key_word(float v);

// Steps 2 to 10 of the frame, in order.
void paint_flat_world(const GameState& state, const WorldFrame& frame, DrawList& list);

}  // namespace wendle
