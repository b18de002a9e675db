// The Breed tab: two parents, what an egg costs, why it cannot be laid yet, and the candidates.
#include <fmt/format.h>

#include <cmath>

#include "gfx/shape_words.h"
#include "sim/monster/social.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/lookup.h"
#include "ui/panels.h"
#include "ui/queries.h"
#include "ui/ui_shapes.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// A Hatchery still being built does not count. breed_tab_panel asks this first and shows the whole
// tab or only the invitation to build one.
bool has_finished_hatchery(const GameState& game) {
  for (const Building& b : game.village.buildings) {
    if (b.kind == BuildingKind::Hatchery && is_finished(b)) return true;
  }
  return false;
}

// Stands in for the rest of the tab. It closes the scroll area that breed_tab_panel began, because
// the caller returns straight after this call and would otherwise leave it open.
void no_hatchery(const GameState& game, UiContext& ctx, const UiRect& content, float top) {
  float y = top + 20.0f;
  const auto lines = wrap_text(
      "Build a Hatchery so pairs of monsters can lay eggs. Babies mix their parents' bodies, colors and talents, and "
      "sometimes mutate into something new.",
      24.0f, content.w);
  for (const std::string& line : lines) {
    ui_text(ctx, line, content.x, y, 24.0f, theme::sage);
    y += 34.0f;
  }
  // 20 below the last line, whose middle is 34 above the pen.
  const float by = (lines.empty() ? y : y - 34.0f) + 20.0f;
  if (button(ctx, {content.x, by, content.w, 64.0f}, 0, "Build a Hatchery", ButtonStyle::Accent)) {
    ctx.actions.push_back(byte_action(ActionTag::ToggleTab, 0));
  }
  // The content ends 80 below the button's top: 64 for the button and 16 of margin. Subtracting
  // top, which already includes the scroll offset, gives a height that does not change as the
  // player scrolls.
  scroll_end(ctx, 0, content, by + 80.0f - top, game.ui.side_scroll);
}

// The slot counts as empty both when fewer than i + 1 parents are picked and when the picked id no
// longer finds a monster. An empty slot takes no clicks; a filled one sends the same toggle action
// as the candidate cards below.
void parent_slot(const GameState& game, UiContext& ctx, std::size_t i, const UiRect& slot) {
  const auto& pair = game.ui.breeding_pair;
  const Durivov* m = i < pair.size() ? find_monster(game, pair[i]) : nullptr;
  if (m == nullptr) {
    if (ctx.list != nullptr) push_rounded_rect(*ctx.list, slot.x, slot.y, slot.w, slot.h, 14.0f, theme::card);
    ui_text(ctx, "Pick a parent", slot.x + slot.w / 2.0f, slot.y + 95.0f, 22.0f, theme::sage, 1);
    return;
  }
  const bool clicked = is_clicked(ctx, slot);
  durivov_portrait(ctx, *m, slot, 1.0f, rgb8(143, 191, 112));
  ui_text_fit(ctx, m->name, slot.x + slot.w / 2.0f, slot.y + 174.0f, 20.0f, slot.w - 16.0f, theme::cream, 1);
  if (clicked) ctx.actions.push_back(id_action(ActionTag::TogglePairPick, m->id));
}

// The discs reach 7 + 10 = 17 to either side of cx, which is where the triangle's upper corners
// lie, so the three shapes join into one outline.
void heart(UiContext& ctx, float cx, float cy) {
  if (ctx.list == nullptr) return;
  const Rgba pink = rgb8(255, 92, 138);
  ui_disc(*ctx.list, cx - 7.0f, cy - 4.0f, 10.0f, pink);
  ui_disc(*ctx.list, cx + 7.0f, cy - 4.0f, 10.0f, pink);
  ui_shape(*ctx.list, triangle_desc(cx - 17.0f, cy - 1.0f, cx + 17.0f, cy - 1.0f, cx, cy + 17.0f, 1.0f), pink);
}

// Eggs count towards the limit as well as monsters: 18 monsters and 2 eggs make 20. Residents of
// the Far Meadow are kept in another list and are not counted.
std::size_t people_count(const GameState& game) {
  std::size_t people = game.village.monsters.size();
  for (const Building& b : game.village.buildings) people += b.eggs.size();
  return people;
}

// The egg row; returns the pen below it.
float egg_row(const GameState& game, UiContext& ctx, float x, float w, float y) {
  const auto& pair = game.ui.breeding_pair;
  const bool two = pair.size() == 2;
  double food = game.tuning.breed_food;
  // Testing `two` first keeps pair[0] and pair[1] from being read while a parent is missing. The
  // halved price is rounded to a whole number, halves upwards: a price of 25 becomes 12.5 and then
  // 13.
  if (two && friendship(game, pair[0], pair[1]) >= 0.5f) {
    food = std::round(game.tuning.breed_food * 0.5);
    ui_text(ctx, "Best friends: half the food!", x, y - 8.0f, 18.0f, theme::gold);
  }
  const Goods cost{food, 0.0, 0.0, 0.0};
  cost_row(ctx, x, y + 32.0f, cost, game.village.stock, 24.0f);
  // housing_check gives back a refusal, so an empty result means there is room. The limit on
  // people is tested apart from it only to choose which reason the button names.
  const bool room = !housing_check(game);
  const bool full = people_count(game) >= game.tuning.max_monsters;
  const std::string_view label = room ? "Lay an egg" : full ? "The wendle is full" : "Need more housing";
  const ButtonStyle style = room && two && can_afford(game.village.stock, cost) ? ButtonStyle::Accent : ButtonStyle::Disabled;
  // The button comes before `two` in the condition so that it is drawn for an incomplete pair too,
  // while the pair is read only when both parents are there.
  if (button(ctx, {x + 150.0f, y, w - 150.0f, 64.0f}, 5, label, style) && two) {
    ctx.actions.push_back(pair_action(ActionTag::Breed, pair[0], pair[1]));
  }
  y += 80.0f;
  // The hint shows only when the limit on people is the obstacle, since a move to the Far Meadow
  // lowers that count. It pushes the pen down 30 more, and the candidate cards follow.
  if (!room && full) {
    ui_text(ctx, "Send someone to the Far Meadow to make room.", x, y, 19.0f, theme::sage);
    y += 30.0f;
  }
  return y;
}

}  // namespace

void breed_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side) {
  const UiRect content = titled_panel(ctx, side, "Breeding");
  const float x = content.x;
  const float w = content.w;
  const float top = scroll_begin(ctx, 0, content, game.ui.side_scroll);
  if (!has_finished_hatchery(game)) {
    no_hatchery(game, ctx, content, top);
    return;
  }
  // Two equal slots leave a gap of 60 for the heart. With w = 400 each slot is 170 wide and the
  // heart sits at x + 200, the middle of the panel.
  const float c = (w - 60.0f) / 2.0f;
  parent_slot(game, ctx, 0, {x, top, c, 190.0f});
  parent_slot(game, ctx, 1, {x + c + 60.0f, top, c, 190.0f});
  heart(ctx, x + c + 30.0f, top + 95.0f);
  const float y = egg_row(game, ctx, x, w, top + 205.0f);
  const auto candidates = grown_home_monsters(game);
  const auto& pair = game.ui.breeding_pair;
  const float cw = (w - 20.0f) / 3.0f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const UiRect card{x + static_cast<float>(i % 3) * (cw + 10.0f), y + static_cast<float>(i / 3) * 160.0f, cw, 150.0f};
    // A card scrolled out of view is neither drawn nor tested for clicks. The scroll height below
    // still includes it, as that comes from the number of candidates.
    if (outside_clip(ctx, card.y, card.h)) continue;
    const Durivov& m = candidates[i];
    const bool picked = std::find(pair.begin(), pair.end(), m.id) != pair.end();
    const bool clicked = is_clicked(ctx, card);
    durivov_portrait(ctx, m, card, 1.0f, picked ? rgb8(242, 201, 76) : rgb8(95, 154, 80));
    ui_text_fit(ctx, m.name, card.x + cw / 2.0f, card.y + 136.0f, 18.0f, cw - 16.0f, theme::cream, 1);
    if (clicked) ctx.actions.push_back(id_action(ActionTag::TogglePairPick, m.id));
  }
  // Adding 2 before the whole-number division rounds up: 7 candidates need 3 rows, 6 need 2 and
  // none need 0.
  const float rows = static_cast<float>((candidates.size() + 2) / 3);
  scroll_end(ctx, 0, content, y + rows * 160.0f + 10.0f - top, game.ui.side_scroll);
}

}  // namespace wendle
