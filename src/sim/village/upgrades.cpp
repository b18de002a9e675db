/*
 * Prices and sells village upgrades out of a constant table. The table is indexed by the kind's
 * enum value, while the levels in the state sit in slot order, so level access goes through
 * upgrade_slot. A purchase checks level and stock, pays, raises the level and then reports it with
 * a chime and a toast.
 */
#include "sim/village/upgrades.h"

#include <cmath>

#include <fmt/format.h>

#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

constexpr std::array<UpgradeInfo, upgrade_kind_count> upgrade_table{{
    {"Sharp Claws", "+25% food from hunting", {40, 0, 20, 0}, 1.9, 10},
    {"Berry Lore", "+25% gathering yield", {25, 15, 0, 0}, 1.8, 10},
    {"Rich Soil", "Crops ripen 25% faster", {30, 20, 10, 0}, 1.9, 10},
    {"Strong Backs", "+2 carry per trip", {20, 30, 10, 0}, 2.0, 8},
    {"Cozy Bedding", "Faster rest, happier monsters", {20, 40, 0, 0}, 2.0, 6},
    {"Lucky Eggs", "More mutations, faster hatching", {40, 0, 0, 5}, 2.2, 6},
    {"Attunement", "+50% Essence from wishing wells", {0, 0, 60, 8}, 2.3, 8},
}};

}  // namespace

const UpgradeInfo& upgrade_info(UpgradeKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return upgrade_table[i < upgrade_kind_count ? i : 0];
}

// Inverse of upgrade_slot_order: SharpClaws has enum value 0 but is second in that list, so its
// slot is 1.
std::size_t upgrade_slot(UpgradeKind kind) {
  for (std::size_t i = 0; i < upgrade_kind_count; ++i) {
    if (upgrade_slot_order[i] == kind) return i;
  }
  return 0;
}

std::uint32_t upgrade_level(const UpgradeLevels& levels, UpgradeKind kind) { return levels[upgrade_slot(kind)]; }

Goods upgrade_cost(UpgradeKind kind, std::uint32_t level) {
  const UpgradeInfo& info = upgrade_info(kind);
  // The level counts those already bought, so level 0 costs the base price. Sharp Claws at level
  // 2: 1.9^2 = 3.61, so 40 and 20 become 144 and 72.
  const double factor = std::pow(info.growth, static_cast<double>(level));
  Goods out{};
  for (std::size_t i = 0; i < resource_count; ++i) out[i] = std::round(info.cost[i] * factor);
  return out;
}

bool can_buy_upgrade(const GameState& state, UpgradeKind kind) {
  const std::uint32_t level = upgrade_level(state.village.upgrade_levels, kind);
  return level < upgrade_info(kind).max_level && can_afford(state.village.stock, upgrade_cost(kind, level));
}

void buy_upgrade(GameState& state, UpgradeKind kind) {
  if (!can_buy_upgrade(state, kind)) return;
  std::uint32_t& level = state.village.upgrade_levels[upgrade_slot(kind)];
  // Priced before the increment: level is a reference into the state, and a raised level would
  // charge for the step after this one.
  const Goods cost = upgrade_cost(kind, level);
  spend(state.village.stock, cost);
  ++level;
  push_chime(state);
  push_toast(state, fmt::format("{} is now level {}", upgrade_info(kind).name, level));
}

}  // namespace wendle
