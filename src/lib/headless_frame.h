// Pictures of a village without a window: the window-less renderer, a draw list whose layer cache is
// tied to the renderer's sprite cache, and one frame composed and read back as RGBA rows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/rgba.h"
#include "game/state.h"
#include "gfx/draw_list.h"
#include "gfx/renderer.h"
#include "lib/mode_args.h"

namespace wendle {

struct HeadlessFrame {
  std::unique_ptr<GpuRenderer> renderer;
  DrawList list;
  std::uint32_t largest_side = 0;  // the largest texture side the device allows
};

// None when there is no usable GPU adapter.
std::optional<HeadlessFrame> headless_frame_new();

// The sky's first colour for the state's season, opaque: what the frame is cleared to.
Rgba scene_clear_colour(const GameState& state);

// Composes the state as the window would show it at its camera and renders `size` pixels: tight RGBA
// rows, top to bottom. The renderer takes the state's Effects setting.
std::vector<std::uint8_t> render_state_rgba(HeadlessFrame& frame, GameState& state, PixelSize size);

}  // namespace wendle
