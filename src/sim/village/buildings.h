// The constant rows of the nineteen building kinds, the Building record, and the prices, storage and
// housing that follow from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/monster/egg.h"
#include "sim/village/building_kind.h"
#include "sim/village/resource.h"

namespace wendle {

struct BuildingInfo {
  std::string_view name;
  std::string_view description;
  Goods cost;      // the first building of the kind
  double growth;   // price factor per building of the kind already standing
  double storage;  // added by a finished building at level 1
  float radius;    // footprint at size 1
  std::uint32_t housing;
  bool unique;
};

// The row of a kind. Kind 19 (or anything out of range) has no row; callers that take kinds from a
// save must check with `is_building_kind` first. Out-of-range kinds get the Hearth row so no lookup
// can read past the table.
const BuildingInfo& building_info(BuildingKind kind);
constexpr bool is_building_kind(BuildingKind k) {
  return static_cast<std::size_t>(k) < building_kind_count;
}

struct Building {
  std::vector<Egg> eggs;  // only a Hatchery holds any
  float x = 0.0f;
  float y = 0.0f;
  double expires_at = 0.0;  // clock time a decoration burns out; 0 = never
  std::uint32_t id = 0;
  std::uint32_t level = 1;
  float progress = 0.0f;  // construction, 1 = finished
  float crop_growth = 0.0f;
  float size = 1.0f;  // footprint scale; Ponds grow
  bool has_dock = false;
  bool has_splash_pad = false;
  BuildingKind kind = BuildingKind::Hearth;
  std::uint8_t saplings = 0;  // ready at a Tree Nursery
};

constexpr bool is_finished(const Building& b) { return b.progress >= 1.0f; }

// Footprint radius of a placed building: the kind's radius times its size.
float footprint_radius(const Building& b);

// Monsters housed: 0 until finished or for kinds that house none; housing + level - 1 otherwise.
std::uint32_t building_capacity(const Building& b);
// Storage added: 0 until finished; storage x (1 + 0.5 (level - 1)) otherwise.
double building_storage(const Building& b);
// Base storage plus every building's storage, less the 150 the Hearth's own row repeats.
double storage_capacity(const std::vector<Building>& buildings, double base_storage);
// A capped gain of Food, Wood or Stone: never above the capacity, never taking away what already lies
// above it.
double capped_gain(double old_amount, double gain, double capacity);

// 1 for the unique kinds, 3 for the play equipment and the Tree Nursery, none for the rest.
std::optional<std::uint32_t> kind_count_limit(BuildingKind kind);
struct KindLimit {
  bool under;
  std::optional<std::uint32_t> limit;
};
KindLimit under_kind_limit(const std::vector<Building>& buildings, BuildingKind kind);
std::uint32_t count_of_kind(const std::vector<Building>& buildings, BuildingKind kind);

// Price of the next building of the kind: cost x growth^n, each good rounded.
Goods building_cost(const std::vector<Building>& buildings, BuildingKind kind);
// Price of raising a building of the kind from `level` to the next.
Goods building_upgrade_cost(std::uint32_t level, BuildingKind kind);

// Every good covers its cost, with a hair of slack for sums of fractions.
bool can_afford(const Goods& stock, const Goods& cost);

}  // namespace wendle
