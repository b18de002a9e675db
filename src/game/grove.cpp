/*
 * Filters the map's nodes down to planted, fully grown trees of one species and turns them into
 * spots for a seasonal effect. The lists are built afresh on each call, so they follow the nodes
 * and calendar without stored state.
 */
#include "game/grove.h"

#include "game/phases.h"

#include "game/state.h"

namespace wendle {

std::vector<GrownTree> grown_trees_of_species(const std::vector<WorldNode>& nodes, TreeSpecies species) {
  std::vector<GrownTree> out;
  for (const WorldNode& n : nodes) {
    if (n.amount >= 1.0f && n.planter && n.planted != 0 && n.growth >= 1.0f &&
        n.species == static_cast<std::uint8_t>(species)) {
      out.push_back({n.x, n.y, n.id, n.scale});
    }
  }
  return out;
}

std::vector<Point> tulip_tree_spots(const GameState& state) {
  std::vector<Point> spots;
  const Season season = season_of_day(calendar_day(state.clock, state.tuning.day_length), state.season_shift);
  // Winter yields an empty list before the nodes are scanned.
  if (season == Season::Winter) return spots;
  for (const GrownTree& t : grown_trees_of_species(state.map.nodes, TreeSpecies::TulipTree)) {
    spots.push_back({t.x, t.y});
  }
  return spots;
}

void grove_phases(GameState&, StepMaps&, float) {}

}  // namespace wendle
