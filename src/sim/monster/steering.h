// Moving a monster one step toward a target around the natural ponds, the poses on the play equipment,
// and where a Tetherball's ball is. Pure routines: the activity machine calls them every step and the
// Tetherball painter shares `tetherball_orbit`, so the ball drawn and the jumps agree.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/monster/creature.h"
#include "sim/village/building_kind.h"
#include "sim/village/world.h"

namespace wendle {

// Moves the monster toward (tx, ty) at its speed x pace, never past the target; walkers turn aside
// from the ponds. True, with the velocity zeroed, once within `arrive`.
bool steer_durivov(Durivov& d, float tx, float ty, float arrive, float pace, const std::vector<PondEllipse>& ponds,
                   float dt);

struct PlayPose {
  float dx = 0.0f;  // from the building's position
  float dy = 0.0f;
  float lift = 0.0f;  // drawn above the position (the monster's hop)
  float vx = 0.0f;    // only turns the rig; the monster does not move by it
  float vy = 0.0f;
};

// The pose at play time t of the cycle; the Seesaw follows the clock so both ends stay in step.
// Only bit 0 of the seat counts.
PlayPose play_pose(BuildingKind kind, std::uint8_t seat, float t, double clock);

struct TetherballBall {
  float x = 0.0f;  // ground point, from the building
  float y = 0.0f;
  float angle = 0.0f;
  float ball_height = 0.0f;
  float rope_top = 0.0f;
};

// Winds one and a half turns every 5 s, alternately one way and back.
TetherballBall tetherball_orbit(double clock);

}  // namespace wendle
