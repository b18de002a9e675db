// The Trail Post's expedition set-up and progress, the Pond's enlargements and the Tree Nursery's
// planting, each a section of the building panel.
#include <fmt/format.h>

#include <array>
#include <string>

#include "paint/trees.h"
#include "sim/events/expedition.h"
#include "sim/village/buildings.h"
#include "sim/village/calendar.h"
#include "sim/village/grove.h"
#include "sim/village/lookup.h"
#include "sim/village/pond.h"
#include "ui/panels.h"
#include "ui/queries.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Lays out the sections that the building panel shows for a finished Trail Post, Pond or Tree
// Nursery. A section takes a pen position y and returns the y below what it placed, so the caller
// can go on from there. Prices are compared with the village stock to pick a button's style, and
// clicks are queued as actions rather than carried out. The Trail Post shows either the set-up or
// the running trip, depending on whether the game has an expedition. The chosen site and explorers
// are read from game.ui and change through actions.
struct Site {
  std::string_view name;
  std::uint8_t icon;
  std::string_view note;
};
// A site's place in this array is its number in the ChooseSite action, in chosen_site and in an
// expedition's destination, so the order has to stay in step with all three.
constexpr std::array<Site, 3> sites{{
    {"Deep Woods", 19, "Lots of wood. Wild eggs here hatch land monsters."},
    {"Riverbank", 17, "Lots of food. Wild eggs here hatch swimmy monsters."},
    {"Cliffs", 20, "Lots of stone. Wild eggs here hatch flyers."},
}};

constexpr Rgba hovered_card{0.3125f, 0.375f, 0.275f, 1.0f};

float wrapped(UiContext& ctx, std::string_view text, float x, float y, float w, float size, float step, const Rgba& colour) {
  for (const std::string& line : wrap_text(text, size, w)) {
    ui_text(ctx, line, x, y, size, colour);
    y += step;
  }
  return y;
}

bool contains_id(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

float expedition_setup(const GameState& game, UiContext& ctx, float x, float w, float y) {
  const float c = (w - 20.0f) / 3.0f;
  // A number past the end, such as 7, falls back to the first site, since sites[chosen] is read
  // below without another test.
  const std::size_t chosen = game.ui.chosen_site < sites.size() ? game.ui.chosen_site : 0;
  for (std::size_t i = 0; i < sites.size(); ++i) {
    const ButtonStyle style = i == chosen ? ButtonStyle::Selected : ButtonStyle::Normal;
    if (button(ctx, {x + static_cast<float>(i) * (c + 10.0f), y + 34.0f, c, 84.0f}, sites[i].icon, sites[i].name, style)) {
      ctx.actions.push_back(byte_action(ActionTag::ChooseSite, static_cast<std::uint8_t>(i)));
    }
  }
  float b = wrapped(ctx, sites[chosen].note, x, y + 130.0f, w, 19.0f, 26.0f, theme::gold);
  b = wrapped(ctx,
              "Pick up to 3 explorers. Fast ones find more food, strong ones carry more. Sometimes they bring home a "
              "wild egg.",
              x, b, w, 19.0f, 26.0f, theme::sage);
  const auto candidates = grown_home_monsters(game);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const UiRect card{x + static_cast<float>(i % 3) * (c + 10.0f), b + 8.0f + static_cast<float>(i / 3) * 160.0f, c, 150.0f};
    if (outside_clip(ctx, card.y, card.h)) continue;
    const Durivov& m = candidates[i];
    const bool picked = contains_id(game.ui.chosen_explorers, m.id);
    durivov_portrait(ctx, m, card, 1.0f, picked ? rgb8(242, 201, 76) : rgb8(95, 154, 80));
    ui_text_fit(ctx, m.name, card.x + c / 2.0f, card.y + 136.0f, 18.0f, c - 16.0f, theme::cream, 1);
    if (is_clicked(ctx, card)) ctx.actions.push_back(id_action(ActionTag::ToggleExplorer, m.id));
  }
  // Rounds the rows up: 4 candidates take 2 rows of 160, none take 0. It counts candidates, not
  // cards drawn, so scrolling doesn't change the height.
  const float b2 = b + 8.0f + static_cast<float>((candidates.size() + 2) / 3) * 160.0f + 6.0f;
  const std::size_t p = game.ui.chosen_explorers.size();
  // With nobody picked the row shows the price for one explorer instead of zero; three explorers
  // cost 3 * explorer_food.
  const Goods cost{explorer_food * static_cast<double>(std::max<std::size_t>(p, 1)), 0.0, 0.0, 0.0};
  cost_row(ctx, x, b2 + 32.0f, cost, game.village.stock, 24.0f);
  // The count is tested on its own because cost is at least one explorer's price, so the stock
  // alone would let an empty party pass.
  const bool ready = p >= 1 && can_afford(game.village.stock, cost);
  if (button(ctx, {x + 130.0f, b2, w - 130.0f, 64.0f}, 18, "Set off!", ready ? ButtonStyle::Accent : ButtonStyle::Disabled)) {
    ctx.actions.push_back(plain_action(ActionTag::SetOff));
  }
  return b2 + 64.0f + 16.0f;
}

float expedition_under_way(const GameState& game, UiContext& ctx, const Expedition& trip, float x, float w, float y) {
  const std::vector<std::string> names = durivov_names_for_ids(game, trip.members);
  // Clamped to the last entry so that an unexpected destination can't index past the array: 5
  // would show as Cliffs.
  const std::size_t site = std::min<std::size_t>(static_cast<std::size_t>(trip.destination), sites.size() - 1);
  const FittedText party = fit_names(
      [&](auto shown) { return fmt::format("{} in the {}", fmt::join(shown, ", "), sites[site].name); }, names, 20.0f, w);
  ui_text(ctx, party.text, x, y + 40.0f, party.size, theme::sage);
  const UiRect bar{x, y + 68.0f, w, 30.0f};
  // While the party is still setting off there is no countdown and no watch button, so the section
  // ends right below the bar.
  if (trip.setting_off) {
    progress_bar(ctx, bar, 0.0f, rgb8(143, 191, 90), "Setting off...");
    return bar.y + bar.h + 16.0f;
  }
  // The bar fills as time runs out: with a quarter of expedition_trip_length left it stands at
  // 0.75.
  progress_bar(ctx, bar, 1.0f - trip.time_left / expedition_trip_length, rgb8(143, 191, 90),
               fmt::format("Back in {}", format_mm_ss(trip.time_left)));
  if (button(ctx, {x, y + 112.0f, w, 64.0f}, 4, "Watch them explore", ButtonStyle::Accent)) {
    ctx.actions.push_back(byte_action(ActionTag::ShowExpedition, 1));
  }
  return y + 68.0f + 108.0f + 16.0f;
}

ButtonStyle afford_style(const GameState& game, const Goods& cost, ButtonStyle yes) {
  return can_afford(game.village.stock, cost) ? yes : ButtonStyle::Disabled;
}

// The price line and its button a line below; returns the pen after both.
float priced_button(const GameState& game, UiContext& ctx, std::string_view heading, const Goods& cost, float x, float w,
                    float p, std::uint8_t icon, std::string_view label, ButtonStyle style, const Action& action) {
  ui_text(ctx, heading, x, p + 12.0f, 22.0f, theme::cream);
  cost_row(ctx, x + 160.0f, p + 12.0f, cost, game.village.stock, 24.0f);
  if (button(ctx, {x, p + 36.0f, w, 64.0f}, icon, label, style)) ctx.actions.push_back(action);
  return p + 36.0f + 78.0f;
}

}  // namespace

float trail_post_section(const GameState& game, UiContext& ctx, float x, float w, float y) {
  ui_text(ctx, "Expedition", x, y + 6.0f, 26.0f, theme::cream);
  // The game holds at most one expedition, so the section needs no building: a running trip shows
  // whichever finished Trail Post is open, and takes the place of the set-up.
  if (game.expedition) return expedition_under_way(game, ctx, *game.expedition, x, w, y);
  return expedition_setup(game, ctx, x, w, y);
}

float pond_section(const GameState& game, UiContext& ctx, const Building& pond, float x, float w, float y) {
  // This already suits a pond of full size, where one line of text stands in for the button; a
  // pond that can still grow moves it down to y + 120.
  float p = y + 42.0f;
  if (pond.size < pond_size_max) {
    ui_text(ctx, "Make bigger:", x, y + 18.0f, 22.0f, theme::cream);
    cost_row(ctx, x + 150.0f, y + 18.0f, pond_enlarge_cost, game.village.stock, 24.0f);
    if (button(ctx, {x, y + 42.0f, w, 64.0f}, 3, "Make the pond bigger",
               afford_style(game, pond_enlarge_cost, ButtonStyle::Normal))) {
      ctx.actions.push_back(id_action(ActionTag::EnlargePond, pond.id));
    }
    p = y + 42.0f + 78.0f;
  } else {
    ui_text(ctx, "Biggest it can be!", x, y + 18.0f, 22.0f, theme::sage);
  }
  if (pond.has_dock) {
    std::size_t caught = 0;
    // Counts the entries caught at least once, not the fish: 3, 0 and 1 make 2. The 10 in the
    // label is fixed text, not the book's size.
    for (std::uint32_t n : game.fish_book) caught += n > 0 ? 1 : 0;
    if (button(ctx, {x, p, w, 64.0f}, 9, fmt::format("Fish Book ({} of 10)", caught), ButtonStyle::Accent)) {
      ctx.actions.push_back(byte_action(ActionTag::ShowFishBook, 1));
    }
    p += 78.0f;
  } else {
    const Goods& cost = game.tuning.dock_cost;
    // Size goes before price: a pond below dock_size_min gets the hint as its label and a disabled
    // button even when the dock is affordable.
    const bool big_enough = pond.size >= dock_size_min;
    p = priced_button(game, ctx, "Fishing dock:", cost, x, w, p, 6,
                      big_enough ? "Build a fishing dock" : "Make the pond bigger first",
                      big_enough ? afford_style(game, cost, ButtonStyle::Accent) : ButtonStyle::Disabled,
                      id_action(ActionTag::BuildDock, pond.id));
  }
  if (pond.has_splash_pad) return p;
  const Goods& pad = game.tuning.splash_pad_cost;
  return priced_button(game, ctx, "Splash pad:", pad, x, w, p, 17, "Build a splash pad",
                       afford_style(game, pad, ButtonStyle::Accent), id_action(ActionTag::BuildSplashPad, pond.id));
}

float nursery_section(const GameState& game, UiContext& ctx, const Building& nursery, float x, float w, float y) {
  const unsigned shelf = game.tuning.nursery_capacity;
  ui_text(ctx, fmt::format("Saplings ready: {} of {}", nursery.saplings, shelf), x, y + 4.0f, 24.0f, theme::cream);
  y += 38.0f;
  // With a full shelf there is no bar, and the rest moves up by 54. crop_growth here stands for
  // the next sapling.
  if (nursery.saplings < shelf) {
    progress_bar(ctx, {x, y, w, 28.0f}, nursery.crop_growth, rgb8(159, 214, 90), "Next sapling coming up");
    y += 54.0f;
  }
  bool farmers = false;
  for (const Durivov& m : game.village.monsters) farmers = farmers || m.job == Job::Farm;
  if (!farmers) {
    y = wrapped(ctx,
                "No farmers: saplings come up slowly, and nobody is here to plant trees. Give a monster the Farm job.",
                x, y, w, 20.0f, 28.0f, theme::warning) +
        6.0f;
  }
  std::size_t planted = 0;
  // Counts over the whole map, not per nursery; a node counts when it has a planter.
  for (const WorldNode& n : game.map.nodes) planted += n.planter ? 1 : 0;
  ui_text(ctx, fmt::format("Trees planted: {} of {}", planted, planted_tree_limit), x, y, 22.0f, theme::sage);
  ui_text(ctx, "Plant a tree:", x, y + 40.0f, 24.0f, theme::cream);
  // No value means that planting is allowed. A reason is written out and locks all the species
  // cards at once, as the check isn't asked about a species.
  const std::optional<std::string> refusal = tree_planting_check(game, nursery.id);
  std::size_t lines = 0;
  if (refusal) {
    for (const std::string& line : wrap_text(*refusal, 20.0f, w)) {
      ++lines;
      ui_text(ctx, line, x, y + 62.0f + 28.0f * static_cast<float>(lines), 20.0f, theme::sage);
    }
  }
  // The cards start below the reason: at y + 78 without one, at y + 134 when it takes two lines.
  const float c = y + 62.0f + 28.0f * static_cast<float>(lines) + 16.0f;
  const float cw = (w - 20.0f) / 3.0f;
  const SeasonNow season = season_now(game.clock, game.tuning.day_length, game.season_shift);
  for (std::uint8_t j = 0; j < tree_species_count; ++j) {
    const UiRect card{x + static_cast<float>(j % 3) * (cw + 10.0f), c + static_cast<float>(j / 3) * 200.0f, cw, 190.0f};
    // Asked outside the drawing block so that a click counts in a pass without a draw list too.
    const bool clicked = is_clicked(ctx, card);
    if (ctx.list != nullptr) {
      const bool lit = !refusal && is_hovered(ctx, card);
      push_rounded_rect(*ctx.list, card.x, card.y, card.w, card.h, 14.0f, lit ? hovered_card : theme::card);
      push_rounded_rect(*ctx.list, card.x + 8.0f, card.y + 8.0f, cw - 16.0f, 138.0f, 10.0f, rgb8(127, 191, 102));
      const TreeLook look = tree_palette(11, j);
      const float foot_x = card.x + cw / 2.0f;
      // Trunk before canopy, so that the leaves lie over it. Both get the current season, unlike
      // the decorations on the build cards, which stay in Summer.
      draw_tree_trunk(*ctx.list, foot_x, card.y + 140.0f, 0.62f, look, 0.0f, season.progress, season.season);
      draw_tree_canopy(*ctx.list, foot_x, card.y + 140.0f, 0.62f, 1.0f, look, season.progress, season.season);
    }
    ui_text(ctx, tree_species_text(j), card.x + cw / 2.0f, card.y + 170.0f, 20.0f, refusal ? theme::sage : theme::cream, 1);
    if (clicked && !refusal) ctx.actions.push_back(byte_id_action(ActionTag::StartPlanting, j, nursery.id));
  }
  const std::uint32_t grown = grown_species_count(game.map.nodes);
  // 406 is two rows of 200 plus 6, which puts the button 16 below the last card. It holds for up
  // to six species; a third row would run into the button.
  if (button(ctx, {x, c + 406.0f, w, 64.0f}, 9, fmt::format("Tree Book ({} of 6)", grown), ButtonStyle::Accent)) {
    ctx.actions.push_back(byte_action(ActionTag::ShowTreeBook, 1));
  }
  return c + 406.0f + 64.0f + 14.0f;
}

}  // namespace wendle
