// Change the Season: four cards, the price in Essence, and a jump to the start of another season.
#include <array>

#include "sim/events/treats.h"
#include "sim/village/buildings.h"
#include "sim/village/calendar.h"
#include "ui/dialogs.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

// Offers the four seasons as cards and queues a change when the player clicks one that isn't
// current and can be paid for. The current season is worked out from the clock, the day length and
// the stored shift, then compared with each card's index. One price and one affordability check
// serve all the cards, and the same price feeds the cost row. Nothing is charged here; the handler
// of the queued action does the change.
Season dialog_season(const GameState& game) {
  return season_of_day(calendar_day(game.clock, game.tuning.day_length), game.season_shift);
}

void season_dialog(const GameState& game, UiContext& ctx, const UiRect& screen) {
  // The order must match the Season enum: the index is compared with the current season, cast to
  // Season for the icon and sent in the action.
  static constexpr std::array<std::string_view, 4> names{"Spring", "Summer", "Fall", "Winter"};
  const UiRect box = dialog_frame(ctx, screen, 1000.0f, 560.0f);
  const float cx = box.x + box.w / 2.0f;
  ui_text(ctx, "Change the Season", cx, box.y + 52.0f, 40.0f, theme::gold, 1);
  ui_text(ctx, "It jumps ahead to the start of that season, then the year carries on.", cx, box.y + 96.0f, 20.0f,
          theme::sage, 1);
  // The price shown is the one the change charges.
  const Goods price{0.0, 0.0, 0.0, season_change_price(game.tuning)};
  const bool affordable = can_afford(game.village.stock, price);
  const auto current = static_cast<std::size_t>(dialog_season(game));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Four cards 220 wide at steps of 233 span 3 * 233 + 220 = 919. Starting half of that, 459.5,
    // left of the centre keeps the row centred.
    const UiRect card{cx - 459.5f + 233.0f * static_cast<float>(i), box.y + 130.0f, 220.0f, 230.0f};
    const bool now = i == current;
    const bool clicked = is_clicked(ctx, card);
    // The current card's colour wins over hovering, and the hover colour appears only when the
    // price can be paid.
    const Rgba colour = now ? theme::current_card
                        : affordable && is_hovered(ctx, card) ? Rgba{0.3125f, 0.375f, 0.275f, 1.0f}
                                                              : theme::card;
    if (ctx.list != nullptr) {
      push_rounded_rect(*ctx.list, card.x, card.y, card.w, card.h, 14.0f, colour);
      push_rounded_rect(*ctx.list, card.x + 20.0f, card.y + 16.0f, 180.0f, 120.0f, 12.0f, rgb8(127, 182, 217));
      draw_season_icon(*ctx.list, static_cast<Season>(i), card.x + 110.0f, card.y + 76.0f, 1.3f);
    }
    // The current season's name stays bright even when the price is out of reach; only the others
    // dim.
    ui_text(ctx, names[i], card.x + 110.0f, card.y + 168.0f, 28.0f, !now && !affordable ? theme::sage : theme::cream, 1);
    ui_text(ctx, now ? "Now" : "Go to", card.x + 110.0f, card.y + 204.0f, 19.0f, now ? theme::gold : theme::sage, 1);
    if (clicked && !now && affordable) {
      ctx.actions.push_back(byte_action(ActionTag::ChangeSeason, static_cast<std::uint8_t>(i)));
    }
  }
  ui_text(ctx, "Costs:", box.x + 60.0f, box.y + box.h - 56.0f, 22.0f, theme::cream);
  cost_row(ctx, box.x + 140.0f, box.y + box.h - 56.0f, price, game.village.stock, 24.0f);
  if (button(ctx, {box.x + box.w - 300.0f, box.y + box.h - 88.0f, 260.0f, 64.0f}, 7, "Close", ButtonStyle::Accent)) {
    ctx.actions.push_back(byte_action(ActionTag::ShowSeasonDialog, 0));
  }
}

}  // namespace wendle
