// What every step of the world painter shares for one frame: the view, its three rectangles, the clock,
// the season and the seed word, computed once at the start of draw_world.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"
#include "paint/view.h"
#include "sim/village/state.h"

namespace wendle {

struct WorldFrame {
  WorldView view;
  WorldRect visible;
  WorldRect ground;  // visible grown by 50
  WorldRect cull;    // visible grown by 250
  float t = 0;       // the clock as f32
  float fit_zoom = 1;       // screen pixels per world unit (fit x zoom)
  float night = 0;          // night_amount
  std::uint32_t seed_lo = 0;  // low 32 bits of the world seed
  Season day_season = Season::Spring;  // the calendar day's season, without the ground's fade
  bool snow = false;        // the snow mark: late Winter and early Spring
  bool effects_low = false;
};

WorldFrame make_world_frame(const GameState& state);

WorldRect grow_rect(const WorldRect& r, float by);

// Half-open: x <= px < x + w and y <= py < y + h.
inline bool inside_rect(const WorldRect& r, float px, float py) {
  return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h;
}

// The box [min_x, max_x] x [min_y, max_y] meets the rectangle; touching edges count.
inline bool box_overlaps(const WorldRect& r, float min_x, float min_y, float max_x, float max_y) {
  return max_x >= r.x && min_x <= r.x + r.w && max_y >= r.y && min_y <= r.y + r.h;
}

// The point lies within (dx, dy) of the rectangle.
inline bool near_rect(const WorldRect& r, float px, float py, float dx, float dy) {
  return box_overlaps(r, px - dx, py - dy, px + dx, py + dy);
}

// Winter from 3% of the season on, and the first 4% of Spring.
bool snow_mark(Season season, float progress);

// The breeze at a point: slow gusts sweeping across plus a gentle sway.
float world_gust(float px, float py, float t);

}  // namespace wendle
