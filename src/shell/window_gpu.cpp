// The game's window and its GPU state.
#include "shell/window_gpu.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "gfx/pipeline_parts.h"
#include "gfx/sampler.h"

// Last: it brings in Xlib, whose macros (Always, Never, None, ...) clash with ordinary names.
#include <SDL2/SDL_syswm.h>

namespace wendle {
namespace {

// make_surface can build a surface from X11 handles alone, so another driver is turned down before
// a window is made.
bool video_driver_can_show(std::string_view driver) { return driver == "x11"; }

// Draws the scaled frame over the whole target. Clip space runs upwards and texture rows run
// downwards, hence the flipped y: the corner (-1, -1) reads uv (0, 1) and (1, 1) reads (1, 0).
constexpr std::string_view upscale_wgsl = R"(
@group(0) @binding(0) var frame: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;

struct Out {
  @builtin(position) pos: vec4<f32>,
  @location(0) uv: vec2<f32>,
};

@vertex fn vs_main(@location(0) p: vec2<f32>) -> Out {
  var o: Out;
  o.pos = vec4<f32>(p.x, p.y, 0.0, 1.0);
  o.uv = vec2<f32>(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
  return o;
}

@fragment fn fs_main(i: Out) -> @location(0) vec4<f32> {
  return textureSample(frame, samp, i.uv);
}
)";

WGPUSurface make_surface(WGPUInstance instance, SDL_Window* window) {
  SDL_SysWMinfo wm;
  // SDL checks this version to know which layout of the struct the caller was built with, so it
  // must be filled in before the query.
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) {
    gpu_fatal(fmt::format("create surface: the window has no X11 handles: {}", SDL_GetError()));
  }
  WGPUSurfaceSourceXlibWindow source{};
  source.chain.sType = WGPUSType_SurfaceSourceXlibWindow;
  source.display = wm.info.x11.display;
  source.window = static_cast<uint64_t>(wm.info.x11.window);
  WGPUSurfaceDescriptor surface_desc{};
  // The surface descriptor just points at the source, so both must stay alive until the create
  // call returns.
  surface_desc.nextInChain = &source.chain;
  surface_desc.label = wgpu_view("window");
  WGPUSurface surface = wgpuInstanceCreateSurface(instance, &surface_desc);
  if (surface == nullptr) gpu_fatal("create surface");
  return surface;
}

void log_adapter(GpuState& g, WGPUAdapter adapter) {
  const AdapterSummary summary = describe_adapter(adapter);
  const std::string description = fmt::format("{} ({})", summary.name, summary.back_end);
  log_info(gpu_log_target, "adapter: {}", description);
  // Kept so that gpu_state_new can hand it on to the renderer.
  g.software_adapter = summary.software;
  if (summary.software) {
    log_warn(gpu_log_target, "no GPU found; drawing with the software renderer {}, expect low frame rates",
             description);
  }
}

void configure_surface(GpuState& g, WGPUAdapter adapter, uint32_t width, uint32_t height) {
  WGPUSurfaceCapabilities caps{};
  if (wgpuSurfaceGetCapabilities(g.surface, adapter, &caps) != WGPUStatus_Success) {
    gpu_fatal("surface unsupported by adapter");
  }
  const std::optional<SurfaceChoice> choice =
      choose_surface({caps.formats, caps.formatCount}, {caps.presentModes, caps.presentModeCount},
                     {caps.alphaModes, caps.alphaModeCount});
  // The lists belong to the WebGPU library. choose_surface has copied the values it picked, so
  // they can go now, before the failure check.
  wgpuSurfaceCapabilitiesFreeMembers(caps);
  if (!choice) gpu_fatal("surface unsupported by adapter");
  // The configuration stays in the GpuState because resizing and a lost surface apply it again.
  g.config = WGPUSurfaceConfiguration{};
  g.config.device = g.gpu.device;
  g.config.format = choice->format;
  g.config.usage = WGPUTextureUsage_RenderAttachment;
  // A surface can't be configured with a size of 0, so a window without one starts at 1 x 1 until
  // it is resized.
  g.config.width = width > 0 ? width : 1;
  g.config.height = height > 0 ? height : 1;
  g.config.alphaMode = choice->alpha;
  g.config.presentMode = choice->present;
  wgpuSurfaceConfigure(g.surface, &g.config);
}

// The binding numbers and kinds must agree with the shader's two bindings and with the bind group
// made in ensure_scaled_frame.
void make_upscale_layout(GpuState& g) {
  std::array<WGPUBindGroupLayoutEntry, 2> e{};
  e[0].binding = 0;
  e[0].visibility = WGPUShaderStage_Fragment;
  e[0].texture.sampleType = WGPUTextureSampleType_Float;
  e[0].texture.viewDimension = WGPUTextureViewDimension_2D;
  e[1].binding = 1;
  e[1].visibility = WGPUShaderStage_Fragment;
  e[1].sampler.type = WGPUSamplerBindingType_Filtering;
  WGPUBindGroupLayoutDescriptor d{};
  d.label = wgpu_view("upscale");
  d.entryCount = e.size();
  d.entries = e.data();
  g.upscale_layout = wgpuDeviceCreateBindGroupLayout(g.gpu.device, &d);
}

// Needs the upscale layout and the surface format, so it runs after make_upscale_layout and
// configure_surface.
void make_upscale_pipeline(GpuState& g) {
  WGPUShaderModule module = create_wgsl_module(g.instance, g.gpu.device, "upscale", upscale_wgsl);
  WGPUPipelineLayoutDescriptor pl{};
  pl.label = wgpu_view("upscale");
  pl.bindGroupLayoutCount = 1;
  pl.bindGroupLayouts = &g.upscale_layout;
  WGPUPipelineLayout layout = wgpuDeviceCreatePipelineLayout(g.gpu.device, &pl);

  static constexpr WGPUVertexAttribute point{nullptr, WGPUVertexFormat_Float32x2, 0, 0};
  // One vertex is two 32-bit floats, hence a stride of 8 bytes.
  const WGPUVertexBufferLayout vertices{nullptr, WGPUVertexStepMode_Vertex, 8, 1, &point};
  PipelineParts parts;
  parts.label = "upscale";
  parts.layout = layout;
  parts.module = module;
  parts.buffers = {&vertices, 1};
  parts.format = g.config.format;  // no blend: the stretched frame replaces what is there
  g.upscale_pipeline = create_render_pipeline(g.gpu.device, parts);
  // The pipeline holds its own references to what it uses, so the layout and the module can be
  // released here.
  wgpuPipelineLayoutRelease(layout);
  wgpuShaderModuleRelease(module);
}

void make_upscale_vertices(GpuState& g) {
  // One triangle larger than the screen: its long edge from (3, -1) to (-1, 3) passes through the
  // corner (1, 1), so the whole clip square is covered without a seam between two triangles.
  static constexpr float tri[6] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
  WGPUBufferDescriptor d{};
  d.label = wgpu_view("upscale tri");
  d.usage = WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst;
  d.size = sizeof(tri);
  g.upscale_vertices = wgpuDeviceCreateBuffer(g.gpu.device, &d);
  wgpuQueueWriteBuffer(g.gpu.queue, g.upscale_vertices, 0, tri, sizeof(tri));
}

// Takes the bind group down before the view and texture it refers to. The reset makes a second
// call do nothing.
void release_scaled(std::optional<ScaledFrame>& s) {
  if (!s) return;
  if (s->bind_group != nullptr) wgpuBindGroupRelease(s->bind_group);
  if (s->view != nullptr) wgpuTextureViewRelease(s->view);
  if (s->texture != nullptr) wgpuTextureRelease(s->texture);
  s.reset();
}

}  // namespace

// Gives either a window or an error text. On failure the video system has been shut down again
// where it was started, so the caller has nothing to undo.
ShellWindow open_shell_window(const WindowSpec& spec) {
  ShellWindow w;
  const char* display = std::getenv("DISPLAY");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    w.error = fmt::format("cannot start the video system: {}", SDL_GetError());
    return w;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view driver_name = driver != nullptr ? driver : "";
  // SDL can start successfully with a driver that displays nothing, so success above isn't enough.
  if (!video_driver_can_show(driver_name)) {
    w.error = (display == nullptr || *display == '\0')
                  ? fmt::format("Durivov Wendle needs a display: DISPLAY is not set (SDL chose its \"{}\" "
                                "video driver, which shows nothing)", driver_name)
                  : fmt::format("Durivov Wendle needs an X11 display; SDL chose its \"{}\" video driver",
                                driver_name);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return w;
  }
  w.window = SDL_CreateWindow(spec.title, spec.x, spec.y, spec.width, spec.height,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (w.window == nullptr) {
    w.error = fmt::format("cannot open the window: {}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  return w;
}

// Shuts the video system down just when there was a window, since a failed open has already done
// so. A second call does nothing.
void close_shell_window(ShellWindow& w) {
  if (w.window != nullptr) {
    SDL_DestroyWindow(w.window);
    w.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool is_srgb_format(WGPUTextureFormat format) {
  return format == WGPUTextureFormat_RGBA8UnormSrgb || format == WGPUTextureFormat_BGRA8UnormSrgb;
}

// An sRGB target would encode the colours once more on writing, so a plain format is preferred:
// from BGRA8UnormSrgb and BGRA8Unorm the second is taken. With sRGB formats alone, the first has
// to do.
WGPUTextureFormat first_non_srgb_format(std::span<const WGPUTextureFormat> formats) {
  for (WGPUTextureFormat f : formats) {
    if (!is_srgb_format(f)) return f;
  }
  return formats.empty() ? WGPUTextureFormat_Undefined : formats.front();
}

std::optional<SurfaceChoice> choose_surface(std::span<const WGPUTextureFormat> formats,
                                            std::span<const WGPUPresentMode> presents,
                                            std::span<const WGPUCompositeAlphaMode> alphas) {
  if (formats.empty() || presents.empty() || alphas.empty()) return std::nullopt;
  SurfaceChoice c;
  c.format = first_non_srgb_format(formats);
  c.present = presents.front();
  for (WGPUPresentMode m : presents) {
    // Fifo waits for the display's refresh and so doesn't tear. Without it the first mode offered
    // stays.
    if (m == WGPUPresentMode_Fifo) c.present = m;
  }
  c.alpha = alphas.front();
  return c;
}

// The order matters: the adapter is requested for the surface, the device comes from the adapter,
// and the renderer and the upscale pipeline need the format that configure_surface picks. The
// window must outlive the result, whose surface refers to it.
std::unique_ptr<GpuState> gpu_state_new(SDL_Window* window) {
  auto g = std::make_unique<GpuState>();
  g->instance = create_gpu_instance();
  int w = 0;
  int h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  g->surface = make_surface(g->instance, window);
  WGPUAdapter adapter = request_gpu_adapter(g->instance, false, g->surface);
  if (adapter == nullptr) gpu_fatal("no GPU adapter");
  log_adapter(*g, adapter);
  g->gpu = request_gpu_device(g->instance, adapter);
  configure_surface(*g, adapter, static_cast<uint32_t>(w > 0 ? w : 0), static_cast<uint32_t>(h > 0 ? h : 0));
  // The adapter isn't needed once the device exists and the surface is configured.
  wgpuAdapterRelease(adapter);
  g->renderer = gpu_renderer_new(g->instance, g->gpu.device, g->gpu.queue, g->config.format);
  g->renderer->software_adapter = g->software_adapter;
  make_upscale_layout(*g);
  make_upscale_pipeline(*g);
  g->upscale_sampler = make_linear_sampler(g->gpu.device, "upscale");
  make_upscale_vertices(*g);
  return g;
}

GpuState::~GpuState() {
  // The surface goes before the device: its swap chain still refers to the device's objects.
  release_scaled(scaled);
  if (surface != nullptr) {
    // The null checks let a state that was filled just in part be destroyed too.
    if (gpu.device != nullptr) wgpuSurfaceUnconfigure(surface);
    wgpuSurfaceRelease(surface);
  }
  if (upscale_vertices != nullptr) wgpuBufferRelease(upscale_vertices);
  if (upscale_sampler != nullptr) wgpuSamplerRelease(upscale_sampler);
  if (upscale_pipeline != nullptr) wgpuRenderPipelineRelease(upscale_pipeline);
  if (upscale_layout != nullptr) wgpuBindGroupLayoutRelease(upscale_layout);
  // The renderer was built on the device and queue, so it is torn down before they are released.
  renderer.reset();
  if (gpu.queue != nullptr) wgpuQueueRelease(gpu.queue);
  if (gpu.device != nullptr) wgpuDeviceRelease(gpu.device);
  if (instance != nullptr) wgpuInstanceRelease(instance);
}

void gpu_state_resize(GpuState& g, uint32_t width, uint32_t height) {
  // The old configuration stays in force, as a size of 0 isn't valid for a surface.
  if (width == 0 || height == 0) return;
  g.config.width = width;
  g.config.height = height;
  wgpuSurfaceConfigure(g.surface, &g.config);
}

// The caller owns the texture and view it gets and hands them back through gpu_state_present. An
// empty frame means there is nothing to draw into this time.
WindowFrame gpu_state_begin_frame(GpuState& g) {
  WGPUSurfaceTexture current{};
  wgpuSurfaceGetCurrentTexture(g.surface, &current);
  switch (current.status) {
    case WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal:
    case WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal:
      return WindowFrame{current.texture, wgpuTextureCreateView(current.texture, nullptr)};
    case WGPUSurfaceGetCurrentTextureStatus_Outdated:
    case WGPUSurfaceGetCurrentTextureStatus_Lost:
      if (current.texture != nullptr) wgpuTextureRelease(current.texture);
      // The surface no longer matches the window, so it is configured again and this frame is
      // skipped; a later call can then get a texture. The old texture has to be let go first.
      wgpuSurfaceConfigure(g.surface, &g.config);
      return {};
    default:
      if (current.texture != nullptr) wgpuTextureRelease(current.texture);
      return {};
  }
}

// The drawing must have been submitted before this call. Presenting comes before the releases, and
// clearing the frame makes a second call with it do nothing.
void gpu_state_present(GpuState& g, WindowFrame& frame) {
  if (frame.texture == nullptr) return;
  wgpuSurfacePresent(g.surface);
  wgpuTextureViewRelease(frame.view);
  wgpuTextureRelease(frame.texture);
  frame = WindowFrame{};
  // Gives the library a chance to run callbacks that have become due.
  wgpuInstanceProcessEvents(g.instance);
}

// Reuses the texture while the size stays the same. Another size releases the old one, so handles
// copied from an earlier result must not be kept across calls.
ScaledFrame& ensure_scaled_frame(GpuState& g, uint32_t width, uint32_t height) {
  if (g.scaled && g.scaled->width == width && g.scaled->height == height) return *g.scaled;
  release_scaled(g.scaled);
  ScaledFrame s;
  s.width = width;
  s.height = height;
  WGPUTextureDescriptor td{};
  td.label = wgpu_view("scaled frame");
  // The frame is first drawn into and then sampled by the upscale pass, so it needs both usages.
  td.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding;
  td.dimension = WGPUTextureDimension_2D;
  td.size = {width, height, 1};
  // The same format as the surface, so pipelines built for one can draw into the other.
  td.format = g.config.format;
  td.mipLevelCount = 1;
  td.sampleCount = 1;
  s.texture = wgpuDeviceCreateTexture(g.gpu.device, &td);
  s.view = wgpuTextureCreateView(s.texture, nullptr);
  std::array<WGPUBindGroupEntry, 2> e{};
  e[0].binding = 0;
  e[0].textureView = s.view;
  e[0].size = WGPU_WHOLE_SIZE;
  e[1].binding = 1;
  e[1].sampler = g.upscale_sampler;
  e[1].size = WGPU_WHOLE_SIZE;
  WGPUBindGroupDescriptor bd{};
  bd.label = wgpu_view("upscale");
  bd.layout = g.upscale_layout;
  bd.entryCount = e.size();
  bd.entries = e.data();
  s.bind_group = wgpuDeviceCreateBindGroup(g.gpu.device, &bd);
  g.scaled = s;
  return *g.scaled;
}

namespace {

// One pass into the surface view: cleared to the colour, then, when given, the scaled frame stretched
// over it.
void submit_surface_pass(GpuState& g, WGPUTextureView surface_view, std::string_view label, WGPUColor clear,
                         WGPUBindGroup scaled) {
  WGPUCommandEncoderDescriptor enc_desc{nullptr, wgpu_view(label)};
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(g.gpu.device, &enc_desc);
  const WGPURenderPassColorAttachment colour = colour_attachment(surface_view, WGPULoadOp_Clear, clear);
  WGPURenderPassDescriptor pass_desc{};
  pass_desc.label = wgpu_view(label);
  pass_desc.colorAttachmentCount = 1;
  pass_desc.colorAttachments = &colour;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &pass_desc);
  // Without a bind group the pass still clears the view, which is all that
  // gpu_state_clear_and_present needs.
  if (scaled != nullptr) {
    wgpuRenderPassEncoderSetPipeline(pass, g.upscale_pipeline);
    wgpuRenderPassEncoderSetBindGroup(pass, 0, scaled, 0, nullptr);
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, g.upscale_vertices, 0, WGPU_WHOLE_SIZE);
    wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  }
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  submit_commands(g.gpu.queue, encoder);
}

}  // namespace

// Expects ensure_scaled_frame to have been called and the frame drawn; with no scaled frame it
// submits nothing and the surface stays untouched.
void submit_upscale(GpuState& g, WGPUTextureView surface_view) {
  if (!g.scaled) return;
  submit_surface_pass(g, surface_view, "upscale", {0.0, 0.0, 0.0, 1.0}, g.scaled->bind_group);
}

bool gpu_state_clear_and_present(GpuState& g, double r, double gr, double b) {
  WindowFrame frame = gpu_state_begin_frame(g);
  // False tells the caller that nothing was shown, for instance because the surface had to be
  // configured again.
  if (frame.texture == nullptr) return false;
  submit_surface_pass(g, frame.view, "frame", {r, gr, b, 1.0}, nullptr);
  gpu_state_present(g, frame);
  return true;
}

}  // namespace wendle
