// Cost of the drawing core at the window's size (1400 x 630): the CPU time to build a reference list of a
// few thousand mixed shapes and text, the CPU time of submit_frame, and the GPU time from the renderer's
// own timer; then the same for one full-screen shape, so that the cost per shape shows. Last, the busiest
// village composed and drawn frame after frame: the page faults each frame costs and the frame time, first
// with the allocator at glibc's default trim and mapping sizes, then as every drawing process sets it.
// Then the demo village with the Build tab open beside the same village while a building is placed, its
// frames taken in turn so that both see the same machine, and the ratio of the two.
//
//   gfx_bench [frames]    (default 20; the busiest village rows always take 300, the placing rows 40)
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/hash.h"
#include "bench_timing.h"
#include "busiest_village.h"
#include "gfx/driver_heap.h"
#include "gfx/font_atlas.h"
#include "gfx/renderer.h"
#include "shell/compose.h"
#include "shell/modes/scenario.h"
#include "shell/modes/snapshot_states.h"
#include "sim/step/tick.h"

namespace wendle {
namespace {

using wendle::bench::median;

constexpr uint32_t width = 1400;
constexpr uint32_t height = 630;

float unit(uint32_t key, uint32_t j) { return hash_unit(hash_lowbias(hash_lowbias(key) + j)); }

Globals bench_globals() {
  Globals g;
  g.world = {2.0f / width, -2.0f / height, -1.0f, 1.0f};
  g.ui = g.world;
  g.px = {1, 1, 0, 0};
  g.light = {700, 400, 220, 0.35f};
  return g;
}

// About 3,000 world shapes in outlined figures, a few goo blobs, and 120 lines of interface text.
void build_reference_list(DrawList& list, OutlineGroup& group) {
  draw_list_clear(list);
  list.space = 0;
  ShapeInstance ground;
  ground.p0 = {0, 0, width, height};
  ground.p1 = {600, 280, 160, 90};
  ground.c0 = pack_rgba8({0.45f, 0.66f, 0.32f, 1});
  ground.c1 = pack_rgba8({0.75f, 0.85f, 0.5f, 1});
  ground.info = {8, 0, 0, 0};
  list.instances.push_back(ground);
  const Rgba dark{0.16f, 0.13f, 0.10f, 1};
  for (uint32_t figure = 0; figure < 500; ++figure) {
    const float x = 20 + unit(figure, 0) * (width - 40);
    const float y = 20 + unit(figure, 1) * (height - 40);
    const Rgba body{0.3f + 0.6f * unit(figure, 2), 0.3f + 0.5f * unit(figure, 3), 0.3f + 0.4f * unit(figure, 4), 1};
    list.rim_mode = figure % 2;
    list.shaded_mode = 1;
    list.va = {x, y, 14, 10};
    list.vb = {x + 8, y - 12, 8, 8};
    push_outlined_solid(group, {ShapeTag::ellipse, {0.2f, x, y, 14, 10}}, body);
    push_outlined_solid(group, {ShapeTag::ellipse, {0, x + 8, y - 12, 8, 8}}, body);
    push_outlined_solid(group, {ShapeTag::capsule, {3, 2, x - 6, y + 6, x - 9, y + 18}}, body);
    push_outlined(group, {ShapeTag::bezier, {3, 1, x - 12, y, x - 22, y - 8, x - 26, y + 4}}, body, dark);
    push_outlined_solid(group, {ShapeTag::triangle, {1, x + 4, y - 20, x + 10, y - 20, x + 7, y - 28}}, body);
    push_outlined_solid(group, {ShapeTag::box, {3, 0.3f, x + 16, y + 10, 5, 3}}, body);
    flush_outlined(group, list, dark, 1.6f);
  }
  list.rim_mode = 0;
  list.shaded_mode = 0;
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t first = static_cast<uint32_t>(list.goo_blobs.size() / 2);
    for (uint32_t b = 0; b < 3; ++b) {
      list.goo_blobs.push_back({200.0f + 180.0f * i + 14.0f * b, 560, 12, 0});
      list.goo_blobs.push_back({0.5f, 0.8f, 0.4f, 1});
    }
    ShapeInstance goo;
    goo.p0 = {170.0f + 180.0f * i, 530, 270.0f + 180.0f * i, 590};
    goo.p1 = {static_cast<float>(first), 3, 8, 0};
    goo.c0 = goo.c1 = 0xFFFFFFFFu;
    goo.info = {7, 0, 0, 0};
    goo.fx = {0, 0, 0, 1};
    list.instances.push_back(goo);
  }
  list.space = 1;
  for (uint32_t line = 0; line < 120; ++line) {
    draw_text(list, "Wendle 12 Food", 10.0f + 230.0f * static_cast<float>(line % 6),
              12.0f + 30.0f * static_cast<float>(line / 6), 18, {1, 1, 1, 1}, 0);
  }
}

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

struct Figures {
  double build_ms = 0;
  double submit_ms = 0;
  double frame_ms = 0;
  float gpu_ms = 0;
  std::size_t shapes = 0;
};

template <typename Build>
Figures measure(GpuRenderer& r, WGPUTextureView view, int frames, Build build) {
  DrawList list;
  OutlineGroup group;
  std::vector<double> build_ms, submit_ms, frame_ms, gpu_ms;
  for (int i = 0; i < frames + 3; ++i) {  // the first two frames compile the shaders
    // With the average at 0 the next measurement is taken as it is: one raw sample of the frame before.
    r.gpu_ms = 0;
    const auto start = std::chrono::steady_clock::now();
    build(list, group);
    const double built = ms_since(start);
    const auto submit = std::chrono::steady_clock::now();
    submit_frame(r, view, width, height, bench_globals(), list, 0.2f, 0.3f, 0.2f);
    const double submitted = ms_since(submit);
    wait_queue_idle(r.instance, r.queue);
    if (i >= 3 && r.gpu_ms > 0) gpu_ms.push_back(r.gpu_ms);
    if (i >= 2 && i < frames + 2) {
      build_ms.push_back(built);
      submit_ms.push_back(submitted);
      frame_ms.push_back(ms_since(start));
    }
  }
  return Figures{median(build_ms), median(submit_ms), median(frame_ms), static_cast<float>(median(gpu_ms)),
                 list.instances.size()};
}

void print(const char* name, const Figures& f) {
  fmt::print("{:<22} {:>6} shapes  build {:>7.3f} ms  submit_frame {:>7.3f} ms  frame (to idle) {:>8.2f} ms  gpu {:>8.2f} ms\n",
             name, f.shapes, f.build_ms, f.submit_ms, f.frame_ms, f.gpu_ms);
}

constexpr int village_frames = 300;
// Enough frames for the layer cache to fill and settle before anything is counted.
constexpr int village_warm_frames = 60;
constexpr int glibc_default_bytes = 128 * 1024;  // trim and mapping sizes alike

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

struct VillageFigures {
  double frame_ms = 0;
  double faults_per_frame = 0;
  std::size_t shapes = 0;
};

// One frame as the window draws it: composed, submitted, and waited for.
void village_frame(GpuRenderer& r, WGPUTextureView view, GameState& s, DrawList& list) {
  s.clock += 1.0 / 60.0;
  compose_frame(s, list);
  const Rgba clear = scene_clear_colour(s);
  submit_frame(r, view, width, height, scene_uniforms(s), list, clear.r, clear.g, clear.b);
  wait_queue_idle(r.instance, r.queue);
}

VillageFigures measure_village(GpuRenderer& r, WGPUTextureView view, GameState& s, DrawList& list) {
  for (int i = 0; i < village_warm_frames; ++i) village_frame(r, view, s, list);
  std::vector<double> frame_ms;
  const long faults = minor_faults();
  for (int i = 0; i < village_frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    village_frame(r, view, s, list);
    frame_ms.push_back(ms_since(start));
  }
  const double per_frame = static_cast<double>(minor_faults() - faults) / village_frames;
  return VillageFigures{median(frame_ms), per_frame, list.instances.size()};
}

void print_village(const char* name, const VillageFigures& f) {
  fmt::print("{:<40} {:>6} shapes  frame (to idle) {:>8.2f} ms  page faults {:>8.1f} per frame\n", name, f.shapes,
             f.frame_ms, f.faults_per_frame);
}

void village_rows(GpuRenderer& r, WGPUTextureView view) {
  GameState s = bench::busiest_village();
  DrawList list;
  bind_layer_cache(r, list.layer_cache);
  // glibc's default sizes, set explicitly so that they stay put instead of adjusting themselves: the
  // state a process may or may not fall into on its own.
  mallopt(M_TRIM_THRESHOLD, glibc_default_bytes);
  mallopt(M_MMAP_THRESHOLD, glibc_default_bytes);
  print_village("busiest village, allocator at glibc's", measure_village(r, view, s, list));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(driver_heap_trim_bytes));
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(driver_heap_mmap_bytes));
  print_village("busiest village, allocator as set", measure_village(r, view, s, list));
}

struct StateFigures {
  double frame_ms = 0;
  double gpu_ms = 0;
  std::size_t shapes = 0;
};

// The demo village as the snapshot mode's interface states show it at the window's size.
GameState village_in_state(std::string_view ui) {
  GameState s = build_scenario(20261216, "village");
  s.camera.view_width = static_cast<float>(width);
  s.camera.view_height = static_cast<float>(height);
  for (int i = 0; i < 120; ++i) game_tick(s, 1.0f / 60.0f);
  apply_ui_state(s, ui);
  return s;
}

// Fewer than the busiest village's: before the boundary dashes got quads of their own, a frame while
// placing took over half a second on a software adapter.
constexpr int placing_frames = 40;
// The timer's reading belongs to an earlier frame, so the states take turns in runs and the first two
// readings of a run, which may be the other state's, are left out.
constexpr int run_length = 4;

// Frames of the two states in turns of a few, so that a busy machine weighs on both alike.
std::array<StateFigures, 2> measure_in_turn(GpuRenderer& r, WGPUTextureView view, std::array<GameState*, 2> states) {
  std::array<DrawList, 2> lists;
  for (DrawList& list : lists) bind_layer_cache(r, list.layer_cache);
  std::array<std::vector<double>, 2> frame_ms, gpu_ms;
  for (int run = 0; run < (village_warm_frames + placing_frames) / run_length; ++run) {
    for (std::size_t k = 0; k < 2; ++k) {
      for (int i = 0; i < run_length; ++i) {
        // With the average at 0 the timer's next reading is one raw sample.
        r.gpu_ms = 0;
        const auto start = std::chrono::steady_clock::now();
        village_frame(r, view, *states[k], lists[k]);
        const double took = ms_since(start);
        if (run * run_length < village_warm_frames) continue;
        frame_ms[k].push_back(took);
        if (i >= 2 && r.gpu_ms > 0) gpu_ms[k].push_back(r.gpu_ms);
      }
    }
  }
  std::array<StateFigures, 2> out;
  for (std::size_t k = 0; k < 2; ++k) {
    out[k] = {median(frame_ms[k]), gpu_ms[k].empty() ? 0.0 : median(gpu_ms[k]), lists[k].instances.size()};
  }
  return out;
}

void placing_rows(GpuRenderer& r, WGPUTextureView view) {
  GameState build = village_in_state("build");
  GameState placing = village_in_state("placing");
  const std::array<StateFigures, 2> f = measure_in_turn(r, view, {&build, &placing});
  const char* names[2] = {"village, Build tab open", "village, placing a building"};
  for (std::size_t k = 0; k < 2; ++k) {
    fmt::print("{:<40} {:>6} shapes  frame (to idle) {:>8.2f} ms  gpu {:>8.2f} ms\n", names[k], f[k].shapes,
               f[k].frame_ms, f[k].gpu_ms);
  }
  fmt::print("{:<40} frame {:.2f}x, gpu {:.2f}x\n", "placing against the frame behind it", f[1].frame_ms / f[0].frame_ms,
             f[0].gpu_ms > 0 ? f[1].gpu_ms / f[0].gpu_ms : 0.0);
}

}  // namespace
}  // namespace wendle

int main(int argc, char** argv) {
  using namespace wendle;
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::unique_ptr<GpuRenderer> r = headless_gpu();
  if (r == nullptr) {
    fmt::print(stderr, "no GPU adapter\n");
    return 1;
  }
  fmt::print("timer: {}, {} frames at {}x{}, medians\n", r->timestamps ? "timestamp queries" : "CPU every 90th frame",
             frames, width, height);
  WGPUTextureDescriptor td{};
  td.label = wgpu_view("bench target");
  td.usage = WGPUTextureUsage_RenderAttachment;
  td.dimension = WGPUTextureDimension_2D;
  td.size = {width, height, 1};
  td.format = WGPUTextureFormat_RGBA8Unorm;
  td.mipLevelCount = 1;
  td.sampleCount = 1;
  WGPUTexture target = wgpuDeviceCreateTexture(r->device, &td);
  WGPUTextureView view = wgpuTextureCreateView(target, nullptr);
  init_font_once();

  print("reference list", measure(*r, view, frames, build_reference_list));
  print("one full-screen shape", measure(*r, view, frames, [](DrawList& list, OutlineGroup&) {
          draw_list_clear(list);
          list.space = 1;
          push_rounded_rect(list, 0, 0, width, height, 40, {0.5f, 0.6f, 0.3f, 1});
        }));
  village_rows(*r, view);
  placing_rows(*r, view);
  wgpuTextureViewRelease(view);
  wgpuTextureRelease(target);
  return 0;
}
