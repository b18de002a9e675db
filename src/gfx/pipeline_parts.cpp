/*
 * Expands short descriptions of pipelines and passes into full WebGPU descriptors, and ends a
 * recording by handing its commands to the queue. The functions keep no state, and the caller owns
 * the pipeline it gets back.
 */
#include "gfx/pipeline_parts.h"

#include "gfx/gpu_device.h"

namespace wendle {

// The descriptors point at locals and into the spans of `parts`, so all of these must stay alive
// until the create call returns.
WGPURenderPipeline create_render_pipeline(WGPUDevice device, const PipelineParts& parts) {
  WGPUColorTargetState target{};
  target.format = parts.format;
  target.blend = parts.blend;
  target.writeMask = WGPUColorWriteMask_All;
  WGPUFragmentState fragment{};
  fragment.module = parts.module;
  fragment.entryPoint = wgpu_view(parts.fragment_entry);
  fragment.constantCount = parts.constants.size();
  fragment.constants = parts.constants.data();
  fragment.targetCount = 1;
  fragment.targets = &target;

  WGPURenderPipelineDescriptor d{};
  d.label = wgpu_view(parts.label);
  d.layout = parts.layout;
  d.vertex.module = parts.module;
  d.vertex.entryPoint = wgpu_view(parts.vertex_entry);
  d.vertex.bufferCount = parts.buffers.size();
  d.vertex.buffers = parts.buffers.data();
  d.primitive.topology = parts.topology;
  d.primitive.stripIndexFormat = WGPUIndexFormat_Undefined;
  d.primitive.frontFace = WGPUFrontFace_CCW;
  d.primitive.cullMode = WGPUCullMode_None;
  d.multisample.count = 1;
  // A zeroed mask would discard every sample.
  d.multisample.mask = 0xFFFFFFFFu;
  d.fragment = &fragment;
  return wgpuDeviceCreateRenderPipeline(device, &d);
}

WGPURenderPassColorAttachment colour_attachment(WGPUTextureView view, WGPULoadOp load, WGPUColor clear) {
  WGPURenderPassColorAttachment a{};
  a.view = view;
  // Zero would name a real slice, which WebGPU rejects for a view that is not 3-D.
  a.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  a.loadOp = load;
  a.storeOp = WGPUStoreOp_Store;
  a.clearValue = clear;
  return a;
}

// Consumes the encoder: the caller must not use or release it afterwards.
void submit_commands(WGPUQueue queue, WGPUCommandEncoder encoder) {
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
}

}  // namespace wendle
