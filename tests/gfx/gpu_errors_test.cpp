// GPU faults end the program with the implementation's message; nothing carries on drawing after one.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "gfx/draw_list.h"
#include "gfx/gpu_device.h"
#include "gfx/renderer.h"
#include "support/death.h"

namespace wendle {
namespace {

struct Gpu {
  WGPUInstance instance = nullptr;
  WGPUAdapter adapter = nullptr;
  GpuDevice device;
};

Gpu open_gpu() {
  Gpu g;
  g.instance = create_gpu_instance();
  g.adapter = request_gpu_adapter(g.instance, false, nullptr);
  if (g.adapter == nullptr) {
    std::fprintf(stderr, "no GPU adapter\n");
    std::abort();
  }
  g.device = request_gpu_device(g.instance, g.adapter);
  return g;
}

// Each in a fresh process of its own, which no earlier test's GPU threads were forked into.
testing::AssertionResult dies_fresh(const std::function<void()>& piece, const char* pattern) {
  return test::died_with(test::run_in_child(piece, test::ChildStart::Fresh), pattern);
}

TEST(GpuErrors, ValidationErrorPrintsAndAborts) {
  EXPECT_TRUE(dies_fresh(
      [] {
        Gpu g = open_gpu();
        WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(g.device.device, nullptr);
        WGPURenderPassDescriptor pass{};  // no attachments: invalid
        WGPURenderPassEncoder p = wgpuCommandEncoderBeginRenderPass(encoder, &pass);
        wgpuRenderPassEncoderEnd(p);
        WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
        wgpuQueueSubmit(g.device.queue, 1, &commands);
        wait_queue_idle(g.instance, g.device.queue);
      },
      "GPU error \\(type 2\\)"));
}

TEST(GpuErrors, BrokenShaderReportsWhereAndStops) {
  EXPECT_TRUE(dies_fresh(
      [] {
        Gpu g = open_gpu();
        create_wgsl_module(g.instance, g.device.device, "broken", "@fragment fn fs() -> @location(0) vec4f {\n"
                                                                  "  return vec4f(missing);\n}\n");
      },
      "shader \"broken\" does not compile"));
}

// Renders into an image after the device was lost under the renderer (destroyed, as a driver reset
// would lose it).
void read_back_from_a_lost_device() {
  std::unique_ptr<GpuRenderer> r = headless_gpu();
  if (!r) {
    std::fprintf(stderr, "no GPU adapter\n");
    std::abort();
  }
  wgpuDeviceDestroy(r->device);
  Globals g;
  g.world = {2.0f / 16.0f, -2.0f / 16.0f, -1.0f, 1.0f};
  g.ui = g.world;
  render_to_rgba(*r, 16, 16, g, DrawList{}, 0.0f, 0.0f, 0.0f);
  std::fprintf(stderr, "read back from a lost device\n");
}

// The read-back can't be mapped: the program stops with the read-back's message rather than returning
// an image it never drew.
TEST(GpuErrors, ALostDeviceStopsTheReadBack) {
  EXPECT_TRUE(dies_fresh(read_back_from_a_lost_device, "fatal: map readback"));
}

}  // namespace
}  // namespace wendle
