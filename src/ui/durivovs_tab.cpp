// The Durivovs tab: job assignment, the help-out switch, the Far Meadow, and a row for every villager.
#include <fmt/format.h>

#include "gfx/shape_words.h"
#include "ui/panels.h"
#include "ui/queries.h"
#include "ui/ui_shapes.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Lists the villagers below three buttons and queues an action for each tap. durivovs_tab_panel
// works its way down the scrolled panel, calling monster_row for the rows in view, which in turn
// calls status_line for the text under the name. That text has three forms: a hatchling's, a
// worker's, and own job, arrow and helped job for a monster that is helping out.
void status_line(UiContext& ctx, const Durivov& m, float growth, float x, float r) {
  const float y = r + 58.0f;
  const std::string_view activity = activity_label(m.activity);
  if (growth < 1.0f) {
    ui_text(ctx, fmt::format("Hatchling · {}", activity), x, y, 18.0f, theme::sage);
    return;
  }
  const std::optional<Job> helping = shown_help_job(m);
  if (!helping) {
    ui_text(ctx, fmt::format("{} · {}", job_label(m.job), activity), x, y, 18.0f, theme::sage);
    return;
  }
  const std::string_view own = job_label(m.job);
  ui_text(ctx, own, x, y, 18.0f, theme::sage);
  // The arrow starts 8 after the measured text and its tip is at a + 17, so the helped job at a +
  // 25 is again 8 away.
  const float a = x + text_width_at(own, 18.0f) + 8.0f;
  if (ctx.list != nullptr) {
    ui_capsule(*ctx.list, a, y, a + 12.0f, y, 1.8f, 1.8f, theme::gold);
    ui_shape(*ctx.list, triangle_desc(a + 10.0f, r + 53.0f, a + 10.0f, r + 63.0f, a + 17.0f, y, 0.5f), theme::gold);
  }
  ui_text(ctx, fmt::format("{} · {}", job_label(*helping), activity), a + 25.0f, y, 18.0f, theme::gold);
}

void monster_row(const GameState& game, UiContext& ctx, const Durivov& m, float x, float w, float r) {
  const UiRect row{x, r, w, 110.0f};
  // The whole row is one tap target, and its bars and portrait have no action of their own.
  const bool clicked = is_clicked(ctx, row);
  if (ctx.list != nullptr) push_rounded_rect(*ctx.list, x, r, w, 110.0f, 14.0f, theme::card);
  const float growth = durivov_growth(m, game.tuning);
  durivov_portrait(ctx, m, {x + 6.0f, r + 6.0f, 120.0f, 98.0f}, growth, rgb8(106, 168, 88));
  ui_text_fit(ctx, m.name, x + 140.0f, r + 28.0f, 24.0f, w - 140.0f - 14.0f, theme::cream);
  status_line(ctx, m, growth, x + 140.0f, r);
  // The 170 is 140 for the portrait, 10 between the bars and 20 at the right. With w = 430 each
  // bar is 130 wide, from 140 to 270 and from 280 to 410.
  const float u = (w - 170.0f) / 2.0f;
  progress_bar(ctx, {x + 140.0f, r + 78.0f, u, 16.0f}, 1.0f - m.hunger, rgb8(232, 121, 74), "");
  progress_bar(ctx, {x + 150.0f + u, r + 78.0f, u, 16.0f}, m.mood, rgb8(242, 201, 76), "");
  if (clicked) ctx.actions.push_back(optional_id_action(ActionTag::SelectDurivov, m.id));
}

}  // namespace

void durivovs_tab_panel(const GameState& game, UiContext& ctx, const UiRect& side) {
  const auto& monsters = game.village.monsters;
  const UiRect content = titled_panel(ctx, side, fmt::format("Durivovs ({})", monsters.size()));
  const float x = content.x;
  const float w = content.w;
  const float top = scroll_begin(ctx, 0, content, game.ui.side_scroll);
  if (button(ctx, {x, top, w, 64.0f}, 9, "Auto-assign best jobs", ButtonStyle::Normal)) {
    ctx.actions.push_back(plain_action(ActionTag::AutoAssignJobs));
  }
  const bool on = game.settings.help_out != 0;
  if (button(ctx, {x, top + 76.0f, w, 64.0f}, 16,
             on ? "Help out when a job is full: On" : "Help out when a job is full: Off",
             on ? ButtonStyle::Selected : ButtonStyle::Normal)) {
    // The action carries the wanted value rather than a request to toggle.
    ctx.actions.push_back(byte_action(ActionTag::SetHelpOut, on ? 0 : 1));
  }
  if (button(ctx, {x, top + 152.0f, w, 64.0f}, 18, fmt::format("The Far Meadow ({})", game.meadow_residents.size()),
             ButtonStyle::Normal)) {
    ctx.actions.push_back(byte_action(ActionTag::ShowFarMeadow, 1));
  }
  float r = top + 230.0f;
  for (const Durivov& m : monsters) {
    // A village of fifty draws only the rows in view.
    if (!outside_clip(ctx, r, 110.0f)) monster_row(game, ctx, m, x, w, r);
    // Skipped rows advance r too; otherwise later rows would slide up and the scroll height would
    // shrink. Fifty monsters give 230 + 50 * 120 = 6230.
    r += 120.0f;
  }
  scroll_end(ctx, 0, content, r - top, game.ui.side_scroll);
}

}  // namespace wendle
