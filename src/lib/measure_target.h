// What the measuring modes draw with: a window-less renderer, an off-screen colour texture of its
// format, the draw list's layer cache bound to the renderer's sprite cache, the frame's clear colour, and
// batches of submits closed by a blocking wait so a time covers finished work.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/platform.h"
#include "base/rgba.h"
#include "game/state.h"
#include "gfx/renderer.h"
#include "lib/mode_args.h"

namespace wendle {

// The renderer, or the fatal stop "no GPU adapter".
std::unique_ptr<GpuRenderer> measuring_gpu();

// The largest texture side the renderer's device takes.
std::uint32_t largest_texture_side(const GpuRenderer& r);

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

// Ties the cache to the renderer's sprite cache and empties it; a renderer without one leaves it off.
void bind_layer_cache(const GpuRenderer& r, LayerCache& cache);

// The frame's clear colour: the season's grass colour.
Rgba clear_colour(const GameState& state);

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
