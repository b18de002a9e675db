// The visitor's card: a resident home from the Far Meadow, or a wild monster to invite in.
#include <fmt/format.h>

#include <algorithm>

#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "ui/cards.h"
#include "ui/queries.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Held at zero, so a visitor whose leaving time has passed never shows a negative count.
double seconds_left(const GameState& game, const Visitor& v) { return std::max(v.leaves_at - game.clock, 0.0); }

// How it gets about and with what; with all four kinds of limb, more than the card's width.
std::string body_line(const Durivov& d) { return fmt::format("{} · {}", gait_text(d.plan), limb_summary(d.plan)); }

void meadow_visitor(const GameState& game, UiContext& ctx, const UiRect& side, const Visitor& v) {
  const Durivov& d = v.durivov;
  // Fitting the title as a name sentence cuts the name first, so that "is visiting" still shows
  // after a long one.
  const UiRect c = titled_panel(ctx, side, fit_name("", d.name, " is visiting", title_size, title_room(side)));
  const float offset = game.ui.side_scroll;
  const float t = scroll_begin(ctx, 0, c, offset);
  durivov_portrait(ctx, d, {c.x, t, c.w, 240.0f}, durivov_growth(d, game.tuning), rgb8(140, 192, 106));
  ui_text(ctx, "Dropped by from the Far Meadow to say hi!", c.x, t + 266.0f, 22.0f, theme::cream);
  ui_text_fit(ctx, body_line(d), c.x, t + 298.0f, 20.0f, c.w, theme::sage);
  stat_stars(ctx, d, c.x, t + 328.0f, c.w);
  ui_text(ctx, fmt::format("Heading back in {:.0f}s", seconds_left(game, v)), c.x, t + 456.0f, 20.0f, theme::sage);
  float y = t + 496.0f;
  // `housing_check` gives a text when something stands in the way. That text is shown, pushes the
  // button down by 34 and disables it.
  const auto problem = housing_check(game);
  if (problem) {
    ui_text(ctx, *problem, c.x, y, 22.0f, theme::warning);
    y += 34.0f;
  }
  if (button(ctx, {c.x, y, c.w, 64.0f}, 6, "Welcome home", problem ? ButtonStyle::Disabled : ButtonStyle::Accent)) {
    ctx.actions.push_back(plain_action(ActionTag::InviteVisitor));
  }
  // Taking `t` away removes the scroll offset again, so the height stays the same while scrolling:
  // 496 + 80 = 576, or 610 with the housing message.
  scroll_end(ctx, 0, c, y + 80.0f - t, offset);
}

void invite_for(const GameState& game, UiContext& ctx, float x, float y) {
  ui_text(ctx, "Invite for:", x, y, 22.0f, theme::cream);
  cost_row(ctx, x + 130.0f, y, wild_invite_cost(game), game.village.stock, 24.0f);
}

void wild_visitor(const GameState& game, UiContext& ctx, const UiRect& side, const Visitor& v) {
  const Durivov& d = v.durivov;
  const UiRect c = titled_panel(ctx, side, fit_name("Wild ", d.name, "", title_size, title_room(side)));
  const float offset = game.ui.side_scroll;
  const float t = scroll_begin(ctx, 0, c, offset);
  // A wild monster is always drawn at full growth, while a meadow visitor's growth comes from the
  // tuning.
  durivov_portrait(ctx, d, {c.x, t, c.w, 240.0f}, 1.0f, rgb8(123, 176, 160));
  ui_text_fit(ctx, body_line(d), c.x, t + 266.0f, 22.0f, c.w, theme::sage);
  ui_text(ctx, fmt::format("Would make a great {}", job_noun(best_job(d.plan))), c.x, t + 302.0f, 22.0f, theme::cream);
  stat_stars(ctx, d, c.x, t + 332.0f, c.w);
  ui_text(ctx, fmt::format("Leaving in {:.0f}s", seconds_left(game, v)), c.x, t + 460.0f, 20.0f, theme::sage);
  const bool affordable = can_afford(game.village.stock, wild_invite_cost(game));
  const auto problem = housing_check(game);
  const float y = t + 500.0f;
  // The housing message takes the price's usual place; the price then moves down between the two
  // buttons, since the meadow invitation still costs it.
  if (problem) {
    ui_text(ctx, *problem, c.x, y, 22.0f, theme::warning);
  } else {
    invite_for(game, ctx, c.x, y);
  }
  // Moving into the wendle needs both housing and the price.
  const ButtonStyle home_style = problem || !affordable ? ButtonStyle::Disabled : ButtonStyle::Accent;
  if (button(ctx, {c.x, y + 26.0f, c.w, 64.0f}, 6, "Invite to the wendle", home_style)) {
    ctx.actions.push_back(plain_action(ActionTag::InviteVisitor));
  }
  // The home button starts 26 below `y` and is 64 high, so 102 leaves a gap of 12 under it.
  float y2 = y + 102.0f;
  if (problem) {
    invite_for(game, ctx, c.x, y2 + 6.0f);
    y2 += 32.0f;
  }
  // The Far Meadow needs the price but no housing here. When housing is the only obstacle this
  // button takes over the accent, as the one invitation left to press.
  const ButtonStyle meadow_style = !affordable ? ButtonStyle::Disabled : problem ? ButtonStyle::Accent : ButtonStyle::Normal;
  if (button(ctx, {c.x, y2, c.w, 64.0f}, 18, "Invite to the Far Meadow", meadow_style)) {
    ctx.actions.push_back(plain_action(ActionTag::InviteVisitorToMeadow));
  }
  scroll_end(ctx, 0, c, y2 + 80.0f - t, offset);
}

}  // namespace

// The whole price sits in the first resource; `cost_row` skips the zeros, so one icon and amount
// are shown.
Goods wild_invite_cost(const GameState& game) { return Goods{invite_price(game), 0.0, 0.0, 0.0}; }

// The card's two forms part here: a meadow visitor is welcomed without a price, a wild one is
// offered two places at a price.
void visitor_card(const GameState& game, UiContext& ctx, const UiRect& side, const Visitor& v) {
  if (v.from_meadow) {
    meadow_visitor(game, ctx, side, v);
  } else {
    wild_visitor(game, ctx, side, v);
  }
}

}  // namespace wendle
