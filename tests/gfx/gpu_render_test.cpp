// The renderer on the real adapter (lavapipe in CI): small targets, pixels probed with tolerances, and
// every picture written as a PNG under the test output folder for a reviewer to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "arc_cases.h"
#include "base/numeric.h"
#include "embed/shapes_wgsl.h"
#include "gfx/font_atlas.h"
#include "gfx/renderer.h"
#include "gfx/shape_geometry.h"
#include "gfx/shape_words.h"
#include "support/png_image.h"

namespace wendle {
namespace {

constexpr Rgba red{1, 0, 0, 1};

// World and interface units are pixels, y down; daylight, no Hearth nearby.
Globals pixel_globals(uint32_t w, uint32_t h) {
  Globals g;
  g.world = {2.0f / static_cast<float>(w), -2.0f / static_cast<float>(h), -1.0f, 1.0f};
  g.ui = g.world;
  g.px = {1, 1, 0, 0};
  g.light = {-1e4f, -1e4f, 1, 0};
  return g;
}

std::unique_ptr<GpuRenderer> make_renderer() {
  std::unique_ptr<GpuRenderer> r = headless_gpu();
  // No adapter is a failure, never a skip.
  if (r == nullptr) ADD_FAILURE() << "no GPU adapter";
  return r;
}

struct Image {
  uint32_t w, h;
  std::vector<uint8_t> rgba;
  std::array<int, 3> at(uint32_t x, uint32_t y) const {
    const uint8_t* p = rgba.data() + (std::size_t{y} * w + x) * 4;
    return {p[0], p[1], p[2]};
  }
};

Image render(GpuRenderer& r, const DrawList& list, uint32_t w, uint32_t h, const std::string& name,
             Rgba clear = {0, 0, 0, 1}) {
  Image img{w, h, render_to_rgba(r, w, h, pixel_globals(w, h), list, clear.r, clear.g, clear.b)};
  test::write_png_rgba(std::filesystem::path(WD_TEST_OUTPUT_DIR) / ("gfx_" + name + ".png"), w, h, img.rgba);
  return img;
}

void expect_rgb(const Image& img, uint32_t x, uint32_t y, std::array<int, 3> want, int tol = 6) {
  const std::array<int, 3> got = img.at(x, y);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << "pixel " << x << "," << y << " channel " << c;
}

TEST(GpuRenderer, SetUpOnTheAdapter) {
  std::unique_ptr<GpuRenderer> a = make_renderer();
  ASSERT_NE(a, nullptr);
  std::unique_ptr<GpuRenderer> b = gpu_renderer_new(a->instance, a->device, a->queue, WGPUTextureFormat_BGRA8Unorm);
  EXPECT_EQ(b->cache_generation, a->cache_generation + 1);
  EXPECT_EQ(a->instance_capacity, 4096u);
  EXPECT_EQ(a->cache_side, 4096u);
  EXPECT_FALSE(a->linear_output);
  EXPECT_TRUE(a->timing);
  EXPECT_EQ(a->gpu_ms, 0.0f);
  // Either device capability is fine; the timer objects must match it.
  EXPECT_EQ(a->timestamps, a->timer_queries != nullptr);
  EXPECT_EQ(a->timestamps, a->timer_read != nullptr);
  EXPECT_EQ(a->timestamp_period, 1.0f);
  for (WGPURenderPipeline p : a->pipelines) EXPECT_NE(p, nullptr);
}

TEST(GpuRenderer, ShapesModuleCompilesWithoutWarnings) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  int warnings = -1;
  const std::string_view code(reinterpret_cast<const char*>(assets::shapes_wgsl.data()), assets::shapes_wgsl.size());
  WGPUShaderModule m = create_wgsl_module(r->instance, r->device, "shapes", code, &warnings);
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(code.find("switch ("), std::string_view::npos);
  wgpuShaderModuleRelease(m);
}

TEST(GpuRenderer, EmptyListClearsToTheColour) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  const DrawList list;
  const Image img = render(*r, list, 100, 20, "clear", {0.2f, 0.4f, 0.8f, 1});
  ASSERT_EQ(img.rgba.size(), 100u * 20u * 4u);
  for (uint32_t y = 0; y < 20; y += 19)
    for (uint32_t x = 0; x < 100; x += 33) expect_rgb(img, x, y, {51, 102, 204}, 1);
  EXPECT_EQ(img.rgba[3], 255);
}

struct ShapeCase {
  const char* name;
  ShapeDesc desc;
  std::vector<std::array<uint32_t, 2>> inside;
  std::vector<std::array<uint32_t, 2>> outside;
};

TEST(GpuRenderer, EveryShapeKindDraws) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  const ShapeCase cases[] = {
      {"ellipse", {ShapeTag::ellipse, {0.0f, 32, 32, 24, 12}}, {{32, 32}, {10, 32}}, {{32, 12}, {4, 4}}},
      {"ellipse_turned", {ShapeTag::ellipse, {pi / 2, 32, 32, 24, 12}}, {{32, 10}}, {{10, 32}}},
      // Drawn as its sizes, its whole edge inside the quad.
      {"ellipse_negative_radii", {ShapeTag::ellipse, {0.0f, 32.5f, 32.5f, -24, -12}}, {{9, 32}, {32, 21}, {32, 43}},
       {{32, 19}, {7, 32}}},
      {"capsule", {ShapeTag::capsule, {4, 10, 10, 32, 54, 32}}, {{8, 32}, {54, 40}}, {{8, 40}, {32, 50}}},
      {"capsule_swallowed", {ShapeTag::capsule, {20, 2, 32, 32, 36, 32}}, {{32, 50}, {14, 32}}, {{32, 56}}},
      {"box_round", {ShapeTag::box, {100, 0, 32, 32, 20, 10}}, {{32, 32}, {20, 32}}, {{32, 45}}},
      {"triangle", {ShapeTag::triangle, {1, 10, 54, 54, 54, 32, 10}}, {{32, 40}}, {{10, 10}, {54, 10}}},
      {"bezier", {ShapeTag::bezier, {3, 3, 8, 32, 32, 0, 56, 32}}, {{32, 18}, {9, 32}}, {{32, 40}, {32, 4}}},
      {"bezier_straight", {ShapeTag::bezier, {3, 3, 8, 32, 32, 32, 56, 32}}, {{32, 32}}, {{32, 40}}},
      {"arc_lower_half", {ShapeTag::arc, {20, 3, 0, pi, 32, 32}}, {{32, 52}, {12, 34}, {52, 34}}, {{32, 12}, {32, 32}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.space = 0;
    push_shape(list, make_shape_instance(c.desc, red, red, 0, 0));
    const Image img = render(*r, list, 64, 64, c.name);
    for (const auto& p : c.inside) expect_rgb(img, p[0], p[1], {255, 0, 0}, 10);
    for (const auto& p : c.outside) expect_rgb(img, p[0], p[1], {0, 0, 0}, 10);
  }
}

// The first and last lit column and row of a picture (red above `floor`).
std::array<int, 4> lit_box(const Image& img, int floor) {
  std::array<int, 4> box{static_cast<int>(img.w), static_cast<int>(img.h), -1, -1};
  for (uint32_t y = 0; y < img.h; ++y) {
    for (uint32_t x = 0; x < img.w; ++x) {
      if (img.at(x, y)[0] <= floor) continue;
      box = {std::min(box[0], static_cast<int>(x)), std::min(box[1], static_cast<int>(y)),
             std::max(box[2], static_cast<int>(x)), std::max(box[3], static_cast<int>(y))};
    }
  }
  return box;
}

// Through the flat pipeline every pixel of a quad shows, so an arc's quad on the adapter can be held
// against the box the CPU gives it (the layer cache and culling read that one); through fs_main the arc
// still covers every pixel its distance reaches, so the smaller quad cuts nothing off.
TEST(GpuRenderer, AnArcsQuadIsTheCpuBoxAndHoldsTheWholeArc) {
  setenv("WD_FLAT", "quads", 1);
  std::unique_ptr<GpuRenderer> flat = make_renderer();
  unsetenv("WD_FLAT");
  std::unique_ptr<GpuRenderer> plain = make_renderer();
  ASSERT_NE(flat, nullptr);
  ASSERT_NE(plain, nullptr);
  constexpr uint32_t side = 128;
  for (const test::ArcCase& c : test::arc_cases()) {
    SCOPED_TRACE(c.name);
    std::string file = c.name;
    std::replace(file.begin(), file.end(), ' ', '_');
    // The arc moved so that its box sits in the middle of the picture, the centre on whole pixels.
    const WorldRect at_origin =
        shape_bounds(make_shape_instance(arc_desc(0, 0, c.radius, c.half_width, c.a0, c.a1), red, red, 0, 0), 0);
    const float cx = std::round(side / 2.0f - at_origin.x - at_origin.w / 2);
    const float cy = std::round(side / 2.0f - at_origin.y - at_origin.h / 2);
    DrawList list;
    list.space = 0;
    push_plain(list, arc_desc(cx, cy, c.radius, c.half_width, c.a0, c.a1), red);
    const WorldRect q = shape_bounds(list.instances[0], 1.5f);  // a pixel is a unit here
    // A pixel is drawn when its centre lies in the quad.
    const std::array<int, 4> want{static_cast<int>(std::ceil(q.x - 0.5f)), static_cast<int>(std::ceil(q.y - 0.5f)),
                                  static_cast<int>(std::ceil(q.x + q.w - 0.5f)) - 1,
                                  static_cast<int>(std::ceil(q.y + q.h - 0.5f)) - 1};
    const Image flat_quad = render(*flat, list, side, side, "arc_quad_" + file);
    const std::array<int, 4> quad = lit_box(flat_quad, 60);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(quad[k], want[k], 1) << "side " << k;
    const Image arc = render(*plain, list, side, side, "arc_" + file);
    int missing = 0;
    int stray = 0;
    int cut = 0;
    for (uint32_t y = 0; y < side; ++y) {
      for (uint32_t x = 0; x < side; ++x) {
        const float d = test::sd_arc(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy, c.radius,
                                     c.half_width, c.a0, c.a1);
        const int r = arc.at(x, y)[0];
        missing += d < -0.5f && r < 180;  // at least three quarters covered
        stray += d > 1.5f && r > 2;
        cut += d < 0.25f && flat_quad.at(x, y)[0] <= 60;  // a quarter covered, at a distance's slope of 1
      }
    }
    EXPECT_EQ(cut, 0) << "pixels the arc draws outside its quad";
    EXPECT_EQ(missing, 0) << "pixels inside the arc left out";
    EXPECT_EQ(stray, 0) << "pixels drawn away from the arc";
  }
}

TEST(GpuRenderer, GooBlobsMergeAcrossTheirNeck) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.space = 0;
  list.goo_blobs = {{20, 32, 10, 0}, {1, 0, 0, 1}, {44, 32, 10, 0}, {0, 0, 1, 1}};
  ShapeInstance s;
  s.p0 = {0, 0, 64, 64};
  s.p1 = {0, 2, 12, 0};
  s.c0 = s.c1 = pack_rgba8({1, 1, 1, 1});
  s.info = {7, 0, 0, 0};
  s.fx = {0, 0, 0, 1};  // colour from the blobs
  list.instances.push_back(s);
  const Image img = render(*r, list, 64, 64, "goo");
  EXPECT_GT(img.at(32, 32)[0] + img.at(32, 32)[2], 150) << "the neck between the blobs is covered";
  expect_rgb(img, 32, 46, {0, 0, 0}, 4);
  EXPECT_GT(img.at(14, 32)[0], 200) << "left blob is red";
  EXPECT_LT(img.at(14, 32)[2], 60);
  EXPECT_GT(img.at(50, 32)[2], 200) << "right blob is blue";
}

TEST(GpuRenderer, GooShapeReadsItsOwnPageThroughTheDynamicOffset) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.space = 0;
  for (int i = 0; i < 1040; ++i) {  // every blob far away, except blob 6 of page 2
    list.goo_blobs.push_back({-1000, -1000, 1, 0});
    list.goo_blobs.push_back({0, 1, 0, 1});
  }
  list.goo_blobs[2 * 1030] = {32, 32, 15, 0};
  list.goo_blobs[2 * 1030 + 1] = {1, 0, 0, 1};
  ShapeInstance s;
  s.p0 = {0, 0, 64, 64};
  s.p1 = {1030, 100, 0, 0};  // 100 blobs are cut to 72, a smoothing of 0 becomes 0.01
  s.c0 = s.c1 = pack_rgba8({1, 1, 1, 1});
  s.info = {7, 0, 0, 0};
  s.fx = {0, 0, 0, 1};
  list.instances.push_back(s);
  const Image img = render(*r, list, 64, 64, "goo_page");
  expect_rgb(img, 32, 32, {242, 0, 0}, 4);  // blob colour x 0.95, the shading halfway down
  expect_rgb(img, 32, 52, {0, 0, 0}, 2);
}

TEST(GpuRenderer, ClipRegionCutsItsSegment) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.space = 1;
  push_rounded_rect(list, 0, 0, 64, 64, 0, {0, 0, 1, 1});
  push_clip(list, ClipRect{0, 0, 32, 64});
  push_rounded_rect(list, 0, 0, 64, 64, 0, red);
  push_clip(list, ClipRect{100, 100, 10, 10});  // wholly outside: hides what follows
  push_rounded_rect(list, 0, 0, 64, 64, 0, {0, 1, 0, 1});
  const Image img = render(*r, list, 64, 64, "clip");
  expect_rgb(img, 10, 32, {255, 0, 0}, 2);
  expect_rgb(img, 50, 32, {0, 0, 255}, 2);
}

TEST(GpuRenderer, TextDrawsFromTheAtlas) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.space = 1;
  draw_text(list, "Wendle", 128, 32, 40, {1, 1, 1, 1}, 1);
  const Image img = render(*r, list, 256, 64, "text");
  std::size_t lit = 0;
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) lit += img.rgba[i] > 128;
  EXPECT_GT(lit, 800u);
  EXPECT_LT(lit, 8000u);
  // Left and right of the centred text stays dark.
  expect_rgb(img, 4, 32, {0, 0, 0}, 2);
  expect_rgb(img, 252, 32, {0, 0, 0}, 2);
}

TEST(GpuRenderer, CachedPieceShowsAsASprite) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  CacheJob job;
  job.world_rect = {100, 100, 32, 32};
  job.atlas_rect = {0, 0, 32, 32};
  job.scale = 1;
  job.clear_atlas = 1;
  job.instances.push_back(make_shape_instance({ShapeTag::ellipse, {0, 116, 116, 12, 12}}, red, red, 0, 0));
  list.cache_jobs.push_back(job);
  ShapeInstance sprite;
  sprite.p0 = {0, 0, 64, 64};
  const float side = static_cast<float>(r->cache_side);
  sprite.p1 = {0, 0, 32 / side, 32 / side};
  sprite.c0 = sprite.c1 = 0xFFFFFFFFu;
  sprite.info = {9, 0, 0, 0};
  list.instances.push_back(sprite);
  const Image img = render(*r, list, 64, 64, "sprite");
  expect_rgb(img, 32, 32, {255, 0, 0}, 8);
  expect_rgb(img, 3, 3, {0, 0, 0}, 4);
}

TEST(GpuRenderer, SrgbTargetGetsLinearisedColours) {
  std::unique_ptr<GpuRenderer> base = make_renderer();
  ASSERT_NE(base, nullptr);
  std::unique_ptr<GpuRenderer> r =
      gpu_renderer_new(base->instance, base->device, base->queue, WGPUTextureFormat_RGBA8UnormSrgb);
  EXPECT_TRUE(r->linear_output);
  DrawList list;
  list.space = 1;
  push_rounded_rect(list, 0, 0, 32, 64, 0, {0.5f, 0.5f, 0.5f, 1});
  const Image img = render(*r, list, 64, 64, "srgb", {0.25f, 0.25f, 0.25f, 1});
  // Raised to 2.2 and encoded again by the target: close to the values asked for.
  expect_rgb(img, 10, 32, {128, 128, 128}, 6);
  expect_rgb(img, 50, 32, {64, 64, 64}, 6);
}

TEST(GpuRenderer, ManyInstancesGrowTheBuffer) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.space = 1;
  for (int i = 0; i < 5000; ++i) push_rounded_rect(list, static_cast<float>(i % 64), 0, 1, 1, 0, red);
  render(*r, list, 64, 8, "many");
  EXPECT_EQ(r->instance_capacity, 8192u);
}

TEST(GpuRenderer, NightDarkensWorldShapesButNotInterfaceOrGlow) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.space = 0;
  push_rounded_rect(list, 0, 0, 16, 64, 0, red);  // world: darkened by the night ambient
  list.space = 1;
  push_rounded_rect(list, 16, 0, 16, 64, 0, red);  // interface: never lit
  list.space = 0;
  ShapeInstance glow = make_shape_instance({ShapeTag::box, {0, 0, 48, 32, 8, 32}}, {0, 1, 0, 1}, {0, 1, 0, 1}, 0, 0);
  glow.info[1] += static_cast<float>(ShapeFlags::additive);
  list.instances.push_back(glow);  // added onto the blue clear colour, unlit
  Globals night = pixel_globals(64, 64);
  night.light[3] = 1;
  Image img{64, 64, render_to_rgba(*r, 64, 64, night, list, 0, 0, 1)};
  test::write_png_rgba(std::filesystem::path(WD_TEST_OUTPUT_DIR) / "gfx_night.png", 64, 64, img.rgba);
  expect_rgb(img, 8, 32, {77, 0, 0}, 4);
  expect_rgb(img, 24, 32, {255, 0, 0}, 2);
  expect_rgb(img, 48, 32, {0, 255, 255}, 2);
}

TEST(GpuRenderer, GpuTimeArrivesFromTheRenderersOwnTimer) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.space = 1;
  push_rounded_rect(list, 0, 0, 64, 64, 8, red);
  // Without timestamps only every 90th frame is measured; with them the second frame reads the first.
  const int frames = r->timestamps ? 4 : 181;
  for (int i = 0; i < frames; ++i) {
    render_to_rgba(*r, 64, 64, pixel_globals(64, 64), list, 0, 0, 0);
  }
  EXPECT_GT(r->gpu_ms, 0.0f);
  EXPECT_EQ(r->frame_count, static_cast<uint32_t>(frames));
}

TEST(GpuRenderer, CoveredPartOfAnOutlineIsSkipped) {
  std::unique_ptr<GpuRenderer> r = make_renderer();
  ASSERT_NE(r, nullptr);
  DrawList list;
  list.space = 1;
  OutlineGroup group;
  push_outlined_solid(group, {ShapeTag::ellipse, {0, 32, 32, 20, 20}}, red);
  flush_outlined(group, list, {0, 1, 0, 1}, 4);
  list.instances.pop_back();  // the fill, so that what the outline leaves out shows
  const Image img = render(*r, list, 64, 64, "outline_band");
  expect_rgb(img, 32, 32, {0, 0, 0}, 2);    // deep inside: skipped, the fill would cover it
  expect_rgb(img, 32, 10, {0, 255, 0}, 8);  // the band just outside the fill's edge
  expect_rgb(img, 32, 13, {0, 255, 0}, 8);  // and a pixel inside it, where the edges meet
  expect_rgb(img, 32, 18, {0, 0, 0}, 2);    // but not deeper than the width plus two pixels
}

TEST(GpuRenderer, DeveloperSwitchesChangeTheShapesPipelines) {
  struct Case {
    const char* flat;
    const char* off;
    bool effects_low;
    std::array<int, 3> want;
  };
  // A red world box at night: lit it is darkened to 77; unlit it stays 255; flat it is half covered.
  const Case cases[] = {
      {nullptr, nullptr, false, {77, 0, 0}},
      {nullptr, "rim, light", false, {255, 0, 0}},
      {nullptr, nullptr, true, {77, 0, 0}},
      {"discard", nullptr, false, {0, 0, 255}},
      {"Discard", nullptr, false, {128, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.flat ? c.flat : "-") << " / " << (c.off ? c.off : "-"));
    if (c.flat) setenv("WD_FLAT", c.flat, 1);
    if (c.off) setenv("WD_OFF", c.off, 1);
    std::unique_ptr<GpuRenderer> r = make_renderer();
    unsetenv("WD_FLAT");
    unsetenv("WD_OFF");
    ASSERT_NE(r, nullptr);
    r->effects_low = c.effects_low;
    DrawList list;
    list.space = 0;
    push_rounded_rect(list, 0, 0, 64, 64, 0, red);
    Globals night = pixel_globals(64, 64);
    night.light[3] = 1;
    const Image img{64, 64, render_to_rgba(*r, 64, 64, night, list, 0, 0, 1)};
    expect_rgb(img, 32, 32, c.want, 3);
  }
}

// The switch asks for the implementation's fallback adapter and nothing else. Here the only adapter is
// lavapipe, a CPU adapter that is not the fallback: without the switch it is found, with it none is
// (callers report "no GPU adapter"). Where a fallback adapter exists, the switch must give that one,
// a software adapter. Without any adapter this fails, like every GPU test.
TEST(HeadlessGpu, SoftwareSwitchTakesOnlyTheFallbackAdapter) {
  unsetenv("WD_SOFTWARE");
  const std::unique_ptr<GpuRenderer> plain = headless_gpu();
  ASSERT_NE(plain, nullptr) << "no WebGPU adapter";
  setenv("WD_SOFTWARE", "1", 1);
  const std::unique_ptr<GpuRenderer> fallback = headless_gpu();
  unsetenv("WD_SOFTWARE");
  if (fallback) {
    EXPECT_TRUE(fallback->software_adapter);
  } else {
    // Only an adapter the switch passed over can explain finding none: the plain one is not the fallback.
    EXPECT_TRUE(plain->software_adapter) << "lavapipe expected here";
  }
}

}  // namespace
}  // namespace wendle
