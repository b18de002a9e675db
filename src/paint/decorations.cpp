/*
 * Draws a lamp post, a campfire or a bird feeder as a stack of shapes measured from a foot point,
 * with lengths multiplied by the scale c. Y grows down the screen, so heights are subtracted from
 * y. The progress overload of draw_decoration settles the snow and hands over to the bool one,
 * which picks the outline width and the painter. Shapes that share an outline gather in a local
 * OutlineGroup and are flushed into the list before the details laid over them.
 */
#include "paint/decorations.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/materials.h"
#include "paint/snow.h"

namespace wendle {
namespace {

constexpr Rgba iron_top = rgb8(60, 74, 76);
constexpr Rgba iron_bottom = rgb8(34, 48, 52);
constexpr Rgba snow = rgb8(246, 250, 252);

// The snow cap is narrower than the roof (13c against 15c to each side) and starts 3c above its
// base, so a strip of iron eaves stays visible below it.
void draw_lamp_post(DrawList& list, float x, float y, float c, float width, bool snowy) {
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x, y - 4 * c, 13 * c, 6 * c), iron_top, iron_bottom);
  push_outlined(group, capsule_desc(x, y - 6 * c, x, y - 96 * c, 4.6f * c, 3.4f * c), iron_top, iron_bottom);
  // The box is given by half extents: 12c around y - 108c makes the lantern run from y - 120c to y
  // - 96c, where the post ends. The min holds the corner radius to the smaller half extent.
  push_outlined(group, box_desc(x, y - 108 * c, 10 * c, 12 * c, std::min({3 * c, 10 * c, 12 * c})), rgb8(255, 240, 176),
                rgb8(242, 200, 96));
  push_outlined(group, triangle_desc(x - 15 * c, y - 119 * c, x + 15 * c, y - 119 * c, x, y - 133 * c, 2 * c), iron_top,
                iron_bottom);
  push_outlined_solid(group, box_desc(x, y - 97 * c, 12 * c, 2 * c, std::min({1.5f * c, 12 * c, 2 * c})), iron_bottom);
  flush_outlined(group, list, outline_colour, width);
  push_plain(list, capsule_desc(x, y - 117 * c, x, y - 98 * c, c), rgb8(34, 48, 52, 0.6f));
  push_plain(list, circle_desc(x, y - 136 * c, 2.6f * c), iron_bottom);
  if (snowy) push_plain(list, triangle_desc(x - 13 * c, y - 122 * c, x + 13 * c, y - 122 * c, x, y - 133 * c, 2.5f * c), snow);
}

void draw_campfire(DrawList& list, float x, float y, float c, float width) {
  push_plain(list, ellipse_desc(x, y - 6 * c, 30 * c, 12 * c), rgb8(58, 42, 32));
  draw_stone_ring(list, 9, x, y - 6 * c, 36 * c, 14 * c, 9 * c, 6.5f * c, width);
  const ShapeDesc logs[2] = {capsule_desc(x - 22 * c, y - 4 * c, x + 20 * c, y - 12 * c, 5 * c, 4.5f * c),
                             capsule_desc(x - 20 * c, y - 12 * c, x + 22 * c, y - 3 * c, 5 * c, 4.5f * c)};
  for (const ShapeDesc& log : logs) {
    push_plain(list, log, bark);
    // The pale core is the same capsule with its two end radii overwritten, 3.8c in place of 5c
    // and 3.4c in place of 4.5c, which leaves a rim of bark around it.
    ShapeDesc core = log;
    core.v[0] = 3.8f * c;
    core.v[1] = 3.4f * c;
    push_plain(list, core, roundwood);
  }
}

void draw_bird_feeder(DrawList& list, float x, float y, float c, float width, bool snowy) {
  OutlineGroup group;
  push_outlined(group, capsule_desc(x, y - 2 * c, x, y - 64 * c, 4 * c, 3.6f * c), painted_wood, painted_wood_shade);
  push_outlined(group, box_desc(x, y - 66 * c, 22 * c, 4 * c, std::min({2 * c, 22 * c, 4 * c})), painted_wood,
                painted_wood_shade);
  push_outlined(group, box_desc(x, y - 80 * c, 14 * c, 12 * c, std::min({3 * c, 14 * c, 12 * c})), rgb8(232, 210, 166),
                rgb8(196, 166, 118));
  push_outlined(group, triangle_desc(x - 22 * c, y - 90 * c, x + 22 * c, y - 90 * c, x, y - 108 * c, 2 * c),
                rgb8(208, 96, 58), rgb8(154, 58, 34));
  flush_outlined(group, list, outline_colour, width);
  push_plain(list, circle_desc(x, y - 80 * c, 4.5f * c), rgb8(74, 48, 32));
  for (int i = 0; i < 7; ++i) {
    // Seeds alternate between 71c and 72.5c above the foot, just over the tray's top edge at 70c,
    // and run from 17c left to 16.6c right, inside the tray's half width of 22c.
    const float lift = 71.0f + 1.5f * static_cast<float>(i % 2);
    push_plain(list, circle_desc(x + (5.6f * static_cast<float>(i) - 17.0f) * c, y - lift * c, 1.8f * c), rgb8(176, 138, 74));
  }
  if (snowy) push_plain(list, triangle_desc(x - 20 * c, y - 93 * c, x + 20 * c, y - 93 * c, x, y - 107 * c, 3 * c), snow);
}

}  // namespace

void draw_stone_ring(DrawList& list, int count, float cx, float cy, float ring_rx, float ring_ry, float stone_rx,
                     float stone_ry, float width) {
  OutlineGroup group;
  for (int i = 0; i < count; ++i) {
    // With a count of zero the loop never runs, so this division is not reached.
    const float a = two_pi * static_cast<float>(i) / static_cast<float>(count);
    push_outlined(group, ellipse_desc(cx + ring_rx * std::cos(a), cy + ring_ry * std::sin(a), stone_rx, stone_ry, a),
                  rgb8(176, 180, 184), rgb8(110, 115, 120));
  }
  flush_outlined(group, list, rgb8(52, 56, 60), width);
}

void draw_decoration(DrawList& list, BuildingKind kind, float x, float y, float c, float progress, Season season) {
  draw_decoration(list, kind, x, y, c, is_snowy(season, progress));
}

// At scale 1 the outline is 2 wide and at 0.5 it is 1; a smaller scale shrinks the shapes but
// leaves the outline at 1.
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
