#include "ui/build_ui.h"

#include <algorithm>
#include <array>
#include <cmath>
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
constexpr std::array<TabInfo, 5> tab_table{{{PanelTab::Build, 0, "Build"},
                                            {PanelTab::Essence, 21, "Essence"},
                                            {PanelTab::Durivovs, 1, "Durivovs"},
                                            {PanelTab::Breed, 5, "Breed"},
                                            {PanelTab::Upgrades, 3, "Upgrades"}}};

bool essence_shown(const GameState& game) { return essence_tab_unlocked(game.tuning.day_length, game.played); }

bool has_unseen(const GameState& game, PanelTab tab) {
  for (std::uint64_t item : tab_news_items(game, tab)) {
    if (std::find(game.ui.seen_items.begin(), game.ui.seen_items.end(), SeenItem{tab, item}) == game.ui.seen_items.end()) {
      return true;
    }
  }
  return false;
}

void tab_glow(DrawList& list, const UiRect& r, float timer, float time) {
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
    ++i;
    const bool open = game.ui.open_tab == t.tab;
    const float timer = t.tab == PanelTab::Build     ? game.ui.build_glow
                        : t.tab == PanelTab::Essence ? game.ui.essence_glow
                                                     : 0.0f;
    if (ctx.list != nullptr && timer > 0.0f && !open) tab_glow(*ctx.list, r, timer, ctx.time);
    if (button(ctx, r, t.icon, t.label, open ? ButtonStyle::Selected : ButtonStyle::Normal)) {
      ctx.actions.push_back(byte_action(ActionTag::ToggleTab, static_cast<std::uint8_t>(t.tab)));
    }
    if (ctx.list != nullptr && has_unseen(game, t.tab)) {
      ui_disc(*ctx.list, r.x + r.w - 10.0f, bottom - 94.0f, 11.0f, theme::outline);
      ui_disc(*ctx.list, r.x + r.w - 10.0f, bottom - 94.0f, 8.0f, rgb8(255, 92, 92));
    }
  }
}

void watch_button(const GameState& game, UiContext& ctx, const ScreenLayout& layout) {
  const UiState& ui = game.ui;
  if (ui.open_tab != PanelTab::None || ui.selected_durivov || ui.selected_building || ui.visitor_card != 0) return;
  if (!game.expedition || game.expedition->members.empty() || game.expedition->setting_off) return;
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

void side_panel(const GameState& game, UiContext& ctx, const UiRect& side) {
  const UiState& ui = game.ui;
  if (ui.visitor_card != 0) {
    if (game.visitor) visitor_card(game, ctx, side, *game.visitor);
    return;
  }
  if (ui.selected_durivov && ui.open_tab != PanelTab::Breed) {
    if (const Durivov* d = find_monster(game, *ui.selected_durivov)) durivov_card(game, ctx, side, *d);
    return;
  }
  if (ui.selected_building) {
    if (const Building* b = find_building(game, *ui.selected_building)) building_panel(game, ctx, side, *b);
    return;
  }
  if (ui.open_tab == PanelTab::None && ui.selected_tree) {
    const WorldNode* n = find_node(game.map.nodes, *ui.selected_tree);
    if (n != nullptr && n->planter) tree_panel(game, ctx, side, *n);
    return;
  }
  open_tab_panel(game, ctx, side);
}

// The village view's dialogs in order of precedence: only the first open one is drawn while the others
// wait their turn, and any of them open takes the pointer from everything under it.
struct VillageDialog {
  bool (*open)(const UiState& ui);
  void (*draw)(const GameState& game, UiContext& ctx, const UiRect& screen);
};
constexpr std::array<VillageDialog, 11> village_dialogs{{
    {[](const UiState& ui) { return ui.report.has_value(); },
     [](const GameState& game, UiContext& ctx, const UiRect& screen) {
       report_dialog(ctx, screen, *game.ui.report);
     }},
    {[](const UiState& ui) { return ui.settings_open != 0; }, settings_dialog},
    {[](const UiState& ui) { return ui.help_open != 0; },
     [](const GameState& game, UiContext& ctx, const UiRect& screen) {
       help_dialog(game.ui.dialog_scroll, ctx, screen);
     }},
    {[](const UiState& ui) { return ui.fish_book_open != 0; }, fish_book_dialog},
    {[](const UiState& ui) { return ui.tree_book_open != 0; }, tree_book_dialog},
    {[](const UiState& ui) { return ui.send_target.has_value(); }, send_confirmation_dialog},
    {[](const UiState& ui) { return ui.meadow_list_open != 0; }, far_meadow_dialog},
    {[](const UiState& ui) { return ui.season_dialog_open != 0; }, season_dialog},
    {[](const UiState& ui) { return ui.sell_target.has_value(); }, sell_confirmation_dialog},
    {[](const UiState& ui) { return ui.dig_up_target.has_value(); }, dig_up_confirmation_dialog},
    {[](const UiState& ui) { return ui.saves_list.has_value(); },
     [](const GameState& game, UiContext& ctx, const UiRect& screen) {
       saves_dialog(game.ui.dialog_scroll, ctx, screen, *game.ui.saves_list);
     }},
}};

const VillageDialog* first_open_dialog(const UiState& ui) {
  const auto it = std::find_if(village_dialogs.begin(), village_dialogs.end(),
                               [&](const VillageDialog& d) { return d.open(ui); });
  return it != village_dialogs.end() ? &*it : nullptr;
}

void village_dialog(const GameState& game, UiContext& ctx) {
  if (const VillageDialog* d = first_open_dialog(game.ui)) d->draw(game, ctx, ctx.root);
}

void expedition_dialog(const GameState& game, UiContext& ctx) {
  const UiState& ui = game.ui;
  if (ui.saves_list) {
    saves_dialog(ui.dialog_scroll, ctx, ctx.root, *ui.saves_list);
  } else if (ui.settings_open != 0) {
    settings_dialog(game, ctx, ctx.root);
  } else if (ui.help_open != 0) {
    help_dialog(ui.dialog_scroll, ctx, ctx.root);
  }
}

}  // namespace

// The expedition view's dialogs are among the village's, so they count too.
bool modal_open(const UiState& ui) {
  return first_open_dialog(ui) != nullptr;
}

ScreenLayout screen_layout(const GameState& game, const UiRect& root) {
  ScreenLayout l;
  l.perf = game.settings.perf_stats != 0 ? 50.0f : 0.0f;
  l.tabs = essence_shown(game) ? 5 : 4;
  l.tab_width = std::clamp((root.w - 620.0f - 60.0f) / static_cast<float>(l.tabs) - 12.0f, 130.0f, 190.0f);
  const float top = root.y + 104.0f + l.perf;
  l.side = {root.x + root.w - 640.0f, top, 620.0f, root.y + root.h - 20.0f - top};
  return l;
}

std::vector<Action> build_ui(const GameState& game, UiContext& ctx) {
  const UiState& ui = game.ui;
  const bool modal = modal_open(ui);
  const auto saved_pointer = ctx.pointer;
  const bool saved_clicked = ctx.clicked;
  if (modal) {
    ctx.pointer.reset();
    ctx.clicked = false;
  }
  top_bar(game, ctx);
  performance_line(game, ctx);
  const ScreenLayout layout = screen_layout(game, ctx.root);
  const bool expedition_view = ui.expedition_view != 0;
  if (expedition_view) {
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
  draw_toasts(game, ctx, ctx.root.x, ctx.root.y);
  if (expedition_view) {
    expedition_dialog(game, ctx);
  } else {
    village_dialog(game, ctx);
  }
  fade_overlay(ui.fade, ctx.list, ctx.root);
  return std::exchange(ctx.actions, {});
}

std::vector<std::uint64_t> tab_news_items(const GameState& game, PanelTab tab) {
  std::vector<std::uint64_t> items;
  if (tab == PanelTab::Breed) {
    const auto hatchery = std::find_if(game.village.buildings.begin(), game.village.buildings.end(), [](const Building& b) {
      return b.kind == BuildingKind::Hatchery && is_finished(b);
    });
    if (hatchery == game.village.buildings.end() || housing_check(game)) return items;
    std::uint64_t grown = 0;
    for (const Durivov& d : game.village.monsters) {
      if (durivov_growth(d, game.tuning) >= 1.0f && !is_away(d)) ++grown;
    }
    items.push_back(grown);
  } else if (tab == PanelTab::Upgrades) {
    for (std::size_t slot = 0; slot < upgrade_slot_order.size(); ++slot) {
      const UpgradeKind kind = upgrade_slot_order[slot];
      if (!can_buy_upgrade(game, kind)) continue;
      items.push_back(std::uint64_t{game.village.upgrade_levels[slot]} +
                      std::uint64_t{static_cast<std::uint8_t>(kind)} * 65536u);
    }
  }
  return items;
}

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
