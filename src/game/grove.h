// The grown planted trees and the places where their species does something this season.
#pragma once

#include <cstdint>
#include <vector>

#include "game/placement.h"
#include "game/world.h"

namespace wendle {

struct GameState;

struct GrownTree {
  float x = 0.0f;
  float y = 0.0f;
  std::uint32_t id = 0;
  float scale = 1.0f;
};

// Planted, fully grown trees of the species that still hold wood, in node order.
std::vector<GrownTree> grown_trees_of_species(const std::vector<WorldNode>& nodes, TreeSpecies species);

// Grown Tulip Trees, which speed up nearby Farms outside Winter.
std::vector<Point> tulip_tree_spots(const GameState& state);

}  // namespace wendle
