// One pass of the main loop: time away for a long gap, the fixed 1/60 s steps with the gathered input,
// autosave, the frame's sound, and, when something changed and the window can show it, the render
// (directly or at reduced resolution through the upscale pass). It leaves the next wake-up behind.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>

#include "shell/frame_input.h"

namespace wendle {

struct App;

inline constexpr float step_secs = 1.0f / 60.0f;

// The clock's part of a frame: a gap over 30 s is time away and restarts the accumulator; at most
// 0.25 s is owed to the steps.
struct FrameClock {
  float accumulator = 0.0f;
  std::optional<double> time_away;
};
FrameClock advance_frame_clock(float accumulator, float dt);
// Takes the whole steps out of the accumulator; at most 15 after advance_frame_clock.
int take_steps(float& accumulator);

// When to wake up after a frame that drew nothing, and after one that did.
double idle_deadline(double frame_start, bool hidden, float accumulator);
double drawn_deadline(double frame_start, bool hidden, std::uint32_t fps_cap);

struct RenderSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
RenderSize render_size(std::uint32_t window_width, std::uint32_t window_height, float resolution);

// Hidden by the flag, or minimised.
bool window_hidden(SDL_Window* window, std::uint8_t hidden);

void tick_fixed(App& app, const FrameInput& input);
void run_frame(App& app);

}  // namespace wendle
