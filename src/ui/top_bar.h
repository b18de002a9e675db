// The top bar (goods, monsters, the day and the two round buttons) and the performance line under it.
#pragma once

#include <string>

#include "sim/village/state.h"
#include "ui/ui_context.h"

namespace wendle {

// Width of each goods box for a root rectangle.
float goods_box_width(const UiRect& root);
void top_bar(const GameState& game, UiContext& ctx);
void performance_line(const GameState& game, UiContext& ctx);

// "—" below 0.05 a minute either way, else "+0.1/min" or "-0.1/min".
std::string rate_text(double per_minute);
// "Day 1" and "07:10 · Spring".
std::string day_text(const GameState& game);
std::string clock_text(const GameState& game);
std::string perf_line_text(const PerfStats& perf);

}  // namespace wendle
