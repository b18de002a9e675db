/*
 * Checks the CPU-side decisions around a frame without opening a GPU device: how an instance list
 * becomes draw runs, how clip rectangles become pixel scissors, when a frame is timed, and how
 * read-back rows are laid out. The plan tests feed small hand-made lists to the planners and
 * compare each run's first index, count and scissor. List order is the rule behind them, since
 * runs may merge neighbours but never reorder instances. The timer tests step a GpuTimerBook by
 * hand, so the order of their calls matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "gfx/frame_plan.h"
#include "gfx/renderer.h"

namespace wendle {
namespace {

// Sets just the words these tests vary: the kind in info[0] and, for goo shapes, the index of the
// first blob in p1[0].
ShapeInstance of_kind(float kind, float goo_first = 0) {
  ShapeInstance s;
  s.info[0] = kind;
  s.p1[0] = goo_first;
  return s;
}

// ui transform of a 256 x 128 target in pixels, y down (exact in binary, so edges land on whole pixels).
constexpr Vec4 ui_px{2.0f / 256, -2.0f / 128, -1.0f, 1.0f};

TEST(PlanMainPass, RunsSplitByClassInListOrder) {
  // Kinds 0 and 2 share the shapes class and form one run at index 4. The last glyph stays apart
  // from the first two because joining them would change the drawing order.
  const std::vector<ShapeInstance> list{of_kind(5), of_kind(5), of_kind(8), of_kind(9), of_kind(0), of_kind(2), of_kind(5)};
  const std::vector<DrawRun> runs = plan_main_pass(list, {}, ui_px, 256, 128);
  ASSERT_EQ(runs.size(), 5u);
  const PipelineClass want[] = {PipelineClass::glyphs, PipelineClass::ground, PipelineClass::sprites,
                                PipelineClass::shapes, PipelineClass::glyphs};
  const uint64_t firsts[] = {0, 2, 3, 4, 6};
  const uint64_t counts[] = {2, 1, 1, 2, 1};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].cls, want[i]);
    EXPECT_EQ(runs[i].first, firsts[i]);
    EXPECT_EQ(runs[i].count, counts[i]);
    EXPECT_EQ(runs[i].scissor.w, 256u);
  }
}

TEST(PipelineClassOf, KindWordIsTruncatedAndOutsideTheTableDrawsAsShapes) {
  struct Case {
    float kind;
    PipelineClass cls;
  };
  // Truncation, not rounding, picks the kind: 4.6 becomes 4 and draws as shapes, while 5.9 becomes
  // 5 and draws as glyphs. Negative, huge and NaN words must also end in a valid class.
  const Case cases[] = {{-3.0f, PipelineClass::shapes},
                        {1e20f, PipelineClass::shapes},
                        {std::numeric_limits<float>::quiet_NaN(), PipelineClass::shapes},
                        {4.6f, PipelineClass::shapes},
                        {5.9f, PipelineClass::glyphs},
                        {8.6f, PipelineClass::ground},
                        {9.6f, PipelineClass::sprites},
                        {10.0f, PipelineClass::shapes}};
  for (const Case& c : cases) EXPECT_EQ(pipeline_class(pipeline_kind(of_kind(c.kind)), false), c.cls) << c.kind;
  // A negative first blob falls back to page 0. The other value truncates to 1023, and 1023 / 512
  // gives page 1.
  EXPECT_EQ(goo_page(of_kind(7, -5)), 0u);
  EXPECT_EQ(goo_page(of_kind(7, 1023.4f)), 1u);
}

TEST(PlanMainPass, GooPagesSplitRunsAndCorruptPagesAreLeftOut) {
  // A page holds 512 blobs, so first blobs 0 and 10 share page 0 and 512 opens page 1. Blob 16 *
  // 512 would need page 16, which is left out; the gap at index 4 forces a new run at 5.
  const std::vector<ShapeInstance> list{of_kind(7, 0), of_kind(7, 10), of_kind(7, 512), of_kind(0),
                                        of_kind(7, 16 * 512), of_kind(0)};
  const std::vector<DrawRun> runs = plan_main_pass(list, {}, ui_px, 256, 128);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].goo_page, 0u);
  EXPECT_EQ(runs[0].count, 2u);
  EXPECT_EQ(runs[1].goo_page, 1u);
  EXPECT_EQ(runs[1].first, 2u);
  EXPECT_EQ(runs[1].count, 2u) << "the ellipse after it keeps the bound page";
  EXPECT_EQ(runs[2].first, 5u) << "the page-16 goo shape is not drawn";
}

TEST(PlanCachePass, SpritesUseTheShapesPipeline) {
  const std::vector<ShapeInstance> list{of_kind(0), of_kind(9), of_kind(5)};
  // Kind 9 joins the ellipse before it in this pass, whereas plan_main_pass would give it a
  // sprites run of its own.
  const std::vector<DrawRun> runs = plan_cache_pass(list, PixelRect{1, 2, 3, 4});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].cls, PipelineClass::shapes);
  EXPECT_EQ(runs[0].count, 2u);
  EXPECT_EQ(runs[1].cls, PipelineClass::glyphs);
}

TEST(PlanMainPass, ClipSegments) {
  const std::vector<ShapeInstance> list(6, of_kind(0));
  // A region starts at its instance index and lasts until the next one starts. Instances 0 and 1
  // come before the first region and are unclipped, 2 and 3 use the 20 x 20 rectangle, 4 uses the
  // 5 x 5 one, and 5 lies off the target.
  const std::vector<ClipRegion> clips{{2, ClipRect{10, 10, 20, 20}}, {4, std::nullopt}, {4, ClipRect{0, 0, 5, 5}},
                                      {5, ClipRect{500, 500, 10, 10}}};
  const std::vector<DrawRun> runs = plan_main_pass(list, clips, ui_px, 256, 128);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].first, 0u);
  EXPECT_EQ(runs[0].count, 2u);
  EXPECT_EQ(runs[1].first, 2u);
  EXPECT_EQ(runs[1].scissor.x, 10u);
  EXPECT_EQ(runs[1].scissor.w, 20u);
  // The region with no rectangle at 4 is empty (the next one starts there too) and passed over.
  EXPECT_EQ(runs[2].first, 4u);
  EXPECT_EQ(runs[2].scissor.w, 5u);
  // The region wholly outside hides instance 5.
}

TEST(PlanMainPass, RegionWithoutRectangleReturnsToTheWholeTarget) {
  const std::vector<ShapeInstance> list(4, of_kind(0));
  const std::vector<ClipRegion> clips{{1, ClipRect{10, 10, 20, 20}}, {3, std::nullopt}};
  const std::vector<DrawRun> runs = plan_main_pass(list, clips, ui_px, 256, 128);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].scissor.w, 20u);
  EXPECT_EQ(runs[2].first, 3u);
  EXPECT_EQ(runs[2].scissor.x, 0u);
  EXPECT_EQ(runs[2].scissor.y, 0u);
  EXPECT_EQ(runs[2].scissor.w, 256u);
  EXPECT_EQ(runs[2].scissor.h, 128u);
}

TEST(ClipScissor, ClampsFloorsAndCeils) {
  // The rectangle spans x -10..20 and y 120..150. Clamped to 256 x 128 that leaves 0..20 and
  // 120..128, so the width is 20 and the height 8.
  const std::optional<PixelRect> straddle = clip_scissor({-10, 120, 30, 30}, ui_px, 256, 128);
  ASSERT_TRUE(straddle.has_value());
  EXPECT_EQ(straddle->x, 0u);
  EXPECT_EQ(straddle->y, 120u);
  EXPECT_EQ(straddle->w, 20u);
  EXPECT_EQ(straddle->h, 8u);
  // Interface units of 1.5 pixels: 3.3..6.6 units -> 4.95..9.9 px -> 4..10.
  const Vec4 scaled{1.5f * 2.0f / 256, -1.5f * 2.0f / 128, -1.0f, 1.0f};
  // The low edge is floored and the high edge rounded up, so partly touched pixels stay inside;
  // the width is 10 - 4 = 6.
  const std::optional<PixelRect> frac = clip_scissor({3.3f, 3.3f, 3.3f, 3.3f}, scaled, 256, 128);
  ASSERT_TRUE(frac.has_value());
  EXPECT_EQ(frac->x, 4u);
  EXPECT_EQ(frac->w, 6u);
  // Nothing visible yields no scissor at all instead of an empty one, both for a rectangle past
  // the right edge and for one of zero width.
  EXPECT_FALSE(clip_scissor({300, 0, 10, 10}, ui_px, 256, 128).has_value());
  EXPECT_FALSE(clip_scissor({10, 10, 0, 10}, ui_px, 256, 128).has_value());
}

TEST(InstanceCapacity, GrowsToPowersOfTwoAndNeverShrinks) {
  // An exact fit does not grow the buffer.
  EXPECT_EQ(grown_instance_capacity(4096, 4096), 4096u);
  EXPECT_EQ(grown_instance_capacity(4096, 5000), 8192u);
  EXPECT_EQ(grown_instance_capacity(8192, 10), 8192u);
  EXPECT_EQ(grown_instance_capacity(0, 1), 1u);
}

TEST(GpuTimer, TimestampsMeasureOnlyWhenNothingIsPending) {
  GpuTimerBook t;
  t.timestamps = true;
  EXPECT_TRUE(timer_frame_is_timed(t, true));
  t.readback_pending = true;
  EXPECT_FALSE(timer_frame_is_timed(t, true));
  timer_take_measurement(t, true, 4.0f);
  EXPECT_EQ(t.gpu_ms, 4.0f) << "the first measurement is taken as it is";
  EXPECT_FALSE(t.readback_pending);
  t.readback_pending = true;
  timer_take_measurement(t, true, 14.0f);
  // Later measurements are blended in with a weight of one tenth: 4 + (14 - 4) / 10 = 5.
  EXPECT_FLOAT_EQ(t.gpu_ms, 5.0f);
  t.readback_pending = true;
  timer_take_measurement(t, false, 1000.0f);  // a failed mapping: dropped
  EXPECT_FLOAT_EQ(t.gpu_ms, 5.0f);
  // A dropped measurement still clears the pending flag; otherwise no later frame could be timed.
  EXPECT_FALSE(t.readback_pending);
  // Nothing is pending here, so it is the false argument alone that turns timing off.
  EXPECT_FALSE(timer_frame_is_timed(t, false));
}

// A timestamp read-back whose mapping failed (its buffer destroyed, its device lost) still tells the
// renderer it is over, marked as never to be read, and lets go of its handle.
TEST(GpuTimer, AFailedMappingIsReadyButNeverRead) {
  for (const WGPUMapAsyncStatus status : {WGPUMapAsyncStatus_Error, WGPUMapAsyncStatus_Aborted,
                                          WGPUMapAsyncStatus_CallbackCancelled, WGPUMapAsyncStatus_Success}) {
    auto shared = std::make_shared<GpuTimerShared>();
    shared->cpu_ms = 3.0f;
    // The callback takes over this heap-allocated handle and must delete it. The use count
    // returning to 1 shows that it did, on failure as well as on success.
    on_gpu_timer_mapped(status, new std::shared_ptr<GpuTimerShared>(shared));
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(shared->ready, 1u);
    EXPECT_EQ(shared->cpu_ms, 0.0f);
    EXPECT_EQ(shared->mapped, status == WGPUMapAsyncStatus_Success) << static_cast<int>(status);
  }
}

TEST(GpuTimer, WithoutTimestampsEvery90thFrame) {
  GpuTimerBook t;
  std::vector<uint32_t> timed;
  // The call itself advances frame_count, so it has to run once per frame even when the answer is
  // no.
  for (int i = 0; i < 270; ++i)
    if (timer_frame_is_timed(t, true)) timed.push_back(t.frame_count);
  EXPECT_EQ(timed, (std::vector<uint32_t>{90, 180, 270}));
}

TEST(Readback, PitchAndDepadding) {
  // WebGPU wants copied rows aligned to 256 bytes. 100 pixels take 400 bytes and pad to 512, 64
  // take exactly 256, and 65 take 260 and go up to 512.
  EXPECT_EQ(readback_row_pitch(100), 512u);
  EXPECT_EQ(readback_row_pitch(64), 256u);
  EXPECT_EQ(readback_row_pitch(65), 512u);
  std::vector<uint8_t> padded(256 * 2, 0);
  padded[0] = 1;
  padded[1] = 2;
  padded[2] = 3;
  padded[3] = 9;
  padded[256] = 7;
  // Each 2-pixel row uses 8 of its 256 bytes, so byte 256 of the input lands at byte 8 of the
  // output. Alpha comes out as 255 whatever was stored, here 9.
  const std::vector<uint8_t> rgba = depad_rgba(padded, 2, 2, 256, false);
  ASSERT_EQ(rgba.size(), 16u);
  EXPECT_EQ(rgba[0], 1);
  EXPECT_EQ(rgba[3], 255);
  EXPECT_EQ(rgba[8], 7);
  // The last argument swaps the first and third channels, as a BGRA source needs.
  const std::vector<uint8_t> swapped = depad_rgba(padded, 2, 2, 256, true);
  EXPECT_EQ(swapped[0], 3);
  EXPECT_EQ(swapped[2], 1);
}

}  // namespace
}  // namespace wendle
