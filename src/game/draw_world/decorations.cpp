/*
 * Paints the lamp post, the campfire and the bird feeder out of simple shapes, all placed relative
 * to (x, y) at their foot, with smaller y higher up and every offset multiplied by the scale c.
 * Outlined parts are gathered in a group and flushed to the list together; plain details are
 * pushed only after that flush, so they come later in the list than the body they sit on. The
 * public entry settles the snow and the outline width, then picks the painter by kind; other kinds
 * draw nothing.
 */
#include "game/draw_world/decorations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numeric.h"
#include "game/draw_world/object_shapes.h"

namespace wendle {
namespace {

using namespace shape;

constexpr Rgba iron_top = rgb(60, 74, 76);
constexpr Rgba iron_bottom = rgb(34, 48, 52);
constexpr Rgba snow = rgb(246, 250, 252);

void draw_lamp_post(DrawList& list, float x, float y, float c, float width, bool snowy) {
  OutlineGroup group;
  push_outlined(group, ellipse(x, y - 4 * c, 13 * c, 6 * c), iron_top, iron_bottom);
  push_outlined(group, capsule(x, y - 6 * c, x, y - 96 * c, 4.6f * c, 3.4f * c), iron_top, iron_bottom);
  // The last argument is the smallest of three, so the rounding can't exceed either of the box's
  // own sizes; for a positive c it is 3c here.
  push_outlined(group, box(x, y - 108 * c, 10 * c, 12 * c, std::min({3 * c, 10 * c, 12 * c})), rgb(255, 240, 176),
                rgb(242, 200, 96));
  push_outlined(group, triangle(x - 15 * c, y - 119 * c, x + 15 * c, y - 119 * c, x, y - 133 * c, 2 * c), iron_top,
                iron_bottom);
  push_outlined_solid(group, box(x, y - 97 * c, 12 * c, 2 * c, std::min({1.5f * c, 12 * c, 2 * c})), iron_bottom);
  flush_outlined(group, list, outline_brown, width);
  plain(list, capsule(x, y - 117 * c, x, y - 98 * c, c), rgb(34, 48, 52, 0.6f));
  plain(list, circle(x, y - 136 * c, 2.6f * c), iron_bottom);
  // The snow keeps the roof's peak at 133c but starts 3c higher and is 2c narrower on each side,
  // so a strip of roof shows below it.
  if (snowy) plain(list, triangle(x - 13 * c, y - 122 * c, x + 13 * c, y - 122 * c, x, y - 133 * c, 2.5f * c), snow);
}

void draw_campfire(DrawList& list, float x, float y, float c, float width) {
  plain(list, ellipse(x, y - 6 * c, 30 * c, 12 * c), rgb(58, 42, 32));
  // The ring flushes a group of its own, so it is in the list before the logs, which then lie
  // across it.
  draw_stone_ring(list, 9, x, y - 6 * c, 36 * c, 14 * c, 9 * c, 6.5f * c, width);
  const ShapeDesc logs[2] = {capsule(x - 22 * c, y - 4 * c, x + 20 * c, y - 12 * c, 5 * c, 4.5f * c),
                             capsule(x - 20 * c, y - 12 * c, x + 22 * c, y - 3 * c, 5 * c, 4.5f * c)};
  for (const ShapeDesc& log : logs) {
    plain(list, log, rgb(90, 58, 34));
    // The lighter core is the same capsule with only its two end radii replaced: 5c and 4.5c
    // become 3.8c and 3.4c, which leaves a dark rim of about 1c.
    ShapeDesc core = log;
    core.v[0] = 3.8f * c;
    core.v[1] = 3.4f * c;
    plain(list, core, rgb(138, 90, 51));
  }
}

void draw_bird_feeder(DrawList& list, float x, float y, float c, float width, bool snowy) {
  OutlineGroup group;
  push_outlined(group, capsule(x, y - 2 * c, x, y - 64 * c, 4 * c, 3.6f * c), wood_top, wood_bottom);
  push_outlined(group, box(x, y - 66 * c, 22 * c, 4 * c, std::min({2 * c, 22 * c, 4 * c})), wood_top, wood_bottom);
  push_outlined(group, box(x, y - 80 * c, 14 * c, 12 * c, std::min({3 * c, 14 * c, 12 * c})), rgb(232, 210, 166),
                rgb(196, 166, 118));
  push_outlined(group, triangle(x - 22 * c, y - 90 * c, x + 22 * c, y - 90 * c, x, y - 108 * c, 2 * c),
                rgb(208, 96, 58), rgb(154, 58, 34));
  flush_outlined(group, list, outline_brown, width);
  plain(list, circle(x, y - 80 * c, 4.5f * c), rgb(74, 48, 32));
  for (int i = 0; i < 7; ++i) {
    // Seven grains run from 17c left of the middle to 16.6c right of it (5.6 * 6 - 17), their
    // height alternating between 71c and 72.5c, just above the tray's top at 70c.
    const float lift = 71.0f + 1.5f * static_cast<float>(i % 2);
    plain(list, circle(x + (5.6f * static_cast<float>(i) - 17.0f) * c, y - lift * c, 1.8f * c), rgb(176, 138, 74));
  }
  if (snowy) plain(list, triangle(x - 20 * c, y - 93 * c, x + 20 * c, y - 93 * c, x, y - 107 * c, 3 * c), snow);
}

}  // namespace

void draw_stone_ring(DrawList& list, int count, float cx, float cy, float ring_rx, float ring_ry, float stone_rx,
                     float stone_ry, float width) {
  OutlineGroup group;
  for (int i = 0; i < count; ++i) {
    // The same angle places the stone and turns it. Nine stones stand 40 degrees apart; a count of
    // 0 skips the loop, so nothing is divided by it.
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    push_outlined(group, ellipse(cx + ring_rx * std::cos(a), cy + ring_ry * std::sin(a), stone_rx, stone_ry, a),
                  rgb(176, 180, 184), rgb(110, 115, 120));
  }
  flush_outlined(group, list, rgb(52, 56, 60), width);
}

bool decoration_snowy(Season season, float progress) {
  // Snow lags behind the seasons: it is missing until winter reaches 0.03 and stays into spring
  // until just before 0.04.
  return (season == Season::Winter && progress >= 0.03f) || (season == Season::Spring && progress < 0.04f);
}

void draw_decoration(DrawList& list, BuildingKind kind, float x, float y, float c, float progress, Season season) {
  draw_decoration(list, kind, x, y, c, decoration_snowy(season, progress));
}

// The outline stops thinning at c = 0.5, where it is 1 wide; at c = 0.25 the shapes are half as
// big again but the outline is still 1, not 0.5.
void draw_decoration(DrawList& list, BuildingKind kind, float x, float y, float c, bool snowy) {
  // Small icons keep a readable outline.
  const float width = 2.0f * nan_max(c, 0.5f);
  switch (kind) {
    case BuildingKind::LampPost: draw_lamp_post(list, x, y, c, width, snowy); break;
    case BuildingKind::Campfire: draw_campfire(list, x, y, c, width); break;
    case BuildingKind::BirdFeeder: draw_bird_feeder(list, x, y, c, width, snowy); break;
    default: break;
  }
}

}  // namespace wendle
