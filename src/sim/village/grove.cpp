/*
 * Handles the trees players plant: ordering a sapling from a nursery, digging a tree up, and what
 * grown trees do for monsters and critters in their season. A tree begins as a map node that has a
 * planter but is not yet planted; only once planted and fully grown does it show up in
 * grown_trees_of_species, which the seasonal effects build on. grove_phases runs those effects
 * once per step, drawing chances from the shared live_rng, so the order of phases and draws
 * affects the outcome.
 */
#include "sim/village/grove.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/player/effects.h"
#include "sim/step/step_context.h"
#include "sim/village/buildings.h"
#include "sim/village/lookup.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

constexpr std::array<std::string_view, tree_species_count> species_names{
    "Sugar Maple", "White Oak", "Tulip Tree", "Ohio Buckeye", "Sycamore", "Hemlock"};

constexpr std::uint8_t dig_cue = 1;
constexpr std::uint8_t plant_cue = 5;

// Having a planter is what tells these trees from natural ones. Saplings still waiting for a
// farmer count as well, so orders can't run past the limit.
std::size_t planted_or_ordered(const std::vector<WorldNode>& nodes) {
  return static_cast<std::size_t>(std::count_if(nodes.begin(), nodes.end(), [](const WorldNode& n) {
    return n.planter.has_value();
  }));
}

bool is_working_nursery(const Building& b) { return b.kind == BuildingKind::TreeNursery && is_finished(b); }

// The footprint is measured with the building's size, so a Pond that grows can take a spot away
// from a pile that had room before.
bool clear_for_leaf_pile(const GameState& state, float x, float y) {
  if (inside_any_pond(state.map.natural_ponds, 30.0f, x, y)) return false;
  return std::all_of(state.village.buildings.begin(), state.village.buildings.end(), [&](const Building& b) {
    return slant_distance(x - b.x, y - b.y) > footprint_radius(b) + 20.0f;
  });
}

// The nearest finished nursery with room for one more sapling; the first of equal distances.
Building* nursery_with_room(GameState& state, float x, float y) {
  Building* best = nullptr;
  float best_d = std::numeric_limits<float>::infinity();
  for (Building& b : state.village.buildings) {
    // Skipping full nurseries here is what lets dig_up_tree add a sapling without checking the
    // capacity again.
    if (!is_working_nursery(b) || b.saplings >= state.tuning.nursery_capacity) continue;
    const float dx = b.x - x;
    const float dy = b.y - y;
    const float d = dx * dx + dy * dy;
    if (best == nullptr || d < best_d) {
      best = &b;
      best_d = d;
    }
  }
  return best;
}

bool grown_monster(const Durivov& d, const Tuning& t) { return d.age / t.grown_age >= 1.0f; }

}  // namespace

std::string_view tree_species_name(TreeSpecies species) {
  const auto s = static_cast<std::uint8_t>(species);
  return is_tree_species(s) ? species_names[s] : std::string_view{};
}

// Natural trees never qualify, since they have no planter, and neither do saplings that are
// waiting or still growing. The result holds copies, so it stays usable if the node list changes,
// but it doesn't follow such changes.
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

bool species_serves_in(TreeSpecies species, Season season) {
  switch (species) {
    case TreeSpecies::TulipTree: return season != Season::Winter;
    case TreeSpecies::Sycamore: return season == Season::Spring || season == Season::Summer;
    case TreeSpecies::Hemlock: return season == Season::Winter;
    // Species not named above, such as the Sugar Maple and the White Oak, serve in Fall only.
    default: return season == Season::Fall;
  }
}

std::vector<Point> seasonal_tree_spots(const std::vector<WorldNode>& nodes, std::span<const TreeSpecies> species,
                                       Season season) {
  std::vector<Point> spots;
  for (TreeSpecies s : species) {
    if (!species_serves_in(s, season)) continue;
    for (const GrownTree& t : grown_trees_of_species(nodes, s)) spots.push_back({t.x, t.y});
  }
  return spots;
}

// Works out the season from the clock itself, so it needs no StepMaps. In Winter the list is
// empty, which makes near_tulip_tree false everywhere.
std::vector<Point> tulip_tree_spots(const GameState& state) {
  std::vector<Point> spots;
  const Season season = season_of_day(calendar_day(state.clock, state.tuning.day_length), state.season_shift);
  if (season == Season::Winter) return spots;
  for (const GrownTree& t : grown_trees_of_species(state.map.nodes, TreeSpecies::TulipTree)) {
    spots.push_back({t.x, t.y});
  }
  return spots;
}

// Tries the right side of the tree, then the left. For a tree at (500, 300) with scale 1 the first
// spot is (578, 326), and (458, 326) must be clear too; failing that, it tries (422, 326) together
// with (302, 326). The 120 doesn't grow with the tree's scale, unlike the other offsets.
std::optional<Point> leaf_pile_spot(const GameState& state, float x, float y, float scale) {
  for (const float s : {1.0f, -1.0f}) {
    const Point spot{x + 78.0f * s * scale, y + 26.0f * scale};
    if (clear_for_leaf_pile(state, spot.x, spot.y) && clear_for_leaf_pile(state, spot.x - 120.0f, spot.y)) {
      return spot;
    }
  }
  return std::nullopt;
}

std::vector<LeafPile> trees_with_stand_spot(const GameState& state) {
  std::vector<LeafPile> piles;
  for (const GrownTree& t : grown_trees_of_species(state.map.nodes, TreeSpecies::SugarMaple)) {
    if (auto spot = leaf_pile_spot(state, t.x, t.y, t.scale)) piles.push_back({t.id, spot->x, spot->y});
  }
  return piles;
}

// Returns a message only for a refusal worth telling the player. An unknown id or a building that
// isn't a finished nursery also gives none, so an empty result doesn't mean planting is possible;
// plant_tree tests those cases again.
std::optional<std::string> tree_planting_check(const GameState& state, std::uint32_t nursery) {
  for (const Building& b : state.village.buildings) {
    if (b.id != nursery) continue;
    if (!is_working_nursery(b)) return std::nullopt;
    if (planted_or_ordered(state.map.nodes) >= planted_tree_limit) {
      return fmt::format("The wendle has all the trees it can plant ({}).", planted_tree_limit);
    }
    if (b.saplings == 0) return std::string("No saplings ready yet. Farmers are raising more.");
    return std::nullopt;
  }
  return std::nullopt;
}

bool plant_tree(GameState& state, std::uint32_t nursery, TreeSpecies species, float x, float y) {
  std::optional<std::string> problem = tree_planting_check(state, nursery);
  // The ground is checked only when the nursery raised no objection, so the player gets one toast,
  // with the nursery's reason first.
  if (!problem) problem = placement_problem(state, x, y);
  if (problem) {
    push_toast(state, std::move(*problem));
    return false;
  }
  // Only a finished nursery with a sapling can give one, and only a known species can grow; anything
  // else would wrap the sapling count or plant a tree nobody can name.
  Building* b = find_building(state, nursery);
  if (b == nullptr || !is_working_nursery(*b) || b->saplings == 0) return false;
  if (!is_tree_species(static_cast<std::uint8_t>(species))) return false;
  // Taken only after every check has passed, so a refused planting costs no sapling.
  --b->saplings;
  plant_sapling(state, species, x, y);
  push_cue(state, SoundCue{1, x, y, plant_cue});
  // Affects the wording of the toast only; the order stands even if no grown monster has the
  // farming job.
  const bool farmer_ready = std::any_of(state.village.monsters.begin(), state.village.monsters.end(),
                                        [&](const Durivov& d) {
                                          return d.job == Job::Farm && grown_monster(d, state.tuning);
                                        });
  const std::string_view name = tree_species_name(species);
  push_toast(state, farmer_ready ? fmt::format("A farmer will plant the {} soon.", name)
                                 : fmt::format("A {} is waiting to be planted. Farmers plant trees!", name));
  return true;
}

// The new id is one above the highest among trees with a planter, or planted_id_base when there
// are none. Gaps are not filled, but digging up the highest tree frees its id for the next one.
std::uint32_t plant_sapling(GameState& state, TreeSpecies species, float x, float y) {
  std::uint32_t id = planted_id_base;
  for (const WorldNode& n : state.map.nodes) {
    // Saturates at the top id rather than wrapping into the natural nodes' range.
    if (n.planter && n.id != UINT32_MAX) id = std::max(id, n.id + 1u);
  }
  push_sapling_node(state, id, species, x, y);
  return id;
}

void push_sapling_node(GameState& state, std::uint32_t id, TreeSpecies species, float x, float y) {
  push_node(state.map, id, WorldNodeKind::Tree, x, y, 1.0f);
  // Relies on push_node appending the new node at the end of the list.
  WorldNode& n = state.map.nodes.back();
  // Giving the planter a value makes the node count towards the limit and lets dig_up_tree find
  // it. The zeros in growth and planted keep it out of grown_trees_of_species for now.
  n.planter = std::string();
  n.growth = 0.0f;
  n.planted_day = 0;
  n.planted = 0;
  n.species = static_cast<std::uint8_t>(species);
}

void dig_up_tree(GameState& state, std::uint32_t id) {
  auto& nodes = state.map.nodes;
  const auto it = std::find_if(nodes.begin(), nodes.end(), [&](const WorldNode& n) {
    return n.id == id && n.planter.has_value();
  });
  if (it == nodes.end()) return;
  // Copied before the erase, which invalidates the iterator; the position is still needed for the
  // perched birds, the nursery search and the effects.
  const float x = it->x;
  const float y = it->y;
  const std::string_view name = tree_species_name(static_cast<TreeSpecies>(it->species));
  nodes.erase(it);
  remove_critters_perched_at(state.map, x, y);
  Building* nursery = nursery_with_room(state, x, y);
  // The sapling comes back whatever the tree's growth, even if it was still waiting to be planted.
  // With no room in any nursery it is lost, and the toast leaves out the second sentence.
  if (nursery != nullptr) ++nursery->saplings;
  state.puffs.push_back(Puff{x, y, 0.0f});
  push_cue(state, SoundCue{1, x, y, dig_cue});
  push_toast(state, nursery != nullptr ? fmt::format("Dug up the {}. Its sapling is back at the nursery.", name)
                                       : fmt::format("Dug up the {}.", name));
}

// The grove's share of the step.
namespace {

constexpr std::uint8_t leaf_jump_cue = 13;
constexpr std::uint8_t leaf_rustle_cue = 14;

// A pile is an ellipse 70 wide and 26 high to each side of its centre. An offset of (35, 13) gives
// 0.25 + 0.25 and is inside; (70, 0) gives exactly 1 and is outside.
bool inside_leaf_pile(const std::vector<LeafPile>& piles, float x, float y) {
  return std::any_of(piles.begin(), piles.end(), [&](const LeafPile& p) {
    const float dx = (x - p.x) / 70.0f;
    const float dy = (y - p.y) / 26.0f;
    return dx * dx + dy * dy < 1.0f;
  });
}

// The jump into a pile, a rustle every 0.6 s in it, and a rustle for anyone running through one.
std::optional<std::uint8_t> leaf_cue(const Durivov& d, const std::vector<LeafPile>& piles, float dt) {
  if (const auto* jump = std::get_if<JumpingInLeaves>(&d.activity)) {
    const float t = jump->seconds;
    const float p = t - dt;
    // Compares the time before and after this step, so the cue sounds once, in the step that
    // crosses 0.75 s, whatever the step length.
    if (t > 0.75f && p <= 0.75f) return leaf_jump_cue;
    // Rustles fall where the count of 0.6 s intervals changes, at 1.35 s, 1.95 s and so on. The
    // first change, at 0.75 s, belongs to the jump cue above.
    if (t > 1.05f && std::floor((p - 0.75f) / 0.6f) != std::floor((t - 0.75f) / 0.6f)) return leaf_rustle_cue;
    return std::nullopt;
  }
  const float speed = std::sqrt(d.vx * d.vx + d.vy * d.vy);
  // Looking back one step along the velocity makes the rustle sound on entering a pile and not
  // throughout the run across it.
  if (speed > 20.0f && d.hop < 1.0f && inside_leaf_pile(piles, d.x, d.y) &&
      !inside_leaf_pile(piles, d.x - d.vx * dt, d.y - d.vy * dt)) {
    return leaf_rustle_cue;
  }
  return std::nullopt;
}

void leaf_pile_sounds(GameState& state, float dt) {
  const std::vector<LeafPile> piles = trees_with_stand_spot(state);
  if (piles.empty()) return;
  std::vector<SoundCue> cues;
  for (const Durivov& d : state.village.monsters) {
    if (auto kind = leaf_cue(d, piles, dt)) cues.push_back(SoundCue{1, d.x, d.y, *kind});
  }
  for (const SoundCue& c : cues) push_cue(state, c);
}

// The nearest spot, the first of equal distances.
std::size_t nearest_spot(const std::vector<Point>& spots, float x, float y, float& d) {
  std::size_t best = 0;
  d = std::numeric_limits<float>::infinity();
  for (std::size_t k = 0; k < spots.size(); ++k) {
    const float dk = distance(x, y, spots[k].x, spots[k].y);
    if (k == 0 || dk < d) {
      best = k;
      d = dk;
    }
  }
  return best;
}

void rest_under_trees(GameState& state, Season season, float dt) {
  constexpr std::array<TreeSpecies, 2> shade{TreeSpecies::Sycamore, TreeSpecies::Hemlock};
  const std::vector<Point> spots = seasonal_tree_spots(state.map.nodes, shade, season);
  if (spots.empty()) return;
  // Counts everyone within 180 of each tree, whatever they are doing. This is done once before the
  // loop below, so monsters sent off in this step aren't included.
  std::vector<std::uint32_t> crowd(spots.size(), 0);
  for (std::size_t k = 0; k < spots.size(); ++k) {
    for (const Durivov& d : state.village.monsters) {
      if (distance(d.x, d.y, spots[k].x, spots[k].y) < 180.0f) ++crowd[k];
    }
  }
  for (Durivov& d : state.village.monsters) {
    const bool idle = std::holds_alternative<Loafing>(d.activity) || std::holds_alternative<Wandering>(d.activity);
    if (!idle || !grown_monster(d, state.tuning)) continue;
    float dist = 0.0f;
    const std::size_t k = nearest_spot(spots, d.x, d.y, dist);
    if (dist < 120.0f) {
      // At this rate energy goes from empty to full in 90 seconds under the tree, while mood rises
      // by 0.24 a minute.
      d.energy = std::min(d.energy + dt / 90.0f, 1.0f);
      d.mood = std::min(d.mood + 0.004f * dt, 1.0f);
    } else if (dist < 1100.0f && crowd[k] <= 3 && next_unit(state.live_rng) < 0.02f * dt) {
      const float a = two_pi * next_unit(state.live_rng);
      // The goal lies on a flat ellipse slightly below the tree, at most 70 across and 50 down, so
      // a monster that arrives is within the 120 where resting works.
      d.activity = Wandering{spots[k].x + 70.0f * std::cos(a), spots[k].y + 30.0f * std::sin(a) + 20.0f};
    }
  }
}

bool perch_taken(const std::vector<Critter>& critters, float x, float y) {
  return std::any_of(critters.begin(), critters.end(), [&](const Critter& c) {
    return c.perch && c.perch->x == x && c.perch->y == y;
  });
}

// Each free tree gains a bird after about 20 seconds on average, and perch_taken holds it to one.
// The bird starts up to 380 away with the tree's exact position as its perch, which is what
// perch_taken and dig_up_tree match. If the start falls in a pond, spawn_critter makes nothing and
// the tree stays free for a later try.
void cardinals(GameState& state, Season season, float dt) {
  const TreeSpecies home = season == Season::Winter ? TreeSpecies::Hemlock : TreeSpecies::Sycamore;
  for (const GrownTree& t : grown_trees_of_species(state.map.nodes, home)) {
    if (perch_taken(state.map.critters, t.x, t.y) || !(next_unit(state.live_rng) < 0.05f * dt)) continue;
    const float a = two_pi * next_unit(state.live_rng);
    spawn_critter(state, critter_cardinal, t.x + 380.0f * std::cos(a), t.y + 200.0f * std::sin(a),
                  PerchPoint{t.x, t.y});
  }
}

std::size_t perchless_within(const std::vector<Critter>& critters, float x, float y, float r) {
  return static_cast<std::size_t>(std::count_if(critters.begin(), critters.end(), [&](const Critter& c) {
    return !c.perch && distance(x, y, c.x, c.y) < r;
  }));
}

void oak_visitors(GameState& state, float dt) {
  const std::uint64_t c = perchless_critter_count(state.map.critters);
  // Allows six critters beyond max_critters. This is judged once for the step, while the limit of
  // two near each oak is counted afresh per tree and so includes visitors just added.
  const bool crowded = c >= state.tuning.max_critters + 6u;
  for (const GrownTree& t : grown_trees_of_species(state.map.nodes, TreeSpecies::WhiteOak)) {
    if (crowded || perchless_within(state.map.critters, t.x, t.y, 400.0f) >= 2) continue;
    if (!(next_unit(state.live_rng) < 0.03f * dt)) continue;
    // Roughly seven squirrels to three turkeys. They appear at most 160 from the trunk, inside the
    // 400 that the crowding check covers.
    const std::uint8_t kind = next_unit(state.live_rng) < 0.7f ? critter_squirrel : critter_turkey;
    const float a = two_pi * next_unit(state.live_rng);
    spawn_critter(state, kind, t.x + 160.0f * std::cos(a), t.y + 80.0f * std::sin(a), std::nullopt);
  }
}

}  // namespace

void grove_phases(GameState& state, StepMaps& maps, float dt) {
  const Season season = maps.season;
  // The Fall test has to be here, because trees_with_stand_spot lists piles without looking at the
  // season.
  if (season == Season::Fall) leaf_pile_sounds(state, dt);
  rest_under_trees(state, season, dt);
  cardinals(state, season, dt);
  if (season == Season::Fall) oak_visitors(state, dt);
}

bool near_tulip_tree(const std::vector<Point>& tulip_spots, float x, float y) {
  return std::any_of(tulip_spots.begin(), tulip_spots.end(),
                     [&](const Point& p) { return distance(p.x, p.y, x, y) <= 650.0f; });
}

}  // namespace wendle
