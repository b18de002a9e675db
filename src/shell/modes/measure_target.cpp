/*
 * Owns the off-screen texture that measuring modes draw into, and passes frames and waits on to
 * the renderer. A target is checked against the device's largest side, created with its view, then
 * given to submit_to_target as often as needed; submitting doesn't wait, so a timing must end in
 * wait_for_gpu.
 */
#include "shell/modes/measure_target.h"

namespace wendle {

MeasureTarget::~MeasureTarget() {
  // The null checks cover a record destroyed before its handles were filled in.
  if (view != nullptr) wgpuTextureViewRelease(view);
  if (texture != nullptr) wgpuTextureRelease(texture);
}

std::unique_ptr<MeasureTarget> measure_target_new(GpuRenderer& r, std::string_view label, PixelSize size,
                                                  std::string_view source) {
  // Nothing is read back from the target itself: only its side counts.
  require_drawable_size(size, source, DrawLimits{draw_limits(r).largest_side});
  auto target = std::make_unique<MeasureTarget>();
  WGPUTextureDescriptor td{};
  td.label = wgpu_view(label);
  td.usage = WGPUTextureUsage_RenderAttachment;
  td.dimension = WGPUTextureDimension_2D;
  td.size = {size.width, size.height, 1};
  // WebGPU wants an attachment's format to match the pipelines drawing into it, hence the
  // renderer's own.
  td.format = r.target_format;
  td.mipLevelCount = 1;
  td.sampleCount = 1;
  target->texture = wgpuDeviceCreateTexture(r.device, &td);
  target->view = wgpuTextureCreateView(target->texture, nullptr);
  target->size = size;
  return target;
}

void submit_to_target(GpuRenderer& r, const MeasureTarget& target, const Globals& globals, const DrawList& list,
                      const Rgba& clear) {
  submit_frame(r, target.view, target.size.width, target.size.height, globals, list, clear.r, clear.g, clear.b);
}

void wait_for_gpu(GpuRenderer& r) { wait_queue_idle(r.instance, r.queue); }

}  // namespace wendle
