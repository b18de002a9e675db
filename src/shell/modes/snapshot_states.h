// Interface states for the snapshot mode: short recipes that open a tab, a dialog or a book, select
// something, start a treat at night, bring a visitor or send an expedition, so one picture shows that
// screen. Names are exact; any other name changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/village/state.h"

namespace wendle {

// The visitor wait gives up after this many steps of 1/30 s (ten game days) with "no visitor came": a
// world with nobody in the Far Meadow would otherwise wait for ever.
inline constexpr std::uint32_t visitor_wait_limit = 90000;

void apply_ui_state(GameState& state, std::string_view name);

// The ids of the first n monsters, in list order.
std::vector<std::uint32_t> first_durivov_ids(const std::vector<Durivov>& monsters, std::size_t n);
// The ids of the first n grown monsters, in list order.
std::vector<std::uint32_t> grown_durivov_ids(const std::vector<Durivov>& monsters, float grown_age,
                                             std::size_t n);

}  // namespace wendle
