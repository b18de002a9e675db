// The pieces every render pipeline and pass of the program is made of: the shapes' pipelines, the cache's
// and the window's upscale pass differ only in what is named here, so the descriptors are filled once.
#pragma once

#include <span>
#include <string_view>

#include "gfx/webgpu.h"

namespace wendle {

struct PipelineParts {
  std::string_view label;
  WGPUPipelineLayout layout = nullptr;
  WGPUShaderModule module = nullptr;  // holds both entry points
  std::string_view vertex_entry = "vs_main";
  std::string_view fragment_entry = "fs_main";
  std::span<const WGPUVertexBufferLayout> buffers;
  std::span<const WGPUConstantEntry> constants;
  WGPUPrimitiveTopology topology = WGPUPrimitiveTopology_TriangleList;
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  const WGPUBlendState* blend = nullptr;  // none: the output replaces what is there
};

// One colour target, no depth, no multisampling, no culling.
WGPURenderPipeline create_render_pipeline(WGPUDevice device, const PipelineParts& parts);

// A colour attachment that is stored after the pass; `clear` counts only with WGPULoadOp_Clear.
WGPURenderPassColorAttachment colour_attachment(WGPUTextureView view, WGPULoadOp load, WGPUColor clear);

// Finishes the encoder, submits its commands and releases both.
void submit_commands(WGPUQueue queue, WGPUCommandEncoder encoder);

}  // namespace wendle
