/*
 * Gives timing runs an off-screen texture to draw into and a way to wait for the GPU. A target is
 * made from a renderer and takes its colour format, submits draw a list into the target's view,
 * and the wait blocks on that renderer's queue. A missing adapter or unreadable device limits end
 * the program instead of returning an error.
 */
#include "lib/measure_target.h"

#include "base/fatal.h"
#include "game/draw_world/layer_cache.h"
#include "game/draw_world/sky.h"

namespace wendle {

std::unique_ptr<GpuRenderer> measuring_gpu() {
  std::unique_ptr<GpuRenderer> r = headless_gpu();
  if (!r) fatal_stop("no GPU adapter");
  return r;
}

std::uint32_t largest_texture_side(const GpuRenderer& r) {
  WGPULimits limits{};
  if (wgpuDeviceGetLimits(r.device, &limits) != WGPUStatus_Success) gpu_fatal("device limits");
  return limits.maxTextureDimension2D;
}

MeasureTarget::~MeasureTarget() {
  // The view goes before the texture it was made from, and a record that was never filled holds
  // nulls, which are skipped.
  if (view != nullptr) wgpuTextureViewRelease(view);
  if (texture != nullptr) wgpuTextureRelease(texture);
}

std::unique_ptr<MeasureTarget> measure_target_new(GpuRenderer& r, std::string_view label, PixelSize size,
                                                  std::string_view source) {
  require_drawable_size(size, source, largest_texture_side(r));
  auto target = std::make_unique<MeasureTarget>();
  WGPUTextureDescriptor td{};
  td.label = wgpu_view(label);
  // With this as the sole usage the texture can be drawn into but not copied from or sampled.
  td.usage = WGPUTextureUsage_RenderAttachment;
  td.dimension = WGPUTextureDimension_2D;
  td.size = {size.width, size.height, 1};
  // WebGPU requires an attachment's format to match the pipelines drawing into it.
  td.format = r.target_format;
  td.mipLevelCount = 1;
  td.sampleCount = 1;
  target->texture = wgpuDeviceCreateTexture(r.device, &td);
  target->view = wgpuTextureCreateView(target->texture, nullptr);
  target->size = size;
  return target;
}

void bind_layer_cache(const GpuRenderer& r, LayerCache& cache) {
  // Generation 0 counts as having no cache, just as a null texture does.
  if (r.cache_generation == 0 || r.sprite_cache == nullptr) return;
  cache.atlas_id = r.cache_generation;
  cache.atlas_side = r.cache_side;
  layer_cache_clear(cache);
}

Rgba clear_colour(const GameState& state) {
  const SeasonNow now = season_now(state);
  Rgba c = season_palette(static_cast<std::uint8_t>(now.season), now.progress)[0];
  c.a = 1.0f;
  return c;
}

void submit_to_target(GpuRenderer& r, const MeasureTarget& target, const Globals& globals, const DrawList& list,
                      const Rgba& clear) {
  submit_frame(r, target.view, target.size.width, target.size.height, globals, list, clear.r, clear.g, clear.b);
}

void wait_for_gpu(GpuRenderer& r) { wait_queue_idle(r.instance, r.queue); }

}  // namespace wendle
