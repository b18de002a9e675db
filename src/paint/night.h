// What lies over the whole village late in the frame: the buildings' warm lights and the fireflies at
// night, sky lanterns, fireworks, snowfall and the notes rising over a Dance Party.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"
#include "paint/world_frame.h"
#include "sim/village/state.h"

namespace wendle {

struct BurstScheme {
  std::uint32_t sparks;
  float spread;
  float gravity;
};
// By a burst's colour; a colour past the four schemes uses scheme 0.
BurstScheme burst_scheme(std::uint8_t colour);

// How many snowflakes fall at clock t for the seed word (15 to 150).
std::uint32_t snowflake_count(std::uint32_t seed_lo, float t);

// The remainder of v by m with the sign of v, moved up by |m| when negative: lands in [0, |m|).
float wrap_into(float v, float m);

// A lantern's fade in and out over its life of 26 s.
float lantern_fade(float age);

void paint_night_and_weather(const GameState& state, const WorldFrame& frame, DrawList& list);

}  // namespace wendle
