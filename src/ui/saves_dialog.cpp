// The saves list: every village kept side by side, and the ways to start, export and import one.
#include <fmt/format.h>

#include "ui/dialogs.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Shows the saved villages as scrolling rows above a fixed set of buttons. The rows come from
// summaries passed in, and nothing is saved or loaded here: each press queues actions, handled
// elsewhere. A row offers either a Play button or, for the village being played, a plain label in
// the same place.
void slot_row(UiContext& ctx, const UiRect& box, const SlotSummary& slot, float r) {
  if (ctx.list != nullptr) {
    push_rounded_rect(*ctx.list, box.x + 30.0f, r, box.w - 60.0f, 96.0f, 14.0f,
                      slot.current ? theme::current_card : theme::card);
  }
  // Worked out for the current slot too, so names get the same room in each row: 700 in a box 1000
  // wide.
  const UiRect play{box.x + box.w - 230.0f, r + 16.0f, 180.0f, 64.0f};
  // The name ends before the Play button.
  ui_text_fit(ctx, slot.name, box.x + 54.0f, r + 32.0f, 28.0f, play.x - 16.0f - (box.x + 54.0f), theme::cream);
  ui_text(ctx, fmt::format("Day {}  ·  {} monsters", slot.day, slot.population), box.x + 54.0f, r + 68.0f, 20.0f,
          theme::sage);
  if (slot.current) {
    ui_text(ctx, "Playing", box.x + box.w - 140.0f, r + 48.0f, 24.0f, theme::gold, 1);
  } else if (button(ctx, play, 7, "Play", ButtonStyle::Accent)) {
    // The switch is queued ahead of the request that closes this dialog.
    ctx.actions.push_back(id_action(ActionTag::SwitchSlot, slot.id));
    ctx.actions.push_back(byte_action(ActionTag::ShowSaves, 0));
  }
}

}  // namespace

void saves_dialog(float dialog_scroll, UiContext& ctx, const UiRect& screen, const std::vector<SlotSummary>& slots) {
  const UiRect box = dialog_frame(ctx, screen, 1000.0f, 780.0f);
  ui_text(ctx, "Your wendles", box.x + box.w / 2.0f, box.y + 50.0f, 40.0f, theme::gold, 1);
  // The view ends 190 above the box's bottom, 10 above the row of buttons.
  const UiRect view{box.x + 30.0f, box.y + 96.0f, box.w - 60.0f, box.h - 286.0f};
  const float t = scroll_begin(ctx, 1, view, dialog_scroll);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Rows are 96 high with a gap of 10, hence the step of 106.
    const float r = t + 106.0f * static_cast<float>(i);
    // Rows out of view are neither drawn nor hit.
    if (!(r < view.y + view.h && view.y < r + 96.0f)) continue;
    slot_row(ctx, box, slots[i], r);
  }
  // The height counts every slot, including rows skipped above, so the scroll range doesn't depend
  // on what is in view. Three slots give 318.
  scroll_end(ctx, 1, view, 106.0f * static_cast<float>(slots.size()), dialog_scroll);
  // The 100 is two side margins of 30 and two gaps of 20. A box 1000 wide gives buttons of 300,
  // starting at 30, 350 and 670.
  const float a = (box.w - 100.0f) / 3.0f;
  const float y = box.y + box.h - 180.0f;
  if (button(ctx, {box.x + 30.0f, y, a, 64.0f}, 9, "New wendle", ButtonStyle::Normal)) {
    // Starting a village also closes the dialog. Export and import queue no closing action of
    // their own.
    ctx.actions.push_back(plain_action(ActionTag::NewVillage));
    ctx.actions.push_back(byte_action(ActionTag::ShowSaves, 0));
  }
  if (button(ctx, {box.x + 50.0f + a, y, a, 64.0f}, 3, "Export this one", ButtonStyle::Normal)) {
    ctx.actions.push_back(plain_action(ActionTag::ExportSave));
  }
  if (button(ctx, {box.x + 70.0f + 2.0f * a, y, a, 64.0f}, 6, "Import", ButtonStyle::Normal)) {
    ctx.actions.push_back(plain_action(ActionTag::ImportHint));
  }
  if (standard_dialog_button(ctx, box, "Done")) ctx.actions.push_back(byte_action(ActionTag::ShowSaves, 0));
}

}  // namespace wendle
