// The game window's events, in our own words (translated from SDL in sdl_events), and what the game
// does with each: flags, saving on close and occlusion, input gathering, dropped saves and redraws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <variant>

#include "shell/frame_input.h"

namespace wendle {

struct App;

namespace win {
struct Resized {
  std::uint32_t width = 0;  // pixels
  std::uint32_t height = 0;
};
struct CloseRequested {};
struct DroppedFile {
  std::filesystem::path path;
};
struct NamedKey {
  std::uint32_t code = 0;  // key_left .. key_back
};
struct KeyText {
  std::uint32_t first_code_point = 0;
};
struct CursorMoved {
  float x = 0.0f;
  float y = 0.0f;
};
struct Wheel {
  float lines = 0.0f;  // up (away from the player) is positive
};
struct LeftButton {
  bool down = false;
};
struct TouchEvent {
  TouchPhase phase = TouchPhase::Started;
  std::uint64_t finger = 0;
  float x = 0.0f;  // window pixels
  float y = 0.0f;
};
struct Occluded {
  bool occluded = false;  // false: shown again
};
struct RedrawRequested {};
struct AudioDeviceRemoved {
  std::uint32_t device = 0;
};
}  // namespace win

using WindowEvent = std::variant<win::Resized, win::CloseRequested, win::DroppedFile, win::NamedKey, win::KeyText,
                                 win::CursorMoved, win::Wheel, win::LeftButton, win::TouchEvent, win::Occluded,
                                 win::RedrawRequested, win::AudioDeviceRemoved>;

// What the loop is asked to do next.
struct LoopControl {
  bool exit = false;
  bool redraw_requested = false;
  std::optional<double> wait_until;  // monotonic seconds; none: wait for the next event
};

void handle_window_event(App& app, LoopControl& control, const WindowEvent& event);

// A dropped file goes to the save import; the running village is neither switched nor changed.
void import_dropped_file(App& app, const std::filesystem::path& path);

}  // namespace wendle
