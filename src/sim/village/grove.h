// The grove: trees the player plants from a Tree Nursery's saplings, what each species does in its
// season, and the queries that find grown trees and the leaf piles beside them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/village/calendar.h"
#include "sim/village/placement.h"
#include "sim/village/world.h"

namespace wendle {

struct GameState;
struct StepMaps;

// How many trees the wendle may have planted or ordered at once.
inline constexpr std::size_t planted_tree_limit = 30;
inline constexpr std::size_t tree_species_count = 6;

// "Sugar Maple" .. "Hemlock"; an empty text for None or a byte past the table.
std::string_view tree_species_name(TreeSpecies species);
constexpr bool is_tree_species(std::uint8_t s) { return s < tree_species_count; }

struct GrownTree {
  float x = 0.0f;
  float y = 0.0f;
  std::uint32_t id = 0;
  float scale = 1.0f;
};

// Planted, fully grown trees of the species that still hold wood, in node order.
std::vector<GrownTree> grown_trees_of_species(const std::vector<WorldNode>& nodes, TreeSpecies species);

// Whether the species does its seasonal thing now: Tulip Trees outside Winter, Sycamores in Spring and
// Summer, Hemlocks in Winter, the others in Fall.
bool species_serves_in(TreeSpecies species, Season season);
// The grown trees of each listed species that serves this season, species by species.
std::vector<Point> seasonal_tree_spots(const std::vector<WorldNode>& nodes, std::span<const TreeSpecies> species,
                                       Season season);

// Grown Tulip Trees, which speed up nearby Farms outside Winter.
std::vector<Point> tulip_tree_spots(const GameState& state);
// A Farm within 650 of a grown Tulip Tree grows its crops a quarter faster.
bool near_tulip_tree(const std::vector<Point>& tulip_spots, float x, float y);

// The leaf pile beside a Sugar Maple at (x, y): the right side first, else the left; none when water
// or a building is in the way of both.
std::optional<Point> leaf_pile_spot(const GameState& state, float x, float y, float scale);

struct LeafPile {
  std::uint32_t tree = 0;
  float x = 0.0f;
  float y = 0.0f;
};
// Every grown Sugar Maple that has room for its leaf pile, in node order.
std::vector<LeafPile> trees_with_stand_spot(const GameState& state);

// Why the nursery cannot hand out a sapling now, or none (also for anything that is not a finished
// Tree Nursery).
std::optional<std::string> tree_planting_check(const GameState& state, std::uint32_t nursery);
// Orders a tree of the species at the point from the nursery's saplings; refusals become toasts.
bool plant_tree(GameState& state, std::uint32_t nursery, TreeSpecies species, float x, float y);
// A new sapling node with the next planted-tree id; returns the id.
std::uint32_t plant_sapling(GameState& state, TreeSpecies species, float x, float y);
// A sapling node with a known id, waiting for a farmer (also how a save brings planted trees back).
void push_sapling_node(GameState& state, std::uint32_t id, TreeSpecies species, float x, float y);
// Removes a planted tree at any stage, with its cardinal; its sapling goes back to a nursery with room.
void dig_up_tree(GameState& state, std::uint32_t id);

// The grove's share of the step: leaf piles, rests under trees, cardinals and the oaks' visitors.
void grove_phases(GameState& state, StepMaps& maps, float dt);

}  // namespace wendle
