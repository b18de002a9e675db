// Seasonal snow on the village's objects: when it lies, and the caps on bushes and rocks.
#pragma once

#include <span>

#include "gfx/draw_list.h"
#include "sim/village/calendar.h"

namespace wendle {

// Snow on trees, bushes, rocks and decorations alike.
inline constexpr Rgba snow_white{246.0f / 255.0f, 250.0f / 255.0f, 252.0f / 255.0f, 1.0f};

// Snow settles a little into Winter and has melted a little into Spring.
constexpr bool is_snowy(Season season, float progress) {
  return (season == Season::Winter && progress >= 0.03f) || (season == Season::Spring && progress < 0.04f);
}

// One cap: offset from the object's point and radius, in units of its scale.
struct SnowCap {
  float dx = 0.0f;
  float dy = 0.0f;
  float r = 0.0f;
};

// All the shaded rims first, then all the caps, so neighbouring caps merge into one drift.
void draw_snow_caps(DrawList& list, std::span<const SnowCap> caps, float x, float y, float c);

}  // namespace wendle
