/*
 * Places, upgrades, sells and removes buildings, keeping the stock, the interface state and the
 * monsters' homes in step with the list. Buildings are looked up by id, and an unknown id is
 * quietly ignored. Placing, upgrading and selling make their checks before touching the stock, so
 * a refused request costs nothing. Selling pays the refund and then goes through remove_building,
 * which clears what still refers to the building; decorations that burn out take that same path
 * without a refund.
 */
#include "sim/village/building_ops.h"

#include <algorithm>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "sim/village/buildings.h"
#include "sim/village/critters.h"
#include "sim/village/economy.h"
#include "sim/village/lookup.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

constexpr std::uint8_t sold_cue = 1;
constexpr std::uint8_t site_cue = 5;

void clear_if(std::optional<std::uint32_t>& field, std::uint32_t id) {
  // An empty optional never equals an id, so unset fields pass through untouched.
  if (field == id) field.reset();
}

// Critters heading for the building's spot (birds flying in to a feeder). Birds already settled there
// have picked new points around it; remove_perched_birds finds those by their perch.
void remove_critters_bound_for(MapState& map, float x, float y) {
  std::erase_if(map.critters, [&](const Critter& c) { return c.home_x == x && c.home_y == y; });
}

bool has_builder(const GameState& state) {
  const auto& monsters = state.village.monsters;
  return std::any_of(monsters.begin(), monsters.end(), [](const Durivov& d) { return d.job == Job::Build; });
}

// Amounts are rounded for display only; the stock receives the exact refund. Zero amounts are
// skipped, so a refund of 0, 20, 5 and 0 lists just the 20 and the 5.
std::string refund_list(const Goods& refund) {
  std::string out;
  for (std::size_t i = 0; i < resource_count; ++i) {
    if (!(refund[i] > 0.0)) continue;
    if (!out.empty()) out += ", ";
    out += fmt::format("{:.0f} {}", refund[i], resource_name(static_cast<Resource>(i)));
  }
  return out;
}

void positional_cue(GameState& state, float x, float y, std::uint8_t kind) {
  push_cue(state, SoundCue{1, x, y, kind});
}

}  // namespace

// Removes whatever it is given, even the Hearth or a Hatchery with eggs; the refusals are in
// sell_building.
void remove_building(GameState& state, std::uint32_t id) {
  const Building* found = find_building(state, id);
  if (found == nullptr) return;
  // Copied now because erasing from the list leaves found dangling, while the critters and the
  // puff still need the position.
  const float x = found->x;
  const float y = found->y;
  remove_perched_birds(state, id);  // finds the perch by the building, so before it goes
  std::erase_if(state.village.buildings, [&](const Building& b) { return b.id == id; });
  for (Durivov& d : state.village.monsters) clear_if(d.home, id);
  clear_if(state.ui.selected_building, id);
  clear_if(state.ui.sell_target, id);
  remove_critters_bound_for(state.map, x, y);
  state.puffs.push_back(Puff{x, y, 0.0f});
}

void sell_building(GameState& state, std::uint32_t id) {
  const Building* b = find_building(state, id);
  if (b == nullptr) return;
  if (b->kind == BuildingKind::Hearth) {
    push_toast_str(state, "The Hearth is the heart of the wendle.");
    return;
  }
  if (b->kind == BuildingKind::TrailPost && state.expedition) {
    push_toast_str(state, "Wait for the explorers to come home.");
    return;
  }
  // The eggs are held in the building itself and would vanish with it.
  if (b->kind == BuildingKind::Hatchery && !b->eggs.empty()) {
    push_toast_str(state, "Wait for the eggs to hatch.");
    return;
  }
  // The refund, name and position are taken while b is still valid; remove_building erases what it
  // points to.
  const Goods refund = sell_refund(state, *b);
  const std::string_view name = building_info(b->kind).name;
  const float x = b->x;
  const float y = b->y;
  for (std::size_t i = 0; i < resource_count; ++i) state.village.stock[i] += refund[i];
  remove_building(state, id);
  positional_cue(state, x, y, sold_cue);
  push_toast(state, fmt::format("Sold the {}: +{}", name, refund_list(refund)));
}

bool place_building_site(GameState& state, BuildingKind kind, float x, float y) {
  // Kinds come from the interface and the developer modes; one past the table has no row to price.
  if (!is_building_kind(kind)) return false;
  auto& village = state.village;
  const KindLimit limit = under_kind_limit(village.buildings, kind);
  if (!limit.under) {
    // The wording turns on the limit: 1 gives "already has one", 3 gives "already has 3 of those".
    const std::uint32_t n = limit.limit.value_or(0);
    push_toast(state, n < 2 ? std::string("The village already has one.")
                            : fmt::format("The village already has {} of those.", n));
    return false;
  }
  if (!can_place_building(state, kind, x, y)) {
    push_toast_str(state, "Can't build there.");
    return false;
  }
  // Priced from the list before the new site joins it, so the site does not count towards its own
  // cost.
  const Goods cost = building_cost(village.buildings, kind);
  if (!can_afford(village.stock, cost)) {
    push_toast_str(state, "Not enough resources.");
    return false;
  }
  spend(village.stock, cost);
  Building site;
  site.x = x;
  site.y = y;
  site.id = village.next_building_id++;
  site.level = 1;
  site.progress = 0.0f;
  site.kind = kind;
  village.buildings.push_back(std::move(site));
  positional_cue(state, x, y, site_cue);
  // Placing mode ends only on success; after a refusal the kind stays chosen and another spot can
  // be tried.
  state.ui.placing_kind = BuildingKind::None;
  const std::string_view name = building_info(kind).name;
  push_toast(state, has_builder(state) ? fmt::format("{} site placed.", name)
                                       : fmt::format("{} site placed. Assign a builder!", name));
  return true;
}

void upgrade_building(GameState& state, std::uint32_t id) {
  Building* b = find_building(state, id);
  // A level read from a damaged save could sit at the top of the range; one more would wrap to 0.
  if (b == nullptr || !is_finished(*b) || b->level == std::numeric_limits<std::uint32_t>::max()) return;
  // Priced by the level being left, before it is raised below.
  const Goods cost = building_upgrade_cost(b->level, b->kind);
  if (!can_afford(state.village.stock, cost)) return;
  spend(state.village.stock, cost);
  b->level += 1;
  if (b->kind == BuildingKind::Hearth) {
    const std::uint32_t rings_before = state.map.ring_level;
    // The toast depends on the ring level really rising, since a higher Hearth level need not
    // bring a new ring.
    if (expand_village(state.map, b->level, state.tuning) > rings_before) {
      push_toast_str(state, "The wendle grows! More room to build, and new land to explore.");
    }
  } else {
    // Other kinds go back to being a site, and the is_finished check above refuses another upgrade
    // until they are built again. The Hearth skips this and stays finished throughout.
    b->progress = 0.0f;
  }
  positional_cue(state, b->x, b->y, site_cue);
  push_toast(state, fmt::format("{} upgrading to level {}", building_info(b->kind).name, b->level));
}

}  // namespace wendle
