// Planning of the frame's GPU work, kept apart from the GPU calls.
#include "gfx/frame_plan.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace wendle {

uint32_t pipeline_kind(const ShapeInstance& s) { return saturate_cast<uint32_t>(s.info[0]); }

// Kinds without a case of their own, goo (7) included, use the shapes pipeline, so goo and plain
// shapes can share a run.
PipelineClass pipeline_class(uint32_t kind, bool cache_pass) {
  if (kind == 5) return PipelineClass::glyphs;
  if (kind == 8) return PipelineClass::ground;
  if (kind == 9) return cache_pass ? PipelineClass::shapes : PipelineClass::sprites;
  return PipelineClass::shapes;
}

uint32_t goo_page(const ShapeInstance& s) {
  // The blob index travels as a float, so it is rounded to the nearest whole number before the
  // division.
  const uint32_t first = saturate_cast<uint32_t>(std::floor(s.p1[0] + 0.5f));
  return first / static_cast<uint32_t>(goo_page_blobs);
}

std::optional<PixelRect> clip_scissor(const ClipRect& rect, const Vec4& ui, uint32_t width, uint32_t height) {
  const float W = static_cast<float>(width);
  const float H = static_cast<float>(height);
  // Scale and offset lead to clip space, then to pixels. With a width of 800, scale 0.005 and
  // offset -1, x = 100 gives -0.5 and so pixel 200. px_y also flips, as clip space points up and
  // pixel rows run down.
  auto px_x = [&](float x) { return (1.0f + (x * ui[0] + ui[2])) / 2.0f * W; };
  auto px_y = [&](float y) { return (1.0f - (y * ui[1] + ui[3])) / 2.0f * H; };
  const float xa = px_x(rect.x);
  const float xb = px_x(rect.x + rect.w);
  const float ya = px_y(rect.y);
  const float yb = px_y(rect.y + rect.h);
  // Min and max allow for a transform that swaps the edges; floor and ceil round outward so partly
  // covered pixels stay in.
  const float x0 = std::floor(nan_clamp(std::min(xa, xb), 0.0f, W));
  const float x1 = std::ceil(nan_clamp(std::max(xa, xb), 0.0f, W));
  const float y0 = std::floor(nan_clamp(std::min(ya, yb), 0.0f, H));
  const float y1 = std::ceil(nan_clamp(std::max(ya, yb), 0.0f, H));
  if (!(x1 > x0) || !(y1 > y0)) return std::nullopt;
  const uint32_t ix = saturate_cast<uint32_t>(x0);
  const uint32_t iy = saturate_cast<uint32_t>(y0);
  return PixelRect{ix, iy, saturate_cast<uint32_t>(x1) - ix, saturate_cast<uint32_t>(y1) - iy};
}

namespace {

// Appends the runs of [first, end) to `runs`, tracking the bound goo page across calls.
void plan_runs(std::span<const ShapeInstance> instances, uint64_t first, uint64_t end, bool cache_pass,
               const PixelRect& scissor, uint32_t& bound_page, std::vector<DrawRun>& runs) {
  // Starts closed on every call, so a run never spans two segments, whose scissors may differ. The
  // bound page does carry over.
  bool open = false;
  for (uint64_t i = first; i < end; ++i) {
    const ShapeInstance& s = instances[i];
    const uint32_t kind = pipeline_kind(s);
    const PipelineClass cls = pipeline_class(kind, cache_pass);
    const bool is_goo = kind == 7 && !cache_pass;
    // Other shapes don't read the goo page, so they adopt the bound one and never break a run over
    // it.
    const uint32_t page = is_goo ? goo_page(s) : bound_page;
    if (is_goo && page >= goo_pages) {
      // A run is one unbroken range of instances, so a dropped one must end it: if 4 is dropped, 3
      // and 5 land in separate runs.
      open = false;  // would bind past the goo buffer: not drawn
      continue;
    }
    if (open && runs.back().cls == cls && page == bound_page) {
      ++runs.back().count;
      continue;
    }
    bound_page = page;
    runs.push_back(DrawRun{cls, page, i, 1, scissor});
    open = true;
  }
}

}  // namespace

std::vector<DrawRun> plan_main_pass(std::span<const ShapeInstance> instances, std::span<const ClipRegion> clips,
                                    const Vec4& ui, uint32_t width, uint32_t height) {
  std::vector<DrawRun> runs;
  const uint64_t n = instances.size();
  const PixelRect full{0, 0, width, height};
  uint32_t bound_page = 0;
  // Plans one clip segment. The end is clamped to the list, and an empty or backward range, or an
  // empty scissor, adds no runs and leaves the bound page alone.
  auto segment = [&](uint64_t first, uint64_t end, const std::optional<ClipRect>& rect) {
    end = std::min(end, n);
    if (first >= end) return;
    PixelRect scissor = full;
    if (rect.has_value()) {
      const std::optional<PixelRect> s = clip_scissor(*rect, ui, width, height);
      if (!s.has_value()) return;
      scissor = *s;
    }
    plan_runs(instances, first, end, false, scissor, bound_page, runs);
  };
  // Instances ahead of the first clip region draw unclipped; without regions that is the whole
  // list.
  const uint64_t first_clip = clips.empty() ? n : clips.front().first_instance;
  segment(0, first_clip, std::nullopt);
  for (std::size_t c = 0; c < clips.size(); ++c) {
    // A region lasts until the next one starts, the last until the end of the list. This relies on
    // regions sorted by first_instance.
    const uint64_t end = c + 1 < clips.size() ? clips[c + 1].first_instance : n;
    segment(clips[c].first_instance, end, clips[c].rect);
  }
  return runs;
}

std::vector<DrawRun> plan_cache_pass(std::span<const ShapeInstance> instances, const PixelRect& atlas_rect) {
  std::vector<DrawRun> runs;
  uint32_t bound_page = 0;
  plan_runs(instances, 0, instances.size(), true, atlas_rect, bound_page, runs);
  return runs;
}

// Starts from 1, not from the old capacity: a count of 300 with capacity 256 gives 512, while a
// count of 256 leaves it unchanged.
uint64_t grown_instance_capacity(uint64_t capacity, uint64_t count) {
  if (count <= capacity) return capacity;
  uint64_t c = 1;
  while (c < count) c <<= 1;
  return c;
}

void timer_take_measurement(GpuTimerBook& t, bool ok, float ms) {
  t.readback_pending = false;
  if (!ok) return;
  // A value of 0 means nothing measured yet, so the first result is taken whole. Later ones move
  // it by a tenth of the difference: 10 followed by 20 gives 11.
  t.gpu_ms = t.gpu_ms == 0.0f ? ms : t.gpu_ms + 0.1f * (ms - t.gpu_ms);
}

bool timer_frame_is_timed(GpuTimerBook& t, bool timing) {
  ++t.frame_count;
  if (!timing) return false;
  // With timestamps, no new measurement starts until timer_take_measurement has cleared the last
  // one; without them, every 90th frame is timed. The frame is counted even with timing off.
  if (t.timestamps) return !t.readback_pending;
  return t.frame_count % 90 == 0;
}

// WebGPU wants copied rows aligned to 256 bytes, which is 64 pixels: width 64 gives 256, width 65
// gives 512.
uint32_t readback_row_pitch(uint32_t width) { return 256u * ((width + 63u) / 64u); }

std::vector<uint8_t> depad_rgba(std::span<const uint8_t> padded, uint32_t width, uint32_t height, uint32_t pitch,
                                bool bgra) {
  std::vector<uint8_t> out(std::size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    // Source rows are pitch bytes apart and output rows width * 4, so the pitch must be the one
    // the copy was made with.
    const uint8_t* src = padded.data() + std::size_t{y} * pitch;
    uint8_t* dst = out.data() + std::size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      dst[4 * x + 0] = src[4 * x + (bgra ? 2 : 0)];
      dst[4 * x + 1] = src[4 * x + 1];
      dst[4 * x + 2] = src[4 * x + (bgra ? 0 : 2)];
      dst[4 * x + 3] = 255;
    }
  }
  return out;
}

}  // namespace wendle
