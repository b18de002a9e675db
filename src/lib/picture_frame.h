// The window-less drawing that the picture modes share: a renderer with the draw list's layer cache tied
// to its sprite cache, the largest picture side it takes, and one frame of a state rendered to pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/rgba.h"
#include "game/state.h"
#include "gfx/draw_list.h"
#include "gfx/renderer.h"
#include "lib/mode_args.h"

namespace wendle {

struct PictureFrame {
  std::unique_ptr<GpuRenderer> renderer;
  DrawList list;
};

// A renderer without a window and an empty draw list whose layer cache is bound to the renderer's sprite
// cache, as the game's frame binds it when the cache texture changes. No adapter stops the program with
// `no_adapter` (each mode names itself in it).
PictureFrame picture_frame_new(std::string_view no_adapter_message);

// The largest texture side the device allows; a picture beyond it would end the run in a validation abort.
std::uint32_t picture_largest_side(const GpuRenderer& renderer);

// What the frame is cleared to: the first colour of the season's palette.
Rgba picture_clear_colour(const GameState& state);

// The state's uniforms, with the night amount replaced when `night` is given.
Globals picture_uniforms(const GameState& state, std::optional<float> night);

// The state composed as the game window composes it and rendered at the size; `night`, when given,
// replaces the uniforms' night amount. Rows top to bottom, RGBA, alpha 255.
std::vector<std::uint8_t> render_state_picture(PictureFrame& frame, GameState& state, PixelSize size,
                                               std::optional<float> night = std::nullopt);

}  // namespace wendle
