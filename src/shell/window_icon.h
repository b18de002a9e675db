// The window's icon: the game's own icon, painted by the icon mode's painter with the GPU device the
// window already has, at a side the window system uses.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gfx/renderer.h"

namespace wendle {

// Window managers pick 64 px for task bars and switchers and scale it as they need.
inline constexpr std::uint32_t window_icon_side = 64;

// The game's icon on its tile, side x side RGBA with the coverage in alpha; none when it drew nothing.
std::optional<std::vector<std::uint8_t>> game_icon_pixels(GpuRenderer& renderer, std::uint32_t side);

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfaceOwner = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A copy of tight RGBA rows as an SDL surface of that byte order; none when the pixels are not
// side x side x 4 bytes or SDL cannot make it.
SurfaceOwner icon_surface(std::span<const std::uint8_t> rgba, std::uint32_t side);

// Paints the icon and sets it on the window. A failure is logged and the window goes on without one.
void set_window_icon(SDL_Window* window, GpuRenderer& renderer);

}  // namespace wendle
