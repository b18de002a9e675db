// What the renderer draws in one frame: the draw list (the world, then the interface) and the shaders'
// Globals (world and interface transforms, pixel sizes, time, the Hearth light and the night).
#pragma once

#include "sim/village/state.h"
#include "gfx/draw_list.h"
#include "gfx/renderer.h"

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

}  // namespace wendle
