/*
 * Gathers the view, clock, season and padded rectangles that one frame is painted from, with the
 * snow test and wind strength as separate functions.
 */
#include "paint/world_frame.h"

#include <cmath>

#include "paint/sky.h"

namespace wendle {

WorldRect grow_rect(const WorldRect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

bool snow_mark(Season season, float progress) {
  return (season == Season::Winter && progress >= 0.03f) || (season == Season::Spring && progress < 0.04f);
}

// The sixth power leaves calm between the crests of the slow wave: a height of 0.5 adds about
// 0.02, a full crest 1.4. With the faster ripple the result stays within -0.5 to 1.9.
float world_gust(float px, float py, float t) {
  const float g = std::fmax(std::sin(0.0015f * px + 0.0007f * py - 0.35f * t), 0.0f);
  const float g2 = g * g;
  return g2 * g2 * g2 * 1.4f + 0.5f * std::sin(0.004f * px + 0.003f * py + 1.3f * t);
}

WorldFrame make_world_frame(const GameState& state) {
  WorldFrame f;
  f.view = world_view_transform(state);
  f.visible = visible_world_rect(state.camera);
  f.ground = grow_rect(f.visible, 50.0f);
  f.cull = grow_rect(f.visible, 250.0f);
  f.t = static_cast<float>(state.clock);
  f.fit_zoom = fit_scale(state.camera) * state.camera.zoom;
  f.night = night_amount(state.tuning.day_length, state.clock);
  f.seed_lo = static_cast<std::uint32_t>(state.seed);
  f.day_season = season_of_day(calendar_day(state.clock, state.tuning.day_length), state.season_shift);
  // Reads season and progress from f.view, so the view must be filled first.
  f.snow = snow_mark(static_cast<Season>(f.view.season), f.view.season_progress);
  f.effects_low = state.settings.effects == 1;
  return f;
}

}  // namespace wendle
