/*
 * Draws the moving parts of buildings over their still bodies: flames, eggs, sparkles, water, play
 * equipment, clay and saplings. A single entry point picks a painter by building kind, and the
 * painter appends shapes to the draw list, outlines and backing shapes before what covers them.
 * Poses are worked out afresh from the frame's time and the game state, with nothing remembered
 * between calls. Players are found by building id and seat, and the time they have played drives
 * the swings and the clay. Screen y grows downward, so heights are subtracted.
 */
#include "paint/building_motion.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/materials.h"
#include "paint/play_equipment.h"
#include "paint/small_painters.h"
#include "paint/world_nodes.h"
#include "sim/monster/colour.h"

namespace wendle {
namespace {

constexpr Rgba flame_colours[3] = {flame_red, flame_orange, flame_yellow};

Season frame_season(const WorldFrame& frame) { return static_cast<Season>(frame.view.season); }

// A tapered flame stroke rising `h` from (x0, base).
void push_flame(DrawList& list, float x0, float base, float h, float bend, float width, const Rgba& colour) {
  // The middle control point shifts sideways by `bend` at 60% of the height, so the flame's belly
  // sways while its root and tip stay over x0.
  push_plain(list, bezier_desc(x0, base, x0 + bend, base - 0.6f * h, x0, base - h, width, 0.5f), colour);
}

void draw_hearth_motion(const WorldFrame& frame, DrawList& list, const Building& b, float f) {
  const float t = frame.t;
  for (int i = 0; i < 5; ++i) {
    const float fi = static_cast<float>(i);
    // The phase differs by 1.7 radians from one flame to the next, which keeps the five from
    // moving in step.
    const float a = 1.7f * fi + 6.0f * t;
    // The first flame ranges from 26 to 42 high and the last from 34 to 50.
    const float h = 2.0f * fi + 8.0f * std::sin(a) + 34.0f;
    const float xi = b.x + 3.0f * std::sin(0.7f * a) + 7.0f * (fi - 2.0f);
    push_flame(list, xi, b.y - 10.0f, h, 8.0f * std::sin(1.3f * a), 8.0f - 0.6f * fi, flame_colours[i % 3]);
  }
  const int n = hearth_pennant_count(b.level);
  for (int j = 0; j < n; ++j) {
    const float fj = static_cast<float>(j);
    // Poles are 0.6 radians apart, and the start is moved back by half the fan's span to centre it
    // on pi, the hearth's left side. At level 4 the three poles stand at pi - 0.6, pi and pi +
    // 0.6.
    const float angle = 0.6f * fj + pi - 0.3f * (static_cast<float>(b.level) - 2.0f);
    const float px = b.x + 1.05f * f * std::cos(angle);
    // The absolute value lifts poles on both halves of the fan alike, so the row curves up away
    // from its middle.
    const float py = b.y + 12.0f - 0.15f * f * std::fabs(std::sin(angle));
    push_plain(list, capsule_desc(px, py, px, py - 70.0f, 3.0f, 2.5f), timber_shade);
    push_plain(list,
               triangle_desc(px, py - 70.0f, px, py - 48.0f, px + 26.0f, py - 62.0f + 3.0f * std::sin(3.0f * frame.t + fj),
                             1.0f),
               hsl_to_rgba(0.17f * fj, 0.7f, 0.6f));
  }
}

void draw_hatchery_eggs(const GameState& state, const WorldFrame& frame, DrawList& list, const Building& b, float f) {
  for (std::size_t c = 0; c < b.eggs.size(); ++c) {
    const Egg& egg = b.eggs[c];
    const float fc = static_cast<float>(c);
    // The wrap at f keeps egg centres between 0.45 f left of the building's centre and 0.55 f
    // right of it, however many eggs there are.
    const float ex = b.x + std::fmod(26.0f * fc, f) - 0.45f * f;
    // Every fourth egg starts a step 8 higher: eggs 0 to 3 sit at 30 above the base, eggs 4 to 7
    // at 38.
    const float ey = b.y - 30.0f - 8.0f * std::floor(fc / 4.0f);
    const Rgba colour = hsl_to_rgba(egg.genome.genes[8], 0.45f, 0.8f);
    // Eggs rock once past 80% of the hatching time; with a hatch_time of 100 that is any progress
    // above 80.
    const bool rocking = egg.progress / state.tuning.hatch_time > 0.8f;
    const float rotation = rocking ? 0.25f * std::sin(18.0f * frame.t) : 0.0f;
    push_grown(list, ellipse_desc(ex, ey, 10.0f, 13.0f, rotation), 2.0f, scaled(colour, 1.1f), scaled(colour, 0.8f));
    push_plain(list, circle_desc(ex - 3.0f, ey - 5.0f, 2.5f), white_at(0.6f));
  }
}

void draw_well_sparkles(const WorldFrame& frame, DrawList& list, const Building& b) {
  const float t = frame.t;
  push_glow(list, ellipse_desc(b.x, b.y - 46.0f, 40.0f, 13.0f),
            Rgba{0.6f, 0.4f, 1.0f, 0.25f * (0.4f * std::sin(2.0f * t) + 0.6f)}, 10.0f);
  for (int i = 0; i < 5; ++i) {
    const float fi = static_cast<float>(i);
    // q runs from 0 to 1 and starts over. The 0.2 steps space the five sparkles evenly along the
    // climb, and the id term puts neighbouring wells out of step.
    const float q = fract_f32(0.2f * fi + 0.35f * t + 0.13f * static_cast<float>(b.id));
    const float sx = b.x + 22.0f * std::sin(1.7f * fi + 0.9f * t);
    const float sy = b.y - 46.0f - 150.0f * q;
    const float s = 1.0f - 0.6f * q;
    // Opacity is zero at both ends of the climb, which hides the jump back to the bottom when q
    // wraps. It rises over the first eighth, reaching 0.875 at q = 0.125, then falls steadily.
    const float a = std::min(8.0f * q, 1.0f) * (1.0f - q);
    push_plain(list, circle_desc(sx, sy, 5.0f * s), Rgba{0.65f, 0.45f, 1.0f, 0.85f * a});
    push_plain(list, circle_desc(sx, sy, 2.2f * s), white_at(0.9f * a));
    push_glow(list, circle_desc(sx, sy, 6.0f), Rgba{0.8f, 0.6f, 1.0f, 0.5f * a}, 4.0f);
  }
}

void draw_pond_ripples(const WorldFrame& frame, DrawList& list, const Building& b, float f) {
  const float p = frame.view.season_progress;
  // In this stretch of winter the ripples draw in: ring centres move from 0.3 f to 0.15 f either
  // side of the middle, and the radius runs from 4.8 to 22.8 instead of 8 to 38.
  const bool frozen = frame_season(frame) == Season::Winter && p >= 0.06f && p < 0.97f;
  const float k = frozen ? 0.3f : 0.6f;
  const float m = frozen ? 0.6f : 1.0f;
  for (int v = 0; v < 2; ++v) {
    const float fv = static_cast<float>(v);
    const float cx = b.x + (fv - 0.5f) * f * k;
    const float cy = b.y - 0.05f * f;
    const float q = fract_f32(0.5f * fv + 0.35f * frame.t + 0.13f * static_cast<float>(b.id));
    const float r = (30.0f * q + 8.0f) * m;
    for (int i = 0; i < 6; ++i) {
      // Six dashes start a sixth of a turn (about 1.05 radians) apart and span 0.6, leaving gaps
      // in the ring. The 0.4 on y flattens it to lie on the water.
      const float a0 = static_cast<float>(i) / 6.0f * two_pi;
      const float a1 = a0 + 0.6f;
      push_plain(list,
                 capsule_desc(cx + r * std::cos(a0), cy + 0.4f * r * std::sin(a0), cx + r * std::cos(a1),
                              cy + 0.4f * r * std::sin(a1), 1.3f),
                 white_at(0.45f * (1.0f - q)));
    }
  }
}

void draw_pad_fountains(const WorldFrame& frame, DrawList& list, const Building& b) {
  const float t = frame.t;
  // The jets stand left of the pond and move outward with its size: at size 1 the offset is 138 +
  // 80 + 12 = 230.
  const float px = b.x - (120.0f * b.size * 1.15f + 80.0f + 12.0f);
  const float py = b.y + 16.0f;
  constexpr float nozzles[3][2] = {{-40.0f, -12.0f}, {0.0f, 14.0f}, {40.0f, -10.0f}};
  for (int i = 0; i < 3; ++i) {
    const float fi = static_cast<float>(i);
    const float nx = px + nozzles[i][0];
    const float ny = py + nozzles[i][1];
    // Jet height stays between 55 and 90, and the index term keeps the three from peaking
    // together.
    const float h = 35.0f * std::fabs(std::sin(2.1f * fi + 1.7f * t)) + 55.0f;
    const float j = 18.0f * std::sin(0.9f * t + fi);
    push_plain(list, bezier_desc(nx, ny, nx + 0.3f * j, ny - 0.9f * h, nx + j, ny - h, 5.0f, 2.0f),
               Rgba{0.8f, 0.95f, 1.0f, 0.75f});
    for (int k = 0; k < 5; ++k) {
      const float fr = fract_f32(0.2f * static_cast<float>(k) + 1.3f * t + 0.37f * fi);
      // Even drops fall to the right of the jet's lean and odd ones to the left.
      const float d = (k % 2 == 0) ? 22.0f : -22.0f;
      push_plain(list,
                 circle_desc(nx + j + (j + d) * fr, ny - h - 10.0f * fr + 1.1f * h * fr * fr, 2.6f * (1.0f - 0.5f * fr)),
                 Rgba{0.85f, 0.97f, 1.0f, 0.8f * (1.0f - fr)});
    }
  }
}

void draw_swings(const GameState& state, const WorldFrame& frame, DrawList& list, const Building& b) {
  constexpr float pivots[2] = {-65.0f, 65.0f};
  for (int s = 0; s < 2; ++s) {
    const float a = swing_angle(playing_on_seat(state, b.id, static_cast<std::uint8_t>(s)), s, frame.t);
    const float px = b.x + pivots[s];
    // The seat moves on an arc of radius 195 about its pivot; at angle 0 it hangs 82 above the
    // building's base.
    const float sx = px + 195.0f * std::sin(a);
    const float sy = b.y - 277.0f + 195.0f * std::cos(a);
    for (const float o : {-24.0f, 24.0f}) {
      // Both rope ends take the same offset, so the ropes stay parallel and the seat stays level.
      push_plain(list, capsule_desc(px + o, b.y - 278.0f, sx + o, sy, 2.6f), dark_rope);
    }
    push_grown(list, box_desc(sx, sy, 32.0f, 6.0f, 5.0f), 2.5f, yellow_paint);
  }
}

void draw_seesaw_plank(const GameState& state, DrawList& list, const Building& b) {
  const bool played = playing_on_seat(state, b.id, 0) || playing_on_seat(state, b.id, 1);
  // One player on either seat is enough to rock the plank. Left alone it rests at 0.3 radians with
  // the right end down, where 140 * sin(0.3) is about 41.4 and cancels the pivot's 41, putting
  // that end at the base line. The clock is reduced as a double first, because a large value
  // narrowed to float would lose the fraction that makes the motion smooth.
  const float d = played ? 0.3f * std::sin(1.8f * static_cast<float>(std::fmod(state.clock, 1000.0))) : 0.3f;
  const float c = std::cos(d);
  const float s = std::sin(d);
  const float ax = b.x - 140.0f * c;
  const float ay = b.y - 41.0f - 140.0f * s;
  const float bx = b.x + 140.0f * c;
  const float by = b.y - 41.0f + 140.0f * s;
  push_plain(list, capsule_desc(ax, ay, bx, by, 14.0f), outline_colour);
  push_plain(list, capsule_desc(ax, ay, bx, by, 11.0f), yellow_paint, yellow_paint_shade);
  // Handles sit 20 in from each end measured along the plank, so they travel with the tilt, while
  // their posts stay upright.
  const float handles[2][2] = {{ax + 20.0f * c, ay + 20.0f * s}, {bx - 20.0f * c, by - 20.0f * s}};
  for (const auto& h : handles) {
    push_plain(list, capsule_desc(h[0], h[1], h[0], h[1] - 30.0f, 5.0f), steel_shade);
    push_plain(list, capsule_desc(h[0] - 9.0f, h[1] - 30.0f, h[0] + 9.0f, h[1] - 30.0f, 4.0f), steel_shade);
  }
}

// While the rope is wound low the pole shows in front of it.
void draw_tetherball_pole(const GameState& state, DrawList& list, const Building& b) {
  const float h = tetherball_pose(state, b.id, b.kind).rope_top;
  // The negated test also returns for a NaN height, which a plain >= would let through. Otherwise
  // the strip drawn runs from the rope's height up to 324, both measured from 4 below the base.
  if (!(h < 324.0f)) return;
  const ShapeDesc pole = capsule_desc(b.x, b.y + 4.0f - h, b.x, b.y + 4.0f - 324.0f, 8.5f);
  push_plain(list, capsule_desc(b.x, b.y + 4.0f - h, b.x, b.y + 4.0f - 324.0f, 10.5f), outline_colour);
  push_plain(list, pole, rgb8(226, 214, 184));
}

void draw_wheel_and_clay(const GameState& state, const WorldFrame& frame, DrawList& list, const Building& b) {
  constexpr float k = 1.7f;
  const std::optional<float> played = playing_on_seat(state, b.id, 0);
  // With nobody at the wheel the angle is held at 0, so the marks and the highlight stand still.
  const float turn = played ? 9.0f * frame.t : 0.0f;
  const float x = b.x;
  const float y = b.y;
  push_plain(list, ellipse_desc(x, y - 105.0f, 64.0f * k, 18.0f * k), outline_colour);
  push_plain(list, ellipse_desc(x, y - 105.0f, 61.0f * k, 15.5f * k), galvanised, galvanised_shade);
  for (int i = 0; i < 3; ++i) {
    // 2.09 is close to a third of a turn, which spreads the three marks evenly round the rim.
    const float a = 2.09f * static_cast<float>(i) + turn;
    push_plain(list, ellipse_desc(x + 48.0f * k * std::cos(a), y - 105.0f + 9.0f * k * std::sin(a), 7.0f * k, 2.4f * k),
               steel_shade);
  }
  // An idle wheel shows a blue piece 62 high before scaling, the height a played piece settles
  // around; during play the height follows the time played and the colour is clay brown.
  const float n = played ? k * wheel_clay_height(*played) : 62.0f * k;
  const Rgba clay = played ? rgb8(184, 96, 58) : rgb8(90, 163, 232);
  push_plain(list, capsule_desc(x, y - 107.0f, x, y - 107.0f - n, 53.5f, 38.2f), outline_colour);
  push_plain(list, capsule_desc(x, y - 107.0f, x, y - 107.0f - n, 51.0f, 35.7f), clay, scaled(clay, 0.75f));
  push_plain(list, ellipse_desc(x, y - 107.0f - n - 12.6f * k, 16.8f * k, 5.25f * k), scaled(clay, 0.5f));
  // The highlight swings from side to side at half the wheel's angle, which suggests a turning
  // surface on a shape that has no marks of its own.
  const float gx = x + 14.0f * k * std::sin(turn / 2.0f);
  push_plain(list, capsule_desc(gx, y - 107.0f - 10.2f, gx, y - 107.0f - n + 10.2f, 6.8f, 5.1f), white_at(0.3f));
}

void draw_nursery_saplings(const GameState& state, const WorldFrame& frame, DrawList& list, const Building& b,
                           float f) {
  const float p = frame.view.season_progress;
  const Season season = frame_season(frame);
  for (std::uint32_t d = 0; d < state.tuning.nursery_capacity; ++d) {
    const float sx = b.x + 0.42f * f * static_cast<float>(d) - 0.05f * f;
    const float sy = b.y - 52.0f;
    // Species follows from the building id and the slot, so a pot keeps its kind from frame to
    // frame. Building 7 gives species 1 in slot 0 and 2 in slot 1.
    const auto species = static_cast<std::uint8_t>((b.id + d) % 6u);
    draw_pot(list, sx, sy, 1.0f);
    // Slots below the sapling count hold full-grown plants, and the next one shows the plant still
    // growing; pots after it stay empty.
    if (d < b.saplings) {
      draw_sapling(list, sx, sy - 14.0f, 1.0f, species, p, season);
    } else if (d == b.saplings && b.crop_growth > 0.05f) {
      // Scale starts near 0.35 and reaches 1 at full growth, so nothing jumps when the plant joins
      // the finished ones. A growth of 0.5 gives 0.675.
      draw_sapling(list, sx, sy - 14.0f, 0.65f * b.crop_growth + 0.35f, species, p, season);
    }
  }
}

void draw_campfire_flames(const GameState& state, const WorldFrame& frame, DrawList& list, const Building& b) {
  const float w = campfire_strength(b.expires_at, state.clock, state.tuning.day_length);
  const float id = static_cast<float>(b.id);
  for (int i = 0; i < 4; ++i) {
    const float fi = static_cast<float>(i);
    const float a = 1.9f * fi + 6.5f * frame.t + id;
    const float h = (2.0f * fi + 6.0f * std::sin(a) + 24.0f) * w;
    const float xi = b.x + 2.5f * std::sin(0.7f * a) + 6.0f * (fi - 1.5f);
    // Width shrinks with the square root of strength while height shrinks directly, so a dying
    // fire gets squat rather than thin: at 0.35 the flames keep 35% of their height but about 59%
    // of their width.
    push_flame(list, xi, b.y - 10.0f, h, 6.0f * std::sin(1.3f * a), (6.5f - 0.5f * fi) * std::sqrt(w),
               flame_colours[i % 3]);
  }
}

}  // namespace

// Gives the seconds played in a ten-second turn by the first monster matching both building and
// seat: 7.5 left gives 2.5. An activity with more than 10 left does not count yet. Zero is a real
// answer at the start of a turn, so callers test whether a value is present.
std::optional<float> playing_on_seat(const GameState& state, std::uint32_t building_id, std::uint8_t seat) {
  for (const Durivov& d : state.village.monsters) {
    const Playing* play = std::get_if<Playing>(&d.activity);
    if (play != nullptr && play->building == building_id && play->seat == seat && play->seconds_left <= 10.0f) {
      return 10.0f - play->seconds_left;
    }
  }
  return std::nullopt;
}

// The first level has no pennant and each later one adds one up to five: level 3 gives 2, and
// level 6 or above gives 5.
int hearth_pennant_count(std::uint32_t level) {
  // Signed, so a level of 0 (possible in a village built in memory) gives none rather than wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(level) - 1, 0, 5));
}

// An empty seat sways by at most 0.05 radians, with the seat number shifting the phase. A played
// one swings up to 0.55, easing in over the first 2 seconds and out over the last 1.5, so it
// begins and ends at rest; the envelope is a half at 1 second and again at 9.25.
float swing_angle(std::optional<float> played, int seat, float t) {
  if (!played) return 0.05f * std::sin(2.0f * static_cast<float>(seat) + 1.3f * t);
  const float e = *played;
  return 0.55f * std::sin(2.0f * e) * nan_clamp((10.0f - e) / 1.5f, 0.0f, 1.0f) * std::min(0.5f * e, 1.0f);
}

// The clay grows from 22 to 62 over the first 3 seconds, with a wobble of up to 6 either way on
// top.
float wheel_clay_height(float played) {
  return std::max(std::min(played / 3.0f, 1.0f) * 40.0f + 22.0f + 6.0f * std::sin(2.0f * played), 18.0f);
}

float campfire_strength(double expires_at, double clock, float day_length) {
  const float left = expires_at > 0.0 ? static_cast<float>((expires_at - clock) / static_cast<double>(day_length)) : 7.0f;
  return nan_clamp(left, 0.35f, 1.0f);
}

void draw_building_extras(const GameState& state, const WorldFrame& frame, DrawList& list, const Building& b) {
  const float f = footprint_radius(b);
  switch (b.kind) {
    case BuildingKind::Hearth: draw_hearth_motion(frame, list, b, f); break;
    case BuildingKind::Hatchery: draw_hatchery_eggs(state, frame, list, b, f); break;
    case BuildingKind::WishingWell: draw_well_sparkles(frame, list, b); break;
    case BuildingKind::Pond:
      draw_pond_ripples(frame, list, b, f);
      // The jets are pushed after the ripples, so their water lies over the pond's rings.
      if (b.has_splash_pad) draw_pad_fountains(frame, list, b);
      break;
    case BuildingKind::SwingSet: draw_swings(state, frame, list, b); break;
    case BuildingKind::Seesaw: draw_seesaw_plank(state, list, b); break;
    case BuildingKind::Tetherball: draw_tetherball_pole(state, list, b); break;
    case BuildingKind::PotteryWheel: draw_wheel_and_clay(state, frame, list, b); break;
    case BuildingKind::TreeNursery: draw_nursery_saplings(state, frame, list, b, f); break;
    case BuildingKind::Campfire: draw_campfire_flames(state, frame, list, b); break;
    // Kinds without a moving part add nothing to the list.
    default: break;
  }
}

}  // namespace wendle
