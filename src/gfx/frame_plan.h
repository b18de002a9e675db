// The CPU side of frame submission: how a draw list becomes runs of instanced draws, the scissor of a
// clip region, the instance buffer's growth, the GPU timer's bookkeeping and the read-back's de-padding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gfx/draw_list.h"

namespace wendle {

enum class PipelineClass : uint32_t { shapes = 0, glyphs = 1, ground = 2, sprites = 3 };

inline constexpr uint32_t goo_page_bytes = 16384;
inline constexpr uint32_t goo_pages = 16;

// The kind word as the pipeline choice reads it: truncated, negative and NaN words 0, huge ones saturated.
uint32_t pipeline_kind(const ShapeInstance& s);
// Main pass: by kind. Cache passes draw sprites with the shapes pipeline.
PipelineClass pipeline_class(uint32_t kind, bool cache_pass);
// The page of a goo shape's first blob; may be 16 or more for a corrupt instance.
uint32_t goo_page(const ShapeInstance& s);

struct DrawRun {
  PipelineClass cls = PipelineClass::shapes;
  uint32_t goo_page = 0;  // the page bound while this run draws
  uint64_t first = 0;
  uint64_t count = 0;
  PixelRect scissor;
};

// Clip rectangle in interface units to pixels through the interface transform; none when it is empty.
std::optional<PixelRect> clip_scissor(const ClipRect& rect, const Vec4& ui, uint32_t width, uint32_t height);

// The main pass's runs in list order: clip segments (empty ones passed over), then maximal runs of one
// class, a goo page change also ending a run. Goo shapes whose page lies past the goo buffer are left out.
std::vector<DrawRun> plan_main_pass(std::span<const ShapeInstance> instances, std::span<const ClipRegion> clips,
                                    const Vec4& ui, uint32_t width, uint32_t height);
// A cache job's runs (no clips, no goo).
std::vector<DrawRun> plan_cache_pass(std::span<const ShapeInstance> instances, const PixelRect& atlas_rect);

// The instance capacity after growth: unchanged when it holds `count`, else the next power of two.
uint64_t grown_instance_capacity(uint64_t capacity, uint64_t count);

// The GPU timer's bookkeeping, without the GPU.
struct GpuTimerBook {
  bool timestamps = false;
  bool readback_pending = false;
  uint32_t frame_count = 0;
  float gpu_ms = 0;
};
// A finished measurement arrives (or failed: dropped, gpu_ms kept). Clears the pending flag.
void timer_take_measurement(GpuTimerBook& t, bool ok, float ms);
// Counts the frame and says whether it is measured.
bool timer_frame_is_timed(GpuTimerBook& t, bool timing);

// Bytes per row of a read-back: 4 W rounded up to a multiple of 256.
uint32_t readback_row_pitch(uint32_t width);
// Tight RGBA rows from a padded copy, alpha forced to 255, blue-first formats swapped.
std::vector<uint8_t> depad_rgba(std::span<const uint8_t> padded, uint32_t width, uint32_t height, uint32_t pitch,
                                bool bgra);

}  // namespace wendle
