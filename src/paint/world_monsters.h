// The village's monsters and the visitor in the world: the monster painter under the world's style,
// and what a monster's state shows around it (a merged goo blob, a buckeye or sapling overhead, kicked
// leaves, drips and glints, splashes, its wish and the visitor's badge).
#pragma once

#include <cstddef>
#include <cstdint>

#include "paint/monster/durivov_painter.h"
#include "paint/paint_scratch.h"
#include "paint/world_frame.h"
#include "paint/world_sort.h"
#include "sim/village/state.h"

namespace wendle {

// How the world draws village monster `d`; `in_cluster` when it merges into a goo cluster of two or more.
DurivovStyle village_durivov_style(const GameState& state, const WorldFrame& frame, const Durivov& d, bool in_cluster);
DurivovStyle visitor_style(const GameState& state);

// The draw_icon kind of a wish; none for WishKind::None or a byte past the list.
std::optional<std::uint8_t> wish_icon(WishKind wish);

// Monster `index`, opening its goo cluster's blob when it is the first member met.
void paint_village_durivov(const GameState& state, const WorldFrame& frame, DrawList& list, PaintScratch& scratch,
                           std::size_t index, GooClusters& clusters);
void paint_visitor(const GameState& state, const WorldFrame& frame, DrawList& list, PaintScratch& scratch);

// Leaves kicked up `seconds` into a jump; nothing before 0.75 s or after 2.25 s.
void paint_leaf_burst(DrawList& list, float x, float y, std::uint32_t id, float seconds);

}  // namespace wendle
