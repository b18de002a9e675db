// A monster's procedural animation: where its feet stand and step, its tentacle and tail chains, which way
// it faces, its smoothed speed, bob, lean, idle animations, blink and gaze. The simulation advances it once
// a step from the monster's position and velocity; painters read it. It never moves the monster.
#pragma once

#include <cstdint>

#include "sim/monster/fixed_list.h"
#include "sim/monster/genome.h"

namespace wendle {

struct RigPoint {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const RigPoint&, const RigPoint&) = default;
};

struct Foot {
  float x = 0.0f;  // current
  float y = 0.0f;
  float from_x = 0.0f;
  float from_y = 0.0f;
  float to_x = 0.0f;
  float to_y = 0.0f;
  float progress = 1.0f;  // 0..1, 1 = planted
  float duration = 0.2f;  // seconds of a step
  friend bool operator==(const Foot&, const Foot&) = default;
};

// Tentacles have at most 10 pieces, so at most 11 points.
inline constexpr std::size_t max_chain_points = 11;
inline constexpr std::size_t tail_point_count = 8;

using RigChain = FixedList<RigPoint, max_chain_points>;

struct Rig {
  FixedList<Foot, 2 * max_limbs> feet;        // two per limb (near, far), in limb order
  FixedList<RigChain, 2 * max_limbs> chains;  // two per limb; points only for tentacles
  FixedList<RigPoint, tail_point_count> tail_points;  // 8 with a tail, else empty
  float look_x = 0.0f;
  float look_y = 0.0f;
  float clock = 0.0f;  // seconds since the rig was made
  float walk_phase = 0.0f;  // radians
  float flap_phase = 0.0f;
  std::uint32_t blink = 0;  // 1 while the eyes are shut
  float ground = 0.0f;      // smoothed distance from the body origin down to the ground line
  float bob = 0.0f;
  float facing = 1.0f;  // -1..1, never 0
  float speed = 0.0f;   // smoothed visible speed
  float bounce = 0.0f;  // decaying squash impulse, set to 1 by events
  float bounce_clock = 0.0f;
  float stretch_clock = 0.0f;  // the stretch after waking runs while stretch_clock < stretch_length
  float stretch_length = 0.0f;
  float tilt = 0.0f;
  float lean = 0.0f;  // radians
  float idle_time = 0.0f;
  float idle_progress = 0.0f;
  std::uint32_t idle_count = 0;
  bool built = false;
  std::uint8_t idle_kind = 0;  // 0 none, 1-5
  friend bool operator==(const Rig&, const Rig&) = default;
};

// Lists empty, clocks 0, then built facing right at (x, y).
Rig rig_new(const BodyPlan& plan, float x, float y);

// A happy little hop: the squash bounce starts again from the top.
inline void rig_bounce(Rig& rig) {
  rig.bounce = 1.0f;
  rig.bounce_clock = 0.0f;
}

// Places every foot under its root, hangs the tentacles straight down and lays the tail out behind.
void rig_build(Rig& rig, const BodyPlan& plan, float x, float y, float facing);

// Where the tail joins the body, in world units, for the rig's current lean, facing, ground and bob.
RigPoint tail_anchor(const Rig& rig, const BodyPlan& plan, float x, float y);

// The point turned about the pivot; an angle of exactly 0 returns the point unchanged.
RigPoint rotate_about(float pivot_x, float pivot_y, float x, float y, float angle);

// One step of the animation for a monster at (x, y) moving with (vx, vy).
void update_rig(Rig& rig, const BodyPlan& plan, float x, float y, float vx, float vy, float dt);

// The idle animation lengths in seconds, by kind 1-5 (index 0 unused).
inline constexpr float idle_lengths[6] = {0.0f, 2.6f, 4.5f, 0.55f, 1.0f, 2.2f};

}  // namespace wendle
