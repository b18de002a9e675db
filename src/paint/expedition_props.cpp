/*
 * Draws the scenery of an expedition from plain shapes: props chosen by kind, pines, a glowing egg
 * and small flowers. Props stand on the point (x, y) and rise towards smaller y, with most lengths
 * multiplied by s; lengths without s keep their size at any scale. A typical prop lays its soft
 * shadow first, then a group of shapes under a shared outline, then details that must stay free of
 * that outline. draw_expedition_prop chooses among the local painters, and the nest borrows
 * draw_glowing_egg.
 */
#include "paint/expedition_props.h"

#include <array>
#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/small_painters.h"
#include "sim/events/expedition_scene.h"

namespace wendle {
namespace {

constexpr Rgba prop_shadow{0.0f, 0.08f, 0.0f, 0.25f};

void shadow(DrawList& list, float x, float y, float rx) {
  push_soft_shape(list, ellipse_desc(x, y, rx, 0.3f * rx), prop_shadow, 8.0f);
}

void draw_toadstool(DrawList& list, float s, float x, float y) {
  shadow(list, x, y, 26 * s);
  OutlineGroup group;
  push_outlined(group, capsule_desc(x, y, x, y - 26 * s, 8 * s, 7 * s), {0.965f, 0.918f, 0.824f, 1.0f},
                {0.847f, 0.784f, 0.659f, 1.0f});
  push_outlined(group, ellipse_desc(x, y - 30 * s, 26 * s, 15 * s), {0.910f, 0.318f, 0.247f, 1.0f},
                {0.690f, 0.184f, 0.145f, 1.0f});
  flush_outlined(group, list, outline_colour, 2.5f);
  constexpr std::array<std::array<float, 3>, 4> spots{{{-10, -34, 4}, {8, -36, 3.5f}, {0, -26, 3}, {16, -28, 2.5f}}};
  for (const auto& p : spots) push_plain(list, circle_desc(x + p[0] * s, y + p[1] * s, p[2] * s), {1.0f, 0.965f, 0.878f, 1.0f});
}

void draw_fern(DrawList& list, float s, float x, float y) {
  for (int i = -2; i <= 2; ++i) {
    // Five fronds fan out around straight up (-pi / 2) in steps of 0.42 radians, about 24 degrees,
    // so the outer ones lean some 48 degrees. The middle control point is raised by 8s, which
    // makes them arch.
    const float a = 0.42f * static_cast<float>(i) - pi / 2;
    const float c = std::cos(a), n = std::sin(a);
    push_plain(list, bezier_desc(x, y, x + 20 * s * c, y + 20 * s * n - 8 * s, x + 34 * s * c, y + 34 * s * n, 4 * s, 0.8f),
          {0.247f, 0.561f, 0.235f, 1.0f});
  }
}

void draw_berry_bush(DrawList& list, float s, float x, float y) {
  shadow(list, x, y, 34 * s);
  OutlineGroup group;
  constexpr std::array<std::array<float, 3>, 3> balls{{{-14, -14, 17}, {13, -16, 18}, {0, -27, 18}}};
  // The three balls are flushed together so that they read as one bush; flushing each in turn
  // would draw outlines across the inside.
  for (const auto& b : balls) {
    push_outlined(group, circle_desc(x + b[0] * s, y + b[1] * s, b[2] * s), {0.478f, 0.604f, 0.290f, 1.0f},
                  {0.322f, 0.443f, 0.227f, 1.0f});
  }
  flush_outlined(group, list, {0.184f, 0.259f, 0.125f, 1.0f}, 2.5f);
  constexpr std::array<std::array<float, 2>, 4> berries{{{-12, -18}, {8, -24}, {14, -10}, {-2, -32}}};
  for (const auto& b : berries) {
    // A darker disc under a smaller light one gives each berry a rim 1.1s wide without using the
    // outline group.
    push_plain(list, circle_desc(x + b[0] * s, y + b[1] * s, 4.5f * s), {0.353f, 0.165f, 0.416f, 1.0f});
    push_plain(list, circle_desc(x + b[0] * s, y + b[1] * s, 3.4f * s), {0.604f, 0.310f, 0.769f, 1.0f});
  }
}

// g sizes the rock in height and spread; the shine and the left stone's offset keep to s.
void draw_rock(DrawList& list, float g, float s, float x, float y) {
  const float gs = g * s;
  shadow(list, x, y, 34 * gs);
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x - 5 * s, y - 15 * gs, 26 * gs, 19 * gs, -0.2f), {0.718f, 0.749f, 0.776f, 1.0f},
                {0.490f, 0.529f, 0.565f, 1.0f});
  push_outlined(group, ellipse_desc(x + 14 * gs, y - 8 * gs, 17 * gs, 12 * gs, 0.3f), {0.663f, 0.698f, 0.729f, 1.0f},
                {0.451f, 0.490f, 0.525f, 1.0f});
  flush_outlined(group, list, {0.227f, 0.247f, 0.271f, 1.0f}, 2.5f);
  // The shine goes in after the flush to stay free of the outline. For a boulder (g of 1.6) it
  // moves up from 24s to 38.4s but keeps its size.
  push_plain(list, ellipse_desc(x - 12 * s, y - 24 * gs, 8 * s, 3.5f * s, -0.3f), {1.0f, 1.0f, 1.0f, 0.4f});
}

void draw_reeds(DrawList& list, float s, float x, float y) {
  constexpr std::array<float, 5> heights{38, 47, 56, 38, 47};
  for (int j = -2; j <= 2; ++j) {
    const float fx = x + 7 * static_cast<float>(j) * s;
    const float h = heights[static_cast<std::size_t>(j + 2)] * s;
    // The lean to the left is a fixed 2 units, so it does not grow with s; the brown heads below
    // use the same offset to stay on their stems.
    push_plain(list, capsule_desc(fx, y, fx - 2, y - h, 2.2f * s, 1.2f * s), {0.353f, 0.541f, 0.169f, 1.0f});
    // Even j means -2, 0 and 2, so the outer two reeds and the middle one carry heads.
    if (j % 2 == 0) push_plain(list, ellipse_desc(fx - 2, y - h + 6 * s, 3.4f * s, 8 * s), {0.478f, 0.310f, 0.169f, 1.0f});
  }
}

void draw_log(DrawList& list, float s, float x, float y) {
  shadow(list, x, y, 38 * s);
  OutlineGroup group;
  push_outlined(group, capsule_desc(x - 32 * s, y - 6 * s, x + 30 * s, y - 10 * s, 9 * s, 7 * s),
                {0.722f, 0.604f, 0.463f, 1.0f}, {0.541f, 0.435f, 0.314f, 1.0f});
  push_outlined_solid(group, capsule_desc(x + 4 * s, y - 10 * s, x + 16 * s, y - 26 * s, 4 * s, 2.5f * s),
                      {0.627f, 0.518f, 0.373f, 1.0f});
  flush_outlined(group, list, outline_colour, 2.3f);
  push_plain(list, ellipse_desc(x - 31 * s, y - 6 * s, 5 * s, 7 * s), {0.878f, 0.788f, 0.627f, 1.0f});
}

void draw_crystals(DrawList& list, float s, float x, float y) {
  shadow(list, x, y, 24 * s);
  OutlineGroup group;
  // (offset, length, tilt) of each crystal.
  constexpr std::array<std::array<float, 3>, 3> crystals{{{-10, 34, -0.25f}, {0, 46, 0}, {11, 30, 0.3f}}};
  for (const auto& c : crystals) {
    const float cx = x + c[0] * s;
    // The tilt is measured from straight up, positive to the right, while the base stays level. A
    // length of 30 tilted by 0.3 puts the tip about 8.9s to the right and 28.7s up.
    const float tip_x = cx + c[1] * s * std::cos(c[2] - pi / 2);
    const float tip_y = y - 2 + c[1] * s * std::sin(c[2] - pi / 2);
    push_outlined(group, triangle_desc(cx - 8 * s, y - 2, cx + 8 * s, y - 2, tip_x, tip_y, 2), {0.839f, 0.722f, 1.0f, 1.0f},
                  {0.541f, 0.353f, 0.847f, 1.0f});
  }
  flush_outlined(group, list, {0.243f, 0.141f, 0.439f, 1.0f}, 2.4f);
}

// The egg goes in after the dark hollow so that it lies inside it, and is left out once taken; the
// nest itself remains.
void draw_nest(DrawList& list, bool taken, float s, float x, float y) {
  shadow(list, x, y, 34 * s);
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x, y - 8 * s, 30 * s, 13 * s), {0.824f, 0.643f, 0.392f, 1.0f},
                {0.561f, 0.396f, 0.204f, 1.0f});
  flush_outlined(group, list, outline_colour, 2.5f);
  push_plain(list, ellipse_desc(x, y - 13 * s, 21 * s, 6 * s), {0.353f, 0.239f, 0.122f, 1.0f});
  if (!taken) draw_glowing_egg(list, x, y - 24 * s, s);
  for (int j = 0; j < 5; ++j) {
    const float a = pi * static_cast<float>(j) / 5;
    // Twigs start at the left edge of the nest and follow its front in steps of 36 degrees, since
    // adding the sine moves them down the screen. The twigs themselves keep a fixed size.
    const float px = x - 30 * s * std::cos(a), py = y - 8 * s + 9 * s * std::sin(a);
    push_plain(list, bezier_desc(px, py, px + 5, py + 6, px + 12, py + 1, 2, 1), {0.478f, 0.322f, 0.161f, 1.0f});
  }
}

}  // namespace

// Only the egg kind looks at taken. Rock and boulder share one painter, and an unknown kind draws
// nothing.
void draw_expedition_prop(DrawList& list, std::uint8_t kind, bool taken, float s, float x, float y) {
  switch (kind) {
    case toadstool_prop_kind: draw_toadstool(list, s, x, y); break;
    case fern_prop_kind: draw_fern(list, s, x, y); break;
    case berry_bush_prop_kind: draw_berry_bush(list, s, x, y); break;
    case rock_prop_kind: draw_rock(list, 1.0f, s, x, y); break;
    case boulder_prop_kind: draw_rock(list, 1.6f, s, x, y); break;
    case reeds_prop_kind: draw_reeds(list, s, x, y); break;
    case log_prop_kind: draw_log(list, s, x, y); break;
    case crystal_prop_kind: draw_crystals(list, s, x, y); break;
    case egg_prop_kind: draw_nest(list, taken, s, x, y); break;
    default: break;
  }
}

void draw_pine(DrawList& list, float s, float x, float y) {
  push_soft_shape(list, ellipse_desc(x, y, 46 * s, 14 * s), {0.0f, 0.08f, 0.0f, 0.28f}, 10.0f);
  OutlineGroup group;
  push_outlined(group, capsule_desc(x, y, x, y - 40 * s, 9 * s, 7 * s), {0.541f, 0.353f, 0.208f, 1.0f},
                {0.373f, 0.239f, 0.133f, 1.0f});
  flush_outlined(group, list, outline_colour, 2.5f);
  // Each tier is outlined over the one below, so the tiers read apart.
  for (int i = 0; i < 3; ++i) {
    const float fi = static_cast<float>(i);
    const float hw = (52 - 12 * fi) * s;
    // Tiers have half widths of 52, 40 and 28 and start 30, 64 and 98 above the foot, all times s.
    // Each is 62s tall, so it overlaps the tip of the one below by 28s and no gap shows.
    const float base = y - 30 * s - 34 * fi * s;
    push_outlined(group, triangle_desc(x - hw, base, x + hw, base, x, base - 62 * s, 5), {0.247f, 0.541f, 0.290f, 1.0f},
                  {0.141f, 0.361f, 0.2f, 1.0f});
    // Flushing inside the loop is what gives each tier its own outline; a single flush after the
    // loop would merge them.
    flush_outlined(group, list, {0.090f, 0.227f, 0.125f, 1.0f}, 2.6f);
  }
}

void draw_glowing_egg(DrawList& list, float x, float y, float c) {
  // The glow comes first so that it lies behind the shell.
  push_glow(list, circle_desc(x, y, 30 * c), {1.0f, 0.9f, 0.5f, 0.35f}, 18.0f);
  push_grown(list, ellipse_desc(x, y, 14 * c, 18 * c), 2.0f, {1.0f, 0.953f, 0.863f, 1.0f}, {0.910f, 0.812f, 0.627f, 1.0f});
  constexpr Rgba spot{0.561f, 0.816f, 0.659f, 1.0f};
  push_plain(list, circle_desc(x - 4 * c, y - 5 * c, 3 * c), spot);
  push_plain(list, circle_desc(x + 5 * c, y + 3 * c, 2.5f * c), spot);
  push_plain(list, circle_desc(x - 2 * c, y + 8 * c, 2 * c), spot);
}

void draw_bank_flower(DrawList& list, std::uint32_t colour, float sway, float x, float y) {
  constexpr std::array<Rgba, 4> heads{Rgba{1.0f, 0.878f, 0.4f, 1.0f}, Rgba{1.0f, 0.604f, 0.816f, 1.0f},
                                      Rgba{0.749f, 0.651f, 1.0f, 1.0f}, Rgba{1.0f, 1.0f, 1.0f, 1.0f}};
  push_plain(list, capsule_desc(x, y, x + sway, y - 12, 1.2f, 1.0f), {0.310f, 0.541f, 0.235f, 1.0f});
  // A colour of 4 or more falls back to the last entry, white, which keeps the index inside the
  // table. The head moves by the same sway as the stem's tip, so they stay joined.
  push_plain(list, circle_desc(x + sway, y - 12, 4), heads[colour < 4 ? colour : 3]);
  push_plain(list, circle_desc(x + sway, y - 12, 1.6f), {1.0f, 0.824f, 0.227f, 1.0f});
}

}  // namespace wendle
