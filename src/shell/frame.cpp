#include "shell/frame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "base/platform.h"
#include "shell/app.h"
#include "shell/compose.h"
#include "shell/sound_cues.h"
#include "shell/step_update.h"
#include "sim/save/save_files.h"
#include "sim/step/offline.h"

namespace wendle {
namespace {

double ms_since(double t) { return (monotonic_secs() - t) * 1000.0; }

void run_steps(App& app) {
  FrameInput& gathered = app.input.input;
  const int steps = take_steps(app.timing.accumulator);
  for (int i = 0; i < steps; ++i) {
    if (i == 0) {
      const FrameInput first = gathered;
      tick_fixed(app, first);
      clear_one_step_input(gathered);
    } else {
      tick_fixed(app, later_step_input(gathered));
    }
    app.timing.dirty = 1;
  }
}

void settings_into_renderer(GpuRenderer& r, const Settings& s) {
  const bool timing = s.perf_stats != 0;
  if (timing && !r.timing) r.gpu_ms = 0.0f;
  r.timing = timing;
  r.effects_low = s.effects == 1;
}

void submit(GpuState& g, WGPUTextureView surface_view, RenderSize size, Globals globals, const DrawList& list,
            Rgba clear) {
  const std::uint32_t w = g.config.width;
  const std::uint32_t h = g.config.height;
  if (size.width == w && size.height == h) {
    submit_frame(*g.renderer, surface_view, w, h, globals, list, clear.r, clear.g, clear.b);
    return;
  }
  // Pixel sizes count render pixels in the smaller target.
  const float r = size.width == w ? 1.0f : static_cast<float>(size.width) / static_cast<float>(w);
  globals.px[0] /= r;
  globals.px[1] /= r;
  const ScaledFrame& target = ensure_scaled_frame(g, size.width, size.height);
  submit_frame(*g.renderer, target.view, size.width, size.height, globals, list, clear.r, clear.g, clear.b);
  submit_upscale(g, surface_view);
}

void draw(App& app, double frame_start) {
  GameState& game = app.game;
  PerfStats& perf = game.perf;
  GpuState& g = *app.gpu;
  GpuRenderer& r = *g.renderer;
  app.timing.dirty = 0;
  const float frame_dt = app.timing.last_render ? static_cast<float>(frame_start - *app.timing.last_render) : step_secs;
  app.timing.last_render = frame_start;
  perf.frame_ms = perf_average(perf.frame_ms, std::min(frame_dt, 1.0f) * 1000.0f);

  settings_into_renderer(r, game.settings);
  game.camera.view_width = static_cast<float>(g.config.width);
  game.camera.view_height = static_cast<float>(g.config.height);
  const RenderSize size = render_size(g.config.width, g.config.height, game.settings.resolution_scale);
  perf.render_width = size.width;
  perf.render_height = size.height;
  perf.software_adapter = g.software_adapter;

  const double build_start = monotonic_secs();
  bind_layer_cache(r, app.draw_list.layer_cache);
  compose_frame(game, app.draw_list);
  perf.cpu_build_ms = perf_average(perf.cpu_build_ms, static_cast<float>(ms_since(build_start)));
  perf.shape_count = app.draw_list.instances.size();
  perf.gpu_ms = r.gpu_ms;
  perf.gpu_time_valid = r.timestamps;

  const Globals globals = scene_uniforms(game);
  const Rgba clear = scene_clear_colour(game);
  WindowFrame frame = gpu_state_begin_frame(g);
  if (frame.texture == nullptr) return;
  submit(g, frame.view, size, globals, app.draw_list, clear);
  gpu_state_present(g, frame);
}

}  // namespace

FrameClock advance_frame_clock(float accumulator, float dt) {
  FrameClock c{accumulator, std::nullopt};
  if (dt > 30.0f) {
    c.time_away = static_cast<double>(dt);
    c.accumulator = 0.0f;
  }
  c.accumulator += std::min(dt, 0.25f);
  return c;
}

int take_steps(float& accumulator) {
  int steps = 0;
  while (accumulator >= step_secs) {
    accumulator -= step_secs;
    ++steps;
  }
  return steps;
}

double idle_deadline(double frame_start, bool hidden, float accumulator) {
  if (hidden) return frame_start + 0.1;
  return frame_start + std::max(static_cast<double>(step_secs - accumulator), 0.0005);
}

double drawn_deadline(double frame_start, bool hidden, std::uint32_t fps_cap) {
  if (hidden) return frame_start + 0.1;
  return frame_start + 1.0 / static_cast<double>(std::max<std::uint32_t>(fps_cap, 1));
}

RenderSize render_size(std::uint32_t window_width, std::uint32_t window_height, float resolution) {
  if (!(resolution < 0.999f)) return {window_width, window_height};
  auto scaled = [resolution](std::uint32_t side) {
    const double product = std::floor(static_cast<double>(side) * static_cast<double>(resolution));
    return std::max<std::uint32_t>(1, saturate_cast<std::uint32_t>(product));
  };
  return {scaled(window_width), scaled(window_height)};
}

bool window_hidden(SDL_Window* window, std::uint8_t hidden) {
  if (hidden != 0) return true;
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

void tick_fixed(App& app, const FrameInput& input) { frame_update(app.game, step_secs, input); }

void run_frame(App& app) {
  FrameTiming& timing = app.timing;
  GameState& game = app.game;
  // One reading serves the frame: its length, its deadline and the render's animation clock.
  const double frame_start = monotonic_secs();
  const float dt = timing.last_frame ? static_cast<float>(frame_start - *timing.last_frame) : step_secs;
  const FrameClock clock = advance_frame_clock(timing.accumulator, dt);
  if (clock.time_away) apply_offline_progress_and_save(game, *clock.time_away);
  timing.accumulator = clock.accumulator;
  timing.last_frame = frame_start;

  const double step_start = monotonic_secs();
  run_steps(app);
  game.perf.cpu_step_ms = perf_average(game.perf.cpu_step_ms, static_cast<float>(ms_since(step_start)));

  autosave(game);
  sound_step(app, std::exchange(game.sound_cues, {}));

  SDL_Window* window = app.window ? app.window->window : nullptr;
  if (window_hidden(window, timing.hidden) || timing.dirty == 0 || app.gpu == nullptr) {
    timing.next_deadline = idle_deadline(frame_start, window_hidden(window, timing.hidden), timing.accumulator);
    return;
  }
  draw(app, frame_start);
  timing.next_deadline = drawn_deadline(frame_start, window_hidden(window, timing.hidden), game.settings.fps_cap);
}

}  // namespace wendle
