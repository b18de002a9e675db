/*
 * Paints one monster from a fixed demo village on the GPU and gives the picture to SDL as the
 * window's icon. The pixels leave game_icon_pixels as tight RGBA rows, icon_surface copies them
 * into an SDL surface, and set_window_icon hands that surface to the window. A stage that fails
 * returns an empty result, which set_window_icon logs before it leaves the window as it was.
 */
#include "shell/window_icon.h"

#include <cstring>
#include <string_view>

#include "base/log.h"
#include "shell/modes/mode_icon.h"
#include "shell/modes/scenario.h"

namespace wendle {
namespace {

constexpr std::string_view icon_log_target = "wendle::app::window";

// The game's icon is always the same monster: the first of the demo village of this seed.
constexpr std::uint64_t game_icon_seed = 7;

}  // namespace

std::optional<std::vector<std::uint8_t>> game_icon_pixels(GpuRenderer& renderer, std::uint32_t side) {
  const GameState village = build_scenario(game_icon_seed, "village");
  if (village.village.monsters.empty()) return std::nullopt;
  std::optional<IconPainter> painter = icon_painter_new(renderer, village.village.monsters.front(), side);
  if (!painter) return std::nullopt;
  return paint_icon(*painter, IconLayer::OnTile);
}

SurfaceOwner icon_surface(std::span<const std::uint8_t> rgba, std::uint32_t side) {
  const std::size_t row = std::size_t{side} * 4;
  // A side of 64 needs exactly 64 x 4 x 64 = 16384 bytes; the copy below relies on this.
  if (side == 0 || rgba.size() != row * side) return nullptr;
  const int n = static_cast<int>(side);
  SurfaceOwner surface(SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return nullptr;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  // Row by row, because SDL may pad its rows: where pitch exceeds row, one block copy would skew
  // the picture.
  for (std::size_t y = 0; y < side; ++y) {
    std::memcpy(pixels + y * static_cast<std::size_t>(surface->pitch), rgba.data() + y * row, row);
  }
  return surface;
}

void set_window_icon(SDL_Window* window, GpuRenderer& renderer) {
  const std::optional<std::vector<std::uint8_t>> pixels = game_icon_pixels(renderer, window_icon_side);
  if (!pixels) {
    log_warn(icon_log_target, "no window icon: the icon's monster drew nothing");
    return;
  }
  const SurfaceOwner surface = icon_surface(*pixels, window_icon_side);
  if (!surface) {
    log_warn(icon_log_target, "no window icon: {}", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface.get());
}

}  // namespace wendle
