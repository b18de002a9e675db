// The Upgrades tab: the seven village upgrades with their levels, effects, prices and Buy buttons.
#include <fmt/format.h>

#include <algorithm>

#include "sim/village/buildings.h"
#include "sim/village/upgrades.h"
#include "ui/panels.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Shrinks a line to fit the width, never grows it.
float fitted_size(std::string_view text, float width) {
  return std::min(17.0f, 17.0f * width / std::max(text_width_at(text, 17.0f), 1.0f));
}

void upgrade_row(const GameState& game, UiContext& ctx, std::size_t row, float x, float w, float b) {
  // `row` indexes both the slot order and the saved levels, so the two must stay in the same
  // order.
  const UpgradeKind kind = upgrade_slot_order[row];
  const UpgradeInfo& info = upgrade_info(kind);
  const std::uint32_t level = game.village.upgrade_levels[row];
  const float t = x + 18.0f;
  if (ctx.list != nullptr) push_rounded_rect(*ctx.list, x, b, w, 136.0f, 14.0f, theme::card);
  ui_text(ctx, info.name, t, b + 22.0f, 23.0f, theme::cream);
  ui_text(ctx, fmt::format("Lv {}/{}", level, info.max_level), t + text_width_at(info.name, 23.0f) + 12.0f, b + 22.0f,
          17.0f, theme::gold);
  const auto k = static_cast<std::uint8_t>(kind);
  const float base_carry = game.tuning.carry_load;
  const std::string now =
      fmt::format("Now: {}", level == 0 ? std::string("Not yet") : upgrade_effect_text(k, level, base_carry));
  // The text starts 18 inside the card and may run to w - 176, which leaves 14 before the Buy
  // button at w - 162.
  ui_text(ctx, now, t, b + 52.0f, fitted_size(now, w - 194.0f), theme::sage);
  // A save may carry a level past the highest: it reads as maxed, like the highest.
  if (level >= info.max_level) {
    // This is the centre of the Buy button's place: w - 162 + 75 across and 36 + 32 down.
    ui_text(ctx, "Maxed", x + w - 87.0f, b + 68.0f, 22.0f, theme::gold, 1);
    return;
  }
  const std::string next = fmt::format("Next: {}", upgrade_effect_text(k, static_cast<std::uint64_t>(level) + 1, base_carry));
  ui_text(ctx, next, t, b + 78.0f, fitted_size(next, w - 194.0f), theme::gold);
  // The price is looked up by the level already held, not by the one being bought.
  const Goods cost = upgrade_cost(kind, level);
  cost_row(ctx, t, b + 114.0f, cost, game.village.stock, 19.0f);
  // `button` returns false for the Disabled style, so a price that cannot be paid never sends the
  // action.
  const ButtonStyle style = can_afford(game.village.stock, cost) ? ButtonStyle::Accent : ButtonStyle::Disabled;
  if (button(ctx, {x + w - 162.0f, b + 36.0f, 150.0f, 64.0f}, 3, "Buy", style)) {
    ctx.actions.push_back(byte_action(ActionTag::BuyUpgrade, k));
  }
}

}  // namespace

// The figures are totals for the level, not the step from the one before: SharpClaws at level 3
// reads "+75% food from hunting". `base_carry` matters to StrongBacks alone.
std::string upgrade_effect_text(std::uint8_t kind, std::uint64_t level, float base_carry) {
  const float l = static_cast<float>(level);
  switch (static_cast<UpgradeKind>(kind)) {
    case UpgradeKind::BerryLore: return fmt::format("+{}% gathering, +{}% regrowth", 25.0f * l, 15.0f * l);
    case UpgradeKind::SharpClaws: return fmt::format("+{}% food from hunting", 25.0f * l);
    case UpgradeKind::RichSoil: return fmt::format("Crops ripen {}% faster", 25.0f * l);
    case UpgradeKind::StrongBacks: return fmt::format("Carry {} per trip", base_carry + 2.0f * l);
    case UpgradeKind::CozyBedding: return fmt::format("Rest {}% faster, a bit happier", 25.0f * l);
    case UpgradeKind::LuckyEggs: return fmt::format("Eggs hatch {}% faster, more mutations", 20.0f * l);
    case UpgradeKind::Attunement: return fmt::format("+{}% Essence from wishing wells", 50.0f * l);
  }
  // A byte that matches no upgrade ends up here and gives an empty text.
  return {};
}

void upgrades_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side) {
  const UiRect content = titled_panel(ctx, side, "Upgrades");
  const float top = scroll_begin(ctx, 0, content, game.ui.side_scroll);
  for (std::size_t row = 0; row < upgrade_slot_order.size(); ++row) {
    // Each row takes 146: a card of 136 and a gap of 10.
    upgrade_row(game, ctx, row, content.x, content.w, top + 146.0f * static_cast<float>(row));
  }
  // The 7 has to follow the length of `upgrade_slot_order`, or the scroll range will not match the
  // rows laid out above.
  scroll_end(ctx, 0, content, 7.0f * 146.0f, game.ui.side_scroll);
}

}  // namespace wendle
