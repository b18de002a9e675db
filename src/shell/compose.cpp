#include "shell/compose.h"

#include <cmath>
#include <utility>

#include "paint/draw_world.h"
#include "paint/expedition_view.h"
#include "paint/layer_cache.h"
#include "paint/paint_scratch.h"
#include "paint/sky.h"
#include "paint/view.h"
#include "shell/canvas.h"
#include "shell/explorer_centre.h"
#include "ui/build_ui.h"

namespace wendle {
namespace {

void draw_world_pass(GameState& state, DrawList& list) {
  // The painter's scratch is lent out of the state so the painter can read the state whole.
  paint_scratch_of(state);
  PaintScratchPtr scratch = std::move(state.paint_scratch);
  if (state.expedition_scene && state.ui.expedition_view != 0) {
    const WorldView view = world_view_transform(state);
    layer_cache_begin_frame(list.layer_cache, view.ppu);
    const WorldRect rect = visible_world_rect(state.camera);
    draw_expedition_view(*state.expedition_scene, list, view, rect, static_cast<float>(state.clock));
    list.cache_jobs = pack_layer_cache(list.layer_cache);
  } else {
    draw_world(state, list, *scratch);
  }
  state.paint_scratch = std::move(scratch);
}

void draw_interface_pass(const GameState& state, DrawList& list) {
  list.space = 1;
  UiContext ctx;
  ctx.list = &list;
  ctx.root = canvas_root(state.camera, fit_scale(state.camera));
  ctx.time = static_cast<float>(state.clock);
  build_ui(state, ctx);
}

}  // namespace

void compose_frame(GameState& state, DrawList& list) {
  draw_list_clear(list);
  state.camera.ui_scale = state.settings.interface_size;
  draw_world_pass(state, list);
  if (state.ui.interface_hidden != 0) return;
  draw_interface_pass(state, list);
}

SceneLight scene_light(const GameState& state) {
  SceneLight light{0.0f, -20.0f, 330.0f};
  for (const Building& b : state.village.buildings) {
    if (b.kind != BuildingKind::Hearth) continue;
    light = {b.x, b.y - 20.0f, (static_cast<float>(b.level) - 1.0f) * 60.0f + 330.0f};
    break;
  }
  if (state.ui.expedition_view == 0) return light;
  if (!state.expedition_scene) return {light.x, light.y, 1.0f};
  const Point mean = explorer_centre(*state.expedition_scene);
  return {mean.x, mean.y - 30.0f, 430.0f};
}

Globals scene_uniforms(const GameState& state) {
  const Camera& c = state.camera;
  const float s = fit_scale(c);
  const float k = s * c.zoom;
  const float t = static_cast<float>(state.clock);
  const float w = c.view_width;
  const float h = c.view_height;
  Globals g;
  g.world = {2.0f * k / w, -2.0f * k / h, -2.0f * c.x * k / w, 2.0f * c.y * k / h};
  g.ui = {2.0f * s / w, -2.0f * s / h, (w - canvas_width * s) / w - 1.0f, 1.0f - (h - canvas_height * s) / h};
  g.px = {1.0f / k, 1.0f / s, t, 0.0f};
  const float flicker = 1.0f + 0.04f * std::sin(9.0f * t) + 0.03f * std::sin(13.0f * t);
  SceneLight light = scene_light(state);
  // A village light without a scene to light stays a point: nothing shows it.
  if (!(state.ui.expedition_view != 0 && !state.expedition_scene)) light.radius *= flicker;
  g.light = {light.x, light.y, light.radius, night_amount(state.tuning.day_length, state.clock)};
  return g;
}

Rgba scene_clear_colour(const GameState& state) {
  const SeasonNow now = season_now(state);
  Rgba c = season_palette(static_cast<std::uint8_t>(now.season), now.progress)[0];
  c.a = 1.0f;
  return c;
}

void bind_layer_cache(const GpuRenderer& r, LayerCache& cache) {
  // Pieces cached for another texture would be drawn from the wrong pixels.
  if (r.sprite_cache == nullptr || r.cache_generation == 0 || r.cache_generation == cache.atlas_id) return;
  cache.atlas_id = r.cache_generation;
  cache.atlas_side = r.cache_side;
  cache.cache_scale = 0.0f;
  layer_cache_clear(cache);
}

}  // namespace wendle
