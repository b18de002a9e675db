/*
 * Paints one small animal per call: a soft shadow, an outlined body, then plain details on top.
 * paint_critter works out speed and facing from the velocity, packs the list, the group and the
 * position into a CritterPen and calls the painter for the kind. The painters think in the
 * animal's own units, with the ground at b = 0, up negative and positive a towards the nose. Each
 * sends its body parts to the group and calls flush once before adding eyes and markings; a
 * marking pushed to the list earlier would end up under the body.
 */
#include "paint/critters_painter.h"

#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "sim/monster/colour.h"

namespace wendle {
namespace {

// A critter's frame: offsets (a, b) land at (x + a f s, y + b s), lengths scale by s. Parts either join
// the outline group or go straight to the list.
struct CritterPen {
  DrawList& list;
  OutlineGroup& group;
  float x, y, f, s;
};

// Mirrors by facing: with x = 100, s = 2 and a = 10 the result is 120 facing right and 80 facing
// left. Only the horizontal offset flips; py has no f.
float px(const CritterPen& p, float a) { return p.x + a * p.f * p.s; }
float py(const CritterPen& p, float b) { return p.y + b * p.s; }

enum class Into { Group, List };

void put(CritterPen& p, Into into, const ShapeDesc& d, const Rgba& top, const Rgba& bottom) {
  if (into == Into::Group) {
    push_outlined(p.group, d, top, bottom);
  } else {
    push_plain(p.list, d, top, bottom);
  }
}

// rot is passed on as given, because px mirrors positions and not angles. A caller that wants an
// angle to turn with the facing multiplies it by p.f, as squirrel does.
void ellipse(CritterPen& p, Into into, float a, float b, float rx, float ry, float rot, const Rgba& top,
             const Rgba& bottom) {
  put(p, into, ellipse_desc(px(p, a), py(p, b), rx * p.s, ry * p.s, rot), top, bottom);
}
void circle(CritterPen& p, Into into, float a, float b, float r, const Rgba& c) { ellipse(p, into, a, b, r, r, 0, c, c); }
void capsule(CritterPen& p, Into into, float a0, float b0, float a1, float b1, float ra, float rb, const Rgba& c) {
  put(p, into, capsule_desc(px(p, a0), py(p, b0), px(p, a1), py(p, b1), ra * p.s, rb * p.s), c, c);
}
void triangle(CritterPen& p, Into into, const float (&pts)[6], float rounding, const Rgba& c) {
  put(p, into,
      triangle_desc(px(p, pts[0]), py(p, pts[1]), px(p, pts[2]), py(p, pts[3]), px(p, pts[4]), py(p, pts[5]),
                    rounding * p.s),
      c, c);
}

Rgba light(const Rgba& c, float p) { return Rgba{c.r + (1 - c.r) * p, c.g + (1 - c.g) * p, c.b + (1 - c.b) * p, c.a}; }

void eye(CritterPen& p, float a, float b) {
  circle(p, Into::List, a, b, 1.8f, outline_colour);
  circle(p, Into::List, a + 0.5f, b - 0.6f, 0.6f, white_at(0.85f));
}

void flush(CritterPen& p, float width) { flush_outlined(p.group, p.list, outline_colour, width); }

// Zero at speed 5 or less, so a resting animal sits on the ground whatever its walk timer says.
// The absolute value turns each half wave into a hop upwards, landing whenever w passes a multiple
// of pi / 9, about 0.35.
float hop(float height, float v, float w) { return v > 5.0f ? height * std::fabs(std::sin(9.0f * w)) : 0.0f; }

void rabbit(CritterPen& p, float c, float v, float w) {
  const Rgba col = hsl_to_rgba(0.075f + 0.02f * c, 0.26f, 0.52f + 0.08f * c);
  // Height of the body's middle. Head, ears, tail and eye are all placed from e, so one hop lifts
  // the whole rabbit, while the shadow was laid at ground level before.
  const float e = -12.0f - hop(10.0f, v, w);
  ellipse(p, Into::Group, 0, e, 14, 11, 0, col, scaled(col, 0.85f));
  circle(p, Into::Group, 10, e - 8, 8, col);
  for (float a : {6.0f, 11.0f}) capsule(p, Into::Group, a, e - 12, a - 4, e - 28, 3, 2.5f, col);
  circle(p, Into::Group, -14, e - 2, 4.5f, white_at(1.0f));
  flush(p, 1.8f);
  capsule(p, Into::List, 9, e - 14, 6, e - 24, 1.2f, 1.0f, rgb8(232, 166, 160));
  const Rgba chest = light(col, 0.45f);
  ellipse(p, Into::List, 2, e + 4, 8, 4, 0, chest, chest);
  eye(p, 13, e - 9);
}

void chipmunk(CritterPen& p, float v, float w) {
  const Rgba c = rgb8(184, 116, 60), d = rgb8(156, 99, 51);
  const Rgba dark = rgb8(42, 29, 20), cream = rgb8(243, 230, 204);
  const float e = -9.0f - hop(4.0f, v, w);
  capsule(p, Into::Group, -9, e - 1, -15, e - 17, 3.2f, 2.4f, d);
  ellipse(p, Into::Group, 0, e, 11, 7.5f, 0, c, d);
  circle(p, Into::Group, 9, e - 5, 6, c);
  flush(p, 1.6f);
  const struct {
    float n, r;
    Rgba c;
  } stripes[3] = {{-5.5f, 1.3f, dark}, {-3.6f, 1.0f, cream}, {-1.8f, 1.0f, dark}};
  for (const auto& st : stripes) capsule(p, Into::List, -8, e + st.n, 6, e + st.n - 1, st.r, 0.8f * st.r, st.c);
  capsule(p, Into::List, 7, e - 6, 13, e - 6.5f, 0.8f, 0.6f, dark);
  ellipse(p, Into::List, 1, e + 4, 7, 2.6f, 0, cream, cream);
  eye(p, 11, e - 7);
}

void squirrel(CritterPen& p, float c, float v, float w) {
  const Rgba col = c >= 0.7f ? hsl_to_rgba(0.065f, 0.45f, 0.52f) : hsl_to_rgba(0.6f, 0.06f, 0.58f + 0.06f * c);
  const float e = -11.0f - hop(7.0f, v, w);
  const float g = std::sin(2.0f * w);
  // The pen has no helper for curves, so position and scale are applied by hand here. Only the
  // middle control point moves with g: the tail bends while its root and tip stay where they are.
  // Being first in the group, it lies behind the body.
  push_outlined(p.group,
                bezier_desc(px(p, -9), py(p, e + 2), px(p, -30), py(p, e - 10 + 2 * g), px(p, -14), py(p, e - 30),
                            5.0f * p.s, 7.5f * p.s),
                scaled(col, 1.1f), scaled(col, 0.85f));
  ellipse(p, Into::Group, 0, e, 12, 8, -0.25f * p.f, col, scaled(col, 0.85f));
  circle(p, Into::Group, 10, e - 8, 6.5f, col);
  triangle(p, Into::Group, {7, e - 12, 11, e - 12.5f, 8.5f, e - 18}, 0.8f, col);
  flush(p, 1.6f);
  const Rgba belly = light(col, 0.5f);
  ellipse(p, Into::List, 2, e + 3, 7, 3, 0, belly, belly);
  eye(p, 12, e - 10);
}

void ladybug(CritterPen& p, float c, float v, float w) {
  const bool green = c > 0.7f;
  const Rgba shell = green ? rgb8(95, 138, 58) : rgb8(216, 50, 42);
  const Rgba black = rgb8(30, 30, 36);
  const float amp = v > 2.0f ? 3.5f : 0.4f;
  for (int i = 0; i < 3; ++i) {
    // Legs are rooted at -6, 0 and 6. Each swings 2 radians ahead of the one before, so they do
    // not step together; at speed 2 or less they just quiver by 0.4.
    const float d = 6.0f * static_cast<float>(i) - 6.0f;
    capsule(p, Into::Group, d, -5, d + amp * std::sin(2.0f * static_cast<float>(i) + 14.0f * w), 0, 1.2f, 1.0f,
            outline_colour);
  }
  ellipse(p, Into::Group, 0, -8, 11, 7.5f, 0, scaled(shell, 1.15f), scaled(shell, 0.75f));
  circle(p, Into::Group, 10, -7, 4.5f, black);
  flush(p, 1.5f);
  capsule(p, Into::List, 0, -15, 0, -2, 0.7f, 0.7f, Rgba{0.16f, 0.13f, 0.10f, 0.7f});
  if (!green) {
    constexpr float spots[4][3] = {{-5, -11, 2}, {4, -12, 1.8f}, {-6, -5, 1.7f}, {5, -5, 1.9f}};
    for (const auto& s : spots) circle(p, Into::List, s[0], s[1], s[2], black);
    circle(p, Into::List, 11.5f, -9, 1.1f, white_at(1.0f));
  }
  ellipse(p, Into::List, -3, -12, 3.5f, 1.6f, 0, white_at(0.45f), white_at(0.45f));
}

void bird(CritterPen& p, bool robin, float c, float v, float t) {
  // Tint chooses between the two crested looks, split at 0.55, and has no effect on a robin. The
  // colours set first are the robin's, and the branches below replace them.
  const bool male = !robin && c < 0.55f;
  Rgba body = rgb8(122, 108, 96), wing = rgb8(94, 83, 74), head = rgb8(60, 54, 50), crest = rgb8(216, 49, 44);
  if (male) {
    body = rgb8(216, 49, 44), wing = rgb8(168, 34, 32), head = body;
  } else if (!robin) {
    body = rgb8(196, 160, 122), wing = rgb8(176, 96, 58), head = body, crest = rgb8(200, 96, 58);
  }
  // Above speed 30 the wing beats between -1.2 and 0.4 radians, driven by the clock t and not by
  // the walk timer.
  const float wing_rot = v > 30.0f ? -0.4f - 0.8f * std::sin(25.0f * t) * p.f : -0.4f;
  ellipse(p, Into::Group, 0, -14, 13, 11, 0, body, scaled(body, 0.82f));
  circle(p, Into::Group, 10, -23, 7, head);
  if (!robin) triangle(p, Into::Group, {5, -27, 11, -29, 4, -38}, 1.0f, crest);
  ellipse(p, Into::Group, -3, -16, 9, 5, wing_rot, wing, wing);
  flush(p, 1.6f);
  if (robin) ellipse(p, Into::List, 5, -11, 7.5f, 6.5f, 0, rgb8(232, 133, 60), rgb8(200, 100, 42));
  if (male) ellipse(p, Into::List, 14, -22, 4, 3.2f, 0, rgb8(30, 20, 22), rgb8(30, 20, 22));
  triangle(p, Into::List, {16, -24.5f, 16, -19.5f, 22.5f, -22}, 0.5f, robin ? rgb8(242, 192, 64) : rgb8(240, 106, 58));
  eye(p, 12, -25);
  if (robin) push_plain(p.list, arc_desc(px(p, 12), py(p, -25), 2.6f * p.s, 0.6f * p.s, 0.0f, 6.2f), white_at(0.8f));
  for (float a : {-3.0f, 3.0f}) capsule(p, Into::List, a, -5, a, 0, 1.1f, 1.1f, rgb8(192, 128, 80));
}

void turtle(CritterPen& p, float v, float w) {
  const float e = v > 2.0f ? 2.0f * std::sin(6.0f * w) : 0.0f;
  const Rgba foot = rgb8(106, 106, 58);
  ellipse(p, Into::Group, -9 - e, -2, 3.5f, 3, 0, foot, foot);
  ellipse(p, Into::Group, 8 + e, -2, 3.5f, 3, 0, foot, foot);
  capsule(p, Into::Group, 10, -6, 17, -8, 3.6f, 3.2f, rgb8(122, 116, 64));
  ellipse(p, Into::Group, 0, -11, 15, 10, 0, rgb8(122, 78, 38), rgb8(74, 46, 20));
  ellipse(p, Into::Group, 0, -4, 16, 3.5f, 0, rgb8(90, 58, 28), rgb8(90, 58, 28));
  flush(p, 1.6f);
  constexpr float spots[5][3] = {{-6, -14, 2.6f}, {2, -17, 2.4f}, {7, -11, 2.2f}, {-1, -9, 2}, {-9, -8, 1.8f}};
  const Rgba spot = rgb8(232, 176, 58);
  for (const auto& s : spots) ellipse(p, Into::List, s[0], s[1], s[2], 0.75f * s[2], 0.3f, spot, spot);
  circle(p, Into::List, 17, -9.5f, 1.6f, rgb8(232, 134, 42));
  eye(p, 18, -9);
}

void turkey(CritterPen& p, float vx, float v, float t) {
  const Rgba head = rgb8(138, 160, 192);
  for (int i = 0; i < 7; ++i) {
    const float a = 0.27f * static_cast<float>(i) - 2.9f;
    // A mirrored direction a becomes pi - a, which is what this gives facing left: a = -2.9 turns
    // into 2.9 + 3.14 = 6.04. The test on vx must agree with the one that sets f in paint_critter,
    // or the feathers would no longer point along the fan.
    const float rot = a * p.f + (vx < 0.0f ? pi : 0.0f);
    ellipse(p, Into::Group, 12 * std::cos(a) - 8, 12 * std::sin(a) - 26, 10, 3.6f, rot, rgb8(106, 74, 48),
            rgb8(62, 42, 26));
  }
  for (float a : {-3.0f, 4.0f}) capsule(p, Into::Group, a, -12, a + 1, 0, 1.6f, 1.4f, rgb8(200, 122, 90));
  ellipse(p, Into::Group, 0, -20, 15, 12, 0, rgb8(110, 74, 46), rgb8(58, 38, 22));
  const float wing_rot = v > 30.0f ? -0.3f - 0.5f * std::sin(18.0f * t) * p.f : -0.3f;
  ellipse(p, Into::Group, -3, -21, 10, 6, wing_rot, rgb8(78, 52, 32), rgb8(78, 52, 32));
  capsule(p, Into::Group, 10, -26, 15, -37, 3.6f, 3.0f, head);
  circle(p, Into::Group, 16, -39, 4.6f, head);
  flush(p, 1.6f);
  for (int i = 0; i < 7; ++i) {
    const float a = 0.27f * static_cast<float>(i) - 2.9f;
    // Same angles and centre as the feathers above, so the two loops must change together. A
    // feather's middle is 12 out and its half length 10, which puts these dots, 24 out, on its
    // tip.
    circle(p, Into::List, 24 * std::cos(a) - 8, 24 * std::sin(a) - 26, 2, rgb8(216, 184, 138));
  }
  capsule(p, Into::List, 18, -37, 17, -30, 1.8f, 1.4f, rgb8(216, 50, 42));
  triangle(p, Into::List, {19, -41, 19, -38, 23, -39.5f}, 0.4f, rgb8(224, 192, 128));
  eye(p, 17, -40.5f);
}

// The numbers are those of the switch in paint_critter: chipmunk and ladybug are the small ones,
// the turkey the wide one.
float shadow_radius(std::uint8_t kind) {
  if (kind == 1 || kind == 3) return 11.0f;
  return kind == 7 ? 22.0f : 16.0f;
}

}  // namespace

void paint_critter(DrawList& list, OutlineGroup& group, const Critter& cr, float t) {
  // Keeps the kind within 0 to 7, so 9 is painted as 1, a chipmunk, and the default case below is
  // reached by 7 alone.
  const std::uint8_t kind = cr.kind & 7u;
  const float s = cr.scale;
  const float v = std::sqrt(cr.vx * cr.vx + cr.vy * cr.vy);
  // No sideways speed counts as facing right, so an animal that stops or moves straight up or down
  // looks that way.
  CritterPen p{list, group, cr.x, cr.y, cr.vx >= 0.0f ? 1.0f : -1.0f, s};
  push_soft_shape(list, ellipse_desc(cr.x, cr.y, shadow_radius(kind) * s, 5.0f * s), Rgba{0.0f, 0.1f, 0.0f, 0.22f},
                  4.0f);
  const float c = cr.tint, w = cr.walk_timer;
  switch (kind) {
    case 0: rabbit(p, c, v, w); break;
    case 1: chipmunk(p, v, w); break;
    case 2: squirrel(p, c, v, w); break;
    case 3: ladybug(p, c, v, w); break;
    case 4: bird(p, false, c, v, t); break;
    case 5: bird(p, true, c, v, t); break;
    case 6: turtle(p, v, w); break;
    default: turkey(p, cr.vx, v, t); break;
  }
}

}  // namespace wendle
