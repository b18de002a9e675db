/*
 * Places a cached piece as one textured rectangle and tells whether freshly appended instances may
 * be stored unchanged. draw_piece tries the cached copy first and paints on a miss; offer_piece
 * then uses the second answer to choose between copying and repainting.
 */
#include "game/draw_world/world_pieces.h"

#include "base/numeric.h"

namespace wendle {
namespace {

// Moves one coordinate of a corner onto the nearest whole render pixel.
float snap_to_pixel(float v, float centre, float ppu, float half) {
  // With ppu 2, centre 0 and half 100, v 3.3 gives 106.6, rounds to 107 and returns 3.5.
  const float s = round_half_away((v - centre) * ppu + half);
  return (s - half) / ppu + centre;
}

}  // namespace

bool show_cached_piece(DrawList& list, const WorldView& view, std::uint64_t key_a, std::uint64_t key_b,
                       float anchor_x, float anchor_y) {
  const std::optional<AtlasEntry> hit = piece_lookup(list.layer_cache, key_a, key_b, view.ppu);
  if (!hit) return false;
  const float x = snap_to_pixel(anchor_x + hit->offset[0], view.centre_x, view.ppu, view.half_width);
  const float y = snap_to_pixel(anchor_y + hit->offset[1], view.centre_y, view.ppu, view.half_height);
  push_textured_rect(list, x, y, hit->size[0], hit->size[1], hit->uv);
  return true;
}

bool list_is_plain(const DrawList& list) {
  const bool still = list.wobble[0] == 0 && list.wobble[1] == 0 && list.wobble[2] == 0 && list.wobble[3] == 0;
  return still && list.rim_mode == 0 && list.shaded_mode == 0 && list.thin_mode == 0 && list.space == 0;
}

}  // namespace wendle
