/*
 * Draws a game state to RGBA pixels with no window open. The frame is built once, holding the
 * renderer and the draw list; the render call then composes the state into that list, works out
 * the uniforms and clear colour, and reads the pixels back.
 */
#include "lib/headless_frame.h"

#include "app/compose.h"
#include "game/draw_world/layer_cache.h"
#include "game/draw_world/sky.h"

namespace wendle {

std::optional<HeadlessFrame> headless_frame_new() {
  HeadlessFrame frame;
  frame.renderer = headless_gpu();
  if (!frame.renderer) return std::nullopt;
  GpuRenderer& r = *frame.renderer;
  WGPULimits limits{};
  // A failed query leaves largest_side at 0, so 0 means the limit is unknown.
  if (wgpuDeviceGetLimits(r.device, &limits) == WGPUStatus_Success) frame.largest_side = limits.maxTextureDimension2D;
  // Pieces cached for another texture would be drawn from the wrong pixels.
  if (r.sprite_cache != nullptr) {
    LayerCache& cache = frame.list.layer_cache;
    cache.atlas_id = r.cache_generation;
    cache.atlas_side = r.cache_side;
    layer_cache_clear(cache);
  }
  return frame;
}

Rgba scene_clear_colour(const GameState& state) {
  const SeasonNow now = season_now(state);
  Rgba c = season_palette(static_cast<std::uint8_t>(now.season), now.progress)[0];
  c.a = 1.0f;
  return c;
}

std::vector<std::uint8_t> render_state_rgba(HeadlessFrame& frame, GameState& state, PixelSize size) {
  GpuRenderer& r = *frame.renderer;
  // Just the setting value 1 selects low effects; other values leave them off.
  r.effects_low = state.settings.effects == 1;
  compose_frame(state, frame.list);
  const Globals globals = scene_uniforms(state);
  const Rgba clear = scene_clear_colour(state);
  return render_to_rgba(r, size.width, size.height, globals, frame.list, clear.r, clear.g, clear.b);
}

}  // namespace wendle
