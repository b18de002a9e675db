// The icon mode (entry point in modes.h): one monster of a scenario world as a square icon on a
// rounded green tile, and as a foreground layer alone on transparency.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gfx/draw_list.h"
#include "gfx/renderer.h"
#include "sim/monster/creature.h"
#include "sim/monster/rig.h"
#include "sim/village/state.h"

namespace wendle {

// The part of the 2000 x 900 design canvas that covers the N x N square, in design units.
struct DesignRect {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};
DesignRect icon_design_rect(std::uint32_t side, float ui_scale);

// The foreground layer's path: a final ".png" (exactly so) dropped, then "-fg.png".
std::string foreground_path(std::string_view icon_path);

// The index of the monster `--durivov` names ("#k" or an exact name; none: the first), or the fatal
// message: "index: ..." for a k that does not read, else "no monster {x}; have {names}".
std::variant<std::size_t, std::string> choose_icon_monster(const std::vector<Durivov>& monsters,
                                                           std::optional<std::string_view> wanted);

// The coverage of a picture rendered once on black and once on white: alpha from how much the white
// shows through, colour from the black rendering divided by it. As many pixels as the shorter holds.
std::vector<std::uint8_t> recover_alpha(std::span<const std::uint8_t> on_black,
                                        std::span<const std::uint8_t> on_white);

// Columns c0..c1 and rows r0..r1 of the pixels with alpha 9 or more; none when c0 is not below c1.
struct PixelBounds {
  std::uint32_t c0 = 0;
  std::uint32_t c1 = 0;
  std::uint32_t r0 = 0;
  std::uint32_t r1 = 0;
};
std::optional<PixelBounds> drawn_bounds(std::span<const std::uint8_t> rgba, std::uint32_t side);

// Where and how large the monster is drawn, in design units.
struct IconPlacement {
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;
};

// The two pictures: the icon, framed to fill 80 % of the square on the rounded green tile, and the
// foreground, framed to 58 % alone on transparency.
enum class IconLayer : std::uint8_t { OnTile, Foreground };

// Paints one monster's icon pictures with a renderer: the monster settled into its standing pose and
// measured once, then framed for each picture. The renderer may be the window's own.
struct IconPainter {
  GpuRenderer* renderer = nullptr;
  Durivov monster;
  Rig rig;
  GameState canvas_state;  // its camera and uniforms only
  DesignRect rect;
  std::uint32_t side = 0;
  DrawList list;
  IconPlacement measured;
  PixelBounds bounds;
};

// None when the monster drew nothing at this side.
std::optional<IconPainter> icon_painter_new(GpuRenderer& renderer, const Durivov& monster, std::uint32_t side);

// side x side RGBA, rows top to bottom, the coverage in alpha.
std::vector<std::uint8_t> paint_icon(IconPainter& painter, IconLayer layer);

}  // namespace wendle
