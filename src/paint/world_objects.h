// The world painter's calls into the scenery painters: world nodes, buildings with their animations,
// the placement ghost, the tetherball and the ground under play equipment.
#pragma once

#include <cstddef>

#include "gfx/draw_list.h"
#include "paint/trees.h"
#include "paint/world_frame.h"
#include "sim/village/state.h"

namespace wendle {

// World node `index` of the map (a tree, sapling, bush or rock).
void paint_world_node(const GameState& state, const WorldFrame& frame, DrawList& list, std::size_t index);
// Building `index` of the village, with its extras.
void paint_building(const GameState& state, const WorldFrame& frame, DrawList& list, std::size_t index);
// The building or tree being placed, at the chosen spot.
void paint_placement_ghost(const GameState& state, const WorldFrame& frame, DrawList& list);
// The ball of Tetherball `index`, sorted apart from its pole.
void paint_tetherball_ball(const GameState& state, const WorldFrame& frame, DrawList& list, std::size_t index);
// The flat patch of sand or mat under play equipment (kinds 9 to 14).
void paint_play_ground(DrawList& list, BuildingKind kind, float x, float y);

// A plant pot with the young tree of `species` in it, carried overhead with the pot's foot at (x, y).
void paint_carried_sapling(DrawList& list, const WorldFrame& frame, float x, float y, std::uint8_t species);

// The canopy piece's look word: season, tint, snow and the leaf stage (25 through Fall, 8 blooming
// through Spring), so a canopy is redrawn only when one of them steps.
std::uint32_t canopy_word(const TreeLook& look, float progress, Season season, bool snow);

// How far in front of its pole a tetherball's ball stands: the orbit's while a monster plays there.
float tetherball_ball_depth(const GameState& state, const Building& building);

}  // namespace wendle
