// The four season icons: a flower, a sun, a leaf and a snowflake.
#include <cmath>

#include "base/numeric.h"
#include "ui/dialogs.h"
#include "ui/theme.h"
#include "ui/ui_shapes.h"

namespace wendle {

namespace {

// Builds each season's picture from discs, capsules and triangles around a centre point, with
// every length multiplied by one scale. Later shapes cover earlier ones, so the order of calls
// matters: a darker, slightly larger shape goes down first to leave an outline, and centre pieces
// come last. The public function only picks the picture for the season.
void flower(DrawList& list, float x, float y, float d) {
  for (int k = 0; k < 5; ++k) {
    // Petals are 72 degrees apart. Taking off about a quarter turn points the first one up, as y
    // grows downwards.
    const float a = 2.0f * pi * static_cast<float>(k) / 5.0f - 1.57f;
    const float px = x + 14.0f * d * std::cos(a), py = y + 14.0f * d * std::sin(a);
    ui_disc(list, px, py, 12.5f * d, rgb8(122, 58, 90));
    ui_disc(list, px, py, 11.0f * d, rgb8(246, 184, 208));
  }
  ui_disc(list, x, y, 7.0f * d, rgb8(255, 224, 102));
}

void sun(DrawList& list, float x, float y, float d) {
  for (int k = 0; k < 8; ++k) {
    const float a = 2.0f * pi * static_cast<float>(k) / 8.0f;
    // The rays run from 24 to 32 from the centre, outside the disc of radius 20.
    ui_capsule(list, x + 24.0f * d * std::cos(a), y + 24.0f * d * std::sin(a), x + 32.0f * d * std::cos(a),
               y + 32.0f * d * std::sin(a), 3.0f * d, 3.0f * d, theme::gold);
  }
  ui_disc(list, x, y, 20.0f * d, rgb8(224, 160, 32));
  ui_disc(list, x, y, 18.0f * d, theme::gold);
}

void leaf(DrawList& list, float x, float y, float d) {
  ui_capsule(list, x, y + 8.0f * d, x + 4.0f * d, y + 30.0f * d, 2.4f * d, 1.6f * d, rgb8(122, 58, 26));
  // Each lobe is an angle and a size. The first points up; -0.5 and -2.64 mirror each other about
  // the vertical.
  const float lobes[3][2] = {{-1.57f, 17.0f}, {-0.5f, 14.0f}, {-2.64f, 14.0f}};
  for (const auto& lobe : lobes) {
    const float c = 13.0f * d * std::cos(lobe[0]);
    const float s = 13.0f * d * std::sin(lobe[0]);
    // (c, s) reaches 13 towards the lobe and (-s, c) is perpendicular to it. For the upper lobe at
    // scale 1 the base corners lie 7.8 to either side at y - 2.6, and the tip at y - 24.7.
    ui_shape(list,
             ShapeDesc{ShapeTag::triangle,
                       {2.0f * d, x + 0.2f * c - 0.6f * s, y + 0.2f * s + 0.6f * c, x + 0.2f * c + 0.6f * s,
                        y + 0.2f * s - 0.6f * c, x + 1.9f * c, y + 1.9f * s}},
             rgb8(138, 48, 20));
    // Drawn after its triangle, so the dark colour shows only where the disc doesn't reach. The
    // radii are 13.6 and 11.2 at scale 1.
    ui_disc(list, x + c, y + s, 0.8f * lobe[1] * d, rgb8(232, 100, 42));
  }
  ui_disc(list, x, y + 4.0f * d, 12.0f * d, rgb8(232, 100, 42));
}

void snowflake(DrawList& list, float x, float y, float d) {
  const Rgba white{1, 1, 1, 1};
  for (int k = 0; k < 6; ++k) {
    const float a = 2.0f * pi * static_cast<float>(k) / 6.0f;
    const float ca = std::cos(a), sa = std::sin(a);
    ui_capsule(list, x, y, x + 28.0f * d * ca, y + 28.0f * d * sa, 3.0f * d, 2.4f * d, rgb8(90, 138, 184));
    ui_capsule(list, x, y, x + 27.0f * d * ca, y + 27.0f * d * sa, 2.0f * d, 1.6f * d, white);
    const float px = x + 17.0f * d * ca, py = y + 17.0f * d * sa;
    for (float e : {1.0f, -1.0f}) {
      // Adding and subtracting the perpendicular turns each twig 45 degrees off its arm. On the
      // first arm at scale 1 they run from (17, 0) to (24, 7) and (24, -7).
      ui_capsule(list, px, py, px + 7.0f * d * (ca - e * sa), py + 7.0f * d * (sa + e * ca), 1.5f * d, 1.2f * d, white);
    }
  }
}

}  // namespace

void draw_season_icon(DrawList& list, Season season, float x, float y, float scale) {
  switch (season) {
    case Season::Spring: flower(list, x, y, scale); return;
    case Season::Summer: sun(list, x, y, scale); return;
    case Season::Fall: leaf(list, x, y, scale); return;
    case Season::Winter: snowflake(list, x, y, scale); return;
  }
}

}  // namespace wendle
