// SDL2's events as the game window's events. SDL2 has no occlusion event: a window hidden while not
// minimised counts as occluded (minimising must not save), and shown again as the end of it.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "shell/window_events.h"

namespace wendle {

std::optional<WindowEvent> translate_sdl_event(const SDL_Event& e, SDL_Window* window);

// The first code point of UTF-8 text; none for empty or broken text.
std::optional<std::uint32_t> first_code_point(const char* text);

}  // namespace wendle
