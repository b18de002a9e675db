// The shape renderer of one device: the shapes module, its eight pipelines, buffers, textures, bind
// groups and GPU timer; frame submission and the window-less read-back.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gfx/draw_list.h"
#include "gfx/frame_plan.h"
#include "gfx/gpu_device.h"

namespace wendle {

struct Globals {
  Vec4 world{};  // clip = p * world.xy + world.zw
  Vec4 ui{};
  Vec4 px{};     // world units per pixel, interface units per pixel, time, linear output (set here)
  Vec4 light{};  // Hearth x, y, radius; night strength
};
static_assert(sizeof(Globals) == 64);

// Shared between the renderer and a pending timer mapping's callback.
struct GpuTimerShared {
  std::mutex mutex;
  uint32_t ready = 0;
  float cpu_ms = 0;
  bool mapped = false;  // the mapping succeeded; a failed one is never read
};

enum class PipelineId : uint32_t {
  shapes,
  shapes_low,
  ground,
  glyphs,
  sprites,
  shapes_cache,
  glyphs_cache,
  ground_cache,
  count
};

struct GpuRenderer {
  WGPUInstance instance = nullptr;  // for waits and event processing
  WGPUDevice device = nullptr;
  WGPUQueue queue = nullptr;
  std::array<WGPURenderPipeline, static_cast<std::size_t>(PipelineId::count)> pipelines{};
  WGPUShaderModule module = nullptr;
  WGPUBindGroupLayout bind_group_layout = nullptr;
  WGPUPipelineLayout pipeline_layout = nullptr;
  WGPUBindGroup main_bind_group = nullptr;
  WGPUBindGroup cache_bind_group = nullptr;
  WGPUTexture font_texture = nullptr;
  WGPUTextureView font_view = nullptr;
  WGPUSampler sampler = nullptr;
  WGPUTexture sprite_cache = nullptr;
  WGPUTextureView sprite_cache_view = nullptr;
  WGPUTexture no_cache = nullptr;
  WGPUTextureView no_cache_view = nullptr;
  WGPUBuffer globals_buffer = nullptr;
  WGPUBuffer instance_buffer = nullptr;
  WGPUBuffer corner_buffer = nullptr;
  WGPUBuffer goo_buffer = nullptr;
  uint64_t instance_capacity = 0;
  uint64_t cache_generation = 0;
  uint32_t cache_side = 0;
  WGPUTextureFormat target_format = WGPUTextureFormat_Undefined;
  bool effects_low = false;
  bool linear_output = false;
  bool timing = true;
  bool software_adapter = false;
  WGPUQuerySet timer_queries = nullptr;
  bool timestamps = false;
  WGPUBuffer timer_resolve = nullptr;
  WGPUBuffer timer_read = nullptr;
  std::shared_ptr<GpuTimerShared> timer_shared;
  float timestamp_period = 1.0f;  // ns per tick
  float gpu_ms = 0;
  uint32_t frame_count = 0;
  bool readback_pending = false;
  // Held only by a renderer made by headless_gpu, released with it.
  WGPUAdapter owned_adapter = nullptr;
  bool owns_device = false;

  GpuRenderer() = default;
  GpuRenderer(const GpuRenderer&) = delete;
  GpuRenderer& operator=(const GpuRenderer&) = delete;
  ~GpuRenderer();
};

// The process-wide sprite-cache generation counter; the first renderer gets 1.
uint64_t next_cache_generation();

std::unique_ptr<GpuRenderer> gpu_renderer_new(WGPUInstance instance, WGPUDevice device, WGPUQueue queue,
                                              WGPUTextureFormat target_format);
// Without a window: an RGBA8 renderer, or none when no adapter is found (WD_SOFTWARE: only the
// implementation's fallback adapter). The renderer owns its instance, adapter and device.
std::unique_ptr<GpuRenderer> headless_gpu();

void submit_frame(GpuRenderer& r, WGPUTextureView target, uint32_t width, uint32_t height, Globals globals,
                  const DrawList& list, float red, float green, float blue);
// Tight RGBA rows, top to bottom, alpha 255.
std::vector<uint8_t> render_to_rgba(GpuRenderer& r, uint32_t width, uint32_t height, const Globals& globals,
                                    const DrawList& list, float red, float green, float blue);
void on_gpu_timer_mapped(WGPUMapAsyncStatus status, std::shared_ptr<GpuTimerShared>* shared);

}  // namespace wendle
