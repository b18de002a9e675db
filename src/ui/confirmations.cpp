// The questions asked before a monster leaves for the Far Meadow, a building is sold and a tree is dug up.
#include <fmt/format.h>

#include <limits>

#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/lookup.h"
#include "ui/panels.h"
#include "ui/queries.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// A dialog whose monster, building or tree is gone draws nothing but answers itself, so that it never
// holds the pointer with nothing on screen. The tap of that step still goes nowhere.
void close_gone(UiContext& ctx, const UiRect& screen, ActionTag tag) {
  mark_pointer(ctx, screen);
  // The answer is queued only in the pass without a draw list, so a pass that draws does not queue
  // it too. It has no id, just like the answer of the second button in answer_buttons.
  if (ctx.list == nullptr) ctx.actions.push_back(optional_id_action(tag, std::nullopt));
}

// The two buttons at the bottom of a confirmation: the first does it, the second keeps things as they are.
void answer_buttons(UiContext& ctx, const UiRect& box, float w, float gap, std::uint8_t icon, std::string_view yes,
                    const Action& on_yes, std::string_view no, ActionTag on_no) {
  // The first button ends at cx - gap + w and the second starts at cx + 15. Callers therefore pass
  // gap as w + 15: with 280 and 295 the buttons run from cx - 295 to cx - 15 and from cx + 15 to
  // cx + 295, which keeps the pair centred.
  const float cx = box.x + box.w / 2.0f;
  const float y = box.y + box.h - 96.0f;
  if (button(ctx, {cx - gap, y, w, 64.0f}, icon, yes, ButtonStyle::Normal)) ctx.actions.push_back(on_yes);
  if (button(ctx, {cx + 15.0f, y, w, 64.0f}, 2, no, ButtonStyle::Accent)) {
    ctx.actions.push_back(optional_id_action(on_no, std::nullopt));
  }
}

// One finished nursery below its capacity is enough. A nursery still being built does not count,
// and with no nursery at all the answer is false.
bool nursery_shelf_has_room(const GameState& game) {
  for (const Building& b : game.village.buildings) {
    if (b.kind == BuildingKind::TreeNursery && is_finished(b) && b.saplings < game.tuning.nursery_capacity) return true;
  }
  return false;
}

}  // namespace

void send_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen) {
  // The 0 merely fills the variable when there is no target: the lookup is then skipped, m stays
  // null and the id never reaches an action.
  const std::uint32_t id = game.ui.send_target.value_or(0);
  const Durivov* m = game.ui.send_target ? find_monster(game, id) : nullptr;
  if (m == nullptr) {
    close_gone(ctx, screen, ActionTag::ConfirmSend);
    return;
  }
  const UiRect box = dialog_frame(ctx, screen, 860.0f, 520.0f);
  const float cx = box.x + box.w / 2.0f;
  // The fitted text and its size belong together, so the line below draws with title.size and not
  // with the 38 asked for here.
  const FittedText title = fit_name("Send ", m->name, " to the Far Meadow?", 38.0f, box.w - 60.0f);
  ui_text(ctx, title.text, cx, box.y + 56.0f, title.size, theme::gold, 1);
  durivov_portrait(ctx, *m, {cx - 120.0f, box.y + 90.0f, 240.0f, 180.0f}, durivov_growth(*m, game.tuning),
                   rgb8(140, 192, 106));
  ui_text(ctx, "They'll live happily there and free up a spot in the wendle.", cx, box.y + 310.0f, 22.0f, theme::cream,
          1);
  ui_text(ctx, "Call them home any time there's room, from Durivovs > The Far Meadow.", cx, box.y + 344.0f, 20.0f,
          theme::sage, 1);
  answer_buttons(ctx, box, 280.0f, 295.0f, 18, "Send off", id_action(ActionTag::SendToMeadow, id), "Stay here",
                 ActionTag::ConfirmSend);
}

void sell_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen) {
  // The target is an id, looked up again on each call, so a building that has gone since the
  // question was opened gives null here.
  const Building* b = game.ui.sell_target ? find_building(game, *game.ui.sell_target) : nullptr;
  if (b == nullptr) {
    close_gone(ctx, screen, ActionTag::ConfirmSell);
    return;
  }
  const UiRect box = dialog_frame(ctx, screen, 760.0f, 380.0f);
  const float cx = box.x + box.w / 2.0f;
  ui_text(ctx, fmt::format("Sell the {}?", building_info(b->kind).name), cx, box.y + 56.0f, 40.0f, theme::gold, 1);
  ui_text(ctx, "You get back:", box.x + 60.0f, box.y + 130.0f, 26.0f, theme::cream);
  // Other callers pass the village stock as the last Goods of cost_row. Infinity in all four goods
  // means that no part of the refund can exceed it.
  constexpr double plenty = std::numeric_limits<double>::infinity();
  cost_row(ctx, box.x + 250.0f, box.y + 130.0f, sell_refund(game, *b), Goods{plenty, plenty, plenty, plenty}, 28.0f);
  ui_text(ctx, building_capacity(*b) > 0 ? "Anyone living here will find a new home." : "It's gone for good once sold.",
          cx, box.y + 190.0f, 22.0f, theme::sage, 1);
  answer_buttons(ctx, box, 260.0f, 275.0f, 7, "Sell", id_action(ActionTag::SellBuilding, b->id), "Keep it",
                 ActionTag::ConfirmSell);
}

void dig_up_confirmation_dialog(const GameState& game, UiContext& ctx, const UiRect& screen) {
  const WorldNode* n = game.ui.dig_up_target ? find_node(game.map.nodes, *game.ui.dig_up_target) : nullptr;
  // A tree without a planter is handled like one that is gone: the question closes itself.
  if (n == nullptr || !n->planter) {
    close_gone(ctx, screen, ActionTag::ConfirmDigUp);
    return;
  }
  const UiRect box = dialog_frame(ctx, screen, 760.0f, 360.0f);
  const float cx = box.x + box.w / 2.0f;
  const std::string_view species = tree_species_text(n->species);
  // Only the wording depends on planted; both cases share the same button and the same DigUpTree
  // action.
  ui_text(ctx, n->planted != 0 ? fmt::format("Dig up the {}?", species) : fmt::format("Take back the {}?", species), cx,
          box.y + 56.0f, 40.0f, theme::gold, 1);
  const std::string_view note = nursery_shelf_has_room(game)
                                    ? "Its sapling goes back to the nursery."
                                    : "The nursery shelves are full, so its sapling won't be kept.";
  // Lines sit at 140, 172, 204 and 236 below the box's top. A fifth, at 268, would run into the
  // buttons, which start at 360 - 96 = 264.
  float y = box.y + 140.0f;
  for (const std::string& line : wrap_text(note, 24.0f, box.w - 80.0f)) {
    ui_text(ctx, line, cx, y, 24.0f, theme::cream, 1);
    y += 32.0f;
  }
  answer_buttons(ctx, box, 260.0f, 275.0f, 7, "Dig it up", id_action(ActionTag::DigUpTree, n->id), "Keep it",
                 ActionTag::ConfirmDigUp);
}

}  // namespace wendle
