// The panel of a planted tree, and the counts of a species' planted trees that the nursery and the Tree
// Book show.
#include <fmt/format.h>

#include <array>

#include "paint/trees.h"
#include "sim/village/grove.h"
#include "ui/panels.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

constexpr std::array<std::string_view, tree_species_count> species_notes{
    "Drops a leaf pile in fall. Durivovs love to jump in!",
    "Acorns in fall bring squirrels and turkeys close.",
    "Flowers and butterflies help farms nearby grow faster.",
    "Buckeyes in fall: toss one in the well for more essence.",
    "Summer shade for a rest. A cardinal lives in it.",
    "Shelter from the winter cold, and a cardinal in the snow.",
};

}  // namespace

std::string_view tree_species_note(std::uint8_t species) {
  return species < species_notes.size() ? species_notes[species] : std::string_view{};
}

TreeSpeciesSummary tree_species_summary(const std::vector<WorldNode>& nodes, std::uint8_t species) {
  TreeSpeciesSummary s;
  for (const WorldNode& n : nodes) {
    if (!n.planter || n.species != species || n.planted == 0) continue;
    ++s.planted;
    if (n.growth >= 1.0f) ++s.grown;
    // Strictly earlier, so the first in node order keeps a tie.
    if (!n.planter->empty() && (!s.first_planter || n.planted_day < s.first_day)) {
      s.first_planter = *n.planter;
      s.first_day = n.planted_day;
    }
  }
  return s;
}

std::uint32_t grown_species_count(const std::vector<WorldNode>& nodes) {
  std::uint32_t g = 0;
  for (std::uint8_t s = 0; s < tree_species_count; ++s) g += tree_species_summary(nodes, s).grown > 0 ? 1 : 0;
  return g;
}

void tree_panel(const GameState&, UiContext& ctx, const UiRect& side, const WorldNode& tree) {
  if (!tree.planter) return;
  const UiRect r = titled_panel(ctx, side, tree_species_text(tree.species));
  if (ctx.list != nullptr) {
    push_rounded_rect(*ctx.list, r.x, r.y + 6.0f, 170.0f, 200.0f, 14.0f, rgb8(127, 191, 102));
    draw_tree_icon(*ctx.list, tree.species, r.x + 85.0f, r.y + 190.0f, 0.78f, false);
  }
  const bool planted = tree.planted != 0;
  // A planter's name wider than a line is cut to one, so that it wraps inside the panel.
  const std::string who =
      planted ? fmt::format("Planted by {} on day {}", one_line_with_ellipsis(*tree.planter, 22.0f, r.w - 190.0f),
                            tree.planted_day)
              : std::string("Waiting for a farmer to plant it");
  float line = r.y + 30.0f;
  for (const std::string& text : wrap_text(who, 22.0f, r.w - 190.0f)) {
    ui_text(ctx, text, r.x + 190.0f, line, 22.0f, theme::cream);
    line += 30.0f;
  }
  if (planted) {
    if (tree.growth < 1.0f) {
      progress_bar(ctx, {r.x + 190.0f, line - 8.0f, r.w - 190.0f, 28.0f}, tree.growth, rgb8(159, 214, 90),
                   fmt::format("{:.0f}% grown", 100.0f * tree.growth));
    } else {
      ui_text(ctx, tree.amount < 1.0f ? "Cut down, growing back" : "Full grown", r.x + 190.0f, line + 6.0f, 22.0f,
              theme::sage);
    }
  }
  float y = r.y + 242.0f;
  for (const std::string& text : wrap_text(tree_species_note(tree.species), 22.0f, r.w)) {
    ui_text(ctx, text, r.x, y, 22.0f, theme::cream);
    y += 30.0f;
  }
  // The button sits 20 below the note's last line, whose middle is 30 above the pen.
  const float by = y - 30.0f + 20.0f;
  if (button(ctx, {r.x, by, r.w, 64.0f}, 8, planted ? "Dig up this tree..." : "Don't plant it here...",
             ButtonStyle::Normal)) {
    ctx.actions.push_back(optional_id_action(ActionTag::ConfirmDigUp, tree.id));
  }
}

}  // namespace wendle
