/*
 * Turns a building's kind, level and number of copies into figures: the price of the next copy or
 * level, the storage and housing it adds, and whether another may be placed. One constant table,
 * indexed by the kind's number, feeds these rules through building_info. Nothing here changes the
 * game state: callers hand in a building list or a stock and get back values worked out afresh on
 * each call.
 */
#include "sim/village/buildings.h"

#include <algorithm>
#include <cmath>

namespace wendle {
namespace {

// Rows are found by position, so their order has to match the numbers of BuildingKind. A row
// slipped into the middle would also shift the 9 to 15 range that kind_count_limit tests, and row
// 0 is the fallback for kinds out of range.
constexpr std::array<BuildingInfo, building_kind_count> building_table{{
    {"Hearth", "Heart of the wendle. Stores goods and feeds everyone.", {0, 0, 0, 0}, 1.0, 150, 75, 3, true},
    {"Den", "Burrow for 3 ground monsters. Walkers rest best here.", {10, 35, 0, 0}, 1.45, 0, 58, 3, false},
    {"Nest", "Tree-top nest for 3. Winged monsters love it.", {10, 40, 0, 0}, 1.45, 0, 55, 3, false},
    {"Farm", "Crops ripen over time. Farmers tend and harvest.", {15, 25, 0, 0}, 1.35, 0, 62, 0, false},
    {"Hatchery", "Pairs lay eggs here. Babies inherit both parents.", {30, 45, 25, 0}, 3.0, 0, 60, 0, true},
    {"Storehouse", "+200 storage and a closer drop-off point.", {0, 50, 30, 0}, 1.6, 200, 60, 0, false},
    {"Wishing Well", "Content monsters make Essence here, hour after hour.", {40, 40, 80, 0}, 10.0, 0, 50, 0,
     false},
    {"Pond", "Home for 3 swimmers. Big ponds can get a fishing dock.", {10, 15, 35, 0}, 1.5, 0, 120, 3, false},
    {"Trail Post", "Explorers bring back goods and rare eggs.", {30, 40, 15, 0}, 3.0, 0, 45, 0, true},
    {"Slide", "Up the ladder and whee! Play cheers monsters up.", {30, 135, 60, 0}, 2.2, 0, 140, 0, false},
    {"Swing Set", "Two swings. Higher, higher!", {30, 150, 45, 0}, 2.2, 0, 190, 0, false},
    {"Seesaw", "Up and down, more fun with a friend.", {15, 105, 30, 0}, 2.2, 0, 165, 0, false},
    {"Tetherball", "Round and round the pole! Two can play.", {20, 120, 100, 0}, 2.2, 0, 170, 0, false},
    {"Sandbox", "Dig, pile and build castles. Room for two.", {10, 90, 70, 0}, 2.2, 0, 240, 0, false},
    {"Pottery Wheel", "Round and round goes the clay! One monster at a time.", {10, 60, 110, 0}, 1.0, 0, 170, 0,
     true},
    {"Tree Nursery", "Farmers raise saplings here. Pick a tree and where it grows!", {20, 80, 40, 0}, 5.0, 0, 95,
     0, false},
    {"Lamp Post", "A warm light along the paths at night, for three weeks.", {0, 0, 0, 300}, 1.0, 0, 26, 0, false},
    {"Campfire", "Burns for a week. Durivovs gather round it.", {0, 0, 0, 600}, 1.25, 0, 70, 0, false},
    {"Bird Feeder", "Birds and critters visit, safe from hunters.", {0, 0, 0, 300}, 1.2, 0, 34, 0, false},
}};

Goods scaled_rounded(const Goods& cost, double factor) {
  Goods out{};
  for (std::size_t i = 0; i < resource_count; ++i) out[i] = std::round(cost[i] * factor);
  return out;
}

}  // namespace

std::string_view resource_name(Resource r) {
  switch (r) {
    case Resource::Food: return "Food";
    case Resource::Wood: return "Wood";
    case Resource::Stone: return "Stone";
    case Resource::Essence: return "Essence";
  }
  return "Food";
}

const BuildingInfo& building_info(BuildingKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return building_table[i < building_kind_count ? i : 0];
}

float footprint_radius(const Building& b) { return building_info(b.kind).radius * b.size; }

// A level 3 Den houses 3 + 3 - 1 = 5. The test for zero housing is needed because the same sum
// would give a level 3 Farm room for 2.
std::uint32_t building_capacity(const Building& b) {
  const std::uint32_t housing = building_info(b.kind).housing;
  if (!is_finished(b) || housing == 0) return 0;
  return housing + b.level - 1u;
}

double building_storage(const Building& b) {
  if (!is_finished(b)) return 0.0;
  return building_info(b.kind).storage * (1.0 + 0.5 * (static_cast<double>(b.level) - 1.0));
}

// With one finished level 1 Hearth the sum of 150 cancels out and the base storage is left; at
// level 2 the Hearth gives 225, so the capacity is the base plus 75.
double storage_capacity(const std::vector<Building>& buildings, double base_storage) {
  double sum = 0.0;
  for (const Building& b : buildings) sum += building_storage(b);
  return base_storage + sum - 150.0;
}

// With a capacity of 200, a stock of 195 gaining 10 stops at 200, while a stock of 230 stays at
// 230.
double capped_gain(double old_amount, double gain, double capacity) {
  return std::min(old_amount + gain, std::max(old_amount, capacity));
}

std::optional<std::uint32_t> kind_count_limit(BuildingKind kind) {
  // The uniqueness test comes first because the Pottery Wheel, kind 14, lies inside the range
  // below yet may stand only once. Checking the kind beforehand keeps an unknown one from
  // borrowing the Hearth's limit.
  if (is_building_kind(kind) && building_info(kind).unique) return 1u;
  const auto k = static_cast<std::uint8_t>(kind);
  if (k >= 9 && k <= 15) return 3u;
  return std::nullopt;
}

// Construction sites count too, so an unfinished building already raises the next price and uses
// up the kind's limit.
std::uint32_t count_of_kind(const std::vector<Building>& buildings, BuildingKind kind) {
  return static_cast<std::uint32_t>(
      std::count_if(buildings.begin(), buildings.end(), [&](const Building& b) { return b.kind == kind; }));
}

KindLimit under_kind_limit(const std::vector<Building>& buildings, BuildingKind kind) {
  const std::optional<std::uint32_t> limit = kind_count_limit(kind);
  return {!limit || count_of_kind(buildings, kind) < *limit, limit};
}

// The second Storehouse costs 50 x 1.6 = 80 Wood and 48 Stone; the third, at 1.6 squared, costs
// 128 and 77.
Goods building_cost(const std::vector<Building>& buildings, BuildingKind kind) {
  const BuildingInfo& info = building_info(kind);
  const auto n = static_cast<double>(count_of_kind(buildings, kind));
  return scaled_rounded(info.cost, std::pow(info.growth, n));
}

Goods building_upgrade_cost(std::uint32_t level, BuildingKind kind) {
  const BuildingInfo& info = building_info(kind);
  Goods base{60.0, 80.0, 60.0, 0.0};
  // The extra 10 Stone gives kinds without a Stone price one for upgrades. The row's Essence is
  // left out, so a Lamp Post at level 1 asks for 10 Stone alone.
  if (kind != BuildingKind::Hearth) base = {1.5 * info.cost[0], 1.5 * info.cost[1], 1.5 * info.cost[2] + 10.0, 0.0};
  Goods out = scaled_rounded(base, std::pow(1.8, static_cast<double>(level) - 1.0));
  // Set after the scaling, so Essence rises by a flat 5 per level: none from level 1 or 2, 5 from
  // level 3, 10 from level 4.
  if (level > 2) out[3] = std::round((static_cast<double>(level) - 2.0) * 5.0);
  return out;
}

bool can_afford(const Goods& stock, const Goods& cost) {
  for (std::size_t i = 0; i < resource_count; ++i) {
    // Written as a negated <= so that a NaN in either amount refuses the purchase.
    if (!(cost[i] <= stock[i] + 1e-9)) return false;
  }
  return true;
}

}  // namespace wendle
