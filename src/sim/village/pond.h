// Ponds the player has built: making them bigger, the fishing dock and the splash pad, and whether a
// pond of some radius still fits among its neighbours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/village/placement.h"
#include "sim/village/resource.h"

namespace wendle {

struct GameState;
struct Building;

inline constexpr float pond_size_step = 0.25f;
inline constexpr float pond_size_max = 1.5f;
// What one enlargement costs, and the least size that takes a fishing dock.
inline constexpr Goods pond_enlarge_cost{0.0, 30.0, 40.0, 0.0};
inline constexpr float dock_size_min = 0.9f;
inline constexpr float splash_pad_radius = 80.0f;

// Where the splash pad of a pond of footprint radius r centred at (x, y) stands: west of the water.
Point splash_pad_center(float x, float y, float r);

// A circle of radius r at (x, y) keeps clear of every building but the one at `skip` (and of their
// splash pads), of the natural ponds and of the map's trees, rocks and bushes.
bool pond_space_clear(const GameState& state, std::size_t skip, float x, float y, float r);
// The pond at index i could have radius r: inside the village, clear of its neighbours, and with room
// for its splash pad at that size when it has one.
bool pond_has_room(const GameState& state, std::size_t i, float r);

// Player actions; refusals and results become toasts. Unknown ids do nothing.
void enlarge_pond(GameState& state, std::uint32_t id);
void build_fishing_dock(GameState& state, std::uint32_t id);
void build_splash_pad(GameState& state, std::uint32_t id);

}  // namespace wendle
