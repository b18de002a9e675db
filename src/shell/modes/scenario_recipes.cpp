/*
 * Dresses a base world for one subject and returns it by value. The tree and critter worlds start
 * from the gallery, drop its monsters and fill the map by hand; the others start from the demo
 * village and change its stock, jobs, camera, buildings or calendar. Docks, splash pads and treats
 * go through apply_action as a player's choice would, so the stock, and for a seasonal treat the
 * date, is set before the action. The GameState is all that the steps share, and a building that
 * finds no spot is left out without an error.
 */
#include "shell/modes/scenario_recipes.h"

#include <algorithm>
#include <array>

#include "shell/modes/scenario.h"
#include "sim/player/actions.h"
#include "sim/village/building_ops.h"
#include "sim/village/grove.h"
#include "sim/village/lookup.h"
#include "sim/village/placement.h"

namespace wendle {
namespace {

// Replaces the stock rather than adding to it; the order of the four follows the members of Goods.
void set_stock(GameState& state, double food, double wood, double stone, double essence) {
  state.village.stock = Goods{food, wood, stone, essence};
}

void set_camera_centre(GameState& state, float x, float y) {
  state.camera.x = x;
  state.camera.y = y;
}

void everyone_loafs(GameState& state) {
  for (Durivov& d : state.village.monsters) d.job = Job::Loaf;
}

// Places a site near the point and finishes it at once; false when no spot was found.
bool place_finished(GameState& state, BuildingKind kind, float x, float y) {
  const std::optional<Point> spot = free_spot_near(state, kind, x, y);
  if (!spot || !place_building_site(state, kind, spot->x, spot->y)) return false;
  // The new site is the last in the list, and nursery_world relies on the same to reach the
  // nursery it has just placed.
  state.village.buildings.back().progress = 1.0f;
  return true;
}

// A wished-for place, a species number cast to TreeSpecies on planting, and a growth from 0 to 1.
struct NurseryTree {
  float x;
  float y;
  std::uint8_t species;
  float growth;  // below 0: still a bare planting spot
};

std::array<NurseryTree, 11> nursery_trees() {
  std::array<NurseryTree, 11> trees{{
      {-700, 760, 4, -1.0f},
      {-550, 760, 1, 0.0f},
      {-400, 760, 0, 0.2f},
      {-250, 760, 2, 0.45f},
      {-100, 760, 3, 0.75f},
  }};
  // The second row shows species 0 to 5 full grown, from x = -900 to x = 400; the five entries
  // above show stages of growth instead.
  for (std::size_t k = 5; k < trees.size(); ++k) {
    trees[k] = {-900.0f + 260.0f * static_cast<float>(k - 5), 1080.0f, static_cast<std::uint8_t>(k - 5), 1.0f};
  }
  return trees;
}

// A tree without a free spot is skipped. plant_sapling gives back an id, so the node is looked up
// again to set its growth.
void plant_nursery_tree(GameState& state, std::size_t k, const NurseryTree& tree) {
  const std::optional<Point> spot = find_free_spot(state, tree.x, tree.y);
  if (!spot) return;
  const std::uint32_t id = plant_sapling(state, static_cast<TreeSpecies>(tree.species), spot->x, spot->y);
  WorldNode* node = find_node(state.map.nodes, id);
  if (node == nullptr) return;
  // A growth of -1 and one of 0 are both stored as 0; only the planted flag tells the bare spot
  // from the fresh sapling.
  node->growth = std::max(tree.growth, 0.0f);
  node->planted = tree.growth >= 0.0f ? 1 : 0;
  const std::vector<Durivov>& monsters = state.village.monsters;
  // The planters are taken in turn from the village's monsters; the check for an empty list also
  // keeps the remainder below from dividing by zero.
  if (tree.growth >= 0.0f && !monsters.empty()) {
    node->planter = monsters[k % monsters.size()].name;
    node->planted_day = 1;
  }
}

}  // namespace

GameState trees_world(std::uint64_t seed) {
  GameState state = gallery_world(seed);
  state.village.monsters.clear();
  // Ids wrap like every other id counter.
  const std::uint32_t base = static_cast<std::uint32_t>(seed) + state.map.next_node_id;
  for (std::uint32_t i = 0; i < 40; ++i) {
    WorldNode n;
    n.x = static_cast<float>(i % 8) * 230.0f - 805.0f;
    n.y = static_cast<float>(i / 8) * 230.0f - 330.0f;
    n.id = base + 7u * i;
    n.amount = 6.0f;
    n.max_amount = 6.0f;
    // Sizes from 0.85 to 1.25 without a random draw: tree 0 gets 0.85 and tree 1, with 37 % 11 =
    // 4, gets 1.01. As 37 and 11 share no factor, all eleven sizes come up before one repeats.
    n.scale = 0.85f + 0.4f * (static_cast<float>((37u * i) % 11u) / 10.0f);
    n.regrow_timer = 0.0f;
    n.kind = WorldNodeKind::Tree;
    state.map.nodes.push_back(std::move(n));
  }
  state.map.next_node_id += 400u;
  return state;
}

GameState critters_world(std::uint64_t seed) {
  GameState state = gallery_world(seed);
  state.village.monsters.clear();
  state.map.critters.clear();
  state.map.critter_timer = 1e9f;
  constexpr std::array<float, 4> tints{0.1f, 0.45f, 0.65f, 0.9f};
  // Eight kinds in four tints each, two kinds to a row: the even kind runs from x = -390 to -30
  // and the odd one, 420 further on, from 30 to 390.
  for (std::uint8_t b = 0; b < 8; ++b) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      Critter c;
      c.kind = b;
      c.x = 120.0f * static_cast<float>(k) - 390.0f + (b % 2 == 1 ? 420.0f : 0.0f);
      c.y = 120.0f * static_cast<float>(b / 2) - 200.0f;
      c.home_x = c.x;
      c.home_y = c.y;
      // Critters take their ids from the counter the map's nodes use.
      c.id = state.map.next_node_id++;
      c.scale = 1.0f;
      c.tint = tints[k];
      // Timers of 0 to 3, so the four of a kind do not start in step.
      c.walk_timer = static_cast<float>(k);
      state.map.critters.push_back(c);
    }
  }
  return state;
}

GameState nursery_world(std::uint64_t seed) {
  GameState state = demo_world(seed);
  state.played = static_cast<double>(state.tuning.day_length) * 80.0;
  set_stock(state, 500, 500, 500, 0);
  // The reference to the nursery is used only inside this block, before anything else could add a
  // building and move the list.
  if (place_finished(state, BuildingKind::TreeNursery, -350.0f, 420.0f)) {
    Building& nursery = state.village.buildings.back();
    nursery.crop_growth = 0.5f;
    nursery.saplings = 2;
  }
  const std::array<NurseryTree, 11> trees = nursery_trees();
  for (std::size_t k = 0; k < trees.size(); ++k) plant_nursery_tree(state, k, trees[k]);
  for (std::size_t i = 0; i < std::min<std::size_t>(4, state.village.monsters.size()); ++i) {
    state.village.monsters[i].job = Job::Farm;
  }
  set_camera_centre(state, -300.0f, 560.0f);
  return state;
}

GameState bubbles_world(std::uint64_t seed) {
  GameState state = demo_world(seed);
  set_camera_centre(state, 150.0f, 150.0f);
  set_stock(state, 2000, 2000, 2000, 1000);
  apply_action(state, byte_action(ActionTag::StartTreat, static_cast<std::uint8_t>(TreatKind::BubbleMachine)));
  return state;
}

GameState fishing_world(std::uint64_t seed) {
  GameState state = demo_world(seed);
  const auto pond = std::find_if(state.village.buildings.begin(), state.village.buildings.end(),
                                 [](const Building& b) { return b.kind == BuildingKind::Pond; });
  if (pond != state.village.buildings.end()) {
    // The id is copied out first, so neither action depends on the iterator still being valid
    // after the one before it.
    const std::uint32_t id = pond->id;
    set_stock(state, 500, 500, 500, 0);
    apply_action(state, id_action(ActionTag::BuildDock, id));
    apply_action(state, id_action(ActionTag::BuildSplashPad, id));
  }
  everyone_loafs(state);
  return state;
}

GameState wishing_world(std::uint64_t seed) {
  GameState state = demo_world(seed);
  for (Durivov& d : state.village.monsters) d.mood = 0.95f;
  everyone_loafs(state);
  return state;
}

GameState playground_world(std::uint64_t seed) {
  struct Play {
    BuildingKind kind;
    float x;
    float y;
  };
  constexpr std::array<Play, 6> plays{{{BuildingKind::Slide, -150, 480},
                                       {BuildingKind::SwingSet, 250, 520},
                                       {BuildingKind::Seesaw, 50, 700},
                                       {BuildingKind::Tetherball, -450, 720},
                                       {BuildingKind::Sandbox, 560, 900},
                                       {BuildingKind::PotteryWheel, -150, 950}}};
  GameState state = demo_world(seed);
  for (const Play& p : plays) {
    // Filled again before each piece, so what one costs can't keep the next from being placed.
    set_stock(state, 500, 500, 500, 0);
    place_finished(state, p.kind, p.x, p.y);
  }
  everyone_loafs(state);
  set_camera_centre(state, 150.0f, 780.0f);
  return state;
}

GameState seasonal_treat_world(std::uint64_t seed, TreatKind treat, std::uint32_t day_target) {
  GameState state = demo_world(seed);
  set_camera_centre(state, 150.0f, 150.0f);
  set_stock(state, 2000, 2000, 2000, 1000);
  const std::uint32_t day = calendar_day(state.clock, state.tuning.day_length);
  // Unsigned, so the target must be at least 79, the largest remainder; the scenarios pass 80 to
  // 140. On day 30 with target 100 the shift is 70, the 5 makes it 75, and 30 + 75 = 105 is day 25
  // of the year.
  std::uint32_t shift = day_target - day % 80u;
  if (shift >= 80u) shift -= 80u;
  state.season_shift = (shift + 5u) % 80u;
  apply_action(state, byte_action(ActionTag::StartTreat, static_cast<std::uint8_t>(treat)));
  return state;
}

}  // namespace wendle
