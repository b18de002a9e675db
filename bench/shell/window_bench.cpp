// The game's own frame loop in its window (1400 x 630 unless the display is smaller): the fresh default
// village at the default zoom, then fully zoomed out, each for a few seconds, with the loop's own pacing
// (60 frames a second at most). Needs an X11 display; sound goes to SDL's dummy driver.
//
//   window_bench [seconds per row]    (default 8)
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "base/log.h"
#include "base/platform.h"
#include "bench_timing.h"
#include "shell/app.h"
#include "shell/event_loop.h"
#include "shell/step_update.h"
#include "sim/save/save_files.h"
#include "sound/mixer.h"

namespace {

using wendle::bench::median;

constexpr double warm_secs = 2.0;

struct Row {
  int frames = 0;
  double secs = 0;
  double median_ms = 0;
};

// Events are read and dropped, as nothing here plays; the loop's pacing and drawing are the game's.
Row run_loop(wendle::App& app, wendle::LoopControl& control, double secs) {
  std::vector<double> gaps;
  const double start = wendle::monotonic_secs();
  std::optional<double> last = app.timing.last_render;
  while (wendle::monotonic_secs() - start < secs) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    wendle::run_event_loop_callback(app, control, wendle::loop::AboutToWait{});
    if (control.redraw_requested) {
      control.redraw_requested = false;
      wendle::run_event_loop_callback(app, control, wendle::WindowEvent{wendle::win::RedrawRequested{}});
    } else if (control.wait_until) {
      wendle::wait_until_deadline(*control.wait_until);
    }
    if (app.timing.last_render != last) {
      if (last) gaps.push_back((*app.timing.last_render - *last) * 1000.0);
      last = app.timing.last_render;
    }
  }
  return Row{static_cast<int>(gaps.size()), wendle::monotonic_secs() - start, median(gaps)};
}

void print_row(const char* name, const wendle::App& app, const Row& r) {
  fmt::print("{:<14} {}x{} {:>6} shapes  {:>6.1f} frames/s  median frame {:>6.2f} ms\n", name,
             app.gpu->config.width, app.gpu->config.height, app.draw_list.instances.size(),
             static_cast<double>(r.frames) / r.secs, r.median_ms);
}

}  // namespace

int main(int argc, char** argv) {
  // The system's device would add its own thread's work, and its errors, to what is measured; a
  // driver the caller names is kept. SDL reads this when its audio starts, in the first frame.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const double secs = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 8.0;
  wendle::log_init();
  wendle::GameState game;
  wendle::install_world(game, wendle::load_or_fresh(std::nullopt, 20261216));
  std::unique_ptr<wendle::App> app = wendle::app_new(std::move(game), wendle::new_mixer(), wendle::monotonic_secs());
  wendle::LoopControl control;
  wendle::run_event_loop_callback(*app, control, wendle::loop::Resumed{});
  run_loop(*app, control, warm_secs);
  print_row("default zoom", *app, run_loop(*app, control, secs));
  app->game.camera.zoom = wendle::least_zoom;
  run_loop(*app, control, warm_secs);
  print_row("zoomed out", *app, run_loop(*app, control, secs));
  return 0;
}
