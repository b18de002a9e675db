// The Build tab: a card for every kind the village can build now, and what unlocks next.
#include <fmt/format.h>

#include <array>
#include <cmath>

#include "base/numeric.h"
#include "sim/events/unlocks.h"
#include "sim/village/buildings.h"
#include "sim/village/calendar.h"
#include "ui/panels.h"
#include "ui/shop_cards.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// The cards appear in this order, and a kind left out of the list gets no card in this tab. The
// array size has to match the list, because spare places would be filled with the kind whose value
// is zero.
constexpr std::array<BuildingKind, 15> build_order{
    BuildingKind::Den,        BuildingKind::Nest,       BuildingKind::Pond,         BuildingKind::Farm,
    BuildingKind::Storehouse, BuildingKind::Hatchery,   BuildingKind::TrailPost,    BuildingKind::TreeNursery,
    BuildingKind::Slide,      BuildingKind::SwingSet,   BuildingKind::Seesaw,       BuildingKind::Tetherball,
    BuildingKind::Sandbox,    BuildingKind::PotteryWheel, BuildingKind::WishingWell,
};

// The name is only a view, so the text it points to must outlive the search for the next unlock.
struct Unlock {
  std::string_view name;
  std::uint32_t day = 0;
};

// A candidate replaces the best only when it comes strictly earlier, so the first met keeps a tie.
void merge_next_unlock(std::optional<Unlock>& best, const Unlock& candidate) {
  if (!best || candidate.day < best->day) best = candidate;
}

}  // namespace

std::uint32_t shop_unlock_day(const GameState& game) { return unlock_day(game.played, game.tuning.day_length); }

// With `essence` set the search covers decorations, treats and the season dialog; without it, only
// the buildings that are not decorations. Rows for day d or earlier are already open and are
// passed over, and nothing is returned once no later row is left.
std::optional<std::string> next_unlock_text(std::uint32_t d, bool essence) {
  std::optional<Unlock> best;
  for (const BuildingUnlock& row : building_unlocks) {
    if (row.day > d && is_decoration(row.kind) == essence) merge_next_unlock(best, {building_info(row.kind).name, row.day});
  }
  if (essence) {
    for (const TreatUnlock& row : treat_unlocks) {
      if (row.day > d) merge_next_unlock(best, {treat_name(row.kind), row.day});
    }
    // The season dialog is compared last and wins only when it is strictly earlier, so a
    // decoration or treat of the same day is named instead.
    if (d < season_dialog_day && (!best || best->day > season_dialog_day)) best = Unlock{season_dialog_name, season_dialog_day};
  }
  if (!best) return std::nullopt;
  // The sum is made in 64 bits so that the largest possible d does not wrap round to 0. For d = 4,
  // an unlock on day 5 reads "Coming tomorrow" and one on day 7 reads "Coming on day 7".
  if (best->day == static_cast<std::uint64_t>(d) + 1) return fmt::format("Coming tomorrow: {}", best->name);
  return fmt::format("Coming on day {}: {}", best->day, best->name);
}

// The pen moves only when a line is drawn, so a shop with nothing left to unlock gets no blank
// space at its end.
void draw_next_unlock(const GameState& game, UiContext& ctx, float x, float& pen, bool essence) {
  const std::optional<std::string> line = next_unlock_text(shop_unlock_day(game), essence);
  if (!line) return;
  ui_text(ctx, *line, x + 10.0f, pen + 22.0f, 20.0f, theme::sage);
  pen += 48.0f;
}

// Draws a pulsing glow larger than the card, so it must run before the card is drawn, which then
// covers the middle. `scrolled` is shared by the cards of one pass, so only the first highlighted
// card asks for the panel to scroll to it.
void highlight_unlocked_item(const GameState& game, UiContext& ctx, const UiRect& card, float top,
                             std::uint8_t category, std::uint8_t value, bool& scrolled) {
  const UiState& ui = game.ui;
  bool match = false;
  for (const UnlockHighlight& h : ui.unlock_highlights) {
    // In category 2 any highlight of that class matches, whatever its kind; in the others the kind
    // must agree as well.
    match = match || (h.item_class == category && (category == 2 || h.kind == value));
  }
  // Written as "not greater than zero" so that a timer that is not a number also counts as run
  // out.
  if (!match || !(ui.highlight_timer > 0.0f)) return;
  if (ui.scroll_pending != 0 && !scrolled) {
    scrolled = true;
    // The request is sent only in a pass without a draw list. card.y - top is the card's place
    // within the content, free of the current scroll, and the 20 leaves a margin above it.
    if (ctx.list == nullptr) ctx.actions.push_back(number_action(ActionTag::ScrollPanelTo, card.y - top - 20.0f));
  }
  if (ctx.list == nullptr) return;
  // s swings between 0 and 1, so the glow reaches from 3 to 10 beyond the card and its strength
  // runs from 0.45 to 0.95. The last factor fades it out as the timer falls from 1 to 0.
  const float s = 0.5f + 0.5f * std::sin(two_pi * 1.2f * ctx.time);
  const float g = 7.0f * s + 3.0f;
  const float alpha = (0.5f * s + 0.45f) * std::min(ui.highlight_timer, 1.0f);
  push_rounded_rect(*ctx.list, card.x - g, card.y - g, card.w + 2.0f * g, card.h + 2.0f * g, g + 18.0f,
                    Rgba{1.0f, 0.7f, 0.12f, alpha});
}

// The text starts 126 from the card's left edge, after the icon, and the width of w - 140 stops it
// 14 short of the right edge.
void shop_card_description(UiContext& ctx, std::string_view text, float x, float y, float w) {
  ui_text(ctx, one_line_with_ellipsis(text, 17.0f, w - 140.0f), x + 126.0f, y + 56.0f, 17.0f, theme::sage);
}

void build_card(const GameState& game, UiContext& ctx, float x, float w, float top, float& pen, bool& scrolled,
                BuildingKind kind) {
  const UiRect card{x, pen, w, 120.0f};
  // The pen moves on at once, 120 for the card and 10 for the gap, so the early return below
  // cannot leave the next card on top of this one.
  pen += 130.0f;
  highlight_unlocked_item(game, ctx, card, top, 0, static_cast<std::uint8_t>(kind), scrolled);
  const auto& buildings = game.village.buildings;
  const Goods price = building_cost(buildings, kind);
  const KindLimit limit = under_kind_limit(buildings, kind);
  const bool open = limit.under;
  const bool affordable = can_afford(game.village.stock, price);
  const bool clicked = is_clicked(ctx, card);
  const float y = card.y;
  if (ctx.list != nullptr) {
    // The limit is tested before the pointer, so a kind that has reached its limit does not light
    // up under it.
    const Rgba colour = !open ? Rgba{0.2f, 0.24f, 0.176f, 1.0f} : is_hovered(ctx, card) ? hovered_shop_card : theme::card;
    push_rounded_rect(*ctx.list, x, y, w, 120.0f, 14.0f, colour);
    push_rounded_rect(*ctx.list, x + 10.0f, y + 10.0f, 100.0f, 100.0f, 12.0f, open ? rgb8(127, 191, 102) : rgb8(123, 128, 123));
    draw_building_icon(*ctx.list, kind, x + 60.0f, y + 60.0f);
    if (!open) push_rounded_rect(*ctx.list, x + 10.0f, y + 10.0f, 100.0f, 100.0f, 12.0f, {0.42f, 0.44f, 0.42f, 0.72f});
  }
  const std::string_view name = building_info(kind).name;
  ui_text(ctx, name, x + 126.0f, y + 26.0f, 26.0f, open ? theme::cream : theme::sage);
  const std::uint32_t n = count_of_kind(buildings, kind);
  if (n > 0) {
    ui_text(ctx, fmt::format("×{}", n), x + 126.0f + text_width_at(name, 26.0f) + 12.0f, y + 26.0f, 20.0f, theme::sage);
  }
  shop_card_description(ctx, building_info(kind).description, x, y, w);
  if (open) {
    cost_row(ctx, x + 126.0f, y + 94.0f, price, game.village.stock, 22.0f);
    // A card that is too dear still shows its price, but a click on it does nothing.
    if (clicked && affordable) ctx.actions.push_back(byte_action(ActionTag::StartPlacing, static_cast<std::uint8_t>(kind)));
    return;
  }
  // A limit of 3 reads "All 3 built"; a limit of 1, or none given, reads "Already built".
  const std::uint32_t most = limit.limit.value_or(1);
  const std::string done = most > 1 ? fmt::format("All {} built", most) : std::string("Already built");
  ui_text(ctx, done, x + 126.0f, y + 94.0f, 20.0f, theme::sage);
}

void build_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side) {
  const UiRect content = titled_panel(ctx, side, "Build");
  const float top = scroll_begin(ctx, 0, content, game.ui.side_scroll);
  float pen = top;
  bool scrolled = false;
  const std::uint32_t day = shop_unlock_day(game);
  for (BuildingKind kind : build_order) {
    if (building_unlock_day(kind) > day) continue;
    // A unique kind leaves the list once it reaches its limit. Other kinds at their limit keep a
    // greyed card that says so.
    if (!under_kind_limit(game.village.buildings, kind).under && building_info(kind).unique) continue;
    build_card(game, ctx, content.x, content.w, top, pen, scrolled, kind);
  }
  draw_next_unlock(game, ctx, content.x, pen, false);
  scroll_end(ctx, 0, content, pen - top, game.ui.side_scroll);
}

}  // namespace wendle
