// Goo silhouettes: circles that the shader melts into one smooth outlined body. The monster painter
// pushes one monster's circles; the world painter pushes whole clusters of goo monsters at once.
#pragma once

#include <cstddef>
#include <span>

#include "base/rgba.h"
#include "gfx/draw_list.h"

namespace wendle {

// One circle of a silhouette, world units. The colour's alpha is not read: goo is opaque.
struct Blob {
  Rgba colour;
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
};

// The shader reads at most this many circles of one silhouette.
inline constexpr std::size_t max_blob_circles = 72;

// Pushes an outline (when outline_width > 0) and a fill instance over the first 72 circles, k being the
// smoothing distance. No circles, or a blob list that would pass goo_max_blobs, pushes nothing at all.
void push_blob(DrawList& list, std::span<const Blob> circles, const Rgba& outline, float outline_width, float k);

}  // namespace wendle
