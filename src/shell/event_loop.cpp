#include "shell/event_loop.h"

#include <cmath>
#include <thread>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/platform.h"
#include "shell/app.h"
#include "shell/hangup.h"
#include "shell/sdl_events.h"
#include "shell/window_icon.h"
#include "sim/save/save_files.h"
#include "sim/step/offline.h"

namespace wendle {
namespace {

struct Dispatch {
  App& app;
  LoopControl& control;
  void operator()(const WindowEvent& e) const { handle_window_event(app, control, e); }
  void operator()(const loop::Resumed&) const { on_resume(app, control, now_unix_secs()); }
  void operator()(const loop::Suspended&) const { on_suspend(app, now_unix_secs()); }
  void operator()(const loop::AboutToWait&) const { pace_frames(app, control, monotonic_secs()); }
};

// The window's pending events, then a hangup noted since the last turn: it asks to close as SDL's quit
// event does, after whatever came before it.
void handle_pending_events(App& app, LoopControl& control) {
  SDL_Event e;
  SDL_Window* window = app.window ? app.window->window : nullptr;
  while (!control.exit && SDL_PollEvent(&e) != 0) {
    if (std::optional<WindowEvent> we = translate_sdl_event(e, window)) run_event_loop_callback(app, control, *we);
  }
  if (control.exit) return;
  if (std::optional<WindowEvent> close = take_hangup()) run_event_loop_callback(app, control, *close);
}

// SDL's timed wait counts whole milliseconds: it takes the long part, a short sleep the rest.
constexpr double coarse_margin = 0.002;

}  // namespace

void run_event_loop_callback(App& app, LoopControl& control, const LoopEvent& event) {
  std::visit(Dispatch{app, control}, event);
}

void on_resume(App& app, LoopControl& control, double now_unix) {
  const bool new_window = !app.window;
  if (!app.window) {
    ShellWindow w = open_shell_window(WindowSpec{});
    if (w.window == nullptr) fatal_stop(fmt::format("create window: {}", w.error));
    app.window = w;
  }
  if (!app.gpu) {
    app.gpu = gpu_state_new(app.window->window);
    // The icon is painted on the window's own device, so it waits for the first GPU state.
    if (new_window) set_window_icon(app.window->window, *app.gpu->renderer);
    app.timing.dirty = 1;
    control.redraw_requested = true;
  }
  app.timing.last_frame.reset();
  app.timing.dirty = 1;
  if (app.suspended_at) {
    const double t = *std::exchange(app.suspended_at, std::nullopt);
    apply_offline_progress_and_save(app.game, now_unix - t);
  }
}

void on_suspend(App& app, double now_unix) {
  save_game(app.game);
  app.suspended_at = now_unix;
  app.gpu.reset();
  stop_audio(app.sound);
}

void pace_frames(App& app, LoopControl& control, double now) {
  if (app.timing.next_deadline && now < *app.timing.next_deadline) {
    control.wait_until = app.timing.next_deadline;
    return;
  }
  app.timing.next_deadline.reset();
  if (app.window) control.redraw_requested = true;
  control.wait_until.reset();
}

void wait_until_deadline(double deadline) {
  double remaining = deadline - monotonic_secs();
  if (remaining > coarse_margin) {
    const int ms = static_cast<int>(std::floor((remaining - coarse_margin) * 1000.0));
    if (ms > 0 && SDL_WaitEventTimeout(nullptr, ms) == 1) return;
    remaining = deadline - monotonic_secs();
  }
  if (remaining > 0.0 && SDL_PollEvent(nullptr) == 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
  }
}

void run_event_loop(App& app) {
  LoopControl control;
  run_event_loop_callback(app, control, loop::Resumed{});
  while (!control.exit) {
    handle_pending_events(app, control);
    if (control.exit) break;
    run_event_loop_callback(app, control, loop::AboutToWait{});
    if (control.redraw_requested) {
      control.redraw_requested = false;
      run_event_loop_callback(app, control, WindowEvent{win::RedrawRequested{}});
    } else if (control.wait_until) {
      wait_until_deadline(*control.wait_until);
    } else {
      SDL_WaitEvent(nullptr);
    }
  }
}

}  // namespace wendle
