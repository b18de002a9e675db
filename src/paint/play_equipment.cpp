/*
 * Draws playground pieces from simple shapes around a ground point (x, y), with y growing
 * downwards. A piece comes in two separate calls, the ground patch and the standing structure, and
 * the patch has to be pushed first to lie underneath. The tetherball's moving ball is apart from
 * its pole: tetherball_pose picks resting or orbiting, and draw_tetherball_ball turns that pose
 * into shapes. Outlined parts gather in a local group until a flush puts them in the list, so the
 * flushes decide what overlaps what.
 */
#include "paint/play_equipment.h"

#include "paint/materials.h"

#include <array>
#include <variant>

#include "gfx/shape_words.h"
#include "sim/monster/creature.h"

namespace wendle {
namespace {

constexpr Rgba ripple = rgb8(205, 180, 124);
// Some plain shapes below repeat this width by hand as a larger dark shape under a coloured one,
// such as 9 under 6.5 and 28.5 under 26. Change those numbers along with it.
constexpr float outline_width = 2.5f;

void draw_slide(DrawList& list, float x, float y) {
  const float t = y + 4.0f;
  OutlineGroup group;
  push_outlined(group, capsule_desc(x - 128, t, x - 128, t - 240, 7), painted_wood, painted_wood_shade);
  push_outlined(group, capsule_desc(x - 92, t, x - 92, t - 240, 7), painted_wood, painted_wood_shade);
  push_outlined(group, capsule_desc(x - 54, t, x - 54, t - 200, 7), painted_wood, painted_wood_shade);
  // The posts must be flushed before the rungs, which go straight to the list; otherwise the posts
  // would cover the rungs' ends.
  flush_outlined(group, list, outline_colour, outline_width);
  for (int i = 1; i <= 7; ++i) {
    // Dividing by 7.5 spaces the rungs about 26.7 apart and leaves the seventh 186.7 up, just
    // below the platform centred at 200.
    const float ry = t - 200.0f * static_cast<float>(i) / 7.5f;
    push_plain(list, capsule_desc(x - 128, ry, x - 92, ry, 4), painted_wood_shade);
  }
  push_outlined(group, box_desc(x - 91, t - 200, 47, 10, 6), painted_wood, painted_wood_shade);
  push_outlined(group, triangle_desc(x - 146, t - 258, x - 36, t - 258, x - 91, t - 298, 5), yellow_paint,
                yellow_paint_shade);
  flush_outlined(group, list, outline_colour, outline_width);
  // These two posts span the gap from the platform at 208 to the roof's lower edge at 258, pushed
  // after the flush so that they lie over both.
  push_plain(list, capsule_desc(x - 136, t - 208, x - 136, t - 258, 3.5f), painted_wood_shade);
  push_plain(list, capsule_desc(x - 46, t - 208, x - 46, t - 258, 3.5f), painted_wood_shade);
  // The chute sags: its control point sits left of and below the middle of its ends.
  const float sx = x - 54, sy = t - 196, ex = x + 75, ey = y + 14;
  const float cx = (sx + ex) * 0.5f - 20.0f, cy = (sy + ey) * 0.5f + 34.0f;
  push_outlined_solid(group, bezier_desc(sx, sy, cx, cy, ex, ey, 24, 24), red_paint);
  flush_outlined(group, list, outline_colour, outline_width);
  // The highlight is the chute's own curve with all three points raised by 8. Moving only the ends
  // would stop it running parallel to the chute.
  push_plain(list, bezier_desc(sx, sy - 8, cx, cy - 8, ex, ey - 8, 9, 9), rgb8(255, 138, 116));
}

void draw_swing_set(DrawList& list, float x, float y) {
  const float t = y + 2.0f;
  const float u = t - 280.0f;
  OutlineGroup group;
  // Each end is a pair of legs leaning together, 60 apart at the ground and meeting at the
  // crossbar's end. Legs and crossbar share one group and one flush. Only the fixed frame is drawn
  // here.
  for (const float s : {-150.0f, 150.0f}) {
    push_outlined(group, capsule_desc(x + s - 30, t, x + s, u, 9, 7.5f), blue_paint, blue_paint_shade);
    push_outlined(group, capsule_desc(x + s + 30, t, x + s, u, 9, 7.5f), blue_paint, blue_paint_shade);
  }
  push_outlined(group, capsule_desc(x - 150, u, x + 150, u, 10), blue_paint, blue_paint_shade);
  flush_outlined(group, list, outline_colour, outline_width);
}

void draw_seesaw(DrawList& list, float x, float y) {
  OutlineGroup group;
  // Only the fixed support is drawn here; no board is pushed.
  push_outlined(group, triangle_desc(x - 34, y + 4, x + 34, y + 4, x, y - 50, 6), steel, steel_shade);
  flush_outlined(group, list, outline_colour, outline_width);
}

void draw_tetherball_pole(DrawList& list, float x, float y) {
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x, y + 4, 34, 12), galvanised, galvanised_shade);
  push_outlined(group, capsule_desc(x, y + 4, x, y - 326, 7), rgb8(196, 202, 207), rgb8(125, 132, 139));
  flush_outlined(group, list, outline_colour, outline_width);
  // The dark disc goes first and is 2.5 wider, which gives the red knob an outline without using
  // the group.
  push_plain(list, circle_desc(x, y - 326, 9), outline_colour);
  push_plain(list, circle_desc(x, y - 326, 6.5f), red_paint);
}

void draw_sandbox(DrawList& list, float x, float y) {
  const Rgba castle_top = rgb8(230, 207, 142);
  const Rgba castle_bottom = rgb8(200, 170, 104);
  push_plain(list, ellipse_desc(x, y + 30, 70, 20), castle_bottom);
  push_grown(list, box_desc(x, y - 6, 34, 26, 6), 2.5f, castle_top, castle_bottom);
  for (const float d : {-50.0f, 50.0f}) {
    push_grown(list, box_desc(x + d, y + 1, 14, 21, 6), 2.5f, castle_top, castle_bottom);
    push_plain(list, triangle_desc(x + d - 17, y - 20, x + d + 17, y - 20, x + d, y - 48, 3), red_paint);
  }
  push_plain(list, capsule_desc(x, y - 32, x, y - 72, 2.4f), dowel);
  push_plain(list, triangle_desc(x, y - 72, x + 24, y - 62, x, y - 52, 1.5f), yellow_paint);
  // The blue triangle is inset by 3 from the dark one, so the dark one shows as its border; the
  // order of the two matters.
  push_plain(list, triangle_desc(x + 107, y + 10, x + 143, y + 10, x + 125, y + 44, 3), outline_colour);
  push_plain(list, triangle_desc(x + 110, y + 13, x + 140, y + 13, x + 125, y + 41, 3), blue_paint);
}

void draw_pottery_wheel(DrawList& list, float x, float y) {
  OutlineGroup group;
  push_outlined(group, ellipse_desc(x, y + 4, 88.4f, 23.8f), steel, steel_shade);
  push_outlined(group, capsule_desc(x, y + 2, x, y - 97, 27.2f, 22.1f), painted_wood, painted_wood_shade);
  flush_outlined(group, list, outline_colour, outline_width);
  const float bx = x + 150, by = y + 10;
  // Three nested ellipses, largest first, each leaving a ring of the one below: 57.8 under 52.7
  // leaves a dark edge 5.1 wide at the sides.
  push_plain(list, ellipse_desc(bx, by, 57.8f, 20.4f), outline_colour);
  push_plain(list, ellipse_desc(bx, by, 52.7f, 17), painted_wood, painted_wood_shade);
  push_plain(list, ellipse_desc(bx, by - 1, 42.5f, 11.9f), rgb8(111, 180, 232));
}

void draw_sandbox_ground(DrawList& list, float x, float y) {
  push_soft_shape(list, ellipse_desc(x, y + 62, 270, 52), Rgba{0.0f, 0.08f, 0.0f, 0.25f}, 10.0f);
  push_grown(list, box_desc(x, y + 20, 250, 70, 20), 3.0f, painted_wood, painted_wood_shade);
  push_plain(list, box_desc(x, y + 22, 228, 50, 14), sand, sand_shade);
  constexpr std::array<std::array<float, 2>, 5> ripples{{{-0.6f, 0.3f}, {0.5f, -0.2f}, {-0.2f, 0.7f}, {0.8f, 0.5f},
                                                          {0.0f, 0.1f}}};
  // The pairs are fractions of a 200 by 36 half-extent about the sand's centre: (-0.6, 0.3) lands
  // at x - 120, y + 32.8. Keep them within -1 to 1 so the ripples stay on the sand.
  for (const auto& [a, b] : ripples) push_plain(list, ellipse_desc(x + 200 * a, y + 22 + 36 * b, 16, 5), ripple);
}

void draw_sand_oval(DrawList& list, float x, float y, float w, float h) {
  // The rim is larger than the sand and sits 2 lower, so it shows 10 deep at the front but only 6
  // at the back, like a raised edge.
  push_plain(list, ellipse_desc(x, y + 18, w + 10, h + 8), rgb8(201, 178, 122));
  push_plain(list, ellipse_desc(x, y + 16, w, h), sand, sand_shade);
  constexpr std::array<std::array<float, 2>, 4> ripples{{{-0.45f, 0.35f}, {0.4f, 0.05f}, {-0.75f, -0.1f},
                                                          {0.75f, 0.4f}}};
  // Ripples scale with the oval, so one table serves every size: with w = 150 and h = 62 the first
  // lands at x - 67.5, y + 37.7. New pairs need a * a + b * b well below 1, or they fall off the
  // sand.
  for (const auto& [a, b] : ripples) push_plain(list, ellipse_desc(x + w * a, y + 16 + h * b, 10, 4), ripple);
}

}  // namespace

void draw_play_equipment(DrawList& list, BuildingKind kind, float x, float y) {
  switch (kind) {
    case BuildingKind::Slide: draw_slide(list, x, y); break;
    case BuildingKind::SwingSet: draw_swing_set(list, x, y); break;
    case BuildingKind::Seesaw: draw_seesaw(list, x, y); break;
    case BuildingKind::Tetherball: draw_tetherball_pole(list, x, y); break;
    case BuildingKind::Sandbox: draw_sandbox(list, x, y); break;
    case BuildingKind::PotteryWheel: draw_pottery_wheel(list, x, y); break;
    default: break;
  }
}

void draw_play_ground(DrawList& list, BuildingKind kind, float x, float y) {
  switch (kind) {
    case BuildingKind::Sandbox: draw_sandbox_ground(list, x, y); break;
    case BuildingKind::Slide: draw_sand_oval(list, x, y, 150, 62); break;
    case BuildingKind::SwingSet: draw_sand_oval(list, x, y, 185, 66); break;
    case BuildingKind::Tetherball: draw_sand_oval(list, x, y, 205, 62); break;
    case BuildingKind::Seesaw: draw_sand_oval(list, x, y, 165, 50); break;
    default: break;  // the Pottery Wheel stands on the grass
  }
}

// The ball moves only while some monster is playing at this building and has no more than the
// limit left. With 12 seconds left, a Slide already gets the orbit, while other kinds still get
// the rest pose. The orbit depends on the clock alone, so the first match settles it and further
// players change nothing.
TetherballBall tetherball_pose(const GameState& state, std::uint32_t building_id, BuildingKind kind) {
  const float limit = kind == BuildingKind::Slide ? 13.2f : 10.0f;
  for (const Durivov& d : state.village.monsters) {
    // get_if gives null for a monster doing anything else, so the pointer must be tested before
    // its fields are read.
    const Playing* playing = std::get_if<Playing>(&d.activity);
    if (playing != nullptr && playing->building == building_id && playing->seconds_left <= limit) {
      return tetherball_orbit(state.clock);
    }
  }
  return tetherball_rest;
}

void draw_tetherball_ball(DrawList& list, float x, float y, const TetherballBall& pose) {
  const float bx = x + pose.x;
  const float by = y + pose.y - pose.ball_height;
  // The shadow stays at the pose's ground point while the ball is lifted by ball_height, so the
  // gap between them shows how high the ball is.
  push_soft_shape(list, ellipse_desc(x + pose.x, y + pose.y, 23.4f, 9.1f), Rgba{0.0f, 0.08f, 0.0f, 0.2f}, 6.0f);
  // The 4 matches the foot of the pole in draw_tetherball_pole: a rope_top of 330 would meet the
  // pole's top at y - 326.
  const float top = y + 4.0f - pose.rope_top;
  push_plain(list, capsule_desc(x, top, bx, by, 3.6f), outline_colour);
  push_plain(list, capsule_desc(x, top, bx, by, 2.2f), rope);
  // The ball follows the rope so that it covers the rope's end.
  push_plain(list, circle_desc(bx, by, 28.5f), outline_colour);
  push_plain(list, circle_desc(bx, by, 26), yellow_rubber, yellow_rubber_shade);
  // The highlight's offsets and radii are fractions of the ball's radius of 26 (9.1 is 0.35 of it,
  // 7.8 is 0.3), as are the shadow's radii, so resizing the ball means rescaling them too.
  push_plain(list, ellipse_desc(bx - 9.1f, by - 9.88f, 7.8f, 5.72f, -0.5f), Rgba{1.0f, 1.0f, 1.0f, 0.5f});
}

}  // namespace wendle
