// The one sampler the program draws textures with: linear, clamped at the edges, no mipmaps. The sprite
// cache and the window's upscale pass both use it.
#pragma once

#include <string_view>

#include "gfx/webgpu.h"

namespace wendle {

WGPUSampler make_linear_sampler(WGPUDevice device, std::string_view label);

}  // namespace wendle
