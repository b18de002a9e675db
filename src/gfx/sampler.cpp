/*
 * Builds a bilinear, edge-clamped sampler in one call; the caller owns the handle it returns.
 */
#include "gfx/sampler.h"

#include "gfx/gpu_device.h"

namespace wendle {

WGPUSampler make_linear_sampler(WGPUDevice device, std::string_view label) {
  WGPUSamplerDescriptor d{};
  d.label = wgpu_view(label);
  d.addressModeU = WGPUAddressMode_ClampToEdge;
  d.addressModeV = WGPUAddressMode_ClampToEdge;
  d.addressModeW = WGPUAddressMode_ClampToEdge;
  d.magFilter = WGPUFilterMode_Linear;
  d.minFilter = WGPUFilterMode_Linear;
  d.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  d.lodMinClamp = 0.0f;
  d.lodMaxClamp = 32.0f;
  // A zeroed descriptor would leave 0 here, while WebGPU requires at least 1.
  d.maxAnisotropy = 1;
  return wgpuDeviceCreateSampler(device, &d);
}

}  // namespace wendle
