// Stand-ins for the tab panels, the building and tree panels and the books and confirmations, until
// those panels are written: the panels draw and emit nothing, and each dialog closes itself in the
// input pass so that no dialog without a picture keeps the screen.
#include "game/ui/panels.h"

#include "game/ui/widgets.h"

namespace wendle {

namespace {

// Like every dialog, it keeps the taps from the world and the panels under it.
void close_in_input_pass(UiContext& ctx, const UiRect& screen, const Action& close) {
  mark_pointer(ctx, screen);
  if (ctx.list == nullptr) ctx.actions.push_back(close);
}

}  // namespace

void build_tab_panel(const GameState&, UiContext&, const UiRect&) {}
void essence_tab_panel(const GameState&, UiContext&, const UiRect&) {}
void durivovs_tab_panel(const GameState&, UiContext&, const UiRect&) {}
void breed_tab_panel(const GameState&, UiContext&, const UiRect&) {}
void upgrades_tab_panel(const GameState&, UiContext&, const UiRect&) {}

void building_panel(const GameState&, UiContext&, const UiRect&, const Building&) {}
void tree_panel(const GameState&, UiContext&, const UiRect&, const WorldNode&) {}

void tree_book_dialog(const GameState&, UiContext& ctx, const UiRect& screen) {
  close_in_input_pass(ctx, screen, byte_action(ActionTag::ShowTreeBook, 0));
}
void send_confirmation_dialog(const GameState&, UiContext& ctx, const UiRect& screen) {
  close_in_input_pass(ctx, screen, optional_id_action(ActionTag::ConfirmSend, std::nullopt));
}
void far_meadow_dialog(const GameState&, UiContext& ctx, const UiRect& screen) {
  close_in_input_pass(ctx, screen, byte_action(ActionTag::ShowFarMeadow, 0));
}
void sell_confirmation_dialog(const GameState&, UiContext& ctx, const UiRect& screen) {
  close_in_input_pass(ctx, screen, optional_id_action(ActionTag::ConfirmSell, std::nullopt));
}
void dig_up_confirmation_dialog(const GameState&, UiContext& ctx, const UiRect& screen) {
  close_in_input_pass(ctx, screen, optional_id_action(ActionTag::ConfirmDigUp, std::nullopt));
}

}  // namespace wendle
