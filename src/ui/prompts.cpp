// The placement and planting bars, the report, the Fish Book and the expedition's HUD.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "paint/fish_painter.h"
#include "paint/icons.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/fish.h"
#include "ui/cards.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Lays out on-screen prompts from the game state and queues the player's answers as actions,
// changing no game state itself. Placing a building and planting a tree share one bar: each caller
// fills in the texts and the confirm action, and the bar picks what to show from the chosen point
// and the placement problem. The report splits its text into lines first, and the Fish Book lays
// out one scaled cell for each kind. Shapes and icons need a draw list and are skipped when it is
// null, while the text and button calls still run.
struct GuideBar {
  std::string chosen;   // the question once a point is chosen
  std::string waiting;  // the hint before
  std::string_view confirm;
  ActionTag confirm_tag;
};

void guide_bar(const GameState& game, UiContext& ctx, const UiRect& root, const GuideBar& bar) {
  const float bw = std::min(root.w - 40.0f, 1000.0f);
  const float bx = root.x + (root.w - bw) / 2.0f;
  const float by = root.y + 100.0f;
  panel_frame(ctx, {bx, by, bw, 96.0f});
  const bool chosen = game.ui.place_point.has_value();
  const std::optional<std::string>& problem = game.ui.placement_problem;
  // A chosen point outranks a problem, and a problem outranks the hint. The reference binds to a
  // string that already exists in each case, so nothing is copied, and all three outlive this
  // call.
  const std::string& message = chosen ? bar.chosen : problem ? *problem : bar.waiting;
  const Rgba colour = !chosen && problem ? theme::warning : theme::cream;
  // Text starts 30 in. With a point chosen it ends 20 before the confirm button; otherwise only
  // Cancel is there and it ends 30 before that.
  const auto lines = wrap_text(message, 24.0f, chosen ? bw - 470.0f : bw - 250.0f);
  const float n = static_cast<float>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Centres the block of lines on the bar's middle at 48: one line sits at 48, two at 33 and 63,
    // three at 18, 48 and 78.
    ui_text(ctx, lines[i], bx + 30.0f, by + 48.0f - 15.0f * (n - 1.0f) + 30.0f * static_cast<float>(i), 24.0f, colour);
  }
  // The test of chosen comes first, so without a point the confirm button is neither drawn nor
  // hit.
  if (chosen && button(ctx, {bx + bw - 420.0f, by + 16.0f, 220.0f, 64.0f}, 7, bar.confirm, ButtonStyle::Accent)) {
    ctx.actions.push_back(plain_action(bar.confirm_tag));
  }
  if (button(ctx, {bx + bw - 190.0f, by + 16.0f, 170.0f, 64.0f}, 8, "Cancel", ButtonStyle::Normal)) {
    ctx.actions.push_back(plain_action(ActionTag::CancelPlacing));
  }
}

// A cell of the full 210 units; a shorter one shrinks as a whole, the fish and its letters too.
void fish_cell(const GameState& game, UiContext& ctx, std::size_t kind, const UiRect& cell) {
  // kind indexes both the fish table and the player's book, so it must be below fish_kind_count.
  const FishInfo& fish = fish_table()[kind];
  const std::uint32_t caught = game.fish_book[kind];
  // A cell 168 high gives k = 0.8, and a cell taller than 210 stays at 1. The corner radii are not
  // scaled.
  const float k = std::min(cell.h / 210.0f, 1.0f);
  const float fx = cell.x + cell.w / 2.0f, room = cell.w - 20.0f * k;
  if (ctx.list != nullptr) {
    push_rounded_rect(*ctx.list, cell.x, cell.y, cell.w, cell.h, 14.0f, theme::card);
    push_rounded_rect(*ctx.list, cell.x + 10.0f * k, cell.y + 10.0f * k, room, 130.0f * k, 12.0f, rgb8(79, 143, 184));
    if (caught > 0) {
      draw_fish(*ctx.list, fish, fx, cell.y + 80.0f * k, 2.4f * k, 0.0f, ctx.time);
    } else {
      // An uncaught kind is drawn dark and with a fixed time of 0, so it gets no animation clock.
      // Its name stays hidden below as well.
      draw_fish(*ctx.list, dark_fish(fish), fx, cell.y + 80.0f * k, 2.4f * k, 0.0f, 0.0f);
    }
  }
  if (caught > 0) {
    ui_text_fit(ctx, fish.name, fx, cell.y + 162.0f * k, 20.0f * k, room, theme::cream, 1);
    ui_text_fit(ctx, fmt::format("caught {}", caught), fx, cell.y + 190.0f * k, 17.0f * k, room, theme::sage, 1);
  } else {
    ui_text(ctx, "???", fx, cell.y + 162.0f * k, 20.0f * k, theme::sage, 1);
  }
}

}  // namespace

void placement_bar(const GameState& game, UiContext& ctx, const UiRect& root) {
  const std::string_view name = building_info(game.ui.placing_kind).name;
  guide_bar(game, ctx, root,
            {fmt::format("Build the {} here?", name), fmt::format("Tap the green area to place a {}", name), "Build here",
             ActionTag::PlaceHere});
}

// Call only while game.ui.planting is set, since it is read without a check.
void planting_bar(const GameState& game, UiContext& ctx, const UiRect& root) {
  const std::string_view species = tree_species_text(static_cast<std::uint8_t>(game.ui.planting->species));
  guide_bar(game, ctx, root,
            {fmt::format("Plant the {} here?", species), fmt::format("Tap where the {} should grow", species),
             "Plant here", ActionTag::PlantHere});
}

// Splits at line feeds and drops one carriage return before each. Blank lines inside the text are
// kept, but a feed at the very end adds no empty line: "a\r\n\nb\n" gives "a", "" and "b". Empty
// input gives no lines.
std::vector<std::string> report_lines(std::string_view report) {
  std::vector<std::string> lines;
  while (!report.empty()) {
    const std::size_t feed = report.find('\n');
    std::string_view line = report.substr(0, feed);
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // This must come before the removal below: npos + 1 wraps to 0, so nothing would be removed
    // and the loop would not end.
    if (feed == std::string_view::npos) break;
    report.remove_prefix(feed + 1);
  }
  return lines;
}

void report_dialog(UiContext& ctx, const UiRect& screen, std::string_view report) {
  const UiRect box = dialog_frame(ctx, screen, 820.0f, 420.0f);
  const float cx = box.x + box.w / 2.0f;
  ui_text(ctx, "Welcome back!", cx, box.y + 60.0f, 44.0f, theme::gold, 1);
  const auto lines = report_lines(report);
  // Lines are neither wrapped nor scrolled. At the full height of 420 the fifth sits at 290, and
  // the button starts at 324.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ui_text(ctx, lines[i], cx, box.y + 130.0f + 40.0f * static_cast<float>(i), 26.0f, theme::cream, 1);
  }
  if (button(ctx, {cx - 150.0f, box.y + box.h - 96.0f, 300.0f, 64.0f}, 2, "Lovely!", ButtonStyle::Accent)) {
    ctx.actions.push_back(plain_action(ActionTag::DismissReport));
  }
}

void fish_book_dialog(const GameState& game, UiContext& ctx, const UiRect& screen) {
  const UiRect box = dialog_frame(ctx, screen, 1150.0f, 700.0f);
  const float cx = box.x + box.w / 2.0f;
  ui_text(ctx, fmt::format("Fish Book  {} / {}", fish_kinds_found(game), fish_kind_count), cx, box.y + 50.0f, 40.0f,
          theme::gold, 1);
  // The 116 is two side margins of 30 and four gaps of 14. A box 1150 wide gives cells of 206.8.
  const float cw = (box.w - 116.0f) / 5.0f;
  // Two rows of cells between the title and the Close button, 14 from each other and from the button.
  const float ch = std::min((box.h - 216.0f) / 2.0f, 210.0f);
  // Cells fill row by row, five to a row: index 7 lands in column 2 of row 1, both counted from 0.
  for (std::size_t i = 0; i < fish_kind_count; ++i) {
    fish_cell(game, ctx, i,
              {box.x + 30.0f + (cw + 14.0f) * static_cast<float>(i % 5),
               box.y + 100.0f + (ch + 14.0f) * static_cast<float>(i / 5), cw, ch});
  }
  if (standard_dialog_button(ctx, box, "Close")) ctx.actions.push_back(byte_action(ActionTag::ShowFishBook, 0));
}

// Call only during an expedition, since game.expedition is read without a check. The scene, by
// contrast, may be absent.
void expedition_hud(const GameState& game, UiContext& ctx, const UiRect& root) {
  static constexpr std::array<std::uint8_t, destination_count> icons{19, 17, 20};
  const Expedition& e = *game.expedition;
  const float bw = std::min(root.w - 40.0f, 820.0f);
  const float bx = root.x + (root.w - bw) / 2.0f;
  const float by = root.y + root.h - 114.0f;
  panel_frame(ctx, {bx, by, bw, 96.0f});
  const auto dest = static_cast<std::size_t>(e.destination);
  // The index is capped, so a destination past this table takes the last icon instead of reading
  // beyond the array.
  if (ctx.list != nullptr) draw_icon(*ctx.list, icons[std::min(dest, icons.size() - 1)], bx + 52.0f, by + 48.0f, 26.0f);
  ui_text(ctx, destination_info(e.destination).name, bx + 96.0f, by + 34.0f, 30.0f, theme::cream);
  const auto& scene = game.expedition_scene;
  // The last 22 of the trip's scene clock read as heading home: with a trip length of 100, from
  // just after 78. Without a scene the countdown is shown throughout.
  const std::string status = scene && scene->scene_clock > scene->trip_length - 22.0f
                                 ? std::string("Heading home...")
                                 : "Back in " + format_mm_ss(e.time_left);
  ui_text(ctx, status, bx + 96.0f, by + 68.0f, 21.0f, theme::sage);
  // lx is the running left edge of the goods list. It starts after the measured status text,
  // because that text's width changes with the countdown.
  float lx = bx + 96.0f + text_width_at(status, 21.0f) + 24.0f;
  for (std::size_t g = 0; g < resource_count; ++g) {
    // Amounts below one whole unit are left out. Written as a negated test, it skips NaN too.
    if (!(e.collected[g] >= 1.0)) continue;
    const std::string amount = compact_number(e.collected[g]);
    if (ctx.list != nullptr) draw_goods_icon(*ctx.list, static_cast<std::uint8_t>(g), lx + 10.0f, by + 68.0f, 10.0f);
    ui_text(ctx, amount, lx + 24.0f, by + 68.0f, 21.0f, theme::cream);
    // The advance is 24 for the icon, the amount's width and a gap of 14. It happens even without
    // a draw list, so text positions don't depend on one.
    lx += 38.0f + text_width_at(amount, 21.0f);
  }
  if (e.egg_found && ctx.list != nullptr) draw_icon(*ctx.list, 5, lx + 12.0f, by + 68.0f, 12.0f);
  if (button(ctx, {bx + bw - 250.0f, by + 16.0f, 230.0f, 64.0f}, 6, "Back home", ButtonStyle::Accent)) {
    ctx.actions.push_back(byte_action(ActionTag::ShowExpedition, 0));
  }
}

}  // namespace wendle
