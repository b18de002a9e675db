// The Tree Book and the Far Meadow's list of residents.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "paint/trees.h"
#include "sim/village/economy.h"
#include "sim/village/grove.h"
#include "ui/panels.h"
#include "ui/queries.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

std::string planted_line(const TreeSpeciesSummary& s) {
  if (s.planted == 0) return "None planted yet";
  if (s.grown >= s.planted) return fmt::format("{} planted, all grown", s.planted);
  return fmt::format("{} planted, {} grown", s.planted, s.grown);
}

void draw_lines(UiContext& ctx, std::span<const std::string> lines, float x, float y, float size, float step,
                std::size_t most, const Rgba& colour) {
  for (std::size_t k = 0; k < lines.size() && k < most; ++k) {
    ui_text(ctx, lines[k], x, y + step * static_cast<float>(k), size, colour);
  }
}

// At most `most` wrapped lines, `step` apart from y.
void capped_lines(UiContext& ctx, std::string_view text, float x, float y, float width, float size, float step,
                  std::size_t most, const Rgba& colour) {
  draw_lines(ctx, wrap_text(text, size, width), x, y, size, step, most, colour);
}

// The card has two lines for its first planter: a name that would push "on day {d}" past them is cut
// to what the second line leaves beside those words.
std::vector<std::string> first_planter_lines(std::string_view planter, std::uint32_t day, float size, float width) {
  std::vector<std::string> lines = wrap_text(fmt::format("First planted by {} on day {}", planter, day), size, width);
  if (lines.size() <= 2) return lines;
  const std::string after = fmt::format(" on day {}", day);
  const std::string name = one_line_with_ellipsis(planter, size, width - text_width_at(after, size));
  return {"First planted by", fmt::format("{}{}", name, after)};
}

// A card of the full 280 units gives its picture 150 of them. A shorter card first takes from the
// picture, down to 110 at 240 units, and below that shrinks as a whole, letters too, so that its
// lines keep their places beside and under the picture.
struct CardScale {
  float k = 1;       // every length and text size of the card
  float tall = 280;  // the card's height before k
};

CardScale card_scale(float height) {
  const float k = std::min(height / 240.0f, 1.0f);
  return {k, height / k};
}

void tree_picture(UiContext& ctx, std::uint8_t species, bool grown, const UiRect& card, const CardScale& c) {
  if (ctx.list == nullptr) return;
  const float k = c.k, high = c.tall - 130.0f;
  push_rounded_rect(*ctx.list, card.x, card.y, card.w, card.h, 14.0f, theme::card);
  push_rounded_rect(*ctx.list, card.x + 10.0f * k, card.y + 10.0f * k, 120.0f * k, high * k, 12.0f,
                    rgb8(127, 191, 102));
  const float fit = high / 150.0f;
  draw_tree_icon(*ctx.list, species, card.x + 70.0f * k, card.y + (10.0f + high - 14.0f * fit) * k, 0.6f * k * fit,
                 !grown);
}

void tree_book_card(UiContext& ctx, const TreeSpeciesSummary& s, std::uint8_t species, const UiRect& card) {
  const bool grown = s.grown > 0;
  const CardScale c = card_scale(card.h);
  const float k = c.k;
  tree_picture(ctx, species, grown, card, c);
  const float right = card.x + 146.0f * k, room = card.w - 156.0f * k;
  ui_text_fit(ctx, tree_species_text(species), right, card.y + 30.0f * k, 24.0f * k, room,
              grown ? theme::cream : theme::sage);
  ui_text_fit(ctx, planted_line(s), right, card.y + 62.0f * k, 18.0f * k, room, theme::sage);
  if (s.first_planter) {
    draw_lines(ctx, first_planter_lines(*s.first_planter, s.first_day, 17.0f * k, room), right, card.y + 92.0f * k,
               17.0f * k, 24.0f * k, 2, theme::sage);
  }
  capped_lines(ctx, tree_species_note(species), card.x + 14.0f * k, card.y + (c.tall - 90.0f) * k,
               card.w - 24.0f * k, 18.0f * k, 26.0f * k, 3, theme::cream);
}

// The day a resident moved in, counted the way the calendar counts days.
std::uint64_t moved_in_day(double settled_at, float day_length) {
  const double d = std::floor(settled_at / static_cast<double>(day_length) + 0.3);
  return static_cast<std::uint64_t>(saturate_cast<std::uint32_t>(d)) + 1;
}

void meadow_row(const GameState& game, UiContext& ctx, const FarMeadowResident& r, const UiRect& box, float y,
                bool fits) {
  const Durivov& m = r.durivov;
  if (ctx.list != nullptr) push_rounded_rect(*ctx.list, box.x + 30.0f, y, box.w - 60.0f, 120.0f, 14.0f, theme::card);
  const float growth = durivov_growth(m, game.tuning);
  durivov_portrait(ctx, m, {box.x + 36.0f, y + 6.0f, 140.0f, 108.0f}, growth, rgb8(140, 192, 106));
  const UiRect call_home{box.x + box.w - 260.0f, y + 28.0f, 210.0f, 64.0f};
  // The name ends before the Call home button.
  ui_text_fit(ctx, m.name, box.x + 194.0f, y + 34.0f, 26.0f, call_home.x - 16.0f - (box.x + 194.0f), theme::cream);
  const std::string about =
      growth >= 1.0f ? fmt::format("Generation {} · {}", m.generation, job_label(m.job)) : std::string("Hatchling");
  ui_text(ctx, about, box.x + 194.0f, y + 66.0f, 19.0f, theme::sage);
  ui_text(ctx, fmt::format("Moved here on day {}", moved_in_day(r.settled_at, game.tuning.day_length)), box.x + 194.0f,
          y + 94.0f, 18.0f, theme::sage);
  if (button(ctx, call_home, 6, "Call home",
             fits ? ButtonStyle::Accent : ButtonStyle::Disabled)) {
    ctx.actions.push_back(id_action(ActionTag::CallHome, m.id));
  }
}

std::string lower_case(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

void tree_book_dialog(const GameState& game, UiContext& ctx, const UiRect& screen) {
  const UiRect box = dialog_frame(ctx, screen, 1150.0f, 760.0f);
  const float cx = box.x + box.w / 2.0f;
  const std::vector<WorldNode>& nodes = game.map.nodes;
  ui_text(ctx, fmt::format("Tree Book  {} / 6", grown_species_count(nodes)), cx, box.y + 50.0f, 40.0f, theme::gold, 1);
  const float cw = (box.w - 88.0f) / 3.0f;
  // Two rows of cards between the title and the Close button, 14 from each other and from the button.
  const float ch = std::min((box.h - 200.0f) / 2.0f, 280.0f);
  for (std::uint8_t i = 0; i < tree_species_count; ++i) {
    const UiRect card{box.x + 30.0f + static_cast<float>(i % 3) * (cw + 14.0f),
                      box.y + 90.0f + static_cast<float>(i / 3) * (ch + 14.0f), cw, ch};
    tree_book_card(ctx, tree_species_summary(nodes, i), i, card);
  }
  if (button(ctx, {cx - 130.0f, box.y + box.h - 82.0f, 260.0f, 64.0f}, 7, "Close", ButtonStyle::Accent)) {
    ctx.actions.push_back(byte_action(ActionTag::ShowTreeBook, 0));
  }
}

void far_meadow_dialog(const GameState& game, UiContext& ctx, const UiRect& screen) {
  const UiRect box = dialog_frame(ctx, screen, 1100.0f, 800.0f);
  const float cx = box.x + box.w / 2.0f;
  const auto& residents = game.meadow_residents;
  ui_text(ctx, fmt::format("The Far Meadow ({})", residents.size()), cx, box.y + 50.0f, 40.0f, theme::gold, 1);
  const std::optional<std::string> refusal = housing_check(game);
  if (residents.empty()) {
    ui_text(ctx, "No one lives here yet.", cx, box.y + 156.0f, 26.0f, theme::cream, 1);
    ui_text(ctx, "To free up room in the wendle, open a monster and pick", cx, box.y + 206.0f, 21.0f, theme::sage, 1);
    ui_text(ctx, "\"Send to the Far Meadow\". They can come home any time.", cx, box.y + 236.0f, 21.0f, theme::sage, 1);
  }
  const UiRect view{box.x + 30.0f, box.y + 96.0f, box.w - 60.0f, box.h - 246.0f};
  const float t = scroll_begin(ctx, 1, view, game.ui.dialog_scroll);
  for (std::size_t i = 0; i < residents.size(); ++i) {
    const float r = t + 130.0f * static_cast<float>(i);
    if (outside_clip(ctx, r, 120.0f)) continue;
    meadow_row(game, ctx, residents[i], box, r, !refusal);
  }
  scroll_end(ctx, 1, view, 130.0f * static_cast<float>(residents.size()), game.ui.dialog_scroll);
  if (!residents.empty() && refusal) {
    // The whole refusal is lower-cased, as the line has always read.
    ui_text(ctx, fmt::format("To call someone home: {}", lower_case(*refusal)), cx, box.y + box.h - 118.0f, 20.0f,
            theme::warning, 1);
  }
  if (standard_dialog_button(ctx, box, "Close")) ctx.actions.push_back(byte_action(ActionTag::ShowFarMeadow, 0));
}

}  // namespace wendle
