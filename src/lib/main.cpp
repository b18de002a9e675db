// Durivov Wendle. Until the game's shell is in, the program opens its window and keeps it cleared to the
// meadow's green, which proves the window, the GPU surface and presentation on this machine.
#include <SDL2/SDL.h>

#include <cstdio>

#include "app/window_gpu.h"
#include "base/log.h"
#include "base/platform.h"

namespace {

// Fifo presentation does not pace every display server (a virtual one runs unthrottled), so frames keep
// their own deadline.
constexpr Uint32 frame_ms = 16;
constexpr double ground_green[3] = {0.42, 0.62, 0.30};

bool handle_events(wendle::WindowGpu& gpu, SDL_Window* window) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      int w = 0;
      int h = 0;
      SDL_GetWindowSize(window, &w, &h);
      wendle::window_gpu_resize(gpu, static_cast<uint32_t>(w > 0 ? w : 0), static_cast<uint32_t>(h > 0 ? h : 0));
    }
  }
  return true;
}

}  // namespace

int main(int, char**) {
  wendle::name_current_thread("main");
  wendle::log_init();

  wendle::ShellWindow shell = wendle::open_shell_window(wendle::WindowSpec{});
  if (shell.window == nullptr) {
    std::fprintf(stderr, "%s\n", shell.error.c_str());
    return 1;
  }
  wendle::WindowGpu gpu = wendle::window_gpu_new(shell.window);
  if (!gpu.error.empty()) {
    std::fprintf(stderr, "%s\n", gpu.error.c_str());
    wendle::window_gpu_release(gpu);
    wendle::close_shell_window(shell);
    return 1;
  }
  while (handle_events(gpu, shell.window)) {
    const Uint32 start = SDL_GetTicks();
    wendle::window_gpu_clear_and_present(gpu, ground_green[0], ground_green[1], ground_green[2]);
    const Uint32 spent = SDL_GetTicks() - start;
    if (spent < frame_ms) SDL_Delay(frame_ms - spent);
  }
  wendle::window_gpu_release(gpu);
  wendle::close_shell_window(shell);
  return 0;
}
