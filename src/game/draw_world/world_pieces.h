// Still pieces through the layer cache: shown as one textured rectangle once the cache holds them,
// else drawn in place and offered to the cache. Trees, buildings, tufts and flowers all go this way.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/draw_world/layer_cache.h"
#include "game/draw_world/world_frame.h"
#include "gfx/draw_list.h"

namespace wendle {

// Shows a cached piece with its corner snapped to whole render pixels; false on a miss.
bool show_cached_piece(DrawList& list, const WorldView& view, std::uint64_t key_a, std::uint64_t key_b,
                       float anchor_x, float anchor_y);

// Whether the instances just appended can be stored as they are: no wobble, no modes, world space.
bool list_is_plain(const DrawList& list);

// Offers a piece drawn directly at instances [first, end) to the cache; `redraw` paints it again into
// an empty list when the list's modes would have changed what was appended.
template <class Paint>
void offer_piece(DrawList& list, const WorldView& view, std::uint64_t key_a, std::uint64_t key_b, float anchor_x,
                 float anchor_y, std::size_t first, Paint&& redraw) {
  const float dx = anchor_x - view.centre_x;
  const float dy = anchor_y - view.centre_y;
  const float priority = std::sqrt(dx * dx + dy * dy);
  if (!piece_admit(list.layer_cache, key_a, key_b, priority)) return;
  std::vector<ShapeInstance> instances;
  if (list_is_plain(list)) {
    instances.assign(list.instances.begin() + static_cast<std::ptrdiff_t>(first), list.instances.end());
  } else {
    DrawList alone;
    alone.space = 0;
    redraw(alone);
    instances = std::move(alone.instances);
  }
  piece_store(list.layer_cache, key_a, key_b, anchor_x, anchor_y, priority, std::move(instances));
}

// The whole protocol: the cached copy when there is one, else `paint(list)` and the offer.
template <class Paint>
void draw_piece(DrawList& list, const WorldView& view, std::uint64_t key_a, std::uint64_t key_b, float anchor_x,
                float anchor_y, Paint&& paint) {
  if (show_cached_piece(list, view, key_a, key_b, anchor_x, anchor_y)) return;
  const std::size_t first = list.instances.size();
  paint(list);
  offer_piece(list, view, key_a, key_b, anchor_x, anchor_y, first, paint);
}

}  // namespace wendle
