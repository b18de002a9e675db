// The game's window and its WebGPU surface.
#include "app/window_gpu.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/log.h"

// Last: it brings in Xlib, whose macros (Always, Never, None, ...) clash with ordinary names.
#include <SDL2/SDL_syswm.h>

namespace wendle {
namespace {

// Opens an SDL window on X11, builds the WebGPU objects that draw to it, and hands out one surface
// texture per frame. The order is open_shell_window, window_gpu_new, then begin and present for
// each frame, with window_gpu_release before the window closes, as the surface is made from its
// X11 handles. Setup failures come back as text in an error field. WindowGpu keeps the format and
// size, so the surface can be configured again whenever the size changes or a texture can't be
// had.
bool video_driver_can_show(std::string_view driver) { return driver == "x11"; }

// Reads the size and format stored in g, so callers must set those first. Fifo makes presents wait
// for the display's refresh, which avoids tearing.
void configure(WindowGpu& g) {
  WGPUSurfaceConfiguration config{};
  config.device = g.gpu.device;
  config.format = g.format;
  config.usage = WGPUTextureUsage_RenderAttachment;
  config.width = g.width;
  config.height = g.height;
  config.alphaMode = WGPUCompositeAlphaMode_Auto;
  config.presentMode = WGPUPresentMode_Fifo;
  wgpuSurfaceConfigure(g.surface, &config);
}

}  // namespace

ShellWindow open_shell_window(const WindowSpec& spec) {
  ShellWindow w;
  // Read only to word the error below: an unset or empty DISPLAY gets its own message, while the
  // driver SDL chose decides whether to go on.
  const char* display = std::getenv("DISPLAY");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    w.error = fmt::format("cannot start the video system: {}", SDL_GetError());
    return w;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view driver_name = driver != nullptr ? driver : "";
  if (!video_driver_can_show(driver_name)) {
    w.error = (display == nullptr || *display == '\0')
                  ? fmt::format("Durivov Wendle needs a display: DISPLAY is not set (SDL chose its \"{}\" "
                                "video driver, which shows nothing)", driver_name)
                  : fmt::format("Durivov Wendle needs an X11 display; SDL chose its \"{}\" video driver",
                                driver_name);
    // Each failure after the init undoes it here, since close_shell_window quits the video system
    // only when there is a window.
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

// The null check keeps the quit matched to a single init, so a second call, or one after a failed
// open, does nothing.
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

// Offered BGRA8UnormSrgb then BGRA8Unorm, this picks the second. If every format is sRGB the first
// one is taken, and an empty list gives Undefined.
WGPUTextureFormat first_non_srgb_format(std::span<const WGPUTextureFormat> formats) {
  for (WGPUTextureFormat f : formats) {
    if (!is_srgb_format(f)) return f;
  }
  return formats.empty() ? WGPUTextureFormat_Undefined : formats.front();
}

// On failure the result carries the error along with the handles made so far, which the caller
// still owns and can pass to window_gpu_release.
WindowGpu window_gpu_new(SDL_Window* window) {
  WindowGpu g;
  SDL_SysWMinfo wm;
  // SDL checks this version before it fills the struct, so it must be set before the call.
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) {
    g.error = fmt::format("the window has no X11 handles: {}", SDL_GetError());
    return g;
  }
  g.instance = create_gpu_instance();
  WGPUSurfaceSourceXlibWindow source{};
  source.chain.sType = WGPUSType_SurfaceSourceXlibWindow;
  source.display = wm.info.x11.display;
  source.window = static_cast<uint64_t>(wm.info.x11.window);
  WGPUSurfaceDescriptor surface_desc{};
  surface_desc.nextInChain = &source.chain;
  surface_desc.label = wgpu_view("window");
  g.surface = wgpuInstanceCreateSurface(g.instance, &surface_desc);
  if (g.surface == nullptr) {
    g.error = "cannot make a WebGPU surface for the window";
    return g;
  }
  // The surface is made before the adapter because the request takes it, to get an adapter that
  // can draw to this window.
  g.adapter = request_gpu_adapter(g.instance, false, g.surface);
  if (g.adapter == nullptr) {
    g.error = "no GPU adapter";
    return g;
  }
  const AdapterSummary summary = describe_adapter(g.adapter);
  g.software_adapter = summary.software;
  log_info(shell_log_target, "adapter: {}", summary.name);
  if (summary.software) {
    log_warn(shell_log_target, "drawing uses the software renderer ({}); frame rates will be low", summary.name);
  }
  g.gpu = request_gpu_device(g.instance, g.adapter);

  WGPUSurfaceCapabilities caps{};
  if (wgpuSurfaceGetCapabilities(g.surface, g.adapter, &caps) != WGPUStatus_Success || caps.formatCount == 0) {
    g.error = "the surface offers no formats";
    return g;
  }
  // The format is copied out before the next line frees the array that caps.formats points to.
  g.format = first_non_srgb_format({caps.formats, caps.formatCount});
  wgpuSurfaceCapabilitiesFreeMembers(caps);

  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // A surface can't be configured with a zero side, so each is at least 1.
  g.width = static_cast<uint32_t>(w > 0 ? w : 1);
  g.height = static_cast<uint32_t>(h > 0 ? h : 1);
  configure(g);
  return g;
}

void window_gpu_resize(WindowGpu& g, uint32_t width, uint32_t height) {
  // A zero side, as a minimised window may report, keeps the last good size; an unchanged size
  // skips a needless rebuild of the swap chain.
  if (width == 0 || height == 0 || (width == g.width && height == g.height)) return;
  g.width = width;
  g.height = height;
  configure(g);
}

// The frame owns its texture and view until window_gpu_present. When no usable texture comes, as
// after a resize, the surface is configured again and an empty frame returned, so the caller skips
// this one and tries again next time.
WindowFrame window_gpu_begin_frame(WindowGpu& g) {
  WGPUSurfaceTexture current{};
  wgpuSurfaceGetCurrentTexture(g.surface, &current);
  if (current.status != WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal &&
      current.status != WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal) {
    if (current.texture != nullptr) wgpuTextureRelease(current.texture);
    configure(g);
    return {};
  }
  return WindowFrame{current.texture, wgpuTextureCreateView(current.texture, nullptr)};
}

// The texture is released only after the present that shows it. The frame is then emptied, so
// presenting it twice does nothing the second time.
void window_gpu_present(WindowGpu& g, WindowFrame& frame) {
  if (frame.texture == nullptr) return;
  wgpuSurfacePresent(g.surface);
  wgpuTextureViewRelease(frame.view);
  wgpuTextureRelease(frame.texture);
  frame = WindowFrame{};
  wgpuInstanceProcessEvents(g.instance);
}

// The pass draws nothing: its load operation does the clearing. False means there was no texture
// this time and nothing was shown.
bool window_gpu_clear_and_present(WindowGpu& g, double r, double gr, double b) {
  WindowFrame frame = window_gpu_begin_frame(g);
  if (frame.texture == nullptr) return false;
  WGPUCommandEncoderDescriptor enc_desc{nullptr, wgpu_view("frame")};
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(g.gpu.device, &enc_desc);
  WGPURenderPassColorAttachment colour{};
  colour.view = frame.view;
  // WebGPU wants this left undefined for a view that isn't 3D; the zero from the initialiser would
  // name a slice.
  colour.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  colour.loadOp = WGPULoadOp_Clear;
  colour.storeOp = WGPUStoreOp_Store;
  colour.clearValue = {r, gr, b, 1.0};
  WGPURenderPassDescriptor pass_desc{};
  pass_desc.label = wgpu_view("main");
  pass_desc.colorAttachmentCount = 1;
  pass_desc.colorAttachments = &colour;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &pass_desc);
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(g.gpu.queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
  window_gpu_present(g, frame);
  return true;
}

// Null checks let this take a WindowGpu that window_gpu_new left half built. The instance goes
// last, after what was made from it.
void window_gpu_release(WindowGpu& g) {
  // The surface goes before the device: its swap chain still refers to the device's objects.
  if (g.surface != nullptr) {
    if (g.gpu.device != nullptr) wgpuSurfaceUnconfigure(g.surface);
    wgpuSurfaceRelease(g.surface);
  }
  if (g.gpu.queue != nullptr) wgpuQueueRelease(g.gpu.queue);
  if (g.gpu.device != nullptr) wgpuDeviceRelease(g.gpu.device);
  if (g.adapter != nullptr) wgpuAdapterRelease(g.adapter);
  if (g.instance != nullptr) wgpuInstanceRelease(g.instance);
  // Clearing the handles makes a second release harmless.
  g = WindowGpu{};
}

}  // namespace wendle
