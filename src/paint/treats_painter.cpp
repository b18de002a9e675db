/*
 * Paints the treat objects from their saved records, the frame's clock and the season, keeping no
 * animation state between frames. Growth decides which parts exist and how large they are, while
 * the season squashes, spreads or browns them through one melt or wither amount. Parts that need
 * an outline are gathered in the caller's group and flushed to the list, and details such as faces
 * are pushed after that flush so that they lie on top. Pots take another way: they use no group,
 * and find their place through the wheel they belong to.
 */
#include "paint/treats_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/materials.h"
#include "paint/paint_hash.h"
#include "paint/small_painters.h"
#include "paint/world_sort.h"
#include "sim/monster/colour.h"
#include "sim/village/lookup.h"

namespace wendle {
namespace {

constexpr Rgba face_dark = rgb8(42, 51, 64);
constexpr Rgba stick_brown = rgb8(107, 74, 43);

// Radii and centre heights of the three balls, numbered from the ground up.
struct SnowBalls {
  float r1, r2, r3, y1, y2, y3;
};

// Growth g swells the balls in turn, the lowest first. At g = 0.5 and q = 1, r1 is 74, r2 is 54 x
// 0.2 / 0.3 = 36 and r3 is still 0. q squashes heights only, so the radii returned here are not
// yet flattened.
SnowBalls snow_balls(float y, float g, float q) {
  SnowBalls b{};
  b.r1 = 74.0f * std::fmin(g / 0.4f, 1.0f);
  b.r2 = 54.0f * nan_clamp((g - 0.3f) / 0.3f, 0.0f, 1.0f);
  b.r3 = 40.0f * nan_clamp((g - 0.55f) / 0.3f, 0.0f, 1.0f);
  // The factors are below 1 so that the lowest ball sinks a little into the ground and the balls
  // overlap instead of just touching.
  b.y1 = y - 0.85f * b.r1 * q;
  b.y2 = b.y1 - (0.75f * b.r1 + 0.7f * b.r2) * q;
  b.y3 = b.y2 - (0.7f * b.r2 + 0.7f * b.r3) * q;
  return b;
}

void snow_face(DrawList& list, const SnowDurivov& s, const SnowBalls& b, float q) {
  // The face is drawn from growth 0.85 on, where k is 0, so eyes, buttons and ear tips grow in
  // from nothing; at growth 0.925 k is 0.5 and the eyes are half size.
  const float k = nan_clamp((s.growth - 0.85f) / 0.15f, 0.0f, 1.0f);
  const Rgba scarf = hsl_to_rgba(s.variation, 0.7f, 0.55f);
  const float x = s.x, r3 = b.r3, r2 = b.r2;
  const float sy = b.y3 + 0.8f * r3 * q;
  push_plain(list, capsule_desc(x - 0.9f * r3, sy, x + 0.9f * r3, sy, 0.3f * r3, 0.3f * r3), scarf);
  push_plain(list, capsule_desc(x + 0.55f * r3, sy, x + 0.7f * r3, sy + 20.0f * q, 0.26f * r3, 0.2f * r3), scarf);
  for (float side : {-1.0f, 1.0f}) {
    const float cx = x + 0.5f * r3 * side;
    const float top = b.y3 - 0.8f * r3 * q;
    // The ear's root follows the flattened head through top, but its 12 units of height are not
    // squashed by q.
    push_plain(list, triangle_desc(cx - 5.0f, top + 2.0f, cx + 5.0f, top + 2.0f, cx + 5.0f * side, top - 12.0f * k, 1.5f),
              rgb8(107, 143, 184));
    push_plain(list, circle_desc(x + 0.34f * r3 * side, b.y3 - 0.12f * r3 * q, 0.14f * r3 * k), face_dark);
  }
  push_plain(list, arc_desc(x, b.y3 + 0.05f * r3 * q, 0.45f * r3, 1.5f, 0.35f, pi - 0.35f), face_dark);
  push_plain(list, circle_desc(x, b.y2 - 0.15f * r2 * q, 0.09f * r2 * k), face_dark);
  push_plain(list, circle_desc(x, b.y2 + 0.35f * r2 * q, 0.09f * r2 * k), face_dark);
}

// An offset from the patch's centre, and how late in the growth this pumpkin begins.
struct PumpkinSpot {
  float dx, dy, start;
};
constexpr std::array<PumpkinSpot, 7> pumpkin_spots{{{-130, 8, 0.0f},
                                                    {90, -14, 0.1f},
                                                    {-40, -34, 0.2f},
                                                    {140, 22, 0.3f},
                                                    {15, 30, 0.4f},
                                                    {-85, 40, 0.5f},
                                                    {-175, -12, 0.6f}}};

// The spots from back to front.
std::array<std::size_t, 7> pumpkin_spot_order() {
  // Sorting by dy gives 2, 1, 6, 0, 3, 4, 5. Indices are sorted and not the spots, because size,
  // start and carving all go by the index in the table.
  std::array<std::size_t, 7> order{0, 1, 2, 3, 4, 5, 6};
  std::stable_sort(order.begin(), order.end(),
                   [](std::size_t a, std::size_t b) { return pumpkin_spots[a].dy < pumpkin_spots[b].dy; });
  return order;
}

void paint_vines(DrawList& list, OutlineGroup& group, const Pumpkin& p, std::uint32_t seed, float w) {
  const Rgba vine{0.3098f + 0.2314f * w, 0.4784f - 0.0627f * w, 0.1725f + 0.0549f * w, 1.0f};
  // The vines are at full length from growth 0.35, before the later pumpkins appear.
  const float reach = std::fmin(p.growth / 0.35f, 1.0f);
  for (std::uint32_t j = 0; j < 4; ++j) {
    const float a = two_pi * key_unit(seed + j, 0);
    float px = p.x, py = p.y;
    for (int s = 1; s <= 4; ++s) {
      const float r = 0.25f * static_cast<float>(s) * reach;
      const float nx = p.x + 140.0f * r * std::cos(a);
      // The 0.45 flattens the vine's circle to the ground's slant, and the sine adds a wave of up
      // to 8 units, shifted by j so that the vines do not wave alike.
      const float ny = p.y + 8.0f * std::sin(9.0f * r + static_cast<float>(j)) + 0.45f * 140.0f * r * std::sin(a);
      push_outlined_solid(group, capsule_desc(px, py, nx, ny, 2.4f, 2.0f), vine);
      px = nx;
      py = ny;
    }
  }
  flush_outlined(group, list, outline_colour, 2.0f);
}

void paint_jack_face(const WorldFrame& frame, DrawList& list, float cx, float cy, float r, float z, std::size_t i,
                     float w) {
  // The flicker runs from 0.7 to 1.0, and i shifts its phase so that two lanterns do not flicker
  // together.
  const float f = 0.15f * std::sin(2.0f * static_cast<float>(i) + 9.0f * frame.t) + 0.85f;
  const float n = frame.night;
  // By day v is at most 0.25 and the face stays a dark cut; at full night it reaches 1 at the
  // flicker's peak. The glow below is scaled by n, so it vanishes by day.
  const float v = (0.75f * n + 0.25f) * f;
  const Rgba face{0.3529f + 0.6471f * v, 0.1647f + 0.6667f * v, 0.0314f + 0.3216f * v, 1.0f};
  push_glow(list, circle_desc(cx, cy, 1.8f * r), Rgba{1.0f, 0.6f, 0.15f, 0.45f * f * n * (1.0f - w)}, 1.4f * r);
  for (float s : {-1.0f, 1.0f}) {
    const float ex = cx + 0.62f * r * s;
    push_plain(list,
              triangle_desc(ex - 0.2f * r, cy - 0.1f * r * z, ex + 0.2f * r, cy - 0.1f * r * z, ex, cy - 0.4f * r * z, 0.5f),
              face);
  }
  push_plain(list, arc_desc(cx, cy + 0.05f * r * z, 0.6f * r, 2.2f, 0.4f, pi - 0.4f), face);
}

void paint_pumpkin_spot(const WorldFrame& frame, DrawList& list, OutlineGroup& group, const Pumpkin& p,
                        std::uint32_t seed, std::size_t i, float w) {
  const PumpkinSpot& spot = pumpkin_spots[i];
  // A spot swells over a quarter of the growth: with start 0.5 it begins at 0.2 + 0.4 = 0.6 and is
  // full at 0.85. The last start, 0.6, is full at 0.93, so the whole patch is grown before 1.
  const float f = nan_clamp((p.growth - 0.2f - 0.8f * spot.start) * 4.0f, 0.0f, 1.0f);
  // Written as a negation so that a NaN would also draw nothing.
  if (!(f > 0.0f)) return;
  const bool carved = i < 2 && p.growth >= 1.0f;
  // For a key unit from 0 to 1 the grown radius is 22 to 36. Withering takes up to 35% off it, and
  // z takes up to 70% off the height, so the pumpkin sags more than it shrinks.
  const float r = (14.0f * key_unit(static_cast<std::uint32_t>(i) + seed + 40u, 0) + 22.0f) * f * (1.0f - 0.35f * w);
  const float z = 1.0f - 0.7f * w;
  const float cx = p.x + spot.dx;
  const float cy = p.y + spot.dy - 0.7f * r * z;
  const Rgba base = mix(carved ? rgb8(240, 138, 36) : rgb8(238, 125, 28), rgb8(138, 90, 46), w);
  const Rgba top = mix(base, rgb8(255, 168, 74), 0.5f);
  push_outlined(group, ellipse_desc(cx, cy, 1.2f * r, 0.9f * r * z), top, base);
  push_outlined_solid(group, capsule_desc(cx, cy - 0.8f * r * z, cx + 3.0f, cy - 1.15f * r * z, 3.2f * f, 2.4f * f),
                      Rgba{0.3098f + 0.1098f * w, 0.4784f - 0.1882f * w, 0.1725f - 0.0039f * w, 1.0f});
  // One flush for each pumpkin, before its ribs and face: a nearer pumpkin then covers those
  // behind it, outline and details included.
  flush_outlined(group, list, outline_colour, 2.0f);
  const Rgba rib{0.5f, 0.2f, 0.0f, 0.3f};
  push_plain(list, arc_desc(cx - 0.45f * r, cy, 0.7f * r, 1.1f, -0.9f, 0.9f), rib);
  push_plain(list, arc_desc(cx + 0.45f * r, cy, 0.7f * r, 1.1f, pi - 0.9f, pi + 0.9f), rib);
  if (carved && w < 1.0f) paint_jack_face(frame, list, cx, cy, r, z, i, w);
}

}  // namespace

std::size_t pot_colour_index(float variation) {
  // A save can carry any float here: saturate, then wrap onto the six glazes without going negative.
  const std::int64_t i = saturate_cast<std::int64_t>(std::floor(6.0f * variation));
  // A variation of -0.2 floors to -2, and -2 % 6 is -2 in C++; adding 6 gives row 4. A variation
  // of 1.0 gives 6, which wraps to row 0.
  return static_cast<std::size_t>(((i % 6) + 6) % 6);
}

PotShape pot_shape(std::uint8_t style) {
  constexpr PotShape shapes[3] = {{64, 15, 24}, {48, 18, 30}, {30, 28, 32}};
  return shapes[style % 3u];
}

float snow_melt(Season season, float progress) {
  if (season == Season::Winter) return 0.0f;
  // Melting is complete a quarter into Spring and stays so until Winter.
  if (season == Season::Spring) return nan_clamp(4.0f * progress, 0.0f, 1.0f);
  return 1.0f;
}

float pumpkin_wither(Season season, float progress) {
  if (season == Season::Fall) return 0.0f;
  // Withering is complete a quarter into Winter and stays so until Fall resets it to 0.
  if (season == Season::Winter) return nan_clamp(4.0f * progress, 0.0f, 1.0f);
  return 1.0f;
}

float bubble_machine_x(const ActiveTreat& treat, float t) {
  return treat.time_left < 6.0f ? treat.x + 2.5f * std::sin(40.0f * t) : treat.x;
}

void paint_bubble_machine(const WorldFrame& frame, DrawList& list, OutlineGroup& group, const ActiveTreat& treat) {
  const float y = treat.y;
  // The shadow keeps the unshaken x, so only the machine shudders over it.
  push_soft_shape(list, ellipse_desc(treat.x, y, 72.0f, 21.0f), Rgba{0.0f, 0.08f, 0.0f, 0.28f}, 8.0f);
  const float x = bubble_machine_x(treat, frame.t);
  push_outlined(group, box_desc(x, y - 37.5f, 54.0f, 28.5f, 18.0f), rgb8(201, 166, 255), rgb8(138, 99, 210));
  push_outlined(group, capsule_desc(x, y - 66.0f, x, y - 93.0f, 10.5f, 9.0f), steel, steel_shade);
  for (float side : {-33.0f, 33.0f}) {
    push_outlined(group, circle_desc(x + side, y - 9.0f, 15.0f), steel_shade, rgb8(60, 65, 70));
  }
  flush_outlined(group, list, outline_colour, 2.5f);
  constexpr float d[3] = {-18.0f, 0.0f, 18.0f};
  for (int i = 0; i < 3; ++i) {
    push_plain(list, circle_desc(x + 1.5f * d[i], y - 39.0f, 7.5f), hsl_to_rgba(0.5f + 0.15f * static_cast<float>(i), 0.7f, 0.75f));
  }
  // The width follows |cos|, as if the bubble were turning, and is held at a quarter, 6.75, so
  // that it never thins to a line.
  const ShapeDesc bubble = ellipse_desc(x, y - 117.0f, 27.0f * std::fmax(std::fabs(std::cos(2.2f * frame.t)), 0.25f), 27.0f);
  push_plain(list, inflate_shape(bubble, 5.0f), outline_colour);
  push_plain(list, inflate_shape(bubble, 3.0f), rgb8(255, 138, 209));
  push_plain(list, bubble, Rgba{0.85f, 0.95f, 1.0f, 0.35f});
}

void paint_snow_durivov(const WorldFrame& frame, DrawList& list, OutlineGroup& group, const SnowDurivov& s) {
  const float m = snow_melt(static_cast<Season>(frame.view.season), frame.view.season_progress);
  // q goes from 1 when unmelted to 0.2 when fully melted; it must reach the balls, arms and face
  // alike, or they would come apart.
  const float q = 1.0f - 0.8f * m;
  if (m > 0.05f) {
    push_plain(list, ellipse_desc(s.x, s.y + 2.0f, 60.0f * m + 40.0f, 14.0f * m + 11.0f),
              Rgba{0.62f, 0.78f, 0.92f, 0.7f * std::fmin(m, 0.9f)});
  }
  push_soft_shape(list, ellipse_desc(s.x, s.y, 58.0f, 14.0f), Rgba{0.2f, 0.3f, 0.5f, 0.25f}, 8.0f);
  const SnowBalls b = snow_balls(s.y, s.growth, q);
  const float radii[3] = {b.r1, b.r2, b.r3};
  const float ys[3] = {b.y1, b.y2, b.y3};
  for (int i = 0; i < 3; ++i) {
    // A ball not yet begun has radius 0 and is left out, outline and all.
    if (radii[i] > 1.0f) {
      push_outlined(group, ellipse_desc(s.x, ys[i], (1.0f + 0.25f * m) * radii[i], q * radii[i]), white_at(1.0f),
                    rgb8(191, 210, 230));
    }
  }
  if (s.growth > 0.7f) {
    const float a = nan_clamp((s.growth - 0.7f) / 0.2f, 0.0f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
      const float rx = s.x + 0.8f * b.r2 * side;
      const float ry = b.y2 - 0.1f * b.r2 * q;
      // The arms are still until growth reaches 1, then wave between -33.2 and -18.8; side in the
      // phase keeps the two out of step.
      const float h = s.growth < 1.0f ? -26.0f : 7.2f * std::sin(2.0f * frame.t + side) - 26.0f;
      push_outlined_solid(group, capsule_desc(rx, ry, rx + 34.0f * side * a, ry + h * a * q, 2.6f, 1.8f), stick_brown);
    }
  }
  flush_outlined(group, list, outline_colour, 2.5f);
  if (s.growth >= 0.85f) snow_face(list, s, b, q);
}

void paint_pot(const GameState& state, DrawList& list, const Pot& pot) {
  const Building* wheel = find_building(state, pot.wheel_id);
  // A pot has no place of its own, only a wheel and a slot; when the wheel is not found it is not
  // drawn.
  if (wheel == nullptr) return;
  constexpr Rgba glazes[6] = {rgb8(196, 98, 58),  rgb8(90, 163, 232),  rgb8(232, 180, 58),
                              rgb8(123, 182, 97), rgb8(181, 106, 184), rgb8(232, 224, 204)};
  const Rgba c = glazes[pot_colour_index(pot.variation)];
  const PotShape sh = pot_shape(pot.style);
  const Point p = pot_point(wheel->x, wheel->y, pot.slot);
  push_soft_shape(list, ellipse_desc(p.x, p.y + 4.0f, 1.1f * sh.body, 0.3f * sh.body), Rgba{0.0f, 0.08f, 0.0f, 0.25f},
                  6.0f);
  push_plain(list, capsule_desc(p.x, p.y - 0.3f * sh.body, p.x, p.y - sh.height, sh.body + 2.5f, sh.neck + 2.5f),
            outline_colour);
  Rgba low = scaled(c, 0.75f);
  // Set after the scaling, so that the shaded end stays opaque.
  low.a = 1.0f;
  push_plain(list, capsule_desc(p.x, p.y - 0.3f * sh.body, p.x, p.y - sh.height, sh.body, sh.neck), c, low);
  push_plain(list, ellipse_desc(p.x, p.y - sh.height - 0.35f * sh.neck, 0.85f * sh.neck, 0.28f * sh.neck), scaled(c, 0.5f));
  push_plain(list, capsule_desc(p.x - 0.35f * sh.body, p.y - 0.5f * sh.body, p.x - 0.35f * sh.neck, p.y - sh.height + 4.0f, 3.0f, 2.0f),
            white_at(0.3f));
}

void paint_pumpkin_patch(const WorldFrame& frame, DrawList& list, OutlineGroup& group, const Pumpkin& p) {
  const float w = pumpkin_wither(static_cast<Season>(frame.view.season), frame.view.season_progress);
  push_soft_shape(list, ellipse_desc(p.x, p.y + 4.0f, 150.0f, 36.0f), Rgba{0.1f, 0.18f, 0.05f, 0.22f * (1.0f - w)}, 12.0f);
  // Variation 0.25 gives seed 250. The seed fixes the vine angles and pumpkin sizes, so they do
  // not change from frame to frame.
  const auto seed = saturate_cast<std::uint32_t>(std::floor(1000.0f * p.variation));
  paint_vines(list, group, p, seed, w);
  // The table is constant, so the order is worked out once, on the first call.
  static const std::array<std::size_t, 7> order = pumpkin_spot_order();
  for (std::size_t i : order) paint_pumpkin_spot(frame, list, group, p, seed, i, w);
}

}  // namespace wendle
