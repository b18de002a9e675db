// The application record that lives for the whole run of the event loop: the window and its GPU state,
// the village, the frame's draw list, the gathered input, the frame clock and the sound output.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "gfx/draw_list.h"
#include "shell/frame_input.h"
#include "shell/window_gpu.h"
#include "sim/village/state.h"
#include "sound/output.h"

namespace wendle {

// Instants are monotonic seconds.
struct FrameTiming {
  double start = 0.0;  // the zero of the sound-cue clock
  std::optional<double> last_frame;  // none at start and after every resume
  float accumulator = 0.0f;          // simulated time owed, under 1/60 s after the steps
  std::optional<double> next_deadline;
  std::optional<double> last_render;
  std::uint8_t hidden = 0;  // occluded or of zero size
  std::uint8_t dirty = 1;   // something changed since the last drawn frame
};

struct App {
  std::optional<ShellWindow> window;  // made on the first resume
  std::unique_ptr<GpuState> gpu;      // built on resume, dropped on suspend
  GameState game;
  DrawList draw_list;
  InputGather input;
  FrameTiming timing;
  std::optional<double> suspended_at;  // Unix seconds
  SoundOutput sound;

  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  // The surface goes before the window it draws into.
  ~App();
};

// Heap-held: the App is large and lives from the game start to the end of the loop.
std::unique_ptr<App> app_new(GameState game, MixerHandle mixer, double now);

}  // namespace wendle
