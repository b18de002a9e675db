/*
 * Renders a game state to pixels for modes that make pictures, with an optional override of the
 * night amount. The frame from the first call carries the renderer and draw list into the render
 * call, which composes the state before it works out uniforms and clear colour. A missing adapter
 * stops the program, so a returned frame holds a renderer.
 */
#include "lib/picture_frame.h"

#include "app/compose.h"
#include "base/fatal.h"
#include "game/draw_world/layer_cache.h"
#include "game/draw_world/sky.h"

namespace wendle {

PictureFrame picture_frame_new(std::string_view no_adapter_message) {
  PictureFrame frame;
  frame.renderer = headless_gpu();
  if (!frame.renderer) fatal_stop(no_adapter_message);
  // Without a sprite cache there is no texture to tie to, so the layer cache keeps its initial
  // values.
  if (frame.renderer->sprite_cache != nullptr) {
    frame.list.layer_cache.atlas_id = frame.renderer->cache_generation;
    frame.list.layer_cache.atlas_side = frame.renderer->cache_side;
    layer_cache_clear(frame.list.layer_cache);
  }
  return frame;
}

std::uint32_t picture_largest_side(const GpuRenderer& renderer) {
  // A device that cannot say is taken at the side every device must hold.
  constexpr std::uint32_t default_side = 8192;
  WGPULimits limits{};
  if (wgpuDeviceGetLimits(renderer.device, &limits) != WGPUStatus_Success) return default_side;
  // A reported limit of 0 is treated like a failed query.
  return limits.maxTextureDimension2D != 0 ? limits.maxTextureDimension2D : default_side;
}

Rgba picture_clear_colour(const GameState& state) {
  const SeasonNow now = season_now(state);
  return season_palette(static_cast<std::uint8_t>(now.season), now.progress)[0];
}

Globals picture_uniforms(const GameState& state, std::optional<float> night) {
  Globals globals = scene_uniforms(state);
  // The test is for presence, so a given night of 0 still replaces the state's own value.
  if (night) globals.light[3] = *night;
  return globals;
}

std::vector<std::uint8_t> render_state_picture(PictureFrame& frame, GameState& state, PixelSize size,
                                               std::optional<float> night) {
  frame.renderer->effects_low = state.settings.effects == 1;
  compose_frame(state, frame.list);
  const Globals globals = picture_uniforms(state, night);
  const Rgba clear = picture_clear_colour(state);
  return render_to_rgba(*frame.renderer, size.width, size.height, globals, frame.list, clear.r, clear.g,
                        clear.b);
}

}  // namespace wendle
