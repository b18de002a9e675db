// Proves the WebGPU stack end to end: adapter, device, a WGSL pipeline with an override constant, a draw
// into a small texture and the pixels read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/gpu_device.h"

namespace wendle {
namespace {

// Renders one frame off-screen and compares four of its pixels with colours worked out from the
// shader. The two constants tie the steps together: `side` sizes the texture, the copy and the
// readback buffer, while `row_pitch` sets the stride both for the copy and for the pixel lookup.
// Data goes from the fragment shader into the texture, from there into a mappable buffer and then
// to the CPU. The buffer can be read only once the submitted copy has finished, so the blocking
// map stands between submission and the checks.
constexpr uint32_t side = 64;
constexpr uint32_t row_pitch = 256;  // 64 px x 4 bytes, already a multiple of 256

// Left half: the override's red; right half: a fixed blue-green.
constexpr std::string_view smoke_wgsl = R"(
override RED: f32 = 0.0;

@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
  let p = array(vec2f(-1.0, -1.0), vec2f(3.0, -1.0), vec2f(-1.0, 3.0));
  return vec4f(p[i], 0.0, 1.0);
}

@fragment fn fs(@builtin(position) pos: vec4f) -> @location(0) vec4f {
  if (pos.x < 32.0) {
    return vec4f(RED, 0.5, 0.0, 1.0);
  }
  return vec4f(0.0, 0.25, 0.75, 1.0);
}
)";

// The members follow the byte order of an RGBA8 texel, because the readback copies four raw bytes
// straight over this struct.
struct Pixel {
  uint8_t r, g, b, a;
};

TEST(GpuSmoke, DrawsWithOverrideConstantAndReadsBack) {
  WGPUInstance instance = create_gpu_instance();
  WGPUAdapter adapter = request_gpu_adapter(instance, false, nullptr);
  // No adapter is a failure here, never a skip: CI must notice a machine that cannot draw.
  ASSERT_NE(adapter, nullptr) << "no WebGPU adapter (is Mesa's lavapipe from bookworm-backports installed?)";
  const AdapterSummary summary = describe_adapter(adapter);
  std::printf("adapter: %s (%s, %s)%s\n", summary.name.c_str(), summary.vendor.c_str(),
              summary.architecture.c_str(), summary.software ? " [software]" : "");
  GpuDevice gpu = request_gpu_device(instance, adapter);

  WGPUShaderModule module = create_wgsl_module(instance, gpu.device, "smoke", smoke_wgsl);

  WGPUTextureDescriptor tex_desc{};
  tex_desc.label = wgpu_view("smoke target");
  // CopySrc is needed as well as RenderAttachment, since the finished image is copied out of this
  // texture.
  tex_desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  tex_desc.dimension = WGPUTextureDimension_2D;
  tex_desc.size = {side, side, 1};
  tex_desc.format = WGPUTextureFormat_RGBA8Unorm;
  tex_desc.mipLevelCount = 1;
  tex_desc.sampleCount = 1;
  WGPUTexture texture = wgpuDeviceCreateTexture(gpu.device, &tex_desc);
  WGPUTextureView view = wgpuTextureCreateView(texture, nullptr);

  // The key must match the shader's `override RED`. The shader's default is 0.0, so a constant
  // that failed to arrive would leave the left half without red and fail the first two probes.
  const WGPUConstantEntry red{nullptr, wgpu_view("RED"), 1.0};
  WGPUColorTargetState target{};
  // Must equal the texture's format, or the pipeline can't be used in a pass that draws to it.
  target.format = WGPUTextureFormat_RGBA8Unorm;
  target.writeMask = WGPUColorWriteMask_All;
  WGPUFragmentState fragment{};
  fragment.module = module;
  fragment.entryPoint = wgpu_view("fs");
  fragment.constantCount = 1;
  fragment.constants = &red;
  fragment.targetCount = 1;
  fragment.targets = &target;
  WGPURenderPipelineDescriptor pipe_desc{};
  pipe_desc.label = wgpu_view("smoke");
  pipe_desc.vertex.module = module;
  pipe_desc.vertex.entryPoint = wgpu_view("vs");
  pipe_desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  pipe_desc.multisample.count = 1;
  // A zeroed descriptor would leave the mask at 0, which discards every sample; the count of 1
  // matches the texture's sampleCount.
  pipe_desc.multisample.mask = 0xFFFFFFFFu;
  pipe_desc.fragment = &fragment;
  WGPURenderPipeline pipeline = wgpuDeviceCreateRenderPipeline(gpu.device, &pipe_desc);

  WGPUBufferDescriptor buf_desc{};
  buf_desc.label = wgpu_view("smoke readback");
  // WebGPU lets MapRead be combined only with CopyDst, so the image reaches the CPU through this
  // separate buffer.
  buf_desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  buf_desc.size = uint64_t{row_pitch} * side;
  WGPUBuffer readback = wgpuDeviceCreateBuffer(gpu.device, &buf_desc);

  // Starts after the pipeline and buffer are created, so the printed time covers encoding,
  // submission, the copy and the wait for the map.
  const auto start = std::chrono::steady_clock::now();
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPURenderPassColorAttachment colour{};
  colour.view = view;
  // A 2D view has no depth slice, and WebGPU wants this marked as undefined; the zero from `{}`
  // would name slice 0.
  colour.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  colour.loadOp = WGPULoadOp_Clear;
  colour.storeOp = WGPUStoreOp_Store;
  colour.clearValue = {0, 0, 0, 1};
  WGPURenderPassDescriptor pass_desc{};
  pass_desc.label = wgpu_view("smoke");
  pass_desc.colorAttachmentCount = 1;
  pass_desc.colorAttachments = &colour;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &pass_desc);
  wgpuRenderPassEncoderSetPipeline(pass, pipeline);
  // Three vertices make one triangle reaching to 3 on both axes, which covers the whole clip
  // square from -1 to 1 without a second triangle.
  wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  // The pass has to end before the encoder can record the copy or be finished.
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);

  const WGPUTexelCopyTextureInfo src{texture, 0, {0, 0, 0}, WGPUTextureAspect_All};
  const WGPUTexelCopyBufferInfo dst{{0, row_pitch, side}, readback};
  const WGPUExtent3D extent{side, side, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &src, &dst, &extent);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);

  ASSERT_EQ(map_read_blocking(instance, readback, 0, WGPU_WHOLE_MAP_SIZE), WGPUMapAsyncStatus_Success);
  const double frame_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("GPU smoke frame time (draw + copy + map, first frame): %.2f ms\n", frame_ms);

  const auto* bytes = static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(readback, 0, buf_desc.size));
  ASSERT_NE(bytes, nullptr);
  // Finds a texel by its row stride: pixel 63,63 starts at 63 * 256 + 63 * 4 = 16380, the last
  // four bytes of the 16384-byte buffer.
  auto at = [&](uint32_t x, uint32_t y) {
    Pixel p{};
    std::memcpy(&p, bytes + y * row_pitch + x * 4, 4);
    return p;
  };
  struct Probe {
    uint32_t x, y;
    Pixel want;
  };
  // The probes sit in the corners and on both sides of the split. Fragment positions are pixel
  // centres, so column 31 is at 31.5 and takes the left colour, while column 32 is at 32.5 and
  // takes the right one.
  const Probe probes[] = {
      {0, 0, {255, 128, 0, 255}},    {31, 63, {255, 128, 0, 255}},  // red comes from the override
      {32, 0, {0, 64, 191, 255}},    {63, 63, {0, 64, 191, 255}},
  };
  for (const Probe& probe : probes) {
    const Pixel got = at(probe.x, probe.y);
    SCOPED_TRACE(testing::Message() << "pixel " << probe.x << "," << probe.y);
    // Allows one step for rounding: 0.5 * 255 is 127.5, which may be stored as 127 or 128. Alpha
    // is exactly 1.0, so it is compared without tolerance.
    EXPECT_NEAR(got.r, probe.want.r, 1);
    EXPECT_NEAR(got.g, probe.want.g, 1);
    EXPECT_NEAR(got.b, probe.want.b, 1);
    EXPECT_EQ(got.a, probe.want.a);
  }
  // Ends the mapping, after which `bytes` and the `at` lambda must not be used.
  wgpuBufferUnmap(readback);

  wgpuBufferRelease(readback);
  wgpuRenderPipelineRelease(pipeline);
  wgpuTextureViewRelease(view);
  wgpuTextureRelease(texture);
  wgpuShaderModuleRelease(module);
  wgpuQueueRelease(gpu.queue);
  wgpuDeviceRelease(gpu.device);
  wgpuAdapterRelease(adapter);
  wgpuInstanceRelease(instance);
}

}  // namespace
}  // namespace wendle
