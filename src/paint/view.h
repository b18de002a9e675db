// Where the camera looks, in the two forms painters need: the frame's view record (render pixels) and the
// world rectangle the window shows; and the clamp that keeps the camera inside the map or the scene.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"
#include "sim/village/state.h"

namespace wendle {

struct WorldView {
  float centre_x = 0;
  float centre_y = 0;
  float half_width = 0;   // render pixels
  float half_height = 0;  // render pixels
  float ppu = 1;          // render pixels per world unit
  float season_progress = 0;
  std::uint8_t season = 0;  // 0 Spring .. 3 Winter
};

// Render pixels per window pixel: smaller than 1 when the resolution setting shrinks the target.
float render_factor(const Camera& camera, std::uint32_t render_width);

WorldView world_view_transform(const GameState& state);

// The world rectangle the window shows; independent of the resolution setting.
WorldRect visible_world_rect(const Camera& camera);

// Keeps the centre inside the map's half extents, or inside the expedition scene while it is shown. A
// centre that is not finite becomes 0 and the zoom is held within 0.35 to 2.5 (0.9 for NaN), so a damaged
// or imported save cannot break the view for good.
void clamp_camera(GameState& state);

}  // namespace wendle
