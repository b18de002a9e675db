// Renderer set-up: every GPU object the shape renderer needs, made once per renderer.
#include "gfx/renderer.h"

#include <cstdlib>
#include <string>

#include "base/log.h"
#include "embed/shapes_wgsl.h"
#include "gfx/font_atlas.h"
#include "gfx/gpu_switches.h"
#include "gfx/pipeline_parts.h"
#include "gfx/sampler.h"

namespace wendle {
namespace {

// Counted in instances, not bytes; the buffer size multiplies it by sizeof(ShapeInstance).
constexpr uint64_t initial_instances = 4096;
// All pages lie back to back in one buffer, so page n starts at n * goo_page_bytes.
constexpr uint64_t goo_buffer_bytes = uint64_t{goo_page_bytes} * goo_pages;

// Shared by all renderers of the process, hence atomic. It starts at 1, so a generation of 0, the
// field's default, is never the first one handed out.
std::atomic<uint64_t> cache_generation_counter{1};

WGPUBuffer make_buffer(WGPUDevice device, const char* label, WGPUBufferUsage usage, uint64_t size) {
  WGPUBufferDescriptor d{};
  d.label = wgpu_view(label);
  d.usage = usage;
  d.size = size;
  return wgpuDeviceCreateBuffer(device, &d);
}

WGPUTexture make_texture(WGPUDevice device, const char* label, uint32_t w, uint32_t h, WGPUTextureFormat format,
                         WGPUTextureUsage usage) {
  WGPUTextureDescriptor d{};
  d.label = wgpu_view(label);
  d.usage = usage;
  d.dimension = WGPUTextureDimension_2D;
  d.size = {w, h, 1};
  d.format = format;
  d.mipLevelCount = 1;
  d.sampleCount = 1;
  return wgpuDeviceCreateTexture(device, &d);
}

// The kind of resource is left zeroed; the caller fills in exactly one of buffer, sampler or
// texture.
WGPUBindGroupLayoutEntry layout_entry(uint32_t binding, WGPUShaderStage visibility) {
  WGPUBindGroupLayoutEntry e{};
  e.binding = binding;
  e.visibility = visibility;
  return e;
}

// The binding numbers and kinds here must agree with make_bind_group and with the declarations in
// the shapes module. A mismatch makes creating the bind group or the pipeline fail. Only the
// globals are visible to the vertex stage as well.
WGPUBindGroupLayout make_bind_group_layout(WGPUDevice device) {
  std::array<WGPUBindGroupLayoutEntry, 5> e{};
  e[0] = layout_entry(0, WGPUShaderStage_Vertex | WGPUShaderStage_Fragment);
  e[0].buffer.type = WGPUBufferBindingType_Uniform;
  e[0].buffer.minBindingSize = sizeof(Globals);
  e[1] = layout_entry(1, WGPUShaderStage_Fragment);
  e[1].texture.sampleType = WGPUTextureSampleType_Float;
  e[1].texture.viewDimension = WGPUTextureViewDimension_2D;
  e[2] = layout_entry(2, WGPUShaderStage_Fragment);
  e[2].sampler.type = WGPUSamplerBindingType_Filtering;
  e[3] = layout_entry(3, WGPUShaderStage_Fragment);
  e[3].buffer.type = WGPUBufferBindingType_Uniform;
  // With a dynamic offset, each call that sets a group of this layout has to pass one offset,
  // which picks the goo page without needing a bind group per page.
  e[3].buffer.hasDynamicOffset = WGPU_TRUE;
  e[3].buffer.minBindingSize = goo_page_bytes;
  e[4] = layout_entry(4, WGPUShaderStage_Fragment);
  e[4].texture.sampleType = WGPUTextureSampleType_Float;
  e[4].texture.viewDimension = WGPUTextureViewDimension_2D;
  WGPUBindGroupLayoutDescriptor d{};
  d.label = wgpu_view("shapes");
  d.entryCount = e.size();
  d.entries = e.data();
  return wgpuDeviceCreateBindGroupLayout(device, &d);
}

// Needs the layout, globals buffer, font view, sampler and goo buffer in `r` to exist already. The
// two groups made with it differ only in their label and in the cache view at binding 4.
WGPUBindGroup make_bind_group(const GpuRenderer& r, const char* label, WGPUTextureView cache_view) {
  std::array<WGPUBindGroupEntry, 5> e{};
  e[0].binding = 0;
  e[0].buffer = r.globals_buffer;
  e[0].size = sizeof(Globals);
  e[1].binding = 1;
  e[1].textureView = r.font_view;
  e[1].size = WGPU_WHOLE_SIZE;
  e[2].binding = 2;
  e[2].sampler = r.sampler;
  e[2].size = WGPU_WHOLE_SIZE;
  e[3].binding = 3;
  e[3].buffer = r.goo_buffer;
  // One page, not the whole buffer: the dynamic offset is added to this window, and a window over
  // the full buffer would leave no room to move it.
  e[3].size = goo_page_bytes;
  e[4].binding = 4;
  e[4].textureView = cache_view;
  e[4].size = WGPU_WHOLE_SIZE;
  WGPUBindGroupDescriptor d{};
  d.label = wgpu_view(label);
  d.layout = r.bind_group_layout;
  d.entryCount = e.size();
  d.entries = e.data();
  return wgpuDeviceCreateBindGroup(r.device, &d);
}

// Creates the atlas texture and fills it once from the CPU copy.
void make_font_texture(GpuRenderer& r) {
  const FontAtlas& atlas = init_font_once();
  r.font_texture = make_texture(r.device, "font atlas", font_atlas_width, font_atlas_height, WGPUTextureFormat_R8Unorm,
                                WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst);
  r.font_view = wgpuTextureCreateView(r.font_texture, nullptr);
  const WGPUTexelCopyTextureInfo dst{r.font_texture, 0, {0, 0, 0}, WGPUTextureAspect_All};
  // R8 holds one byte per texel, so the bytes in a row equal the width. Queue writes are free of
  // the 256-byte row alignment that buffer-to-texture copies demand, so the rows can be tight.
  const WGPUTexelCopyBufferLayout layout{0, font_atlas_width, font_atlas_height};
  const WGPUExtent3D size{font_atlas_width, font_atlas_height, 1};
  wgpuQueueWriteTexture(r.queue, &dst, atlas.atlas_bytes.data(), atlas.atlas_bytes.size(), &layout, &size);
}

// Builds one variant of the shape pipeline. Variants share the layout, vertex inputs and blending,
// and differ in fragment entry, constants and target format.
WGPURenderPipeline make_pipeline(const GpuRenderer& r, const char* label, std::string_view fragment_entry,
                                 std::span<const PipelineConstant> constants, WGPUTextureFormat format) {
  static constexpr WGPUVertexAttribute corner_attr{nullptr, WGPUVertexFormat_Float32x2, 0, 0};
  // The offsets mirror the memory layout of ShapeInstance and must change with it. Two four-float
  // vectors fill bytes 0 to 31, two packed colours of 4 bytes sit at 32 and 36, and four more
  // vectors run from 40 to 103. Locations start at 1 because the corner takes 0.
  static constexpr std::array<WGPUVertexAttribute, 8> instance_attrs{{
      {nullptr, WGPUVertexFormat_Float32x4, 0, 1},
      {nullptr, WGPUVertexFormat_Float32x4, 16, 2},
      {nullptr, WGPUVertexFormat_Unorm8x4, 32, 3},
      {nullptr, WGPUVertexFormat_Unorm8x4, 36, 4},
      {nullptr, WGPUVertexFormat_Float32x4, 40, 5},
      {nullptr, WGPUVertexFormat_Float32x4, 56, 6},
      {nullptr, WGPUVertexFormat_Float32x4, 72, 7},
      {nullptr, WGPUVertexFormat_Float32x4, 88, 8},
  }};
  // The corner advances per vertex and the instance data per instance, so one small corner buffer
  // serves every shape.
  const std::array<WGPUVertexBufferLayout, 2> buffers{{
      {nullptr, WGPUVertexStepMode_Vertex, 8, 1, &corner_attr},
      {nullptr, WGPUVertexStepMode_Instance, sizeof(ShapeInstance), instance_attrs.size(), instance_attrs.data()},
  }};
  // These entries hold views of the constant names and are themselves only viewed by `parts`, so
  // both must live until the pipeline is created.
  std::vector<WGPUConstantEntry> entries;
  for (const PipelineConstant& c : constants) entries.push_back({nullptr, wgpu_view(c.name), c.value});

  // Premultiplied alpha for colour and alpha alike.
  static constexpr WGPUBlendState blend{{WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha},
                                        {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha}};
  PipelineParts parts;
  parts.label = label;
  parts.layout = r.pipeline_layout;
  parts.module = r.module;
  parts.fragment_entry = fragment_entry;
  parts.buffers = buffers;
  parts.constants = entries;
  parts.topology = WGPUPrimitiveTopology_TriangleStrip;
  parts.format = format;
  parts.blend = &blend;
  return create_render_pipeline(r.device, parts);
}

// Needs the module, the pipeline layout and target_format to be set. WD_FLAT and WD_OFF reach only
// the two shapes pipelines that draw to the target; the others use fixed entries and no constants.
void make_pipelines(GpuRenderer& r) {
  // Read once, when the renderer is made.
  const std::string_view entry = shapes_fragment_entry(std::getenv("WD_FLAT"));
  const char* off_env = std::getenv("WD_OFF");
  // Copied into a string because a null pointer cannot become a string_view; unset therefore acts
  // like an empty list.
  const std::string off = off_env != nullptr ? off_env : "";
  const std::vector<PipelineConstant> off_list = off_constants(off);
  const std::vector<PipelineConstant> low_list = effects_low_constants(off);
  auto& p = r.pipelines;
  auto at = [&](PipelineId id) -> WGPURenderPipeline& { return p[static_cast<std::size_t>(id)]; };
  at(PipelineId::shapes) = make_pipeline(r, "shapes", entry, off_list, r.target_format);
  at(PipelineId::shapes_low) = make_pipeline(r, "shapes, effects low", entry, low_list, r.target_format);
  at(PipelineId::ground) = make_pipeline(r, "ground", "fs_ground", {}, r.target_format);
  at(PipelineId::glyphs) = make_pipeline(r, "glyphs", "fs_glyph", {}, r.target_format);
  at(PipelineId::sprites) = make_pipeline(r, "sprites", "fs_sprite", {}, r.target_format);
  // The cache pipelines must use the format of the sprite cache texture, not target_format, since
  // a pipeline only works in a pass whose attachment has the same format. They take neither
  // switch, so cached shapes keep the full fs_main.
  at(PipelineId::shapes_cache) = make_pipeline(r, "shapes into cache", "fs_main", {}, WGPUTextureFormat_RGBA8Unorm);
  at(PipelineId::glyphs_cache) = make_pipeline(r, "glyphs into cache", "fs_glyph", {}, WGPUTextureFormat_RGBA8Unorm);
  at(PipelineId::ground_cache) = make_pipeline(r, "ground into cache", "fs_ground", {}, WGPUTextureFormat_RGBA8Unorm);
}

// Without timestamp support the query set and both buffers stay null, so users of them have to
// test `timestamps` first.
void make_timer(GpuRenderer& r) {
  r.timestamps = wgpuDeviceHasFeature(r.device, WGPUFeatureName_TimestampQuery) != 0;
  if (r.timestamps) {
    WGPUQuerySetDescriptor q{};
    q.label = wgpu_view("gpu timer");
    q.type = WGPUQueryType_Timestamp;
    // Two timestamps of 8 bytes each, which gives the 16 bytes of both buffers.
    q.count = 2;
    r.timer_queries = wgpuDeviceCreateQuerySet(r.device, &q);
    // A buffer that can be mapped for reading may otherwise only be a copy destination. Queries
    // are therefore resolved into this one and then copied to the readable one.
    r.timer_resolve = make_buffer(r.device, "gpu timer resolve", WGPUBufferUsage_QueryResolve | WGPUBufferUsage_CopySrc, 16);
    r.timer_read = make_buffer(r.device, "gpu timer read", WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, 16);
  }
  // This API reports timestamps in nanoseconds already.
  r.timestamp_period = 1.0f;
  // Made even without timestamps, so the pointer is never null after set-up. Shared ownership lets
  // a pending callback outlive the renderer.
  r.timer_shared = std::make_shared<GpuTimerShared>();
}

}  // namespace

// fetch_add returns the value before the increment, so calls yield 1, 2, 3 and no two threads get
// the same number.
uint64_t next_cache_generation() { return cache_generation_counter.fetch_add(1); }

// The order matters: buffers, views, sampler and layout come before the bind groups, and module
// and pipeline layout before the pipelines. The instance, device and queue are stored without
// taking a reference, so the caller must keep them alive as long as the renderer unless it sets
// owns_device.
std::unique_ptr<GpuRenderer> gpu_renderer_new(WGPUInstance instance, WGPUDevice device, WGPUQueue queue,
                                              WGPUTextureFormat target_format) {
  auto r = std::make_unique<GpuRenderer>();
  r->instance = instance;
  r->device = device;
  r->queue = queue;
  r->target_format = target_format;
  // The embedded bytes need no terminating NUL, because the length travels with the view.
  const std::string_view code(reinterpret_cast<const char*>(assets::shapes_wgsl.data()), assets::shapes_wgsl.size());
  r->module = create_wgsl_module(instance, device, "shapes", code);
  r->globals_buffer = make_buffer(device, "globals", WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, sizeof(Globals));
  make_font_texture(*r);
  r->goo_buffer = make_buffer(device, "goo blobs", WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, goo_buffer_bytes);
  r->sampler = make_linear_sampler(device, "atlas");
  r->bind_group_layout = make_bind_group_layout(device);

  // The limits come from the device rather than the adapter, since textures are checked against
  // what the device was granted.
  WGPULimits limits{};
  wgpuDeviceGetLimits(device, &limits);
  r->cache_side = sprite_cache_side(limits.maxTextureDimension2D);
  // Drawn into by cache passes and sampled by main passes, hence both usages.
  r->sprite_cache = make_texture(device, "sprite cache", r->cache_side, r->cache_side, WGPUTextureFormat_RGBA8Unorm,
                                 WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment);
  r->sprite_cache_view = wgpuTextureCreateView(r->sprite_cache, nullptr);
  // Binding 4 needs some texture even when nothing is read from it; a single texel is enough.
  r->no_cache = make_texture(device, "no cache", 1, 1, WGPUTextureFormat_RGBA8Unorm, WGPUTextureUsage_TextureBinding);
  r->no_cache_view = wgpuTextureCreateView(r->no_cache, nullptr);

  // A pass cannot sample the texture it draws into: cache passes bind the empty one.
  r->main_bind_group = make_bind_group(*r, "shapes", r->sprite_cache_view);
  r->cache_bind_group = make_bind_group(*r, "shapes into cache", r->no_cache_view);
  WGPUPipelineLayoutDescriptor pl{};
  pl.label = wgpu_view("shapes");
  pl.bindGroupLayoutCount = 1;
  pl.bindGroupLayouts = &r->bind_group_layout;
  r->pipeline_layout = wgpuDeviceCreatePipelineLayout(device, &pl);

  make_pipelines(*r);
  // A new cache texture gets a new generation, so a number noted for another renderer's cache
  // cannot match this one.
  r->cache_generation = next_cache_generation();

  r->instance_capacity = initial_instances;
  r->instance_buffer = make_buffer(device, "instances", WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst,
                                   initial_instances * sizeof(ShapeInstance));
  r->corner_buffer = make_buffer(device, "corners", WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst, 32);
  // The points (0,0), (1,0), (0,1), (1,1) as a strip give triangles 0-1-2 and 1-2-3, which
  // together cover the unit square. Eight floats make the 32 bytes of the buffer.
  static constexpr float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  wgpuQueueWriteBuffer(queue, r->corner_buffer, 0, corners, sizeof(corners));

  make_timer(*r);
  // An sRGB target encodes colours as they are stored, so what is written to it has to be linear.
  // Any other format leaves this false.
  r->linear_output = target_format == WGPUTextureFormat_RGBA8UnormSrgb || target_format == WGPUTextureFormat_BGRA8UnormSrgb;
  return r;
}

// WD_SOFTWARE counts as soon as it is set, even to an empty text.
std::unique_ptr<GpuRenderer> headless_gpu() {
  WGPUInstance instance = create_gpu_instance();
  WGPUAdapter adapter = request_gpu_adapter(instance, std::getenv("WD_SOFTWARE") != nullptr, nullptr);
  if (adapter == nullptr) {
    // No renderer exists yet to own the instance, so it is released here.
    wgpuInstanceRelease(instance);
    return nullptr;
  }
  const AdapterSummary summary = describe_adapter(adapter);
  log_info(gpu_log_target, "headless adapter: {}", summary.name);
  if (summary.software) {
    log_warn(gpu_log_target, "drawing uses the software renderer ({}); frame rates will be low", summary.name);
  }
  const GpuDevice gpu = request_gpu_device(instance, adapter);
  std::unique_ptr<GpuRenderer> r = gpu_renderer_new(instance, gpu.device, gpu.queue, WGPUTextureFormat_RGBA8Unorm);
  // gpu_renderer_new leaves ownership with its caller. From here on the destructor releases the
  // adapter, device, queue and instance, so nothing else may release them.
  r->owned_adapter = adapter;
  r->owns_device = true;
  r->software_adapter = summary.software;
  return r;
}

// Releases what was made from the device before the device itself. The null tests matter because
// the timer objects do not exist without timestamp queries.
GpuRenderer::~GpuRenderer() {
  // A pending timer mapping still holds the shared record; the device's teardown cancels it.
  for (WGPURenderPipeline p : pipelines)
    if (p != nullptr) wgpuRenderPipelineRelease(p);
  if (main_bind_group != nullptr) wgpuBindGroupRelease(main_bind_group);
  if (cache_bind_group != nullptr) wgpuBindGroupRelease(cache_bind_group);
  if (pipeline_layout != nullptr) wgpuPipelineLayoutRelease(pipeline_layout);
  if (bind_group_layout != nullptr) wgpuBindGroupLayoutRelease(bind_group_layout);
  if (module != nullptr) wgpuShaderModuleRelease(module);
  for (WGPUTextureView v : {font_view, sprite_cache_view, no_cache_view})
    if (v != nullptr) wgpuTextureViewRelease(v);
  for (WGPUTexture t : {font_texture, sprite_cache, no_cache})
    if (t != nullptr) wgpuTextureRelease(t);
  if (sampler != nullptr) wgpuSamplerRelease(sampler);
  for (WGPUBuffer b : {globals_buffer, instance_buffer, corner_buffer, goo_buffer, timer_resolve, timer_read})
    if (b != nullptr) wgpuBufferRelease(b);
  if (timer_queries != nullptr) wgpuQuerySetRelease(timer_queries);
  // One flag covers all four handles. For a renderer on a borrowed device they are left to the
  // caller, and releasing them here would drop references it still counts on.
  if (owns_device) {
    if (queue != nullptr) wgpuQueueRelease(queue);
    if (device != nullptr) wgpuDeviceRelease(device);
    if (owned_adapter != nullptr) wgpuAdapterRelease(owned_adapter);
    if (instance != nullptr) wgpuInstanceRelease(instance);
  }
}

}  // namespace wendle
