// The play equipment (Slide, Swing Set, Seesaw, Tetherball, Sandbox, Pottery Wheel): their still bodies,
// the sand patches under them, and the tetherball, whose place follows the monsters playing with it.
// Seats, ropes, the plank and the wheel's turning parts are the world painter's animations.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"
#include "sim/monster/steering.h"
#include "sim/village/building_kind.h"
#include "sim/village/state.h"

namespace wendle {

// Kinds 9 to 14 are play equipment.
constexpr bool is_play_equipment(BuildingKind k) {
  return k >= BuildingKind::Slide && k <= BuildingKind::PotteryWheel;
}

// The body of kinds 9 to 14 at foot (x, y), in fixed world units, no ground shadow; other kinds draw
// nothing. Reached through draw_building.
void draw_play_equipment(DrawList& list, BuildingKind kind, float x, float y);

// The ground patch laid under kinds 9 to 14: the Sandbox's wooden frame of sand, an oval of sand under
// the others but the Pottery Wheel, which stands on the grass.
void draw_play_ground(DrawList& list, BuildingKind kind, float x, float y);

// The ball hanging still, as no one plays: not where the orbit starts, so it is its own constant.
inline constexpr TetherballBall tetherball_rest{15.6f, 6.0f, 0.0f, 140.0f, 330.0f};

// The ball's pose for the Tetherball `building_id`: it follows the orbit of the game clock while a
// monster plays there, and hangs at rest while nobody does. A player whose seconds left are above the
// limit (10; 13.2 for a Slide) is still waiting for a partner and does not swing it.
TetherballBall tetherball_pose(const GameState& state, std::uint32_t building_id, BuildingKind kind);

// Shadow, rope from the pole to the ball, and the ball, for the pole's foot (x, y).
void draw_tetherball_ball(DrawList& list, float x, float y, const TetherballBall& pose);

}  // namespace wendle
