/*
 * Turns the camera into a render-pixel view and a world rectangle, and brings a bad camera back
 * into range. Both views scale by fit_scale times zoom; the render factor multiplies the half
 * sizes and ppu alike, so it cancels and both cover the same world area.
 */
#include "paint/view.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "sim/events/expedition_scene.h"

namespace wendle {

float render_factor(const Camera& camera, std::uint32_t render_width) {
  if (render_width != 0 && camera.view_width > 0.0f) return static_cast<float>(render_width) / camera.view_width;
  return 1.0f;
}

WorldView world_view_transform(const GameState& state) {
  const Camera& c = state.camera;
  const float m = render_factor(c, state.perf.render_width);
  const SeasonNow season = season_now(state);
  WorldView view;
  view.centre_x = c.x;
  view.centre_y = c.y;
  view.half_width = c.view_width * m * 0.5f;
  view.half_height = c.view_height * m * 0.5f;
  view.ppu = fit_scale(c) * c.zoom * m;
  view.season_progress = season.progress;
  view.season = static_cast<std::uint8_t>(season.season);
  return view;
}

WorldRect visible_world_rect(const Camera& camera) {
  const float s = fit_scale(camera) * camera.zoom;
  return WorldRect{camera.x - (camera.view_width / 2.0f) / s, camera.y - (camera.view_height / 2.0f) / s,
                   camera.view_width / s, camera.view_height / s};
}

void clamp_camera(GameState& state) {
  Camera& c = state.camera;
  // A damaged or imported save must not break the view for good.
  c.zoom = std::isnan(c.zoom) ? 0.9f : std::clamp(c.zoom, 0.35f, 2.5f);
  // NaN fails every comparison, so the clamp at the end would put it on the edge -bx.
  if (!std::isfinite(c.x)) c.x = 0.0f;
  if (!std::isfinite(c.y)) c.y = 0.0f;
  float bx = state.map.half_width;
  float by = state.map.half_height;
  if (state.ui.expedition_view != 0) {
    // The zoom must be repaired before this, because the rectangle divides by it.
    const WorldRect r = visible_world_rect(c);
    // A view 200 units wider than the scene gives -100 here, raised to 0, which pins the camera to
    // the centre.
    bx = nan_max(scene_half_width - r.w / 2.0f, 0.0f);
    by = nan_max(scene_half_height - r.h / 2.0f, 0.0f);
  }
  c.x = std::min(bx, std::max(-bx, c.x));
  c.y = std::min(by, std::max(-by, c.y));
}

}  // namespace wendle
