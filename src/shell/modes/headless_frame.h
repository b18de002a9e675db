// Drawing without a window, shared by every developer mode that renders: the window-less renderer, a draw
// list whose layer cache is tied to the renderer's sprite cache, what the device takes of a picture,
// and one frame composed and read back as RGBA. The window's frame loop binds and clears the same way
// (compose.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gfx/draw_list.h"
#include "gfx/renderer.h"
#include "shell/modes/mode_args.h"
#include "sim/village/state.h"

namespace wendle {

struct HeadlessFrame {
  std::unique_ptr<GpuRenderer> renderer;
  DrawList list;
};

// A renderer without a window. No adapter stops the program with `no_adapter` (each mode names itself in it).
std::unique_ptr<GpuRenderer> headless_renderer(std::string_view no_adapter);

// The renderer and an empty draw list whose layer cache is bound to its sprite cache.
HeadlessFrame headless_frame_new(std::string_view no_adapter);
// The same around a renderer the caller made (headless_gpu), for a mode that handles no adapter itself.
HeadlessFrame headless_frame_of(std::unique_ptr<GpuRenderer> renderer);

// What the device allows of a picture (its largest texture side and buffer); a picture beyond either
// would end the run in a validation abort.
DrawLimits draw_limits(const GpuRenderer& r);

// The state's uniforms, with the night amount replaced when `night` is given.
Globals picture_uniforms(const GameState& state, std::optional<float> night);

// Composes the state as the window would show it at its camera and renders `size` pixels: tight RGBA
// rows, top to bottom, alpha 255. The renderer takes the state's Effects setting; `night`, when given,
// replaces the uniforms' night amount.
std::vector<std::uint8_t> render_state_rgba(HeadlessFrame& frame, GameState& state, PixelSize size,
                                            std::optional<float> night = std::nullopt);

}  // namespace wendle
