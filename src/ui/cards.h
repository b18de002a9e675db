// The cards of the side panel, the placement and planting bars, the report, the Fish Book and the
// expedition's HUD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/village/state.h"
#include "ui/ui_context.h"

namespace wendle {

void durivov_card(const GameState& game, UiContext& ctx, const UiRect& side, const Durivov& monster);
void visitor_card(const GameState& game, UiContext& ctx, const UiRect& side, const Visitor& visitor);

void placement_bar(const GameState& game, UiContext& ctx, const UiRect& root);
void planting_bar(const GameState& game, UiContext& ctx, const UiRect& root);

void report_dialog(UiContext& ctx, const UiRect& screen, std::string_view report);
// Split at line feeds, a carriage return before one dropped, no empty line after a final feed.
std::vector<std::string> report_lines(std::string_view report);

void fish_book_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void expedition_hud(const GameState& game, UiContext& ctx, const UiRect& root);

// "nothing to do" or "{good} is full": why a monster helps with another job.
std::string helping_reason(const GameState& game, Job job);
// The Food a wild visitor's invitation costs, as the invitation charges it.
Goods wild_invite_cost(const GameState& game);

}  // namespace wendle
