/*
 * Draws a fish in layers from back to front: outlined tail, back fin and body, then markings, side
 * fin, eyes, and last whiskers and crown. draw_fish scales the body's half sizes once and builds a
 * FishFrame, and the helpers place their points through that frame, so the whole fish turns
 * together. dark_fish only edits a copy of the table row, and the same drawing code then skips the
 * features it has switched off.
 */
#include "paint/fish_painter.h"

#include <array>
#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "sim/monster/colour.h"

namespace wendle {
namespace {

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

// The fish's own frame: u forward along the body, v up out of its back.
struct FishFrame {
  float x, y, cos_a, sin_a;
  // The screen's y runs down, so v is subtracted. At angle 0, at(10, 4) is (x + 10, y - 4); at a
  // quarter turn it is (x + 4, y + 10).
  Point at(float u, float v) const { return {x + u * cos_a + v * sin_a, y + u * sin_a - v * cos_a}; }
  // From p, `f` along the fish's forward direction and `up` out of its back.
  Point step(Point p, float f, float up) const {
    return {p.x + f * cos_a + up * sin_a, p.y + f * sin_a - up * cos_a};
  }
};

ShapeDesc triangle_of(Point p, Point q, Point r, float rounding) {
  return triangle_desc(p.x, p.y, q.x, q.y, r.x, r.y, rounding);
}

void draw_outlined_parts(DrawList& list, const FishInfo& fish, const FishFrame& f, float len, float hgt, float s,
                         float a, float t) {
  OutlineGroup group;
  // The tail swings about its base on the body's back end.
  const float wag = 0.25f * std::sin(14.0f * t);
  // The tail points straight back, give or take a swing of 0.25 radians.
  const float b = a + pi + wag;
  // The base lies inside the body, at 0.9 of its half length, so the body pushed later covers the
  // joint at any swing.
  const Point base = f.at(-0.9f * len, 0.0f);
  const Point mid{base.x + 0.6f * len * std::cos(b), base.y + 0.6f * len * std::sin(b)};
  // At right angles to the tail's direction, so the tail widens to 1.8 hgt at its far end.
  const Point side{0.9f * hgt * std::sin(b), -0.9f * hgt * std::cos(b)};
  push_outlined_solid(group,
                      triangle_of(base, {mid.x + side.x, mid.y + side.y}, {mid.x - side.x, mid.y - side.y}, 3.0f * s),
                      fish.fin);
  push_outlined_solid(group,
                      triangle_of(f.at(-0.3f * len, 0.7f * hgt), f.at(0.3f * len, 0.8f * hgt),
                                  f.at(-0.15f * len, 1.5f * hgt), 2.0f * s),
                      fish.fin);
  Rgba top = scaled(fish.body, 1.1f);
  Rgba bottom = scaled(fish.body, 0.85f);
  // Rainbow colours replace the body's but not the fins'. The hue goes round once in 5 seconds
  // with the belly half a turn away: at t = 6 the back is at 0.2 and the belly at 0.7.
  if (fish.rainbow) {
    top = hsl_to_rgba(fract_f32(0.2f * t), 0.8f, 0.7f);
    bottom = hsl_to_rgba(fract_f32(0.2f * t + 0.5f), 0.8f, 0.65f);
  }
  push_outlined(group, ellipse_desc(f.x, f.y, len, hgt, a), top, bottom);
  flush_outlined(group, list, outline_colour, 2.0f);
}

void draw_markings(DrawList& list, const FishInfo& fish, const FishFrame& f, float len, float hgt, float s) {
  if (fish.pattern == 1) {
    const Rgba stripe = with_alpha(fish.fin, 0.8f);
    // Each stripe slants back by 0.08 of len towards the belly. Its ends at 0.8 hgt fall within
    // the body, whose edge at 0.45 len is still at about 0.89 hgt.
    for (const float k : {-0.35f, 0.05f, 0.45f}) {
      const Point p = f.at(k * len, 0.8f * hgt);
      const Point q = f.at((k - 0.08f) * len, -0.8f * hgt);
      push_plain(list, capsule_desc(p.x, p.y, q.x, q.y, 2.4f * s, 2.0f * s), stripe);
    }
  } else if (fish.pattern == 2) {
    const Rgba spot = with_alpha(fish.fin, 0.75f);
    constexpr std::array<Point, 4> spots{{{-0.3f, 0.3f}, {0.05f, -0.35f}, {0.25f, 0.25f}, {-0.5f, -0.2f}}};
    for (const Point& k : spots) {
      const Point p = f.at(k.x * len, k.y * hgt);
      push_plain(list, circle_desc(p.x, p.y, 2.6f * s), spot);
    }
  }
}

void draw_eyes(DrawList& list, const FishInfo& fish, const FishFrame& f, float len, float hgt, float s) {
  // eye_style is used as the number of eyes, so 0 draws none. The second eye sits higher than the
  // others.
  for (int i = 0; i < fish.eye_style; ++i) {
    const Point e = f.at((0.5f - 0.18f * static_cast<float>(i)) * len, (i == 1 ? 0.55f : 0.3f) * hgt);
    push_plain(list, circle_desc(e.x, e.y, 4.4f * s), Rgba{1.0f, 1.0f, 1.0f, 1.0f});
    // The pupil looks forward. Its far edge is at 1.2 + 2.3 = 3.5, inside the white's 4.4.
    const Point pupil = f.step(e, 1.2f * s, 0.0f);
    push_plain(list, circle_desc(pupil.x, pupil.y, 2.3f * s), outline_colour);
  }
}

void draw_features(DrawList& list, const FishInfo& fish, const FishFrame& f, float len, float hgt, float s) {
  if (fish.whiskers) {
    const Point root = f.at(0.85f * len, -0.1f * hgt);
    for (const float k : {-1.0f, 1.0f}) {
      // The curve first reaches 10 forward, then ends only 4 forward but 14 out, so the whiskers
      // bend back, one to each side.
      const Point c = f.step(root, 10.0f * s, 6.0f * k * s);
      const Point e = f.step(root, 4.0f * s, 14.0f * k * s);
      push_plain(list, bezier_desc(root.x, root.y, c.x, c.y, e.x, e.y, 1.3f * s, 0.5f * s), outline_colour);
    }
  }
  if (fish.crown) {
    const Point c = f.at(0.35f * len, 0.95f * hgt);
    for (const float k : {-1.0f, 0.0f, 1.0f}) {
      // Three spikes side by side, each 6 wide and 9 high, spanning -9 to 9 along the back.
      push_plain(list,
            triangle_of(f.step(c, (6.0f * k - 3.0f) * s, 0.0f), f.step(c, (6.0f * k + 3.0f) * s, 0.0f),
                        f.step(c, 6.0f * k * s, 9.0f * s), 0.5f),
            rgb8(255, 216, 77));
    }
  }
}

}  // namespace

void draw_fish(DrawList& list, const FishInfo& fish, float x, float y, float s, float a, float t) {
  const FishFrame f{x, y, std::cos(a), std::sin(a)};
  const float len = fish.length * s;
  const float hgt = fish.height * s;
  draw_outlined_parts(list, fish, f, len, hgt, s, a, t);
  draw_markings(list, fish, f, len, hgt, s);
  // Pushed after the markings so that the fin covers them.
  const Point fin = f.at(0.1f * len, -0.25f * hgt);
  push_plain(list, ellipse_desc(fin.x, fin.y, 0.2f * len, 0.25f * hgt, a + 0.5f), fish.fin);
  draw_eyes(list, fish, f, len, hgt, s);
  draw_features(list, fish, f, len, hgt, s);
}

FishInfo dark_fish(const FishInfo& fish) {
  FishInfo dark = fish;
  dark.body = rgb8(36, 52, 60);
  // With the fin in the body's colour the fish becomes a single dark shape; its length and height
  // stay as copied.
  dark.fin = dark.body;
  dark.pattern = 0;
  dark.eye_style = 0;
  dark.whiskers = false;
  dark.crown = false;
  dark.rainbow = false;
  return dark;
}

}  // namespace wendle
