/*
 * Lays out the whole interface for one pass and returns the actions that the player's input
 * caused, without changing the game state itself. build_ui draws the top bar, then either the
 * expedition view or the village's tabs and side panel, then at most one dialog, the toasts and
 * the fade. The dialog tables decide which dialog is on top, and that one choice serves drawing,
 * the blocking of input behind it and the back key. screen_layout fixes the places that the tab
 * bar, the Watch button, the side panel and the toasts share.
 */
#include "ui/build_ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/numeric.h"
#include "sim/events/unlocks.h"
#include "sim/village/economy.h"
#include "sim/village/lookup.h"
#include "ui/cards.h"
#include "ui/dialogs.h"
#include "ui/panels.h"
#include "ui/queries.h"
#include "ui/top_bar.h"
#include "ui/ui_shapes.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

struct TabInfo {
  PanelTab tab;
  std::uint8_t icon;
  std::string_view label;
};
// The order here is the order on screen, from left to right. When the Essence tab is hidden, the
// tabs after it move one place left.
constexpr std::array<TabInfo, 5> tab_table{{{PanelTab::Build, 0, "Build"},
                                            {PanelTab::Essence, 21, "Essence"},
                                            {PanelTab::Durivovs, 1, "Durivovs"},
                                            {PanelTab::Breed, 5, "Breed"},
                                            {PanelTab::Upgrades, 3, "Upgrades"}}};

// The tab bar and screen_layout both ask this, so the number of tabs the widths are worked out for
// equals the number drawn.
bool essence_shown(const GameState& game) { return essence_tab_unlocked(game.tuning.day_length, game.played); }

// An item counts as seen only together with its tab, so the same number under two tabs is
// remembered separately. A tab without news items has nothing unseen.
bool has_unseen(const GameState& game, PanelTab tab) {
  for (std::uint64_t item : tab_news_items(game, tab)) {
    if (std::find(game.ui.seen_items.begin(), game.ui.seen_items.end(), SeenItem{tab, item}) == game.ui.seen_items.end()) {
      return true;
    }
  }
  return false;
}

void tab_glow(DrawList& list, const UiRect& r, float timer, float time) {
  // s swings between 0 and 1, which makes the glow reach from 4 to 14 beyond the tab. Its strength
  // follows the same swing and fades over the timer's last unit.
  const float s = 0.5f + 0.5f * std::sin(two_pi * 1.2f * time);
  const float g = 10.0f * s + 4.0f;
  push_rounded_rect(list, r.x - g, r.y - g, r.w + 2.0f * g, r.h + 2.0f * g, g + 18.0f,
                    {1.0f, 0.7f, 0.12f, std::min(timer, 1.0f) * (0.5f * s + 0.45f)});
}

void tab_bar(const GameState& game, UiContext& ctx, const ScreenLayout& layout) {
  const float bottom = ctx.root.y + ctx.root.h;
  const bool essence = essence_shown(game);
  std::size_t i = 0;
  for (const TabInfo& t : tab_table) {
    if (t.tab == PanelTab::Essence && !essence) continue;
    const UiRect r{ctx.root.x + 20.0f + static_cast<float>(i) * (layout.tab_width + 12.0f), bottom - 102.0f,
                   layout.tab_width, 84.0f};
    // Counted only for tabs that pass the test above, so that a hidden one leaves no hole in the
    // bar.
    ++i;
    const bool open = game.ui.open_tab == t.tab;
    const float timer = t.tab == PanelTab::Build     ? game.ui.build_glow
                        : t.tab == PanelTab::Essence ? game.ui.essence_glow
                                                     : 0.0f;
    // Drawn before the button so that the glow shows only around its edge. A tab that is already
    // open does not glow.
    if (ctx.list != nullptr && timer > 0.0f && !open) tab_glow(*ctx.list, r, timer, ctx.time);
    if (button(ctx, r, t.icon, t.label, open ? ButtonStyle::Selected : ButtonStyle::Normal)) {
      ctx.actions.push_back(byte_action(ActionTag::ToggleTab, static_cast<std::uint8_t>(t.tab)));
    }
    if (ctx.list != nullptr && has_unseen(game, t.tab)) {
      // The larger dark disc goes first and the red one over it, which leaves a rim 3 wide.
      ui_disc(*ctx.list, r.x + r.w - 10.0f, bottom - 94.0f, 11.0f, theme::outline);
      ui_disc(*ctx.list, r.x + r.w - 10.0f, bottom - 94.0f, 8.0f, rgb8(255, 92, 92));
    }
  }
}

// The planted tree whose panel fills the side panel, if one is selected with no tab open.
const WorldNode* shown_tree(const GameState& game) {
  // Gives nothing when a tab is open, when no tree is selected, when the id finds no node or when
  // the node has no planter. side_panel and watch_button both rely on it, so the button gives way
  // exactly when a tree's panel is shown.
  const UiState& ui = game.ui;
  if (ui.open_tab != PanelTab::None || !ui.selected_tree) return nullptr;
  const WorldNode* n = find_node(game.map.nodes, *ui.selected_tree);
  return n != nullptr && n->planter ? n : nullptr;
}

void watch_button(const GameState& game, UiContext& ctx, const ScreenLayout& layout) {
  const UiState& ui = game.ui;
  // Each of these fills the side panel or claims it, so the button stays away.
  if (ui.open_tab != PanelTab::None || ui.selected_durivov || ui.selected_building || ui.visitor_card != 0) return;
  // With five tabs the button reaches into the side panel's room, so it gives way to a tree's panel too.
  if (shown_tree(game) != nullptr) return;
  // There is something to watch only once an expedition has members and is no longer setting off.
  if (!game.expedition || game.expedition->members.empty() || game.expedition->setting_off) return;
  // The button follows the last tab and its gap, with 12 more to set it apart. Five tabs 130 wide
  // put it at 20 + 5 × 142 + 12 = 742 from the left edge.
  const UiRect r{ctx.root.x + 20.0f + static_cast<float>(layout.tabs) * (layout.tab_width + 12.0f) + 12.0f,
                 ctx.root.y + ctx.root.h - 102.0f, 210.0f, 84.0f};
  if (button(ctx, r, 18, "Watch " + format_mm_ss(game.expedition->time_left), ButtonStyle::Accent)) {
    ctx.actions.push_back(byte_action(ActionTag::ShowExpedition, 1));
  }
}

void open_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side) {
  switch (game.ui.open_tab) {
    case PanelTab::Build: build_tab_panel(game, ctx, side); return;
    case PanelTab::Essence: essence_tab_panel(game, ctx, side); return;
    case PanelTab::Durivovs: durivovs_tab_panel(game, ctx, side); return;
    case PanelTab::Breed: breed_tab_panel(game, ctx, side); return;
    case PanelTab::Upgrades: upgrades_tab_panel(game, ctx, side); return;
    case PanelTab::None: return;
  }
}

// One thing at a time fills the panel, in this order: visitor, monster, building, tree, open tab.
// Each branch returns even when its target cannot be found, so an outdated id leaves the panel
// empty and does not bring up something lower in the order.
void side_panel(const GameState& game, UiContext& ctx, const UiRect& side) {
  const UiState& ui = game.ui;
  if (ui.visitor_card != 0) {
    if (game.visitor) visitor_card(game, ctx, side, *game.visitor);
    return;
  }
  // The Breed tab goes ahead of a selected monster, so the tab stays in view while a monster is
  // selected.
  if (ui.selected_durivov && ui.open_tab != PanelTab::Breed) {
    if (const Durivov* d = find_monster(game, *ui.selected_durivov)) durivov_card(game, ctx, side, *d);
    return;
  }
  if (ui.selected_building) {
    if (const Building* b = find_building(game, *ui.selected_building)) building_panel(game, ctx, side, *b);
    return;
  }
  if (ui.open_tab == PanelTab::None && ui.selected_tree) {
    if (const WorldNode* n = shown_tree(game)) tree_panel(game, ctx, side, *n);
    return;
  }
  open_tab_panel(game, ctx, side);
}

// A dialog: whether it is open, how it lays itself out, and the action of its own close button, which
// the back key sends as well.
struct Dialog {
  // The functions are plain pointers, so a lambda used here cannot capture anything; this also
  // lets the entries be constants. `draw` may be called only while `open` holds, because some
  // entries read an optional without testing it again.
  bool (*open)(const UiState& ui);
  void (*draw)(const GameState& game, UiContext& ctx, const UiRect& screen);
  Action close;
};

// The lambda for `draw` fits a function with other parameters to the common signature. The help
// and saves entries do the same.
constexpr Dialog report_entry{[](const UiState& ui) { return ui.report.has_value(); },
                              [](const GameState& game, UiContext& ctx, const UiRect& screen) {
                                // The report has a value here because build_ui draws only the
                                // dialog whose `open` test has just passed.
                                report_dialog(ctx, screen, *game.ui.report);
                              },
                              plain_action(ActionTag::DismissReport)};
constexpr Dialog settings_entry{[](const UiState& ui) { return ui.settings_open != 0; }, settings_dialog,
                                byte_action(ActionTag::ShowSettings, 0)};
constexpr Dialog help_entry{[](const UiState& ui) { return ui.help_open != 0; },
                            [](const GameState& game, UiContext& ctx, const UiRect& screen) {
                              help_dialog(game.ui.dialog_scroll, ctx, screen);
                            },
                            byte_action(ActionTag::ShowHelp, 0)};
constexpr Dialog fish_book_entry{[](const UiState& ui) { return ui.fish_book_open != 0; }, fish_book_dialog,
                                 byte_action(ActionTag::ShowFishBook, 0)};
constexpr Dialog tree_book_entry{[](const UiState& ui) { return ui.tree_book_open != 0; }, tree_book_dialog,
                                 byte_action(ActionTag::ShowTreeBook, 0)};
// Closing sends the confirm action without an id, which stands for no target. The sell and dig-up
// dialogs close in the same way.
constexpr Dialog send_entry{[](const UiState& ui) { return ui.send_target.has_value(); }, send_confirmation_dialog,
                            optional_id_action(ActionTag::ConfirmSend, std::nullopt)};
constexpr Dialog meadow_entry{[](const UiState& ui) { return ui.meadow_list_open != 0; }, far_meadow_dialog,
                              byte_action(ActionTag::ShowFarMeadow, 0)};
constexpr Dialog season_entry{[](const UiState& ui) { return ui.season_dialog_open != 0; }, season_dialog,
                              byte_action(ActionTag::ShowSeasonDialog, 0)};
constexpr Dialog sell_entry{[](const UiState& ui) { return ui.sell_target.has_value(); }, sell_confirmation_dialog,
                            optional_id_action(ActionTag::ConfirmSell, std::nullopt)};
constexpr Dialog dig_up_entry{[](const UiState& ui) { return ui.dig_up_target.has_value(); },
                              dig_up_confirmation_dialog, optional_id_action(ActionTag::ConfirmDigUp, std::nullopt)};
constexpr Dialog saves_entry{[](const UiState& ui) { return ui.saves_list.has_value(); },
                             [](const GameState& game, UiContext& ctx, const UiRect& screen) {
                               saves_dialog(game.ui.dialog_scroll, ctx, screen, *game.ui.saves_list);
                             },
                             byte_action(ActionTag::ShowSaves, 0)};

// Each view's dialogs in order of precedence: only the first open one is shown while the others wait
// their turn. The expedition view leaves the village's own dialogs waiting until the player is back.
constexpr std::array<Dialog, 11> village_dialogs{{report_entry, settings_entry, help_entry, fish_book_entry,
                                                  tree_book_entry, send_entry, meadow_entry, season_entry,
                                                  sell_entry, dig_up_entry, saves_entry}};
// The order differs from the village's: the list of saves comes first here and last there. A
// report is not listed, so it stays waiting during the expedition view.
constexpr std::array<Dialog, 3> expedition_dialogs{{saves_entry, settings_entry, help_entry}};

// The result points into one of the constant tables above, so it stays valid after the call. It is
// null when no dialog in the table is open.
const Dialog* first_open(std::span<const Dialog> dialogs, const UiState& ui) {
  const auto it = std::find_if(dialogs.begin(), dialogs.end(), [&](const Dialog& d) { return d.open(ui); });
  return it != dialogs.end() ? &*it : nullptr;
}

// The dialog on top of the view that is shown.
const Dialog* shown_dialog(const UiState& ui) {
  if (ui.expedition_view != 0) return first_open(expedition_dialogs, ui);
  return first_open(village_dialogs, ui);
}

}  // namespace

// A dialog that waits unseen takes no taps: a report that comes in while the player watches the
// explorers must not leave the view dead with nothing on it.
bool modal_open(const UiState& ui) { return shown_dialog(ui) != nullptr; }

// Gives the close action of the dialog on top, so the back key closes that one and leaves those
// waiting behind it alone. Without a shown dialog there is no action.
std::optional<Action> shown_dialog_close(const UiState& ui) {
  const Dialog* d = shown_dialog(ui);
  return d != nullptr ? std::optional{d->close} : std::nullopt;
}

ScreenLayout screen_layout(const GameState& game, const UiRect& root) {
  ScreenLayout l;
  // The performance line takes 50 from the top when it is switched on, which moves the side panel
  // down and shortens it by as much.
  l.perf = game.settings.perf_stats != 0 ? 50.0f : 0.0f;
  l.tabs = essence_shown(game) ? 5 : 4;
  const float tabs = static_cast<float>(l.tabs);
  const float top = root.y + 104.0f + l.perf;
  // The panel is 620 wide and keeps 20 free at the right and at the bottom.
  l.side = {root.x + root.w - 640.0f, top, 620.0f, root.y + root.h - 20.0f - top};
  // The bar ends a tab gap before the side panel even when that leaves the tabs narrower than their
  // least width: a tab under the panel would be cut and a tap there would reach both. k tabs, each with
  // the gap after it, fit from the bar's start to the side panel.
  const float before_side = (l.side.x - (root.x + 20.0f)) / tabs - 12.0f;
  // For a root 1280 wide at x = 0 with five tabs, the side panel starts at 640. The spread is 600
  // / 5 - 12 = 108, raised to 130, but only 620 / 5 - 12 = 112 fits before the panel, so the tabs
  // become 112 wide.
  const float spread = std::clamp((root.w - 620.0f - 60.0f) / tabs - 12.0f, 130.0f, 190.0f);
  // The lower bound of 0 matters on a very narrow root: at 640 wide with five tabs, before_side is
  // -20 / 5 - 12 = -16.
  l.tab_width = nan_max(std::min(spread, before_side), 0.0f);
  return l;
}

// The context carries the input in and collects the actions on the way. A context without a draw
// list still goes through the same layout and tests for clicks, but the shapes guarded by that
// test are left out.
std::vector<Action> build_ui(const GameState& game, UiContext& ctx) {
  const UiState& ui = game.ui;
  const bool modal = modal_open(ui);
  const auto saved_pointer = ctx.pointer;
  const bool saved_clicked = ctx.clicked;
  // While a dialog is shown, everything behind it is laid out without pointer or click, so it
  // neither lights up nor reacts. Both must be put back before the dialog is drawn, or its own
  // buttons would be dead.
  if (modal) {
    ctx.pointer.reset();
    ctx.clicked = false;
  }
  top_bar(game, ctx);
  performance_line(game, ctx);
  const ScreenLayout layout = screen_layout(game, ctx.root);
  const bool expedition_view = ui.expedition_view != 0;
  if (expedition_view) {
    // The view flag can be set with no expedition or an empty one; then neither this display nor
    // the village's panels are drawn.
    if (game.expedition && !game.expedition->members.empty()) expedition_hud(game, ctx, ctx.root);
  } else {
    tab_bar(game, ctx, layout);
    watch_button(game, ctx, layout);
    side_panel(game, ctx, layout.side);
    if (ui.placing_kind != BuildingKind::None) placement_bar(game, ctx, ctx.root);
    if (ui.planting) planting_bar(game, ctx, ctx.root);
  }
  ctx.pointer = saved_pointer;
  ctx.clicked = saved_clicked;
  // The dialog is chosen by the same test on the same state as `modal` above, so input is withheld
  // from the view exactly when a dialog is here to receive it.
  if (const Dialog* d = shown_dialog(ui)) d->draw(game, ctx, ctx.root);
  // Above the dialogs: the answer to a dialog's own button ("Saved to ...") must not hide behind it.
  // A toast ends a gap before the side panel, in either view, so that it never runs over the panel.
  draw_toasts(game, ctx, ctx.root.x, ctx.root.y, layout.side.x - 20.0f);
  // The fade comes last so that it covers the dialogs and toasts too.
  fade_overlay(ui.fade, ctx.list, ctx.root);
  // Hands over the gathered actions and leaves the list empty, so the next pass with this context
  // does not send them again.
  return std::exchange(ctx.actions, {});
}

// Turns a tab's news into numbers that has_unseen compares with those already seen. A new number
// lights the tab's red dot. Tabs other than Breed and Upgrades give an empty list and so have no
// dot.
std::vector<std::uint64_t> tab_news_items(const GameState& game, PanelTab tab) {
  std::vector<std::uint64_t> items;
  if (tab == PanelTab::Breed) {
    const auto hatchery = std::find_if(game.village.buildings.begin(), game.village.buildings.end(), [](const Building& b) {
      return b.kind == BuildingKind::Hatchery && is_finished(b);
    });
    // Without a finished Hatchery or room for another resident no egg can be laid, so there is
    // nothing to announce.
    if (hatchery == game.village.buildings.end() || housing_check(game)) return items;
    std::uint64_t grown = 0;
    for (const Durivov& d : game.village.monsters) {
      if (durivov_growth(d, game.tuning) >= 1.0f && !is_away(d)) ++grown;
    }
    // The count itself is the item: going from 3 grown monsters at home to 4 gives the new item 4,
    // while falling back to a count already seen brings no dot.
    items.push_back(grown);
  } else if (tab == PanelTab::Upgrades) {
    for (std::size_t slot = 0; slot < upgrade_slot_order.size(); ++slot) {
      const UpgradeKind kind = upgrade_slot_order[slot];
      if (!can_buy_upgrade(game, kind)) continue;
      // Packs the kind above the lowest 16 bits and the level into them, so each level of each
      // upgrade is its own item as long as levels stay below 65536. Kind 2 at level 3 gives 131072
      // + 3 = 131075. The levels are indexed by slot, not by kind.
      items.push_back(std::uint64_t{game.village.upgrade_levels[slot]} +
                      std::uint64_t{static_cast<std::uint8_t>(kind)} * 65536u);
    }
  }
  return items;
}

// True from the first day that a decoration or a treat is unlocked, and after day 59 whatever the
// tables hold. The day length comes first here but second in unlock_day; both are floating-point
// numbers, so swapping them would still compile.
bool essence_tab_unlocked(float day_length, double play_time) {
  const std::uint32_t d = unlock_day(play_time, day_length);
  if (d > 59) return true;
  for (const BuildingUnlock& u : building_unlocks) {
    if (is_decoration(u.kind) && u.day <= d) return true;
  }
  for (const TreatUnlock& t : treat_unlocks) {
    if (t.day <= d) return true;
  }
  return false;
}

}  // namespace wendle
