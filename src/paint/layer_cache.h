// The rules of the layer cache: still pieces (trees, buildings, tufts) are drawn once into the renderer's
// sprite cache and then placed as one textured rectangle. The records live in the draw list.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "gfx/draw_list.h"
#include "paint/view.h"

namespace wendle {

// A view must hold one scale this many frames before pieces are drawn into the atlas at it.
inline constexpr std::uint32_t cache_steady_frames = 12;
// What one frame may draw into the atlas, so a large view fills it over several frames without a spike.
inline constexpr std::size_t cache_pieces_per_frame = 12;
inline constexpr std::uint64_t cache_pixels_per_frame = 0x18000;  // 98,304
// Entries drawn within this many frames count as in use when a full atlas is weighed for a reset.
inline constexpr std::uint32_t cache_recent_frames = 120;

// FNV-1a over 64-bit words with an extra mixing step; names a piece (key a) or its look (key b).
std::uint64_t piece_key(std::initializer_list<std::uint64_t> words);

// The two ways a float enters a key: rounded to a whole number (halves away from zero) and saturated to
// a signed 64-bit word, NaN giving 0; or as its 32-bit pattern, when every bit of it shows.
inline std::uint64_t key_word_rounded(float v) {
  return static_cast<std::uint64_t>(saturate_cast<std::int64_t>(round_half_away(v)));
}
inline std::uint64_t key_word_bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Empties the entries and the rejected pairs, rewinds the shelves and asks for the atlas to be cleared;
// pending pieces, scales, counters and the binding stay.
void layer_cache_clear(LayerCache& cache);

// Once a frame before any painting, with the frame's render pixels per world unit.
void layer_cache_begin_frame(LayerCache& cache, float ppu);

// A copy of the entry when both keys match and the atlas was drawn at this scale; marks it used.
std::optional<AtlasEntry> piece_lookup(LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float ppu);

bool piece_admit(const LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float priority);

// Queues a piece drawn at its anchor (world units) for this frame's atlas pass, nearest first.
void piece_store(LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float anchor_x, float anchor_y,
                 float priority, std::vector<ShapeInstance> instances);

// Shelf-packs the frame's queued pieces under the per-frame budget; the jobs go into the draw list.
std::vector<CacheJob> pack_layer_cache(LayerCache& cache);

// One sprite over (x, y, w, h) showing the atlas rectangle uv = (left, top, right, bottom).
void push_textured_rect(DrawList& list, float x, float y, float w, float h, const Vec4& uv);

// A world point moved to the nearest whole render pixel of the view, so the atlas copy is sampled
// pixel for pixel.
std::array<float, 2> snap_to_render_pixel(const WorldView& view, float x, float y);

// Shows a cached piece whose drawing point is (x, y).
void place_cached_piece(DrawList& list, const WorldView& view, const AtlasEntry& entry, float x, float y);

// Whether the list would give a piece anything beyond its own shapes: wobble, lighting, thin or a space.
bool list_has_modes(const DrawList& list);

// The caching of one piece: shown from the atlas on a hit; otherwise drawn by `paint(list, x, y)` at its
// drawing point and, when admitted, queued as drawn at its anchor. The drawing point differs from the
// anchor only by offsets the keys leave out (a sway), and `paint` must depend on nothing but its
// arguments and what the keys cover.
template <class Paint>
void draw_cached_piece(DrawList& list, const WorldView& view, std::uint64_t key_a, std::uint64_t key_b,
                       float anchor_x, float anchor_y, float draw_x, float draw_y, Paint&& paint) {
  LayerCache& cache = list.layer_cache;
  if (std::optional<AtlasEntry> hit = piece_lookup(cache, key_a, key_b, view.ppu)) {
    place_cached_piece(list, view, *hit, draw_x, draw_y);
    return;
  }
  const std::size_t first = list.instances.size();
  paint(list, draw_x, draw_y);
  const float priority = std::hypot(anchor_x - view.centre_x, anchor_y - view.centre_y);
  if (!piece_admit(cache, key_a, key_b, priority)) return;
  std::vector<ShapeInstance> instances;
  if (draw_x != anchor_x || draw_y != anchor_y || list_has_modes(list)) {
    DrawList scratch;
    scratch.space = 0;
    paint(scratch, anchor_x, anchor_y);
    instances = std::move(scratch.instances);
  } else {
    instances.assign(list.instances.begin() + static_cast<std::ptrdiff_t>(first), list.instances.end());
  }
  piece_store(cache, key_a, key_b, anchor_x, anchor_y, priority, std::move(instances));
}

}  // namespace wendle
