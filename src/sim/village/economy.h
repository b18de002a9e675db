// Village-wide economy rules: the refund for selling, the housing check, the Wishing Well factor and the
// short number text of the interface and the time-away report.
#pragma once

#include <optional>
#include <string>

#include "sim/village/resource.h"

namespace wendle {

struct GameState;
struct Building;

// Half of what the building cost (the latest copy's price, its level upgrades, dock and pad), floored.
Goods sell_refund(const GameState& state, const Building& building);

// Takes a cost out of the stock; the caller has checked can_afford.
inline void spend(Goods& stock, const Goods& cost) {
  for (std::size_t i = 0; i < resource_count; ++i) stock[i] -= cost[i];
}

// None when one more monster fits; else why not. Eggs count as monsters to come; Far Meadow residents
// and the visitor do not.
std::optional<std::string> housing_check(const GameState& state);

// min(mean mood / 0.75, 1) x (1 + 0.5 x Attunement); 0 with no monsters.
double well_essence_factor(const GameState& state);

// "2.5", "999", "12.3k", "1.2M", "2.0B".
std::string compact_number(double x);

}  // namespace wendle
