// The treat pictures, laid out in a 90-unit design square and scaled to the card's picture box.
#include "ui/treat_icons.h"

#include <array>
#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/small_painters.h"
#include "sim/monster/colour.h"
#include "ui/theme.h"
#include "ui/ui_shapes.h"

namespace wendle {

namespace {

// 90 design units become 100 in the draw list, so the 80-unit backdrop comes out about 89 wide.
constexpr float unit = 100.0f / 90.0f;

// Design units around the centre to the draw list's space.
struct Pen {
  // Borrowed, so a Pen must not outlive the list; draw_treat_icon makes one for each call.
  DrawList& list;
  float x, y;
  // Positions go through px and py, which scale and move them; radii and sizes are only scaled.
  // Negative v lies above the centre.
  float px(float u) const { return x + u * unit; }
  float py(float v) const { return y + v * unit; }
  void disc(float u, float v, float r, const Rgba& c) const { ui_disc(list, px(u), py(v), r * unit, c); }
  void oval(float u, float v, float rx, float ry, const Rgba& c, float turn = 0.0f) const {
    ui_shape(list, ellipse_desc(px(u), py(v), rx * unit, ry * unit, turn), c);
  }
  void stick(float u0, float v0, float u1, float v1, float r0, float r1, const Rgba& c) const {
    ui_capsule(list, px(u0), py(v0), px(u1), py(v1), r0 * unit, r1 * unit, c);
  }
  void tri(float u0, float v0, float u1, float v1, float u2, float v2, float round, const Rgba& c) const {
    ui_shape(list, triangle_desc(px(u0), py(v0), px(u1), py(v1), px(u2), py(v2), round * unit), c);
  }
  // Placed by its top left corner, unlike disc and oval, which take their centre.
  void box(float left, float top, float w, float h, float r, const Rgba& c) const {
    push_rounded_rect(list, px(left), py(top), w * unit, h * unit, r * unit, c);
  }
};

// Has to come first in a picture, since later shapes paint over it.
void backdrop(const Pen& p, const Rgba& c) { p.box(-40.0f, -40.0f, 80.0f, 80.0f, 10.0f, c); }

void burst(const Pen& p, float u, float v, float r, float hue) {
  const Rgba c = hsl_to_rgba(hue, 0.9f, 0.65f);
  for (int i = 0; i < 10; ++i) {
    const float a = two_pi * static_cast<float>(i) / 10.0f;
    const float dx = std::cos(a);
    const float dy = std::sin(a);
    // Rays start at 0.35 of the radius and leave the middle open: for r = 18 they run from 6.3 to
    // 18, thinning outward.
    p.stick(u + 0.35f * r * dx, v + 0.35f * r * dy, u + r * dx, v + r * dy, 1.6f, 1.0f, c);
  }
}

// Has no backdrop, so the card itself shows through the translucent discs.
void bubbles(const Pen& p) {
  struct B {
    float u, v, r;
  };
  for (const B b : std::array<B, 4>{{{-14, 8, 18}, {16, -10, 13}, {12, 20, 9}, {-18, -22, 8}}}) {
    p.disc(b.u, b.v, b.r, {0.85f, 0.95f, 1.0f, 0.35f});
    // An arc over the full two_pi closes into a ring, the bubble's rim.
    ui_shape(p.list, ShapeDesc{ShapeTag::arc, {b.r * unit, 0.8f * unit, 0.0f, two_pi, p.px(b.u), p.py(b.v), 0, 0}},
             {1.0f, 1.0f, 1.0f, 0.9f});
    // The highlight moves with the bubble's size: for r = 18 it sits 6.3 left of the centre and
    // 7.2 above it.
    p.oval(b.u - 0.35f * b.r, b.v - 0.4f * b.r, 0.22f * b.r, 0.12f * b.r, {1.0f, 1.0f, 1.0f, 0.9f}, -0.6f);
  }
}

void lanterns(const Pen& p) {
  struct L {
    float u, v, s;
  };
  backdrop(p, rgb8(30, 42, 74));
  // s scales a whole lantern about its centre: at 0.5 the body is 8 by 10 inside a glow of radius
  // 8. The glow goes first so that body and flame stay clear on top.
  for (const L l : std::array<L, 4>{{{-16, 10, 1}, {14, -12, 0.8f}, {18, 20, 0.6f}, {-20, -22, 0.5f}}}) {
    p.disc(l.u, l.v, 16.0f * l.s, {1.0f, 0.7f, 0.3f, 0.35f});
    p.box(l.u - 8.0f * l.s, l.v - 10.0f * l.s, 16.0f * l.s, 20.0f * l.s, 5.0f * l.s, rgb8(255, 138, 61));
    p.disc(l.u, l.v + 4.0f * l.s, 3.5f * l.s, rgb8(255, 240, 160));
  }
}

void dance(const Pen& p) {
  backdrop(p, rgb8(90, 58, 138));
  struct N {
    float u, v, s, hue;
  };
  for (const N n : std::array<N, 3>{{{-12, 4, 1, 0.9f}, {14, -10, 0.8f, 0.15f}, {16, 22, 0.55f, 0.5f}}}) {
    // This painter takes the list directly, so position and scale are converted here and not by a
    // Pen method.
    draw_music_note(p.list, p.px(n.u), p.py(n.v), n.s * unit, hsl_to_rgba(n.hue, 0.75f, 0.7f));
  }
}

void kite(const Pen& p) {
  backdrop(p, rgb8(143, 208, 242));
  const Rgba red = rgb8(255, 107, 107);
  const Rgba yellow = rgb8(255, 210, 63);
  // The two triangles share the edge at v = -12 and form one diamond, from -26 down to 6, where
  // the string begins.
  p.tri(-8, -12, 24, -12, 8, -26, 1.5f, red);
  p.tri(-8, -12, 24, -12, 8, 6, 1.5f, yellow);
  p.stick(8, 6, -24, 28, 1.2f, 1.2f, {1.0f, 1.0f, 1.0f, 0.9f});
  p.disc(2, 12, 3, red);
  p.disc(8, 20, 3, yellow);
  p.disc(0, 28, 3, red);
}

void snow_monster(const Pen& p) {
  backdrop(p, rgb8(111, 159, 207));
  const Rgba snow = rgb8(244, 248, 252);
  // The lowest disc reaches v = 40, the backdrop's bottom edge; the smaller ones overlap it
  // upward, and the eyes and scarf must follow them to stay visible.
  p.disc(0, 20, 20, snow);
  p.disc(0, -6, 14, snow);
  p.disc(0, -24, 10, snow);
  p.disc(-4, -26, 1.8f, rgb8(42, 51, 64));
  p.disc(4, -26, 1.8f, rgb8(42, 51, 64));
  p.stick(-10, -15, 10, -15, 2.6f, 2.6f, rgb8(224, 82, 77));
}

void pumpkins(const Pen& p) {
  backdrop(p, rgb8(156, 191, 106));
  struct K {
    float u, v, r;
    Rgba c;
  };
  for (const K k : std::array<K, 3>{{{-14, 10, 17, rgb8(240, 138, 36)}, {14, 14, 14, rgb8(233, 116, 26)},
                                     {0, -8, 12, rgb8(247, 162, 58)}}}) {
    p.oval(k.u, k.v, k.r, 0.82f * k.r, k.c);
    p.oval(k.u, k.v, 0.4f * k.r, 0.8f * k.r, {0.6f, 0.25f, 0.0f, 0.25f});
    // The stem starts at 0.75 of the radius, inside the body's top at 0.82, so no gap shows
    // between them.
    p.stick(k.u, k.v - 0.75f * k.r, k.u + 2.0f, k.v - 1.05f * k.r, 2.4f, 2.0f, rgb8(79, 122, 44));
  }
}

void balloon(const Pen& p) {
  backdrop(p, rgb8(143, 208, 242));
  p.oval(0, -8, 21, 25, rgb8(224, 82, 77));
  // Same centre and height as the red oval but narrower, so the stripe meets it at the top and
  // bottom.
  p.oval(0, -8, 9, 25, rgb8(255, 210, 63));
  p.tri(-12, 10, 12, 10, 0, 22, 1.0f, rgb8(201, 66, 61));
  p.box(-6, 26, 12, 9, 2, rgb8(138, 90, 43));
}

}  // namespace

void draw_treat_icon(DrawList& list, TreatKind kind, float x, float y) {
  const Pen p{list, x, y};
  // There is no default case, so a value outside the enum draws nothing.
  switch (kind) {
    case TreatKind::BubbleMachine: bubbles(p); return;
    case TreatKind::LanternFestival: lanterns(p); return;
    case TreatKind::Fireworks:
      backdrop(p, rgb8(30, 42, 74));
      burst(p, 0, -6, 18, 0.95f);
      return;
    case TreatKind::FireworksBonanza:
      backdrop(p, rgb8(30, 42, 74));
      // Each burst stays within 31 units of the centre on both axes, inside the backdrop's 40.
      burst(p, -14, -12, 16, 0.95f);
      burst(p, 16, 4, 13, 0.55f);
      burst(p, -6, 20, 10, 0.15f);
      burst(p, 20, -22, 9, 0.3f);
      return;
    case TreatKind::DanceParty: dance(p); return;
    case TreatKind::KiteDay: kite(p); return;
    case TreatKind::SnowDurivovDay: snow_monster(p); return;
    case TreatKind::PumpkinPatch: pumpkins(p); return;
    case TreatKind::BalloonDay: balloon(p); return;
  }
}

}  // namespace wendle
