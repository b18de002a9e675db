// GPU faults end the program with the implementation's message; nothing carries on drawing after one.
#include <gtest/gtest.h>

#include "gfx/gpu_device.h"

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

class GpuErrors : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GpuErrors, ValidationErrorPrintsAndAborts) {
  EXPECT_DEATH(
      {
        Gpu g = open_gpu();
        WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(g.device.device, nullptr);
        WGPURenderPassDescriptor pass{};  // no attachments: invalid
        WGPURenderPassEncoder p = wgpuCommandEncoderBeginRenderPass(encoder, &pass);
        wgpuRenderPassEncoderEnd(p);
        WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
        wgpuQueueSubmit(g.device.queue, 1, &commands);
        wait_queue_idle(g.instance, g.device.queue);
      },
      "GPU error \\(type 2\\)");
}

TEST_F(GpuErrors, BrokenShaderReportsWhereAndStops) {
  EXPECT_DEATH(
      {
        Gpu g = open_gpu();
        create_wgsl_module(g.instance, g.device.device, "broken", "@fragment fn fs() -> @location(0) vec4f {\n"
                                                                  "  return vec4f(missing);\n}\n");
      },
      "shader \"broken\" does not compile");
}

}  // namespace
}  // namespace wendle
