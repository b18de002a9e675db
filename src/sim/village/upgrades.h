// The seven village upgrades bought with goods: their constant rows, their prices and buying them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/village/resource.h"

namespace wendle {

struct GameState;

enum class UpgradeKind : std::uint8_t {
  SharpClaws = 0,
  BerryLore = 1,
  RichSoil = 2,
  StrongBacks = 3,
  CozyBedding = 4,
  LuckyEggs = 5,
  Attunement = 6,
};
inline constexpr std::size_t upgrade_kind_count = 7;

struct UpgradeInfo {
  std::string_view name;
  std::string_view description;
  Goods cost;  // of level 1
  double growth;  // per level already bought
  std::uint32_t max_level;
};

const UpgradeInfo& upgrade_info(UpgradeKind kind);

// The levels are stored, saved and listed in this order of kinds: Berry Lore first, then Sharp Claws.
inline constexpr std::array<UpgradeKind, upgrade_kind_count> upgrade_slot_order{
    UpgradeKind::BerryLore,   UpgradeKind::SharpClaws, UpgradeKind::RichSoil,   UpgradeKind::StrongBacks,
    UpgradeKind::CozyBedding, UpgradeKind::LuckyEggs,  UpgradeKind::Attunement,
};
std::size_t upgrade_slot(UpgradeKind kind);

// Exactly seven levels by type, whatever a save gave, so no upgrade can index past them.
using UpgradeLevels = std::array<std::uint32_t, upgrade_kind_count>;

std::uint32_t upgrade_level(const UpgradeLevels& levels, UpgradeKind kind);
// cost x growth^level, each good rounded.
Goods upgrade_cost(UpgradeKind kind, std::uint32_t level);
bool can_buy_upgrade(const GameState& state, UpgradeKind kind);
// Refuses silently at the top level or when the stock falls short; the interface greys the button.
void buy_upgrade(GameState& state, UpgradeKind kind);

}  // namespace wendle
