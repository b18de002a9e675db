/*
 * Translates one SDL event into at most one of the game's window events, with none for whatever
 * the game doesn't react to. translate_sdl_event picks by event type and hands window changes and
 * fingers to small helpers, which ask the window for its size in pixels. Keys arrive by two
 * routes: arrows, space and back as named keys, characters as text input. No state is kept between
 * calls, but a file drop carries memory that is freed here, so such an event must be translated
 * just once.
 */
#include "shell/sdl_events.h"

#include <string_view>

#include "base/utf8.h"

namespace wendle {
namespace {

std::optional<std::uint32_t> named_key_code(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: return key_left;
    case SDLK_RIGHT: return key_right;
    case SDLK_UP: return key_up;
    case SDLK_DOWN: return key_down;
    case SDLK_SPACE: return key_space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return key_back;
    default: return std::nullopt;
  }
}

std::optional<WindowEvent> window_event(const SDL_WindowEvent& e, SDL_Window* window) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      int w = 0;
      int h = 0;
      // Asked of the window, not read from the event, whose size is in window units and can differ
      // from pixels on a scaled display.
      SDL_GetWindowSizeInPixels(window, &w, &h);
      return win::Resized{static_cast<std::uint32_t>(w > 0 ? w : 0), static_cast<std::uint32_t>(h > 0 ? h : 0)};
    }
    case SDL_WINDOWEVENT_CLOSE: return win::CloseRequested{};
    case SDL_WINDOWEVENT_HIDDEN:
      // Minimising can also report the window as hidden; without this test it would count as
      // occluded.
      if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) return std::nullopt;
      return win::Occluded{true};
    case SDL_WINDOWEVENT_SHOWN: return win::Occluded{false};
    default: return std::nullopt;
  }
}

std::optional<WindowEvent> touch_event(const SDL_TouchFingerEvent& e, SDL_Window* window, TouchPhase phase) {
  int w = 0;
  int h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  // SDL gives finger positions as fractions of the window: x 0.25 in a window 800 pixels wide
  // becomes 200.
  return win::TouchEvent{phase, static_cast<std::uint64_t>(e.fingerId), e.x * static_cast<float>(w),
                         e.y * static_cast<float>(h)};
}

}  // namespace

std::optional<std::uint32_t> first_code_point(const char* text) {
  // A null pointer is read as empty text, since a string_view must not be built from null.
  const std::string_view t = text != nullptr ? std::string_view(text) : std::string_view();
  if (t.empty()) return std::nullopt;
  const Utf8Step step = utf8_next(t, 0);
  if (!step.valid) return std::nullopt;
  return static_cast<std::uint32_t>(step.code_point);
}

std::optional<WindowEvent> translate_sdl_event(const SDL_Event& e, SDL_Window* window) {
  const std::uint32_t id = window != nullptr ? SDL_GetWindowID(window) : 0;
  switch (e.type) {
    case SDL_QUIT: return win::CloseRequested{};
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id) return std::nullopt;
      return window_event(e.window, window);
    case SDL_DROPFILE: {
      std::optional<WindowEvent> dropped;
      if (e.drop.file != nullptr) dropped = win::DroppedFile{std::filesystem::path(e.drop.file)};
      // SDL2 leaves the dropped name to the receiver to free. The path above has its own copy by
      // now.
      SDL_free(e.drop.file);
      return dropped;
    }
    case SDL_KEYDOWN: {
      const std::optional<std::uint32_t> code = named_key_code(e.key.keysym.sym);
      if (!code) return std::nullopt;
      return win::NamedKey{*code};
    }
    case SDL_TEXTINPUT: {
      // Space already came as its named key.
      const std::optional<std::uint32_t> cp = first_code_point(e.text.text);
      if (!cp || *cp == ' ') return std::nullopt;
      return win::KeyText{*cp};
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // touches come as fingers
      return win::CursorMoved{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign, so negating it keeps up positive.
      const float lines = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
      return win::Wheel{lines};
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also report a finger as a left button; letting that through would count one touch
      // twice.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return win::LeftButton{e.type == SDL_MOUSEBUTTONDOWN};
    case SDL_FINGERDOWN: return touch_event(e.tfinger, window, TouchPhase::Started);
    case SDL_FINGERMOTION: return touch_event(e.tfinger, window, TouchPhase::Moved);
    case SDL_FINGERUP: return touch_event(e.tfinger, window, TouchPhase::Ended);
    case SDL_AUDIODEVICEREMOVED:
      if (e.adevice.iscapture != 0) return std::nullopt;
      return win::AudioDeviceRemoved{e.adevice.which};
    default: return std::nullopt;
  }
}

}  // namespace wendle
