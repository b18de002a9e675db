// Small hand-made bodies for the monster painter's tests: few parts, no lean, so every shape they give
// can be counted and placed by hand.
#pragma once

#include <cstring>

#include "gfx/draw_list.h"
#include "sim/monster/genome.h"
#include "sim/monster/rig.h"

namespace wendle::test {

inline Rgba colour(float r, float g, float b) { return {r, g, b, 1.0f}; }

// One segment, a head with one plain eye, nothing else: a Walker standing still.
inline BodyPlan plain_body() {
  BodyPlan p;
  p.segments.push_back({0.0f, -20.0f, 20.0f, 15.0f, 0.0f});
  p.eyes.push_back({3.0f, -3.0f, 4.0f, 0.0f});
  p.head_x = 22.0f;
  p.head_y = -30.0f;
  p.head_width = 12.0f;
  p.head_radius = 10.0f;
  p.size = 1.0f;
  p.mouth = 6.0f;
  p.ground = 10.0f;
  p.speed = 50.0f;
  p.pattern_amount = 1.0f;
  p.pattern_seed = 1234u;
  p.body_colour = colour(0.8f, 0.4f, 0.3f);
  p.light_colour = colour(0.9f, 0.6f, 0.5f);
  p.belly_colour = colour(0.95f, 0.85f, 0.7f);
  p.accent_colour = colour(0.3f, 0.5f, 0.8f);
  p.limb_colour = colour(0.7f, 0.35f, 0.25f);
  p.far_limb_colour = colour(0.5f, 0.25f, 0.2f);
  p.outline_colour = colour(0.16f, 0.13f, 0.10f);
  p.eye_colour = colour(1.0f, 1.0f, 1.0f);
  p.pupil_colour = colour(0.05f, 0.05f, 0.1f);
  p.horn_colour = colour(0.9f, 0.85f, 0.7f);
  return p;
}

inline Limb limb_of(LimbKind kind, float root_x, float root_y, float length, float thickness,
                    std::uint64_t pieces = 2) {
  Limb l;
  l.kind = kind;
  l.root_x = root_x;
  l.root_y = root_y;
  l.length = length;
  l.thickness = thickness;
  l.pieces = pieces;
  return l;
}

// The plain body on two legs.
inline BodyPlan walker_body() {
  BodyPlan p = plain_body();
  p.limbs.push_back(limb_of(LimbKind::Legs, 5.0f, -10.0f, 30.0f, 6.0f));
  p.ground = 30.0f;
  return p;
}

inline BodyPlan goo_body() {
  BodyPlan p = plain_body();
  p.goo = true;
  p.gait = Gait::Goo;
  return p;
}

inline BodyPlan flier_body(std::uint8_t wing_style = 0) {
  BodyPlan p = plain_body();
  p.limbs.push_back(limb_of(LimbKind::Wings, 0.0f, -30.0f, 40.0f, 4.0f));
  p.winged = true;
  p.gait = Gait::Flier;
  p.wing_style = wing_style;
  return p;
}

// A rig at rest, built for the plan, facing right at (x, y).
inline Rig still_rig(const BodyPlan& plan, float x = 0.0f, float y = 0.0f) { return rig_new(plan, x, y); }

inline bool same_instance(const ShapeInstance& a, const ShapeInstance& b) {
  return std::memcmp(&a, &b, sizeof(ShapeInstance)) == 0;
}

inline std::uint32_t flags_of(const ShapeInstance& s) { return static_cast<std::uint32_t>(s.info[1]); }

}  // namespace wendle::test
