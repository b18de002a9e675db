// What the measuring modes draw into: an off-screen colour texture of the window-less renderer's format
// (headless_frame.h makes the renderer), and batches of submits closed by a blocking wait so a time covers
// finished work.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/platform.h"
#include "base/rgba.h"
#include "gfx/renderer.h"
#include "shell/modes/headless_frame.h"
#include "shell/modes/mode_args.h"

namespace wendle {

// An off-screen target: released with the record.
struct MeasureTarget {
  WGPUTexture texture = nullptr;
  WGPUTextureView view = nullptr;
  PixelSize size;

  MeasureTarget() = default;
  MeasureTarget(const MeasureTarget&) = delete;
  MeasureTarget& operator=(const MeasureTarget&) = delete;
  ~MeasureTarget();
};

// A labelled 2-D texture of the renderer's format, drawable into, and its view. A size with a side of 0
// or past the device's largest stops the program first, naming `source`, since the GPU would abort.
std::unique_ptr<MeasureTarget> measure_target_new(GpuRenderer& r, std::string_view label, PixelSize size,
                                                  std::string_view source);

void submit_to_target(GpuRenderer& r, const MeasureTarget& target, const Globals& globals, const DrawList& list,
                      const Rgba& clear);

// Blocks until the device has finished everything submitted.
void wait_for_gpu(GpuRenderer& r);

// Seconds for `frames` calls of `frame` and the wait that finishes their GPU work.
template <class Frame>
double timed_batch(GpuRenderer& r, int frames, Frame&& frame) {
  const double start = monotonic_secs();
  for (int i = 0; i < frames; ++i) frame();
  wait_for_gpu(r);
  return monotonic_secs() - start;
}

}  // namespace wendle
