// What the renderer draws in one frame: the draw list (the world, then the interface), the shaders'
// Globals (world and interface transforms, pixel sizes, time, the Hearth light and the night), the colour
// the frame is cleared to, and the layer cache tied to the renderer's sprite cache.
#pragma once

#include "base/rgba.h"
#include "gfx/draw_list.h"
#include "gfx/renderer.h"
#include "sim/village/state.h"

namespace wendle {

void compose_frame(GameState& state, DrawList& list);

// Where the light comes from and how far it reaches, before the flicker.
struct SceneLight {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
};
SceneLight scene_light(const GameState& state);

Globals scene_uniforms(const GameState& state);

// The sky's first colour for the state's season, opaque: what the frame is cleared to.
Rgba scene_clear_colour(const GameState& state);

// Ties the cache to the renderer's sprite cache and empties it when it was tied to another texture (or to
// none); a renderer without a sprite cache leaves it off.
void bind_layer_cache(const GpuRenderer& r, LayerCache& cache);

}  // namespace wendle
