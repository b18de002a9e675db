// The game's window and the GPU state that draws into it: surface, renderer and the "upscale" pass that
// stretches a reduced-resolution frame over the window. The window comes from SDL2; the surface is made
// from the window's X11 display and window handles.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "gfx/gpu_device.h"
#include "gfx/renderer.h"

namespace wendle {

struct WindowSpec {
  const char* title = "Durivov Wendle";
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  int width = 1400;
  int height = 630;
};

struct ShellWindow {
  SDL_Window* window = nullptr;
  std::string error;  // why there is no window, for the user
};

// Starts SDL's video and opens a shown, resizable window. Without a display SDL quietly falls back to a
// driver that shows nothing; that is reported as an error here instead of a window nobody can see.
ShellWindow open_shell_window(const WindowSpec& spec);
void close_shell_window(ShellWindow& w);

// The surface's format: the first one offered that does not apply the sRGB curve itself, else the first.
WGPUTextureFormat first_non_srgb_format(std::span<const WGPUTextureFormat> formats);
bool is_srgb_format(WGPUTextureFormat format);

// What the surface is configured with, chosen from what it offers this adapter: the first non-sRGB
// format, Fifo when offered (else the first mode), the first alpha mode. None when any list is empty.
struct SurfaceChoice {
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  WGPUPresentMode present = WGPUPresentMode_Undefined;
  WGPUCompositeAlphaMode alpha = WGPUCompositeAlphaMode_Auto;
};
std::optional<SurfaceChoice> choose_surface(std::span<const WGPUTextureFormat> formats,
                                            std::span<const WGPUPresentMode> presents,
                                            std::span<const WGPUCompositeAlphaMode> alphas);

// The reduced-resolution target and its binding for the upscale pass.
struct ScaledFrame {
  WGPUTexture texture = nullptr;
  WGPUTextureView view = nullptr;
  WGPUBindGroup bind_group = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct GpuState {
  // The renderer waits and processes events through the instance, so it stays while the renderer does.
  WGPUInstance instance = nullptr;
  WGPUSurface surface = nullptr;
  WGPUSurfaceConfiguration config{};  // width and height at least 1
  GpuDevice gpu;
  std::unique_ptr<GpuRenderer> renderer;
  WGPURenderPipeline upscale_pipeline = nullptr;
  WGPUBindGroupLayout upscale_layout = nullptr;
  WGPUSampler upscale_sampler = nullptr;
  WGPUBuffer upscale_vertices = nullptr;  // "upscale tri": (-1,-1), (3,-1), (-1,3)
  std::optional<ScaledFrame> scaled;
  bool software_adapter = false;

  GpuState() = default;
  GpuState(const GpuState&) = delete;
  GpuState& operator=(const GpuState&) = delete;
  ~GpuState();  // surface and scaled frame first, then renderer, device and instance
};

// Instance, surface, adapter, device, configured surface, renderer and upscale resources for the
// window. Stops the program with "create surface", "no GPU adapter", "request device" or "surface
// unsupported by adapter": without these there is no game to show.
std::unique_ptr<GpuState> gpu_state_new(SDL_Window* window);

// Takes a new size; zero sizes leave the configuration alone.
void gpu_state_resize(GpuState& g, uint32_t width, uint32_t height);

// The surface texture of the frame being drawn. None when this frame cannot draw: an outdated or lost
// surface is configured again for the next frame, any other failure just skips.
struct WindowFrame {
  WGPUTexture texture = nullptr;
  WGPUTextureView view = nullptr;
};
WindowFrame gpu_state_begin_frame(GpuState& g);
// Presents the frame and releases its texture.
void gpu_state_present(GpuState& g, WindowFrame& frame);

// Makes (or keeps) the scaled frame of this size.
ScaledFrame& ensure_scaled_frame(GpuState& g, uint32_t width, uint32_t height);
// Draws the scaled frame over the whole surface view.
void submit_upscale(GpuState& g, WGPUTextureView surface_view);

// Clears the next surface texture to the colour and presents it. False when there was no texture.
bool gpu_state_clear_and_present(GpuState& g, double r, double gr, double b);

}  // namespace wendle
