#include "sim/village/economy.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/village/buildings.h"
#include "sim/village/state.h"
#include "sim/village/upgrades.h"

namespace wendle {
namespace {

// Beyond this many levels every price has overflowed to infinity already; the cap only keeps a
// level read from a damaged save from looping for billions of steps.
constexpr std::uint32_t refund_level_cap = 4096;

}  // namespace

Goods sell_refund(const GameState& state, const Building& building) {
  const BuildingInfo& info = building_info(building.kind);
  const std::uint32_t n = count_of_kind(state.village.buildings, building.kind);
  const double copies = n > 0 ? static_cast<double>(n - 1u) : 0.0;
  Goods spent{};
  for (std::size_t i = 0; i < resource_count; ++i) spent[i] = std::round(info.cost[i] * std::pow(info.growth, copies));
  const std::uint32_t top = std::min(building.level, refund_level_cap);
  for (std::uint32_t j = 1; j < top; ++j) {
    const Goods up = building_upgrade_cost(j, building.kind);
    for (std::size_t i = 0; i < resource_count; ++i) spent[i] += up[i];
  }
  for (std::size_t i = 0; i < resource_count; ++i) {
    if (building.has_dock) spent[i] += state.tuning.dock_cost[i];
    if (building.has_splash_pad) spent[i] += state.tuning.splash_pad_cost[i];
  }
  Goods refund{};
  for (std::size_t i = 0; i < resource_count; ++i) refund[i] = std::floor(spent[i] * 0.5);
  return refund;
}

std::optional<std::string> housing_check(const GameState& state) {
  std::uint64_t people = state.village.monsters.size();
  std::uint64_t capacity = 0;
  for (const Building& b : state.village.buildings) {
    people += b.eggs.size();
    capacity += building_capacity(b);
  }
  if (people >= state.tuning.max_monsters) {
    return fmt::format("The wendle is full ({} monsters).", state.tuning.max_monsters);
  }
  if (people + 1 > capacity) return std::string("Not enough housing. Build a Den or Nest.");
  return std::nullopt;
}

double well_essence_factor(const GameState& state) {
  const auto& monsters = state.village.monsters;
  if (monsters.empty()) return 0.0;
  float sum = 0.0f;
  for (const Durivov& d : monsters) sum += d.mood;
  const double mean = static_cast<double>(sum) / static_cast<double>(monsters.size());
  const auto attunement = static_cast<double>(upgrade_level(state.village.upgrade_levels, UpgradeKind::Attunement));
  return std::min(mean / 0.75, 1.0) * (1.0 + 0.5 * attunement);
}

std::string compact_number(double x) {
  if (!std::isfinite(x)) return "0";
  const double a = std::abs(x);
  if (a < 10.0 && a - std::trunc(a) > 0.05) return fmt::format("{:.1f}", x);
  // Whole numbers drop the fraction towards zero, so a small loss reads -3, not -4.
  if (a < 1000.0) return fmt::format("{}", saturate_cast<std::int64_t>(std::trunc(x)));
  // The unit is chosen after rounding to one decimal, so 999,999 reads 1.0M and not 1000.0k.
  constexpr std::pair<double, char> units[] = {{1e3, 'k'}, {1e6, 'M'}};
  for (const auto& [scale, unit] : units) {
    if (a / scale >= 1000.0) continue;
    const std::string digits = fmt::format("{:.1f}", a / scale);
    if (digits != "1000.0") return fmt::format("{}{}{}", x < 0.0 ? "-" : "", digits, unit);
  }
  return fmt::format("{:.1f}B", x / 1e9);
}

}  // namespace wendle
