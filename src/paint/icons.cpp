// Icons are drawn shape by shape through push_shape, so they take the list's space and, in the world, its
// wobble and lighting of the moment: a goods icon over a monster moves with the monster.
#include "paint/icons.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <span>

#include "base/numeric.h"
#include "gfx/font_atlas.h"
#include "gfx/shape_words.h"

namespace wendle {
namespace {

// The icon set's outline. The goods pictures use outline_colour instead, also when they are shown
// as icons.
constexpr Rgba icon_outline{0.13f, 0.11f, 0.09f, 1.0f};
constexpr Rgba white{1.0f, 1.0f, 1.0f, 1.0f};

// Where an icon sits: every position and length of a picture is in units of d from its centre, y down.
struct IconFrame {
  float x = 0, y = 0, d = 1;
  // With x = 100 and d = 20, a berry at u = -0.45 lands at 91.
  float px(float u) const { return x + u * d; }
  float py(float v) const { return y + v * d; }
};

ShapeDesc ellipse(const IconFrame& f, float cx, float cy, float rx, float ry, float rotation = 0.0f) {
  // The order of these numbers is fixed by the shape's tag: an ellipse starts with its rotation, a
  // box with its corner and then the rotation, a capsule with its two radii. Lengths are
  // multiplied by d and rotations, in radians, are not.
  return {ShapeTag::ellipse, {rotation, f.px(cx), f.py(cy), rx * f.d, ry * f.d}};
}
ShapeDesc circle(const IconFrame& f, float cx, float cy, float r) { return ellipse(f, cx, cy, r, r); }
ShapeDesc capsule(const IconFrame& f, float ax, float ay, float bx, float by, float ra, float rb) {
  return {ShapeTag::capsule, {ra * f.d, rb * f.d, f.px(ax), f.py(ay), f.px(bx), f.py(by)}};
}
ShapeDesc box(const IconFrame& f, float cx, float cy, float hw, float hh, float corner, float rotation = 0.0f) {
  return {ShapeTag::box, {corner * f.d, rotation, f.px(cx), f.py(cy), hw * f.d, hh * f.d}};
}
// The six numbers are three corners as x, y pairs, in units of d like the rounding.
ShapeDesc triangle(const IconFrame& f, std::array<float, 6> p, float rounding) {
  return {ShapeTag::triangle,
          {rounding * f.d, f.px(p[0]), f.py(p[1]), f.px(p[2]), f.py(p[3]), f.px(p[4]), f.py(p[5])}};
}

// A shape already placed in the list's units, with its colours. Keeping parts as values lets
// push_outlined_parts go over them twice.
struct IconPart {
  ShapeDesc desc;
  Rgba top;
  Rgba bottom;
};
IconPart solid(const ShapeDesc& desc, const Rgba& colour) { return {desc, colour, colour}; }

void push_part(DrawList& list, const IconPart& part) { push_plain(list, part.desc, part.top, part.bottom); }

// A group's outlines all come before its fills, so touching parts share one outline.
void push_outlined_parts(DrawList& list, std::span<const IconPart> parts, const Rgba& outline, float width) {
  // The parts are already scaled, so the width has to be in the list's units too and not in units
  // of d.
  for (const IconPart& p : parts) push_plain(list, inflate_shape(p.desc, width), outline);
  for (const IconPart& p : parts) push_part(list, p);
}
void push_outlined_parts(DrawList& list, std::initializer_list<IconPart> parts, const Rgba& outline, float width) {
  // The braced list at the call lives until that call ends, so the span stays valid for both
  // passes.
  push_outlined_parts(list, std::span<const IconPart>(parts.begin(), parts.size()), outline, width);
}

// The icon set's heart, unlike the smaller-lobed emote heart of the world painter.
std::array<IconPart, 3> heart_parts(const IconFrame& f, float hx, float hy, float c, const Rgba& colour) {
  // A smaller frame inside the icon's: (hx, hy) is the heart's centre in units of d and c its
  // size. In the house, c = 0.2 with d = 20 makes a frame of 4. The parts come back unpainted, so
  // the caller decides whether they get an outline.
  const IconFrame h{f.px(hx), f.py(hy), f.d * c};
  return {solid(circle(h, -0.42f, -0.25f, 0.52f), colour), solid(circle(h, 0.42f, -0.25f, 0.52f), colour),
          solid(triangle(h, {-0.9f, -0.1f, 0.9f, -0.1f, 0.0f, 0.85f}, 0.05f), colour)};
}

// Five tip triangles and a centre circle.
void push_star(DrawList& list, const IconFrame& f, float r, const Rgba& colour) {
  // Ten directions 36 degrees apart, starting straight up because y runs down. Even numbers are
  // tips at r, odd ones notches at 0.45 r.
  auto angle = [](int k) { return 2.0f * pi * static_cast<float>(k) / 10.0f - pi / 2.0f; };
  for (int k = 0; k < 10; k += 2) {
    const float a = angle(k);
    const float b = angle(k + 1);
    // The notch before tip 0 is number 9, which closes the ring.
    const float c = angle(k == 0 ? 9 : k - 1);
    const std::array<float, 6> p{r * std::cos(a),         r * std::sin(a),         0.45f * r * std::cos(b),
                                 0.45f * r * std::sin(b), 0.45f * r * std::cos(c), 0.45f * r * std::sin(c)};
    push_plain(list, triangle(f, p, 0.04f * r), colour);
  }
  // The circle passes through the notches and fills the middle that the five triangles leave open.
  push_plain(list, circle(f, 0.0f, 0.0f, 0.45f * r), colour);
}

// ---- goods ----

void goods_food(DrawList& list, const IconFrame& f, float w) {
  constexpr std::array<std::array<float, 2>, 3> berries{{{-0.45f, 0.2f}, {0.45f, 0.2f}, {0.0f, -0.35f}}};
  // All outlines go first, as in push_outlined_parts. The loop is written out here because each
  // berry's highlight must follow its own fill, so that the top berry, drawn last, covers what
  // lies beneath it.
  for (const auto& b : berries) push_plain(list, inflate_shape(circle(f, b[0], b[1], 0.52f), w), outline_colour);
  for (const auto& b : berries) {
    push_part(list, {circle(f, b[0], b[1], 0.52f), {1.0f, 0.42f, 0.37f, 1.0f}, {0.78f, 0.20f, 0.16f, 1.0f}});
    push_plain(list, circle(f, b[0] - 0.15f, b[1] - 0.18f, 0.14f), {1.0f, 1.0f, 1.0f, 0.7f});
  }
  push_plain(list, ellipse(f, 0.25f, -0.95f, 0.35f, 0.16f, -0.5f), {0.30f, 0.69f, 0.31f, 1.0f});
}

void goods_wood(DrawList& list, const IconFrame& f, float w) {
  push_outlined_parts(list,
                      {{capsule(f, -0.9f, 0.25f, 0.9f, -0.25f, 0.5f, 0.5f), {0.77f, 0.53f, 0.31f, 1.0f},
                        {0.54f, 0.33f, 0.19f, 1.0f}}},
                      outline_colour, w);
  // The pale cut face sits on the capsule's right end. Its radii of 0.32 and 0.42 are below the
  // end's 0.5, which leaves a rim of bark.
  push_plain(list, ellipse(f, 0.9f, -0.25f, 0.32f, 0.42f), {0.91f, 0.76f, 0.56f, 1.0f});
  push_plain(list, circle(f, 0.9f, -0.25f, 0.13f), {0.66f, 0.42f, 0.24f, 1.0f});
}

void goods_stone(DrawList& list, const IconFrame& f, float w) {
  push_outlined_parts(list,
                      {{ellipse(f, 0.0f, 0.0f, 0.95f, 0.7f, -0.2f), {0.77f, 0.80f, 0.82f, 1.0f},
                        {0.48f, 0.52f, 0.56f, 1.0f}}},
                      outline_colour, w);
  push_plain(list, ellipse(f, -0.3f, -0.25f, 0.3f, 0.16f, -0.2f), {1.0f, 1.0f, 1.0f, 0.45f});
}

void goods_essence(DrawList& list, const IconFrame& f, float w) {
  // The two triangles share the edge at y = 0.2. As one group they get both outlines before either
  // fill, so no dark line crosses the crystal.
  push_outlined_parts(list,
                      {{triangle(f, {0.0f, -1.1f, -0.7f, 0.2f, 0.7f, 0.2f}, 0.12f), {0.88f, 0.76f, 1.0f, 1.0f},
                        {0.64f, 0.42f, 0.94f, 1.0f}},
                       {triangle(f, {-0.7f, 0.2f, 0.7f, 0.2f, 0.0f, 1.0f}, 0.12f), {0.60f, 0.37f, 0.91f, 1.0f},
                        {0.42f, 0.21f, 0.72f, 1.0f}}},
                      outline_colour, w);
}

// ---- the icon set, by kind ----

using IconPainter = void (*)(DrawList&, const IconFrame&, float);

void icon_hammer(DrawList& list, const IconFrame& f, float w) {
  // The head comes after the handle and covers its upper end.
  push_outlined_parts(list,
                      {solid(capsule(f, -0.6f, 0.8f, 0.25f, -0.3f, 0.16f, 0.14f), {0.69f, 0.48f, 0.27f, 1.0f}),
                       solid(box(f, 0.3f, -0.42f, 0.62f, 0.26f, 0.08f, 0.66f), {0.60f, 0.64f, 0.67f, 1.0f})},
                      icon_outline, w);
  // The shine has the head's rotation of 0.66, so it runs along the head's upper edge.
  push_plain(list, box(f, 0.24f, -0.5f, 0.5f, 0.07f, 0.05f, 0.66f), {0.83f, 0.85f, 0.87f, 1.0f});
}

void icon_paw(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba c{0.60f, 0.42f, 0.27f, 1.0f};
  push_outlined_parts(list,
                      {solid(ellipse(f, 0.0f, 0.32f, 0.52f, 0.44f), c), solid(circle(f, -0.62f, -0.18f, 0.24f), c),
                       solid(circle(f, -0.22f, -0.62f, 0.24f), c), solid(circle(f, 0.22f, -0.62f, 0.24f), c),
                       solid(circle(f, 0.62f, -0.18f, 0.24f), c)},
                      icon_outline, w);
}

void icon_heart(DrawList& list, const IconFrame& f, float w) {
  push_outlined_parts(list, heart_parts(f, 0.0f, 0.0f, 1.0f, {1.0f, 0.36f, 0.54f, 1.0f}), icon_outline, w);
}

void icon_up_arrow(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba c{0.30f, 0.76f, 0.35f, 1.0f};
  // The shaft's box reaches up to -0.08, just past the triangle's base at 0, so the two join
  // without a gap.
  push_outlined_parts(list,
                      {solid(triangle(f, {-0.85f, 0.0f, 0.85f, 0.0f, 0.0f, -0.9f}, 0.06f), c),
                       solid(box(f, 0.0f, 0.4f, 0.32f, 0.48f, 0.06f), c)},
                      icon_outline, w);
}

void icon_magnifier(DrawList& list, const IconFrame& f, float w) {
  push_outlined_parts(list,
                      {solid(capsule(f, 0.3f, 0.3f, 0.85f, 0.85f, 0.17f, 0.19f), {0.54f, 0.35f, 0.21f, 1.0f})},
                      icon_outline, w);
  // The rim is a dark disc of 0.66 with the glass of 0.5 on top, leaving a ring 0.16 d wide. It
  // has to follow the handle to cover its inner end.
  push_plain(list, circle(f, -0.18f, -0.18f, 0.66f), icon_outline);
  push_plain(list, circle(f, -0.18f, -0.18f, 0.5f), {0.75f, 0.90f, 1.0f, 1.0f});
  push_plain(list, ellipse(f, -0.36f, -0.36f, 0.16f, 0.1f, -0.8f), white);
}

void icon_egg(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba spot{0.56f, 0.82f, 0.66f, 1.0f};
  push_outlined_parts(list, {solid(ellipse(f, 0.0f, 0.08f, 0.66f, 0.88f), {1.0f, 0.95f, 0.86f, 1.0f})},
                      icon_outline, w);
  push_plain(list, circle(f, -0.25f, -0.2f, 0.15f), spot);
  push_plain(list, circle(f, 0.22f, 0.12f, 0.12f), spot);
  push_plain(list, circle(f, -0.1f, 0.45f, 0.1f), spot);
}

void icon_house(DrawList& list, const IconFrame& f, float w) {
  // The walls reach up to -0.15 and the roof, pushed second, covers their top from its base at 0.
  push_outlined_parts(list,
                      {solid(box(f, 0.0f, 0.35f, 0.62f, 0.5f, 0.06f), {0.91f, 0.77f, 0.54f, 1.0f}),
                       solid(triangle(f, {-0.95f, 0.0f, 0.95f, 0.0f, 0.0f, -0.85f}, 0.06f),
                             {0.85f, 0.34f, 0.25f, 1.0f})},
                      icon_outline, w);
  push_plain(list, box(f, 0.0f, 0.55f, 0.18f, 0.3f, 0.05f), {0.42f, 0.27f, 0.15f, 1.0f});
  // Painted part by part because a heart this small is meant to show without an outline.
  for (const IconPart& p : heart_parts(f, 0.0f, -0.25f, 0.2f, {1.0f, 0.82f, 0.86f, 1.0f})) push_part(list, p);
}

void icon_tick(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba c{0.30f, 0.76f, 0.35f, 1.0f};
  // Both strokes have the same radius and meet at (-0.2, 0.6), which gives a round corner. Drawn
  // as separate groups, the second stroke's outline would cut across the first.
  push_outlined_parts(list,
                      {solid(capsule(f, -0.7f, 0.05f, -0.2f, 0.6f, 0.2f, 0.2f), c),
                       solid(capsule(f, -0.2f, 0.6f, 0.75f, -0.6f, 0.2f, 0.2f), c)},
                      icon_outline, w);
}

void icon_cross(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba c{0.91f, 0.32f, 0.29f, 1.0f};
  push_outlined_parts(list,
                      {solid(capsule(f, -0.6f, -0.6f, 0.6f, 0.6f, 0.2f, 0.2f), c),
                       solid(capsule(f, 0.6f, -0.6f, -0.6f, 0.6f, 0.2f, 0.2f), c)},
                      icon_outline, w);
}

void icon_star(DrawList& list, const IconFrame& f, float w) {
  // The star's points are too sharp to grow evenly, so its outline is a larger star.
  push_star(list, f, 1.0f + 1.6f * w / f.d, icon_outline);
  // push_star works in units of d, hence w / f.d for the larger star. With the usual w of 0.16 d
  // its radius is 1.256 against 1 here, and this smaller star must come second to leave the border
  // showing.
  push_star(list, f, 1.0f, {1.0f, 0.81f, 0.2f, 1.0f});
}

void icon_goods(DrawList& list, const IconFrame& f, std::uint8_t goods) {
  // The goods picture works out its own outline from its size, which is why the four wrappers
  // below ignore theirs.
  draw_goods_icon(list, goods, f.x, f.y, 0.95f * f.d);
}
// The numbers 0 to 3 must agree with the cases in draw_goods_icon, where food is the default.
void icon_food(DrawList& list, const IconFrame& f, float) { icon_goods(list, f, 0); }
void icon_wood(DrawList& list, const IconFrame& f, float) { icon_goods(list, f, 1); }
void icon_stone(DrawList& list, const IconFrame& f, float) { icon_goods(list, f, 2); }
void icon_essence(DrawList& list, const IconFrame& f, float) { icon_goods(list, f, 3); }

void icon_drumstick(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba bone{0.96f, 0.94f, 0.88f, 1.0f};
  // The bone and its two knobs come first, then the meat, which covers the bone's inner end. The
  // meat's quarter-pi turn lines it up with the bone's diagonal.
  push_outlined_parts(list,
                      {solid(capsule(f, 0.05f, 0.05f, 0.62f, 0.62f, 0.12f, 0.12f), bone),
                       solid(circle(f, 0.6f, 0.8f, 0.16f), bone), solid(circle(f, 0.8f, 0.6f, 0.16f), bone),
                       solid(ellipse(f, -0.22f, -0.22f, 0.62f, 0.48f, pi / 4.0f), {0.79f, 0.45f, 0.24f, 1.0f})},
                      icon_outline, w);
  push_plain(list, ellipse(f, -0.35f, -0.38f, 0.2f, 0.1f, pi / 4.0f), {0.91f, 0.63f, 0.4f, 1.0f});
}

void icon_sprout(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba green{0.37f, 0.75f, 0.29f, 1.0f};
  push_outlined_parts(list,
                      {solid(ellipse(f, 0.0f, 0.7f, 0.8f, 0.24f), {0.55f, 0.38f, 0.22f, 1.0f}),
                       solid(capsule(f, 0.0f, 0.65f, 0.0f, -0.2f, 0.1f, 0.08f), green),
                       solid(ellipse(f, -0.38f, -0.32f, 0.42f, 0.22f, 0.5f), green),
                       solid(ellipse(f, 0.38f, -0.42f, 0.46f, 0.24f, -0.5f), green)},
                      icon_outline, w);
}

void icon_sleep(DrawList& list, const IconFrame& f, float) {
  // Letters instead of shapes, so there is no outline and the width goes unused.
  draw_text(list, "Z", f.px(-0.3f), f.py(0.2f), 1.7f * f.d, {0.25f, 0.44f, 0.77f, 1.0f}, 1);
  draw_text(list, "z", f.px(0.55f), f.py(-0.45f), 1.1f * f.d, {0.44f, 0.61f, 0.88f, 1.0f}, 1);
}

void icon_swap(DrawList& list, const IconFrame& f, float w) {
  struct Arrow {
    float s, y0;
    Rgba colour;
  };
  constexpr std::array<Arrow, 2> arrows{{{1.0f, -0.38f, {0.30f, 0.76f, 0.35f, 1.0f}},
                                         {-1.0f, 0.38f, {0.29f, 0.56f, 0.89f, 1.0f}}}};
  // The sign s mirrors the arrow: 1 puts the tip at 0.92 and -1 at -0.92. For s = 1 the shaft ends
  // at 0.38, just past the head's base at 0.35.
  for (const Arrow& a : arrows) {
    push_outlined_parts(
        list,
        {solid(box(f, -0.12f * a.s, a.y0, 0.5f, 0.13f, 0.05f), a.colour),
         solid(triangle(f, {0.35f * a.s, a.y0 - 0.36f, 0.35f * a.s, a.y0 + 0.36f, 0.92f * a.s, a.y0}, 0.04f),
               a.colour)},
        icon_outline, w);
  }
}

void icon_water_drop(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba c{0.29f, 0.66f, 0.91f, 1.0f};
  // The triangle's base, 0.48 to either side at y = 0.05, fits inside the circle, which is about
  // 0.5 to either side at that height, so no corners stick out.
  push_outlined_parts(list,
                      {solid(triangle(f, {-0.48f, 0.05f, 0.48f, 0.05f, 0.0f, -0.9f}, 0.04f), c),
                       solid(circle(f, 0.0f, 0.28f, 0.55f), c)},
                      icon_outline, w);
  push_plain(list, ellipse(f, -0.18f, 0.18f, 0.12f, 0.2f, 0.3f), {0.85f, 0.94f, 1.0f, 1.0f});
}

void icon_map(DrawList& list, const IconFrame& f, float w) {
  push_outlined_parts(list, {solid(box(f, 0.0f, 0.0f, 0.85f, 0.68f, 0.1f, -0.08f), {0.95f, 0.87f, 0.68f, 1.0f})},
                      icon_outline, w);
  constexpr std::array<std::array<float, 2>, 4> trail{{{-0.55f, 0.35f}, {-0.3f, 0.15f}, {-0.05f, 0.25f},
                                                       {0.15f, 0.05f}}};
  for (const auto& p : trail) push_plain(list, circle(f, p[0], p[1], 0.07f), {0.54f, 0.35f, 0.21f, 1.0f});
  constexpr Rgba x_mark{0.85f, 0.28f, 0.23f, 1.0f};
  // The two strokes cross at (0.475, -0.275), beyond the trail's last dot.
  push_plain(list, capsule(f, 0.3f, -0.45f, 0.65f, -0.1f, 0.09f, 0.09f), x_mark);
  push_plain(list, capsule(f, 0.65f, -0.45f, 0.3f, -0.1f, 0.09f, 0.09f), x_mark);
}

void icon_tree(DrawList& list, const IconFrame& f, float w) {
  constexpr Rgba crown{0.31f, 0.65f, 0.29f, 1.0f};
  // The trunk is a group of its own, drawn first, so the crown's outline runs across it and the
  // crown stands in front.
  push_outlined_parts(list,
                      {solid(capsule(f, 0.0f, 0.9f, 0.0f, 0.1f, 0.16f, 0.13f), {0.54f, 0.35f, 0.21f, 1.0f})},
                      icon_outline, w);
  push_outlined_parts(list,
                      {solid(circle(f, 0.0f, -0.3f, 0.5f), crown), solid(circle(f, -0.4f, -0.05f, 0.36f), crown),
                       solid(circle(f, 0.4f, -0.05f, 0.36f), crown)},
                      icon_outline, w);
}

void icon_wing(DrawList& list, const IconFrame& f, float w) {
  constexpr std::array<Rgba, 4> colours{{{0.37f, 0.70f, 0.91f, 1.0f},
                                         {0.49f, 0.76f, 0.94f, 1.0f},
                                         {0.62f, 0.84f, 0.96f, 1.0f},
                                         {0.77f, 0.91f, 0.98f, 1.0f}}};
  std::array<IconPart, 4> feathers{};
  for (std::size_t k = 0; k < feathers.size(); ++k) {
    // Feather k leans 0.32 radians further than the one before and is 0.18 shorter: the lengths
    // run 1.55, 1.37, 1.19 and 1.01.
    const float t = 0.32f * static_cast<float>(k) - 1.45f;
    const float n = 1.55f - 0.18f * static_cast<float>(k);
    // Each centre lies half a length out from (-0.55, 0.55) along the feather, so all four
    // feathers start from that one point.
    feathers[k] = solid(ellipse(f, -0.55f + std::cos(t) * n / 2.0f, 0.55f + std::sin(t) * n / 2.0f, n / 2.0f,
                                0.2f, t),
                        colours[k]);
  }
  push_outlined_parts(list, feathers, icon_outline, w);
}

// The position in this table is the icon's kind, so new painters belong at the end, together with
// a larger icon_count. Too many entries do not compile, but a missing one leaves a null pointer
// that draw_icon would call.
constexpr std::array<IconPainter, icon_count> icon_painters{
    icon_hammer, icon_paw,       icon_heart,     icon_up_arrow, icon_magnifier, icon_egg,   icon_house,
    icon_tick,   icon_cross,     icon_star,      icon_food,     icon_wood,      icon_stone, icon_drumstick,
    icon_sprout, icon_sleep,     icon_swap,      icon_water_drop, icon_map,     icon_tree,  icon_wing,
    icon_essence};

}  // namespace

// In the list's units. At d = 20 it is 3.2; below about 9.4 the floor of 1.5 takes over, so small
// icons keep a visible edge.
float icon_outline_width(float d) { return std::fmax(0.16f * d, 1.5f); }

void draw_goods_icon(DrawList& list, std::uint8_t goods, float x, float y, float d) {
  const IconFrame f{x, y, d};
  // Slightly thicker than the icon set's and with no lower limit: the find label's d of 13 gives
  // 2.34.
  const float w = 0.18f * d;
  switch (goods) {
    case 1: goods_wood(list, f, w); break;
    case 2: goods_stone(list, f, w); break;
    case 3: goods_essence(list, f, w); break;
    // Food is number 0 and also stands in for any number above 3.
    default: goods_food(list, f, w); break;
  }
}

void draw_icon(DrawList& list, std::uint8_t kind, float x, float y, float d) {
  // Must come before the lookup, since the array's index is not checked. An unknown kind draws
  // nothing.
  if (kind >= icon_count) return;
  icon_painters[kind](list, IconFrame{x, y, d}, icon_outline_width(d));
}

}  // namespace wendle
