// What the player did since the last first step of a frame: keys, pointer, drag, wheel and pinch zoom,
// gathered from the window events and read by the step update.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace wendle {

// Named keys: the first values above the Unicode range, so they travel with typed characters.
inline constexpr std::uint32_t key_left = 0x110000;
inline constexpr std::uint32_t key_right = 0x110001;
inline constexpr std::uint32_t key_up = 0x110002;
inline constexpr std::uint32_t key_down = 0x110003;
inline constexpr std::uint32_t key_space = 0x110004;
inline constexpr std::uint32_t key_back = 0x110005;

// A drag length that no click can have: a gesture with more than one finger.
inline constexpr float multi_finger_drag = 1000.0f;

struct WindowPoint {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};

struct FrameInput {
  std::vector<std::uint32_t> keys;  // code points and named keys, in typing order
  WindowPoint drag;                 // held-pointer movement, window pixels
  std::optional<WindowPoint> pointer;
  std::optional<WindowPoint> zoom_centre;
  float drag_length = 0.0f;  // path of the held pointer since its press
  float zoom_steps = 0.0f;   // positive zooms in
  std::uint8_t held = 0;
  std::uint8_t pressed = 0;
  std::uint8_t released = 0;
  std::uint8_t back = 0;
};

// A finger on the touch screen. The list keeps the order fingers came down in, so "the first two"
// of a pinch are the same two while the set is unchanged.
struct Touch {
  std::uint64_t id = 0;
  WindowPoint at;
};

// The input records the window events keep between steps.
struct InputGather {
  FrameInput input;
  std::vector<Touch> touches;
  std::optional<float> pinch;  // finger distance at the last pinch update
};

enum class TouchPhase : std::uint8_t { Started, Moved, Ended, Cancelled };

void track_drag(InputGather& g, float x, float y);
std::optional<float> pinch_distance(const InputGather& g);
void on_touch(InputGather& g, TouchPhase phase, std::uint64_t id, float x, float y);
// A key press or auto-repeat of a named key (arrows, Space, back).
void on_named_key(InputGather& g, std::uint32_t code);
// The text a character key typed: its first code point, A to Z made lower case.
void on_key_text(InputGather& g, std::uint32_t first_code_point);
void on_wheel(InputGather& g, float lines);
void on_left_button(InputGather& g, bool down);

// After the first step of a frame: what only that step may see is cleared; pointer, held and the
// drag length stay.
void clear_one_step_input(FrameInput& input);
// What the further steps of a frame see: only where the pointer is and whether it is held.
FrameInput later_step_input(const FrameInput& input);

}  // namespace wendle
