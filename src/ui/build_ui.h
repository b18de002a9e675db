// The one entry of the interface: builds everything from the GameState in one pass.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/village/state.h"
#include "ui/ui_context.h"

namespace wendle {

// Lays out (and in the draw pass draws) the whole interface; returns the pass's actions, leaving the
// context's list empty. Reads the state and changes nothing but the context.
std::vector<Action> build_ui(const GameState& game, UiContext& ctx);

// The news items of a tab: its dot here, and the step marks the open tab's items as seen.
std::vector<std::uint64_t> tab_news_items(const GameState& game, PanelTab tab);

// Whether the Essence tab is shown: once a decoration or a treat has unlocked.
bool essence_tab_unlocked(float day_length, double play_time);

// Where the root puts things on a screen.
struct ScreenLayout {
  float perf = 0;       // 50 with the performance line
  std::size_t tabs = 4;  // tabs shown
  float tab_width = 0;
  UiRect side;  // the side panel
};
ScreenLayout screen_layout(const GameState& game, const UiRect& root);

// Whether the view that is shown shows a dialog, which takes the pointer from everything under it; a
// village dialog that waits behind the expedition view takes nothing.
bool modal_open(const UiState& ui);
// What closes the dialog that the interface shows on top (its own close button's action), in the
// precedence of the view that is shown; none when it shows no dialog.
std::optional<Action> shown_dialog_close(const UiState& ui);

}  // namespace wendle
