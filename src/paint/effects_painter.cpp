/*
 * Paints the moving extras that lie over the sorted village, working out positions and fades from
 * stored ages and the frame clock rather than keeping state of its own. paint_day_effects runs the
 * painters in a fixed order, and a later one covers an earlier one, so balloons end on top.
 * Activities such as fishing and wishing are split into phases by comparing their elapsed seconds
 * with fixed marks or with the bite time. Upward motion is a subtraction from y, which is why the
 * flight arcs use the sine of a negative angle.
 */
#include "paint/effects_painter.h"

#include <fmt/format.h>

#include <cmath>

#include "base/numeric.h"
#include "gfx/font_atlas.h"
#include "gfx/shape_words.h"
#include "paint/fish_painter.h"
#include "paint/icons.h"
#include "paint/materials.h"
#include "paint/paint_hash.h"
#include "paint/small_painters.h"
#include "sim/monster/colour.h"
#include "sim/village/buildings.h"
#include "sim/village/fish.h"
#include "sim/village/grove.h"
#include "sim/village/lookup.h"

namespace wendle {
namespace {

// Grows in a straight line from 0.55 at age zero to 1 at the grown age and stays there; halfway it
// is 0.775. The rod, the held fish and the wish toss use it to follow the body's size.
float growth_scale(const GameState& state, const Durivov& d) {
  return 0.55f + 0.45f * nan_clamp(d.age / state.tuning.grown_age, 0.0f, 1.0f);
}

void paint_hearts(const GameState& state, DrawList& list) {
  for (const Emote& e : state.emotes) {
    const float a = e.age;
    // Written as a negated comparison so that a NaN age is skipped along with a negative one.
    if (!(a >= 0.0f)) continue;
    // The smaller of a quick fade in and a slow fade out. They cross at about 0.15 s, where alpha
    // peaks near 0.9; at 0.8 s it is 0.5, and it reaches zero at 1.6 s.
    const float alpha = nan_clamp(std::fmin(6.0f * a, 1.0f - a / 1.6f), 0.0f, 1.0f);
    draw_heart(list, e.x + 6.0f * std::sin(-5.0f * a), e.y - 50.0f * a, 9.0f + 3.0f * a / 1.6f,
               rgb8(255, 92, 138, alpha));
  }
}

void paint_float_bob(DrawList& list, float ex, float ey) {
  push_plain(list, circle_desc(ex, ey, 6.5f), outline_colour);
  push_plain(list, circle_desc(ex, ey, 5.0f), white_at(1.0f));
  // With y growing downwards, the angles from pi to two pi are the upper half, so the red sits on
  // top of the white.
  push_plain(list, arc_desc(ex, ey, 2.5f, 2.6f, pi, two_pi), red_paint);
}

// Draws nothing until 0.6 s after the bite. For the next 0.8 s the fish flies from the water to
// the monster, and from then on it is held overhead with three sparkles circling it.
void paint_caught_fish(const WorldFrame& frame, DrawList& list, const Durivov& d, const Fishing& fi, float qx, float qy,
                       float held_h) {
  const float f = fi.seconds, b = fi.bite_time, t = frame.t;
  const FishInfo& fish = fish_info(fi.fish);
  if (f >= b + 0.6f && f < b + 1.4f) {
    // u runs from 0 to 1 over the flight. Halfway, the fish is 45 + 150 = 195 above the straight
    // path, and over the whole flight it makes one and a half turns.
    const float u = (f - b - 0.6f) / 0.8f;
    draw_fish(list, fish, qx + (d.x - qx) * u, qy + (d.y - qy) * u - (90.0f * u + 150.0f * std::sin(pi * u)), 1.3f,
              3.0f * pi * u, t);
  } else if (f >= b + 1.4f) {
    draw_fish(list, fish, d.x, d.y - held_h + 3.0f * std::sin(8.0f * t), 1.5f, 0.25f * std::sin(10.0f * t), t);
    for (int j = 0; j < 3; ++j) {
      const float a = 2.1f * static_cast<float>(j) + 3.0f * t;
      push_plain(list, circle_desc(d.x + 50.0f * std::cos(a), d.y - held_h + 22.0f * std::sin(a) - 10.0f, 3.0f),
                Rgba{1.0f, 0.95f, 0.6f, 0.9f});
    }
  }
}

// Runs through the cast (the first 0.8 s), the wait until the bite at b, the bite, and the catch
// that paint_caught_fish takes over at b + 0.6. The line is dropped at that same moment, so line
// and flying fish don't appear together. Without the pond there is no target point, so nothing is
// drawn.
void paint_fishing(const GameState& state, const WorldFrame& frame, DrawList& list, const Durivov& d, const Fishing& fi) {
  const Building* pond = find_building(state, fi.pond);
  if (pond == nullptr) return;
  const float s = growth_scale(state, d), r = durivov_visual_radius(d.plan), g = d.rig.ground;
  const float fw = footprint_radius(*pond);
  const float bx = d.x - 0.35f * r * s, by = d.y - g * s;
  const float tx = bx - 70.0f, ty = by - 75.0f;
  push_plain(list, capsule_desc(bx, by, tx, ty, 3.5f, 1.6f), rgb8(122, 79, 43));
  const float dx = fi.place == 0 ? 22.0f : 52.0f, dy = fi.place == 0 ? -10.0f : 50.0f;
  // The float's resting point shifts left as the pond widens and differs by fishing place. With a
  // footprint radius of 100 and place 0 it lies at pond x - 30 - 60 + 34.5 + 22, which is 33.5
  // left of the centre.
  const float qx = pond->x - 30.0f - 0.6f * fw + 0.3f * 1.15f * fw + dx, qy = pond->y + dy;
  const float f = fi.seconds, b = fi.bite_time;
  float ex = qx, ey = fishing_float_y(qy, fi.pond, f, b, frame.t);
  // During the cast the float leaves the rod tip and lands on the resting point, rising 60 above
  // the straight path halfway. This replaces the bobbing position set just above.
  if (f < 0.8f) {
    const float u = f / 0.8f;
    ex = tx + (qx - tx) * u;
    ey = ty + (qy - ty) * u + 60.0f * std::sin(-pi * u);
  }
  if (f < b + 0.6f) {
    // The control point sits 30 below the middle of the line, which makes the line sag.
    push_plain(list, bezier_desc(tx, ty, (tx + ex) / 2.0f, (ty + ey) / 2.0f + 30.0f, ex, ey, 0.9f, 0.9f), white_at(0.8f));
    if (f < b) paint_float_bob(list, ex, ey);
  }
  if (f >= b && f < b + 1.0f) {
    const float since = f - b;
    // Two ripples, the second 0.3 ahead of the first. Half a second after the bite their radii are
    // 23 and 32 at alpha 0.3; the leading one stops at 38 while it goes on fading.
    for (float e : {0.0f, 0.3f}) {
      push_plain(list, arc_desc(qx, qy, 30.0f * std::fmin(e + since, 1.0f) + 8.0f, 1.5f, 0.0f, two_pi),
                white_at(0.6f * (1.0f - since)));
    }
  }
  paint_caught_fish(frame, list, d, fi, qx, qy, 1.3f * r * s + 20.0f);
}

// A toss from (sx, sy) to (mx, my), where e is the share of the flight done. The sine term is zero
// at both ends and lifts the path by 120 at e = 0.5.
struct Flight {
  float sx, sy, mx, my;
  float x(float e) const { return sx + (mx - sx) * e; }
  float y(float e) const { return sy + (my - sy) * e + 120.0f * std::sin(-pi * e); }
};

void paint_coin(DrawList& list, float x, float y, float outer, float inner) {
  push_plain(list, circle_desc(x, y, outer), outline_colour);
  push_plain(list, circle_desc(x, y, inner), rgb8(232, 244, 255), rgb8(159, 184, 216));
}

// Must not be called before 1.3 s, as v would be negative. v goes from 0 to 1 by 2.2 s and is then
// capped, which leaves ring and drops fully transparent.
void paint_well_splash(DrawList& list, float mx, float my, float m) {
  constexpr float span = 2.2f - 1.3f;
  const float v = std::fmin((m - 1.3f) / span, 1.0f);
  push_plain(list, arc_desc(mx, my, 30.0f * v + 8.0f, 1.6f, pi, two_pi), white_at(0.7f * (1.0f - v)));
  for (int j = 0; j < 8; ++j) {
    const float c = static_cast<float>(j) * pi / 4.0f + 0.3f;
    // The absolute sine sends all eight drops upwards, although their angles go right round the
    // circle.
    const float x = mx + 45.0f * v * std::cos(c), y = my - 30.0f * v * std::fabs(std::sin(c)) - 70.0f * v;
    push_plain(list, circle_desc(x, y, 4.5f * (1.0f - v) + 1.0f), Rgba{0.65f, 0.45f, 1.0f, 0.9f * (1.0f - v)});
    push_plain(list, circle_desc(x, y, 2.0f * (1.0f - v) + 0.5f), white_at(0.9f * (1.0f - v)));
  }
}

// Up to 0.6 s the coin or buckeye hovers above the head, until 1.3 s it flies to the well, and
// after that only the splash is left. A buckeye takes the place of the coin and has neither glint
// nor trail.
void paint_wish_toss(const GameState& state, DrawList& list, const Durivov& d, const MakingWish& wish, float glint) {
  const Building* well = find_building(state, wish.well);
  if (well == nullptr) return;
  const float s = growth_scale(state, d);
  const Flight fl{d.x, d.y - (s * d.rig.ground + 10.0f) - 18.0f, well->x, well->y - 46.0f};
  const float m = wish.seconds;
  constexpr float span = 1.3f - 0.6f;
  // Negative before 0.6 s, so it is used only in the flight branches. At 0.95 s it is 0.5, the top
  // of the arc.
  const float u = (m - 0.6f) / span;
  if (m < 1.3f && d.has_buckeye) {
    if (m < 0.6f) {
      draw_buckeye(list, fl.sx, fl.sy, 0.9f);
    } else {
      draw_buckeye(list, fl.x(u), fl.y(u), 0.9f);
    }
  } else if (m < 0.6f) {
    paint_coin(list, fl.sx, fl.sy, 7.0f, 5.5f);
    push_glow(list, circle_desc(fl.sx, fl.sy, 10.0f), Rgba{1.0f, 1.0f, 0.9f, glint}, 6.0f);
  } else if (m < 1.3f) {
    paint_coin(list, fl.x(u), fl.y(u), 6.0f, 4.5f);
    for (int j = 1; j <= 3; ++j) {
      // Each trail spark lags 0.06 of the flight behind the one ahead. The floor at zero keeps the
      // sparks at the starting point until the coin has moved far enough.
      const float e = std::fmax(u - 0.06f * static_cast<float>(j), 0.0f);
      push_glow(list, circle_desc(fl.x(e), fl.y(e), 3.0f), Rgba{1.0f, 0.95f, 0.7f, 0.5f / static_cast<float>(j)}, 2.0f);
    }
  }
  if (m >= 1.3f) paint_well_splash(list, fl.mx, fl.my, m);
}

// Two passes over the monsters put every wish toss above every fishing scene, whatever the order
// of the monsters.
void paint_monster_effects(const GameState& state, const WorldFrame& frame, DrawList& list) {
  for (const Durivov& d : state.village.monsters) {
    if (const auto* fi = std::get_if<Fishing>(&d.activity)) paint_fishing(state, frame, list, d, *fi);
  }
  // Pulses between 0 and 0.4, in step for all wishers.
  const float glint = 0.4f * (0.5f * std::sin(12.0f * frame.t) + 0.5f);
  for (const Durivov& d : state.village.monsters) {
    if (const auto* w = std::get_if<MakingWish>(&d.activity)) paint_wish_toss(state, list, d, *w, glint);
  }
}

void paint_butterflies(const GameState& state, const WorldFrame& frame, DrawList& list) {
  if (frame.day_season != Season::Spring && frame.day_season != Season::Summer) return;
  constexpr Rgba wings[3] = {rgb8(242, 144, 42), rgb8(244, 208, 63), rgb8(246, 246, 240)};
  const WorldRect& v = frame.visible;
  for (const GrownTree& tree : grown_trees_of_species(state.map.nodes, TreeSpecies::TulipTree)) {
    const float c = tree.y - 150.0f * tree.scale;
    // The margins must cover the flight below: butterflies stray at most 135 sideways and from 30
    // above to 110 below c, within the 200 and 150 tested here. Wider flight needs wider margins,
    // or they would vanish at the screen edge.
    if (!(v.x <= tree.x + 200.0f && v.x + v.w >= tree.x - 200.0f && c + 150.0f >= v.y && c - 150.0f <= v.y + v.h)) continue;
    for (std::uint32_t k = 0; k < 4; ++k) {
      // The tree id shifts the phase so that neighbouring trees don't move in step, and k spreads
      // the four butterflies of one tree.
      const float a = 1.6f * static_cast<float>(k) + 0.8f * frame.t + 0.37f * static_cast<float>(tree.id);
      const float bx = tree.x + (25.0f * std::sin(1.7f * a) + 110.0f) * std::cos(a);
      const float by = c + 40.0f + 70.0f * std::sin(1.3f * a);
      // The wing beat: at 1 the wings are spread wide, at 0 they shrink to thin slivers on the
      // body.
      const float m = std::fabs(std::sin(1.3f * static_cast<float>(k) + 16.0f * frame.t));
      const Rgba wing = wings[(k + tree.id) % 3u];
      for (float o : {-1.0f, 1.0f}) {
        push_grown(list, ellipse_desc(bx + 8.0f * o * m, by - 3.0f, 10.0f * m + 1.5f, 11.0f, 0.4f * o), 1.2f, wing);
      }
      push_plain(list, capsule_desc(bx, by - 7.0f, bx, by + 8.0f, 2.2f, 1.6f), outline_colour);
    }
  }
}

void paint_bubble(DrawList& list, const Bubble& b) {
  const float cx = b.x, cy = bubble_drawn_y(b);
  // A popped bubble holds the time since the pop. Over 0.3 s eight droplets move out from 0.8 to
  // 1.6 times the radius while they shrink and fade, and nothing of the whole bubble is drawn.
  if (b.popped) {
    const float v = *b.popped / 0.3f;
    for (int j = 0; j < 8; ++j) {
      const float a = static_cast<float>(j) * pi / 4.0f;
      const float d = b.radius * (0.8f * v + 0.8f);
      push_plain(list, circle_desc(cx + d * std::cos(a), cy + d * std::sin(a), 3.0f * (1.0f - v) + 1.0f),
                Rgba{0.85f, 0.95f, 1.0f, 0.8f * nan_clamp(1.0f - v, 0.0f, 1.0f)});
    }
    return;
  }
  // Swells to its full radius in a third of a second; at age 0.1 it is at 30 percent. The shadow
  // uses the full radius from the start and stays at the bubble's own y, not its drawn height.
  const float r = std::fmin(3.0f * b.age, 1.0f) * b.radius;
  push_soft_shape(list, ellipse_desc(b.x, b.y, 0.6f * b.radius, 0.18f * b.radius), Rgba{0.0f, 0.1f, 0.0f, 0.12f}, 6.0f);
  push_plain(list, circle_desc(cx, cy, r), Rgba{0.75f, 0.9f, 1.0f, 0.22f});
  push_plain(list, arc_desc(cx, cy, r, 1.6f, 0.0f, two_pi), white_at(0.75f));
  push_plain(list, arc_desc(cx, cy, r - 2.5f, 1.4f, 0.4f, 2.2f), Rgba{1.0f, 0.6f, 0.85f, 0.5f});
  push_plain(list, arc_desc(cx, cy, r - 2.5f, 1.4f, 3.6f, 5.0f), Rgba{0.5f, 0.95f, 0.8f, 0.5f});
  push_plain(list, ellipse_desc(cx - 0.35f * r, cy - 0.4f * r, 0.22f * r, 0.12f * r, -0.6f), white_at(0.8f));
  // A goods value of 4 means a bubble without an icon.
  if (b.goods != 4) draw_goods_icon(list, b.goods, cx, cy, 0.38f * r);
}

void paint_label(DrawList& list, const FloatingText& ft, float k) {
  const std::string text = floating_label_text(ft.amount);
  // The text width is scaled to the drawn size of 28, and 56 is added for the icon and margins. A
  // text 48 wide gives (28 + 56) / 2 = 42 times k: the text starts 42k from the left edge and
  // leaves 14k free on the right.
  const float hw = (text_width(text) * 28.0f / 48.0f + 56.0f) * k / 2.0f;
  const float a = ft.age;
  const float y = ft.y - (a / 1.4f) * 55.0f * k;
  const float alpha = nan_clamp(std::fmin(6.0f * a, 1.0f - a / 1.4f), 0.0f, 1.0f);
  push_plain(list, box_desc(ft.x, y, hw, 21.0f * k, std::fmin(hw, 21.0f * k)), Rgba{0.1f, 0.12f, 0.09f, 0.8f * alpha});
  draw_goods_icon(list, ft.goods, ft.x - hw + 24.0f * k, y, 11.0f * k);
  const Rgba colour = ft.full != 0 ? rgb8(154, 154, 146, alpha) : rgb8(255, 246, 216, alpha);
  draw_text(list, text, ft.x - hw + 42.0f * k, y, 28.0f * k, colour, 0);
}

// A point plus a multiple of a vector.
struct V2 {
  float x, y;
};
V2 along(V2 p, float m, V2 a) { return {p.x + m * a.x, p.y + m * a.y}; }

// Builds the kite from its centre k and the unit axis a, which points away from the hand: the nose
// is 38 ahead, the tail joint b 34 behind, and the side corners 26 out from a point 6 ahead. A
// zero axis collapses these points onto k.
void paint_kite(const GameState& state, const WorldFrame& frame, DrawList& list, const Durivov& d) {
  const float r = durivov_visual_radius(d.plan);
  const V2 h{d.x, d.y - (r + d.rig.ground)};
  const KitePoint kp = kite_position(state, d);
  const V2 k{kp.x, kp.y};
  push_soft_shape(list, ellipse_desc(k.x, h.y + 12.0f, 30.0f, 9.0f), Rgba{0.0f, 0.1f, 0.0f, 0.16f}, 6.0f);
  const auto ax = kite_axis(h.x, h.y, k.x, k.y, tap_reaction_time(state.tap_reactions, d.id));
  const V2 a{ax[0], ax[1]};
  const float hue = key_unit(d.id + 5u, 0);
  // The second colour is half a turn round the hue circle; fract brings a hue of 1.2 back to 0.2.
  const Rgba cp = hsl_to_rgba(hue, 0.85f, 0.6f), cq = hsl_to_rgba(fract_f32(hue + 0.5f), 0.85f, 0.62f);
  const V2 perp{a.y, -a.x};
  const V2 b = along(k, -34.0f, a), top = along(k, 38.0f, a);
  const V2 s1 = along(along(k, 6.0f, a), 26.0f, perp), s2 = along(along(k, 6.0f, a), -26.0f, perp);
  // The string is two straight pieces whose joint hangs 16 below the midpoint, which passes for
  // sag.
  const V2 m{(h.x + b.x) / 2.0f, (h.y + b.y) / 2.0f + 16.0f};
  push_plain(list, capsule_desc(h.x, h.y, m.x, m.y, 1.1f, 1.1f), white_at(0.85f));
  push_plain(list, capsule_desc(m.x, m.y, b.x, b.y, 1.1f, 1.1f), white_at(0.85f));
  V2 prev = b;
  for (int j = 0; j < 5; ++j) {
    const float fj = static_cast<float>(j);
    // Knots follow 14 apart behind the joint and swing up to 7 sideways. The phase step of 1.1 per
    // knot makes the swing travel down the tail as a wave.
    const V2 end = along(along(b, -14.0f * (fj + 1.0f), a), 7.0f * std::sin(1.1f * fj + 4.0f * frame.t), V2{-a.y, a.x});
    push_plain(list, capsule_desc(prev.x, prev.y, end.x, end.y, 1.0f, 1.0f), white_at(0.8f));
    push_plain(list, circle_desc(end.x, end.y, 4.2f), j % 2 == 0 ? cp : cq);
    prev = end;
  }
  const ShapeDesc upper = triangle_desc(top.x, top.y, s1.x, s1.y, s2.x, s2.y, 1.5f);
  const ShapeDesc lower = triangle_desc(b.x, b.y, s1.x, s1.y, s2.x, s2.y, 1.5f);
  // Both dark, enlarged halves go in before either coloured half; otherwise the outline of the
  // lower half would cut across the upper one.
  push_plain(list, inflate_shape(upper, 2.0f), outline_colour);
  push_plain(list, inflate_shape(lower, 2.0f), outline_colour);
  push_plain(list, upper, cp);
  push_plain(list, lower, cq);
  const Rgba spar{0.16f, 0.13f, 0.10f, 0.7f};
  push_plain(list, capsule_desc(top.x, top.y, b.x, b.y, 1.1f, 1.1f), spar);
  push_plain(list, capsule_desc(s1.x, s1.y, s2.x, s2.y, 1.1f, 1.1f), spar);
}

void paint_kites(const GameState& state, const WorldFrame& frame, DrawList& list) {
  for (const ActiveTreat& treat : state.treats) {
    if (treat.kind != TreatKind::KiteDay) continue;
    for (std::uint32_t id : treat.participants) {
      const Durivov* d = find_monster(state, id);
      // A participant may no longer be found or may be away, and then has no kite.
      if (d != nullptr && !is_away(*d)) paint_kite(state, frame, list, *d);
    }
  }
}

void paint_burner(const WorldFrame& frame, DrawList& list, float x2, float top, std::uint32_t id, float boost) {
  const float flick = std::sin(static_cast<float>(id) + 13.0f * frame.t);
  // The flicker varies the flame between 60 and 100 percent of its length: 6 to 10 at rest, 24 to
  // 40 at full boost.
  const float l = (30.0f * boost + 10.0f) * (0.2f * flick + 0.8f);
  const float z = top + 94.0f;
  push_glow(list, circle_desc(x2, z - 0.4f * l, 22.0f * boost + 14.0f), Rgba{1.0f, 0.65f, 0.25f, 0.35f + 0.35f * boost}, 14.0f);
  push_plain(list, triangle_desc(x2 - 5.0f, z, x2 + 5.0f, z, x2, z - l, 3.0f), rgb8(255, 154, 46));
  push_plain(list, triangle_desc(x2 - 2.5f, z, x2 + 2.5f, z, x2, z - 0.6f * l, 2.0f), rgb8(255, 242, 160));
}

void paint_balloon(const GameState& state, const WorldFrame& frame, DrawList& list, OutlineGroup& group,
                   const BalloonRider& rider) {
  // Despite its name, top is the centre of the balloon's envelope, and the other parts are placed
  // by their distance below it.
  const float x = rider.x, top = rider.y - rider.height;
  const float sw = std::sin(0.8f * frame.t + static_cast<float>(rider.monster));
  // The neck sways by up to 1.5 and the basket by up to 3 while the envelope keeps still, so the
  // basket seems to swing beneath it.
  const float x1 = x + 1.5f * sw, x2 = x + 3.0f * sw;
  const std::optional<float> tap = tap_reaction_time(state.tap_reactions, rider.monster);
  // A tap sets the burner to full, and the boost then falls steadily: 0.3 s after the tap it is
  // 0.75. Without a recent tap it is 0.
  const float boost = tap && *tap < tap_reaction_life ? 1.0f - *tap / 1.2f : 0.0f;
  push_soft_shape(list, ellipse_desc(x, rider.y + 6.0f, 52.0f, 14.0f), Rgba{0.0f, 0.1f, 0.0f, 0.18f}, 8.0f);
  const float u = key_unit(rider.monster + 21u, 0);
  const Rgba p = hsl_to_rgba(u, 0.8f, 0.58f), q = hsl_to_rgba(fract_f32(u + 0.12f), 0.85f, 0.7f);
  const Rgba side = hsl_to_rgba(fract_f32(u + 0.5f), 0.7f, 0.62f);
  const Rgba basket_rope = rgb8(107, 74, 43);
  for (float e : {-1.0f, 1.0f}) {
    // The ropes go in before the outlined group so that the envelope and the basket cover their
    // ends.
    push_plain(list, capsule_desc(x1 + 14.0f * e, top + 60.72f, x2 + 11.0f * e, top + 120.0f, 1.2f, 1.2f), basket_rope);
  }
  push_outlined_solid(group, triangle_desc(x1 - 20.0f, top + 58.72f, x1 + 20.0f, top + 58.72f, x1, top + 72.72f, 3.0f), p);
  push_outlined(group, ellipse_desc(x, top, 56.0f, 66.0f), p, p);
  push_outlined_solid(group, box_desc(x2, top + 129.0f, 14.0f, 11.0f, 3.0f), rgb8(154, 106, 53));
  flush_outlined(group, list, outline_colour, 2.5f);
  // Each pair is a stripe's offset and its relative width. The outer stripes sit 19.1 from the
  // middle and are shortened to 81 percent of the height to follow the curve of the envelope.
  constexpr float stripes[3][2] = {{0.0f, 0.34f}, {0.62f, 0.2f}, {-0.62f, 0.2f}};
  for (const auto& s : stripes) {
    push_plain(list, ellipse_desc(x + 0.55f * 56.0f * s[0], top, 56.0f * s[1], 66.0f * (1.0f - 0.3f * std::fabs(s[0]))),
              s[0] == 0.0f ? q : side);
  }
  push_plain(list, ellipse_desc(x - 16.8f, top - 26.4f, 11.2f, 9.24f, -0.6f), white_at(0.28f));
  push_plain(list, capsule_desc(x2 - 14.0f, top + 126.0f, x2 + 14.0f, top + 126.0f, 1.2f, 1.2f), basket_rope);
  paint_burner(frame, list, x2, top, rider.monster, boost);
}

void paint_balloons(const GameState& state, const WorldFrame& frame, DrawList& list, OutlineGroup& group) {
  for (const ActiveTreat& treat : state.treats) {
    if (treat.kind != TreatKind::BalloonDay) continue;
    for (const BalloonRider& rider : floating_durivov_positions(treat, state)) paint_balloon(state, frame, list, group, rider);
  }
}

}  // namespace

std::string floating_label_text(double amount) {
  // The cast is saturating because a plain cast of a double too large for the integer type is
  // undefined.
  return fmt::format("+{}", saturate_cast<std::int64_t>(round_half_away(amount)));
}

// With fit times zoom at 0.65 the scale is 2, which brings the label back to 1.3 on screen; from
// 1.3 upwards it stays 1 and labels grow with the zoom.
float label_scale(const Camera& camera) { return std::fmax(1.3f / (fit_scale(camera) * camera.zoom), 1.0f); }

float fishing_float_y(float qy, std::uint32_t pond_id, float f, float b, float t) {
  // Bobs by 2.5 either way until the bite, with a phase that differs from pond to pond, then sits
  // 6 lower as if pulled under.
  return f < b ? qy + 2.5f * std::sin(static_cast<float>(pond_id) + 3.0f * t) : qy + 6.0f;
}

std::array<float, 2> kite_axis(float hx, float hy, float kx, float ky, std::optional<float> tap) {
  const float dx = kx - hx, dy = ky - hy;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Prevents a division by zero, and the negated test also catches a NaN length.
  if (!(len > 0.000001f)) return {0.0f, 0.0f};
  const float ux = dx / len, uy = dy / len;
  float th = 0.0f;
  if (tap && *tap < tap_reaction_life) {
    const float l = two_pi * *tap / 1.2f;
    // The angle is zero at the start and again at 1.2 s. At 0.6 s l is pi, so th is a quarter of
    // pi: the kite swings out by 45 degrees and comes back.
    th = (1.0f - l / two_pi) * l / 2.0f;
  }
  return {ux * std::cos(th) - uy * std::sin(th), uy * std::cos(th) + ux * std::sin(th)};
}

void paint_day_effects(const GameState& state, const WorldFrame& frame, DrawList& list, OutlineGroup& group) {
  paint_hearts(state, list);
  paint_monster_effects(state, frame, list);
  paint_butterflies(state, frame, list);
  for (const Bubble& b : state.bubbles) paint_bubble(list, b);
  const float k = label_scale(state.camera);
  for (const FloatingText& ft : state.floating_texts) paint_label(list, ft, k);
  paint_kites(state, frame, list);
  paint_balloons(state, frame, list, group);
}

}  // namespace wendle
