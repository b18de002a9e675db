// The tab panels, the building and tree panels and the book and confirmation dialogs that the root lays
// out at their places. Each takes the side-panel rectangle (panels) or the screen (dialogs).
#pragma once

#include "game/state.h"
#include "game/ui/ui_context.h"

namespace wendle {

void build_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);
void essence_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);
void durivovs_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);
void breed_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);
void upgrades_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side);

void building_panel(const GameState& game, UiContext& ctx, const UiRect& side, const Building& building);
// Only for a planted tree (one with a planter).
void tree_panel(const GameState& game, UiContext& ctx, const UiRect& side, const WorldNode& tree);

void tree_book_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void send_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void far_meadow_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void sell_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void dig_up_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);

}  // namespace wendle
