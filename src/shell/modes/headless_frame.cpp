/*
 * Makes a window-less renderer, pairs it with a draw list and turns a village state into RGBA
 * bytes. Both ways of making a frame end in headless_frame_of, which ties the list's layer cache
 * to the renderer before anything is composed. Rendering then reuses that pair from call to call.
 */
#include "shell/modes/headless_frame.h"

#include <utility>

#include "base/fatal.h"
#include "shell/compose.h"

namespace wendle {

std::unique_ptr<GpuRenderer> headless_renderer(std::string_view no_adapter) {
  std::unique_ptr<GpuRenderer> r = headless_gpu();
  if (!r) fatal_stop(no_adapter);
  return r;
}

HeadlessFrame headless_frame_new(std::string_view no_adapter) {
  return headless_frame_of(headless_renderer(no_adapter));
}

HeadlessFrame headless_frame_of(std::unique_ptr<GpuRenderer> renderer) {
  HeadlessFrame frame;
  frame.renderer = std::move(renderer);
  // Bound through the frame's own pointer, since the parameter is null after the move.
  bind_layer_cache(*frame.renderer, frame.list.layer_cache);
  return frame;
}

DrawLimits draw_limits(const GpuRenderer& r) {
  // A device that cannot say is taken at what every device must hold.
  constexpr DrawLimits every_device{8192, std::uint64_t{256} << 20};
  WGPULimits limits{};
  if (wgpuDeviceGetLimits(r.device, &limits) != WGPUStatus_Success) return every_device;
  // Each limit falls back by itself: a device reporting a side of 16384 and a buffer of 0 gets
  // 16384 and 268435456 bytes (256 << 20).
  return {limits.maxTextureDimension2D != 0 ? limits.maxTextureDimension2D : every_device.largest_side,
          limits.maxBufferSize != 0 ? limits.maxBufferSize : every_device.largest_buffer};
}

Globals picture_uniforms(const GameState& state, std::optional<float> night) {
  Globals globals = scene_uniforms(state);
  if (night) globals.light[3] = *night;
  return globals;
}

std::vector<std::uint8_t> render_state_rgba(HeadlessFrame& frame, GameState& state, PixelSize size,
                                            std::optional<float> night) {
  GpuRenderer& r = *frame.renderer;
  // Set on every call, because one renderer may draw states with different settings.
  r.effects_low = state.settings.effects == 1;
  compose_frame(state, frame.list);
  // Uniforms and clear colour are read after composing, so whatever composing changes in the state
  // shows in them too.
  const Globals globals = picture_uniforms(state, night);
  const Rgba clear = scene_clear_colour(state);
  return render_to_rgba(r, size.width, size.height, globals, frame.list, clear.r, clear.g, clear.b);
}

}  // namespace wendle
