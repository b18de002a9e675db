// Buildings of all nineteen kinds: the still body the world painter keeps in its layer cache, the
// construction scaffold of an unfinished building, and a Farm's swaying crops.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"
#include "sim/village/buildings.h"
#include "sim/village/calendar.h"

namespace wendle {

// Bits of a Pond's season look.
namespace PondMark {
inline constexpr std::uint32_t frozen = 1;  // Winter, progress in [0.06, 0.97)
inline constexpr std::uint32_t fall = 2;    // autumn lily pads
inline constexpr std::uint32_t flower = 4;  // Spring or Summer: the pink flower is out
}  // namespace PondMark

// All of the season a building's body shows: the Pond's PondMark bits, 1 for a snowy decoration, 0
// for every other kind. draw_building reads the season only through this mark, so a cached body
// keyed by it never shows another season's look.
std::uint32_t building_season_mark(BuildingKind kind, float season_progress, Season season);

// The body at foot (x, y): ground shadow (not for the Pond nor the play equipment), the kind's shapes,
// its level pips, its season look. With `second_part` the shadowless body, which for a Hatchery is
// only its front (straws, posts, roof) drawn over the eggs. Reads the record's kind, level, size and
// dock flag only, so the output follows (record, part, season mark) and never the clock. Kinds
// outside the table draw nothing.
void draw_building(DrawList& list, const Building& b, float x, float y, bool second_part, float season_progress,
                   Season season);

// Poles, rungs and progress bar of a building under construction or being upgraded, at its own x, y.
void draw_scaffold(DrawList& list, const Building& b);

// A Farm's four rows of plants growing with crop_growth and swaying with time t, the ripe badge and the
// fence posts, at its own x, y.
void draw_farm_crops(DrawList& list, const Building& farm, float t);

}  // namespace wendle
