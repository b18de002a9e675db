// The game's window and the WebGPU surface that draws into it.
// The window comes from SDL2; the surface is made from the window's X11 display and window handles.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "gfx/gpu_device.h"

namespace wendle {

inline constexpr std::string_view shell_log_target = "wendle::app::window";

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

struct WindowGpu {
  WGPUInstance instance = nullptr;
  WGPUSurface surface = nullptr;
  WGPUAdapter adapter = nullptr;
  GpuDevice gpu;
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  uint32_t width = 0;
  uint32_t height = 0;
  bool software_adapter = false;
  std::string error;  // set when the set-up failed
};

// Instance, surface from the window's X11 handles, an adapter that can present to it, device, and a
// surface configured for the window's size with Fifo presentation.
WindowGpu window_gpu_new(SDL_Window* window);
// Reconfigures for a new drawable size; a zero size (minimised) is ignored.
void window_gpu_resize(WindowGpu& g, uint32_t width, uint32_t height);
// The surface texture of the frame being drawn; none when no texture could be had (the surface is then
// reconfigured for the next try).
struct WindowFrame {
  WGPUTexture texture = nullptr;
  WGPUTextureView view = nullptr;
};
WindowFrame window_gpu_begin_frame(WindowGpu& g);
// Presents the frame and releases its texture.
void window_gpu_present(WindowGpu& g, WindowFrame& frame);

// Clears the next surface texture to the colour and presents it. False when there was no texture.
bool window_gpu_clear_and_present(WindowGpu& g, double r, double gr, double b);
void window_gpu_release(WindowGpu& g);

}  // namespace wendle
