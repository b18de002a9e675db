// The Essence tab: the decorations, the treats with their prices and conditions, and changing the season.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "sim/events/treats.h"
#include "sim/events/unlocks.h"
#include "sim/village/buildings.h"
#include "sim/village/calendar.h"
#include "ui/dialogs.h"
#include "ui/panels.h"
#include "ui/shop_cards.h"
#include "ui/treat_icons.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

// Builds the list of decorations, treats and the season change that the current day has unlocked,
// and queues an action when a card is tapped. essence_tab_panel hands one pen down the panel by
// reference: each card takes its place at the pen and moves it on, so the order of calls is the
// order on screen. The scrolled flag is shared between the cards in the same way. A treat starts
// straight from its card if nothing stands against it, while the season card just opens a dialog.
// The descriptions here are indexed by TreatKind and must keep its order.
std::string_view treat_description(TreatKind k) {
  static constexpr std::array<std::string_view, treat_kind_count> descriptions{
      "Two minutes of bubbles. Pop them! Some hold gifts.",
      "At night, everyone lets glowing lanterns float up.",
      "A few bright bursts over the wendle at night.",
      "A huge night show with a grand finale!",
      "Four songs, four dances. Everyone joins in!",
      "A breezy summer day. Tap a kite to loop it!",
      "Roll snowballs into a snow monster. It stays till spring.",
      "Grow a pumpkin patch. The jack-o'-lanterns glow at night. Stays till winter.",
      "Hot air balloons drift over the meadow. Tap one for a burst of flame!",
  };
  return descriptions[static_cast<std::size_t>(k)];
}

namespace {

bool needs_night(TreatKind k) {
  return k == TreatKind::LanternFestival || k == TreatKind::Fireworks || k == TreatKind::FireworksBonanza;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Why the treat cannot start now, if it cannot.
std::optional<std::string> treat_blocked(const GameState& game, TreatKind k) {
  // The season is tested before the night, so a treat failing both would name its season. The
  // texts end in a colon because treat_card writes the price right after them.
  if (is_seasonal_treat(k) && dialog_season(game) != season_of_treat(k)) {
    return fmt::format("In {}:", lower(season_name(season_of_treat(k))));
  }
  if (needs_night(k) && !is_night(game.clock, game.tuning.day_length)) return std::string("At night:");
  return std::nullopt;
}

// The pointer leads into game.treats and holds only as long as that list is unchanged.
const ActiveTreat* running_treat(const GameState& game, TreatKind k) {
  for (const ActiveTreat& t : game.treats) {
    if (t.kind == k) return &t;
  }
  return nullptr;
}

void picture_card(UiContext& ctx, const UiRect& card, bool lit) {
  if (ctx.list == nullptr) return;
  push_rounded_rect(*ctx.list, card.x, card.y, card.w, card.h, 14.0f, lit ? hovered_shop_card : theme::card);
  // The picture's square is 100 wide and inset by 10, which puts its centre at 60, 60 of the card,
  // where the callers draw their icons.
  push_rounded_rect(*ctx.list, card.x + 10.0f, card.y + 10.0f, 100.0f, 100.0f, 12.0f, rgb8(127, 182, 217));
}

void treat_card(const GameState& game, UiContext& ctx, float x, float w, float top, float& pen, bool& scrolled,
                TreatKind k) {
  const UiRect card{x, pen, w, 120.0f};
  // The card has already copied the old pen, so moving it now is harmless. The step is the card's
  // 120 and a gap of 10.
  pen += 130.0f;
  highlight_unlocked_item(game, ctx, card, top, 1, static_cast<std::uint8_t>(k), scrolled);
  const Goods price{0.0, 0.0, 0.0, treat_price(game.tuning, k)};
  const bool affordable = can_afford(game.village.stock, price);
  const ActiveTreat* running = running_treat(game, k);
  const std::optional<std::string> blocked = treat_blocked(game, k);
  const bool clicked = is_clicked(ctx, card);
  // Price plays no part here: a treat that is too dear still lights up under the pointer, though a
  // tap won't start it.
  picture_card(ctx, card, running == nullptr && !blocked && is_hovered(ctx, card));
  if (ctx.list != nullptr) draw_treat_icon(*ctx.list, k, x + 60.0f, card.y + 60.0f);
  ui_text(ctx, treat_name(k), x + 126.0f, card.y + 26.0f, 26.0f, theme::cream);
  shop_card_description(ctx, treat_description(k), x, card.y, w);
  const float bottom = card.y + 94.0f;
  // While the treat runs, the time left takes the place of the price.
  if (running != nullptr) {
    ui_text(ctx, fmt::format("Playing now: {} left", format_mm_ss(running->time_left)), x + 126.0f, bottom, 20.0f,
            theme::gold);
  } else {
    float px = x + 126.0f;
    if (blocked) {
      ui_text(ctx, *blocked, px, bottom, 20.0f, theme::sage);
      // The price moves right by the measured width of the reason, so the two never overlap.
      px += text_width_at(*blocked, 20.0f) + 12.0f;
    }
    cost_row(ctx, px, bottom, price, game.village.stock, 22.0f);
  }
  // The card is not a button with a disabled style, so every condition for starting has to be
  // checked here.
  if (clicked && running == nullptr && !blocked && affordable) {
    ctx.actions.push_back(byte_action(ActionTag::StartTreat, static_cast<std::uint8_t>(k)));
  }
}

void season_card(const GameState& game, UiContext& ctx, float x, float w, float top, float& pen, bool& scrolled) {
  const UiRect card{x, pen, w, 120.0f};
  pen += 130.0f;
  highlight_unlocked_item(game, ctx, card, top, 2, 0, scrolled);
  const bool clicked = is_clicked(ctx, card);
  picture_card(ctx, card, is_hovered(ctx, card));
  const Season now = dialog_season(game);
  if (ctx.list != nullptr) draw_season_icon(*ctx.list, now, x + 60.0f, card.y + 60.0f, 100.0f / 90.0f);
  ui_text(ctx, season_dialog_name, x + 126.0f, card.y + 26.0f, 26.0f, theme::cream);
  ui_text(ctx, fmt::format("It's {} now. Pick another season.", lower(season_name(now))), x + 126.0f, card.y + 56.0f,
          17.0f, theme::sage);
  const Goods price{0.0, 0.0, 0.0, season_change_price(game.tuning)};
  cost_row(ctx, x + 126.0f, card.y + 94.0f, price, game.village.stock, 22.0f);
  // The season dialog tells whether the Essence is there.
  if (clicked) ctx.actions.push_back(byte_action(ActionTag::ShowSeasonDialog, 1));
}

void heading(UiContext& ctx, std::string_view text, float x, float& pen) {
  ui_text(ctx, text, x, pen + 20.0f, 26.0f, theme::cream);
  pen += 46.0f;
}

}  // namespace

void essence_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side) {
  const UiRect content = titled_panel(ctx, side, "Essence");
  const float top = scroll_begin(ctx, 0, content, game.ui.side_scroll);
  const float x = content.x;
  const float w = content.w;
  float pen = top;
  bool scrolled = false;
  // An item appears on its unlock day itself, since the comparisons below include equality.
  const std::uint32_t day = shop_unlock_day(game);
  std::vector<BuildingKind> decorations;
  for (BuildingKind k : {BuildingKind::LampPost, BuildingKind::Campfire, BuildingKind::BirdFeeder}) {
    if (building_unlock_day(k) <= day) decorations.push_back(k);
  }
  // The kinds are collected first so that a heading is written only when something stands under
  // it.
  if (!decorations.empty()) heading(ctx, "Decorations", x, pen);
  for (BuildingKind k : decorations) build_card(game, ctx, x, w, top, pen, scrolled, k);
  // In the treats' own order, not the unlock table's, which runs by day.
  std::vector<TreatKind> treats;
  for (std::size_t i = 0; i < treat_kind_count; ++i) {
    const auto k = static_cast<TreatKind>(i);
    if (treat_unlock_day(k) <= day) treats.push_back(k);
  }
  if (!treats.empty()) heading(ctx, "Treats", x, pen);
  for (TreatKind k : treats) treat_card(game, ctx, x, w, top, pen, scrolled, k);
  // This card depends on the day alone and has no heading of its own.
  if (day >= season_dialog_day) season_card(game, ctx, x, w, top, pen, scrolled);
  draw_next_unlock(game, ctx, x, pen, true);
  // The pen is now past the cards, so its distance from top is the height to scroll over. Measured
  // earlier, it would leave the last cards out of reach.
  scroll_end(ctx, 0, content, pen - top, game.ui.side_scroll);
}

}  // namespace wendle
