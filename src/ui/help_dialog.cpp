// How the wendle works: the help text, wrapped to the dialog and scrolled.
#include "ui/dialogs.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

// Draws a fixed list of paragraphs in a scrolling view, wrapping them anew on each call. The list
// is a function-local static, built on first use and handed out by reference afterwards. The
// dialog keeps no state of its own: the scroll offset comes in as a parameter, and closing leaves
// as an action queued on the context. The text's height isn't known beforehand, so the drawing
// pass measures it and gives the result to scroll_end.
const std::vector<std::string_view>& help_paragraphs() {
  static const std::vector<std::string_view> paragraphs{
      "Tap a monster to see it and choose its job: forage berries, chop wood, mine stone, hunt, farm or build. The "
      "camera follows it until you drag.",
      "Durivovs carry goods to the Hearth or a Storehouse, eat when hungry and sleep at night.",
      "When a job runs out of work (its storage is full, or nothing is left to build), monsters help with whatever "
      "the village is shortest of, then go back. Turn this off in the Durivovs list.",
      "Build Dens, Nests and Ponds for more room. Winged monsters prefer Nests, swimmy ones (slitherers, oozers, "
      "crawlers) prefer Ponds, the rest prefer Dens. A splash in a Pond cheers anyone up.",
      "A thought bubble shows a wish. Tap the monster: give a snack or a pat, or help the wish come true. Happy "
      "monsters make the wendle sparkle.",
      "Durivovs who spend time together become best friends. Friends hang out, cheer each other up and need half the "
      "food to breed.",
      "Build a Trail Post to send up to three explorers into the wild. Pick the Deep Woods, Riverbank or Cliffs; tap "
      "Watch to follow them there. They come back with goods and sometimes a mysterious egg full of new genes.",
      "Wild monsters visit now and then. Tap the one with the \"!\" to invite it in.",
      "Build a Hatchery to breed two monsters. Eggs mix both parents and can mutate.",
      "Happy monsters toss pebbles into Wishing Wells, which turns happiness into Essence for the best upgrades. Your "
      "village keeps working while you're away.",
      "Drag to look around. Pinch or scroll to zoom. Drag inside panels to scroll them.",
  };
  return paragraphs;
}

void help_dialog(float dialog_scroll, UiContext& ctx, const UiRect& screen) {
  const UiRect box = dialog_frame(ctx, screen, 1100.0f, 680.0f);
  ui_text(ctx, "How the wendle works", box.x + box.w / 2.0f, box.y + 50.0f, 40.0f, theme::gold, 1);
  // The view gives up 200 of the box's height: 96 above for the title and 104 below for the
  // button.
  const UiRect view{box.x + 30.0f, box.y + 96.0f, box.w - 60.0f, box.h - 200.0f};
  const float t = scroll_begin(ctx, 1, view, dialog_scroll);
  float pen = t + 14.0f;
  for (std::string_view paragraph : help_paragraphs()) {
    // The size given to wrap_text must equal the size drawn below, or lines would break at the
    // wrong width. The 100 taken off is a margin of 50 on each side.
    for (const std::string& line : wrap_text(paragraph, 24.0f, box.w - 100.0f)) {
      ui_text(ctx, line, box.x + 50.0f, pen, 24.0f, theme::cream);
      pen += 34.0f;
    }
    pen += 8.0f;
  }
  // Subtracting t takes the scroll offset out of the height. One paragraph of two lines gives 14 +
  // 68 + 8 = 90, wherever it is scrolled to.
  scroll_end(ctx, 1, view, pen - t, dialog_scroll);
  if (standard_dialog_button(ctx, box, "Got it")) ctx.actions.push_back(byte_action(ActionTag::ShowHelp, 0));
}

}  // namespace wendle
