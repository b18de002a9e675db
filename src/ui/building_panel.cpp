// The panel of a picked building: what it is, its construction, what lives, grows or happens in it, what
// its next level brings, and selling it.
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/shape_words.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/placement.h"
#include "ui/panels.h"
#include "ui/queries.h"
#include "ui/ui_shapes.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// Lays out the side panel of one picked building from top to bottom. building_panel opens the
// scroll area, then hands a pen position y from section to section: description, construction,
// what the kind has to show, the next level and the sell button. A section returns the y below
// what it placed, and the total tells scroll_end how tall the content is. The game state is only
// read; clicks become actions in ctx.actions. The same code runs with a null ctx.list, so direct
// drawing has to check for it first.
constexpr std::uint32_t hearth_top_level = 10;

// One row of the next level's preview. An empty now leaves out the old value and its arrow.
struct BenefitLine {
  std::string label;
  std::string now;
  std::string next;
};

// Goes by the order of BuildingKind: whatever stands up to and including TrailPost has a level in
// its title and an upgrade section, so moving or inserting a kind there changes its panel.
bool has_level(BuildingKind k) { return static_cast<std::uint8_t>(k) <= static_cast<std::uint8_t>(BuildingKind::TrailPost); }
bool is_play_equipment(BuildingKind k) { return k >= BuildingKind::Slide && k <= BuildingKind::PotteryWheel; }

bool anyone_has_job(const GameState& game, Job job) {
  for (const Durivov& m : game.village.monsters) {
    if (m.job == job) return true;
  }
  return false;
}

// Lines of text a line apart from y; returns the y after the last.
float wrapped_lines(UiContext& ctx, std::string_view text, float x, float y, float width, float size, float step,
                    const Rgba& colour) {
  for (const std::string& line : wrap_text(text, size, width)) {
    ui_text(ctx, line, x, y, size, colour);
    y += step;
  }
  return y;
}

// A level from a save can be anything: count in 64 bits so that the next level never wraps to 0.
std::uint64_t next_level(std::uint32_t level) { return static_cast<std::uint64_t>(level) + 1; }

std::string percent_bonus(double p) { return fmt::format("+{:.0f}%", p); }

// Compares what the building gives now with what it would give a level higher; the list stays
// empty when no row applies.
std::vector<BenefitLine> benefit_lines(const GameState& game, const Building& b) {
  std::vector<BenefitLine> lines;
  const BuildingInfo& info = building_info(b.kind);
  const double level = static_cast<double>(b.level);
  if (info.housing > 0) {
    const std::uint64_t c = building_capacity(b);
    lines.push_back({"Room for", fmt::format("{} monsters", c), fmt::format("{} monsters", c + 1)});
  }
  if (info.storage > 0.0) {
    // This is the whole village's storage, not this building's share; the preview adds half of the
    // kind's base storage for the new level. A base of 100 shows the total plus 50.
    const double s = storage_capacity(game.village.buildings, game.tuning.base_storage);
    lines.push_back({"Storage (each good)", compact_number(s), compact_number(s + 0.5 * info.storage)});
  }
  // The Hearth's land rows stop at level 10. Below that, the radius is doubled to show a width:
  // radius 12 with a step of 2 reads 24 wide, then 28 wide.
  if (b.kind == BuildingKind::Hearth && b.level < hearth_top_level) {
    const double r = static_cast<double>(village_radius(game));
    lines.push_back({"Build area", fmt::format("{:.0f} wide", 2.0 * r),
                     fmt::format("{:.0f} wide", 2.0 * (r + static_cast<double>(game.tuning.radius_step)))});
    lines.push_back({"New land to explore", "", "yes!"});
  }
  const char* bonus_label = b.kind == BuildingKind::Farm       ? "Food per harvest"
                            : b.kind == BuildingKind::Hatchery ? "Eggs hatch faster"
                            : b.kind == BuildingKind::TrailPost ? "Explorers bring home"
                                                               : nullptr;
  if (bonus_label != nullptr) {
    // Level 1 is the base without a bonus, and a further level adds 20 points: level 3 shows +40%
    // now and +60% next.
    const std::string now = b.level <= 1 ? std::string("none") : percent_bonus((level - 1.0) * 20.0);
    lines.push_back({bonus_label, now, percent_bonus(level * 20.0)});
  }
  if (b.kind == BuildingKind::WishingWell) {
    const double e = game.tuning.treat_essence * well_essence_factor(game);
    lines.push_back({"Essence an hour", compact_number(level * e), compact_number((level + 1.0) * e)});
  }
  return lines;
}

float benefit_section(const GameState& game, UiContext& ctx, const Building& b, float x, float w, float y) {
  const std::vector<BenefitLine> lines = benefit_lines(game, b);
  if (lines.empty()) return y;
  ui_text(ctx, fmt::format("Level {} brings:", next_level(b.level)), x, y + 12.0f, 22.0f, theme::cream);
  y += 36.0f;
  for (const BenefitLine& line : lines) {
    ui_text(ctx, line.label, x + 16.0f, y + 10.0f, 20.0f, theme::sage);
    const float right = x + w - 10.0f;
    ui_text(ctx, line.next, right, y + 10.0f, 20.0f, theme::gold, 2);
    if (!line.now.empty()) {
      // Laid out from the right edge leftwards, as the width of the next value varies. With right
      // at 390 and a text 60 wide, the arrow is centred on 308 and the old value ends at 292.
      const float a = right - text_width_at(line.next, 20.0f) - 22.0f;
      if (ctx.list != nullptr) {
        ui_shape(*ctx.list, triangle_desc(a - 7.0f, y + 3.0f, a - 7.0f, y + 17.0f, a + 6.0f, y + 10.0f, 1.0f),
                 theme::gold);
      }
      ui_text(ctx, line.now, a - 16.0f, y + 10.0f, 20.0f, theme::cream, 2);
    }
    y += 30.0f;
  }
  return y + 8.0f;
}

float level_section(const GameState& game, UiContext& ctx, const Building& b, float x, float w, float y) {
  y = benefit_section(game, ctx, b, x, w, y + 10.0f);
  ui_text(ctx, "Upgrade cost:", x, y + 12.0f, 22.0f, theme::cream);
  const Goods cost = building_upgrade_cost(b.level, b.kind);
  cost_row(ctx, x + 160.0f, y + 12.0f, cost, game.village.stock, 24.0f);
  const ButtonStyle style = can_afford(game.village.stock, cost) ? ButtonStyle::Accent : ButtonStyle::Disabled;
  // The upgrade is only queued here under the building's id; its level and the stock stay as they
  // are during this pass.
  if (button(ctx, {x, y + 36.0f, w, 64.0f}, 3, fmt::format("Upgrade to level {}", next_level(b.level)), style)) {
    ctx.actions.push_back(id_action(ActionTag::UpgradeBuilding, b.id));
  }
  return y + 116.0f;
}

float residents_section(const GameState& game, UiContext& ctx, const Building& b, float x, float w, float y) {
  std::vector<const Durivov*> residents;
  for (const Durivov& m : game.village.monsters) {
    if (m.home == b.id) residents.push_back(&m);
  }
  ui_text(ctx, fmt::format("Residents {}/{}", residents.size(), building_capacity(b)), x, y, 24.0f, theme::cream);
  const float cw = (w - 20.0f) / 3.0f;
  for (std::size_t i = 0; i < residents.size(); ++i) {
    // Index 4 lands in column 1 of row 1. The two gaps of 10 are already taken out of cw, so w =
    // 380 gives cards 120 wide.
    const UiRect card{x + static_cast<float>(i % 3) * (cw + 10.0f), y + 30.0f + static_cast<float>(i / 3) * 150.0f,
                      cw, 140.0f};
    // Cards scrolled out of view are neither drawn nor clickable. The height below comes from the
    // number of residents, so skipping cards shifts nothing.
    if (outside_clip(ctx, card.y, card.h)) continue;
    const Durivov& m = *residents[i];
    durivov_portrait(ctx, m, card, durivov_growth(m, game.tuning), rgb8(106, 168, 88));
    ui_text_fit(ctx, m.name, card.x + cw / 2.0f, card.y + 126.0f, 18.0f, cw - 16.0f, theme::cream, 1);
    if (is_clicked(ctx, card)) ctx.actions.push_back(optional_id_action(ActionTag::SelectDurivov, m.id));
  }
  // Adding 2 before dividing rounds the rows up: 4 residents make 2 rows and 300 units, none make
  // 0 rows.
  float pen = y + 30.0f + static_cast<float>((residents.size() + 2) / 3) * 150.0f + 10.0f;
  if (b.kind == BuildingKind::Hearth) {
    const double s = storage_capacity(game.village.buildings, game.tuning.base_storage);
    ui_text(ctx, fmt::format("Storage: {} of each good", compact_number(s)), x, pen, 22.0f, theme::sage);
    pen += 32.0f;
  }
  if (b.kind == BuildingKind::Pond && is_finished(b)) pen = pond_section(game, ctx, b, x, w, pen);
  return pen;
}

float players_section(const GameState& game, UiContext& ctx, const Building& b, float x, float w, float y) {
  std::vector<std::string> names;
  for (const Durivov& m : game.village.monsters) {
    const auto* playing = std::get_if<Playing>(&m.activity);
    const auto* going = std::get_if<GoingToPlay>(&m.activity);
    // A monster on its way here counts as playing already. get_if gives null when the activity is
    // of another type, hence the checks before the ids are compared.
    const bool here = (playing != nullptr && playing->building == b.id) || (going != nullptr && going->building == b.id);
    if (here) names.push_back(m.name);
  }
  if (names.empty()) {
    ui_text(ctx, "Nobody playing right now", x, y, 22.0f, theme::sage);
  } else {
    const FittedText players =
        fit_names([](auto shown) { return fmt::format("Playing: {}", fmt::join(shown, ", ")); }, names, 22.0f, w);
    ui_text(ctx, players.text, x, y, players.size, theme::sage);
  }
  ui_text(ctx, "Hatchlings and loafers play the most.", x, y + 32.0f, 20.0f, theme::sage);
  return y + 64.0f;
}

std::string decoration_line(const GameState& game, const Building& b) {
  // Written as a negation so that NaN ends here too, along with zero and negative times.
  if (!(b.expires_at > 0.0)) return "Its time starts once it's built.";
  const std::string_view verb = b.kind == BuildingKind::LampPost ? "Lit" : b.kind == BuildingKind::Campfire ? "Burns" : "Seed";
  // Days left, from clock time divided by the length of a day, held at 0 for a decoration past its
  // time. With 2.3 days left the line says 3 more days, since ceil rounds a begun day up.
  const double d = std::max((b.expires_at - game.clock) / static_cast<double>(game.tuning.day_length), 0.0);
  if (d >= 1.0) return fmt::format("{} for {:.0f} more days", verb, std::ceil(d));
  return fmt::format("{} for less than a day", verb);
}

// Picks the part that belongs to the kind. Kinds without a case fall out of the switch to the
// tests for play equipment and decorations; whatever matches neither just gets 32 units of space.
float kind_section(const GameState& game, UiContext& ctx, const Building& b, float x, float w, float y) {
  const double level = static_cast<double>(b.level);
  switch (b.kind) {
    case BuildingKind::Hearth:
    case BuildingKind::Den:
    case BuildingKind::Nest:
    case BuildingKind::Pond: return residents_section(game, ctx, b, x, w, y);
    case BuildingKind::Farm: {
      int farmers = 0;
      for (const Durivov& m : game.village.monsters) farmers += m.job == Job::Farm ? 1 : 0;
      progress_bar(ctx, {x, y, w, 30.0f}, b.crop_growth, rgb8(159, 214, 90),
                   fmt::format("Crop {:.0f}% ripe", 100.0f * b.crop_growth));
      ui_text(ctx, fmt::format("{} farmer(s) in the village", farmers), x, y + 44.0f, 22.0f, theme::sage);
      return y + 76.0f;
    }
    case BuildingKind::Hatchery: {
      ui_text(ctx, fmt::format("Eggs: {}", b.eggs.size()), x, y, 24.0f, theme::cream);
      for (std::size_t i = 0; i < b.eggs.size(); ++i) {
        progress_bar(ctx, {x, y + 34.0f + 36.0f * static_cast<float>(i), w, 26.0f},
                     b.eggs[i].progress / game.tuning.hatch_time, rgb8(240, 200, 255), "Incubating");
      }
      return y + 34.0f + 36.0f * static_cast<float>(b.eggs.size());
    }
    case BuildingKind::Storehouse:
      ui_text(ctx, fmt::format("Adds {} storage", compact_number(building_storage(b))), x, y, 22.0f, theme::sage);
      return y + 32.0f;
    case BuildingKind::WishingWell: {
      // The same formula as in benefit_lines, so this line and the preview's present value agree;
      // change both together.
      const double e = level * game.tuning.treat_essence * well_essence_factor(game);
      ui_text(ctx, fmt::format("This well: about {} Essence an hour", compact_number(e)), x, y, 22.0f, theme::sage);
      ui_text(ctx, "Glum monsters make less.", x, y + 32.0f, 20.0f, theme::sage);
      return y + 64.0f;
    }
    // Until the post is finished this stays a blank 32 units, so its panel offers no expedition
    // during construction.
    case BuildingKind::TrailPost: return is_finished(b) ? trail_post_section(game, ctx, x, w, y) : y + 32.0f;
    case BuildingKind::TreeNursery: return is_finished(b) ? nursery_section(game, ctx, b, x, w, y) : y + 32.0f;
    default: break;
  }
  if (is_play_equipment(b.kind)) return players_section(game, ctx, b, x, w, y);
  if (is_decoration(b.kind)) ui_text(ctx, decoration_line(game, b), x, y, 22.0f, theme::cream);
  return y + 32.0f;
}

std::string panel_title(const Building& b) {
  const std::string_view name = building_info(b.kind).name;
  if (!has_level(b.kind)) return std::string(name);
  return fmt::format("{} (level {})", name, b.level);
}

}  // namespace

// Tests the vertical span only. Edges that merely touch count as outside: with a clip from 100 to
// 300, a card starting at 300 is out and one starting at 299 is in. Without a clip nothing is
// outside.
bool outside_clip(const UiContext& ctx, float top, float h) {
  if (!ctx.clip) return false;
  return !(top < ctx.clip->y + ctx.clip->h && ctx.clip->y < top + h);
}

void building_panel(const GameState& game, UiContext& ctx, const UiRect& side, const Building& b) {
  const UiRect content = titled_panel(ctx, side, panel_title(b));
  const float x = content.x;
  const float w = content.w;
  // The 0 has to match the one given to scroll_end, and both ways out of the function have to
  // reach a scroll_end.
  const float top = scroll_begin(ctx, 0, content, game.ui.side_scroll);
  float y = wrapped_lines(ctx, building_info(b.kind).description, x, top + 10.0f, w, 22.0f, 30.0f, theme::sage) + 10.0f;
  if (!is_finished(b)) {
    progress_bar(ctx, {x, y, w, 30.0f}, b.progress, rgb8(255, 207, 74),
                 fmt::format("Under construction {:.0f}%", 100.0f * b.progress));
    y += 44.0f;
    if (!anyone_has_job(game, Job::Build)) {
      y = wrapped_lines(ctx, "Nobody is building, so it's slow. Give a monster the Build job.", x, y, w, 20.0f, 28.0f,
                        theme::warning) +
          6.0f;
    }
  }
  y = kind_section(game, ctx, b, x, w, y);
  if (has_level(b.kind) && is_finished(b)) y = level_section(game, ctx, b, x, w, y);
  // The Hearth gets no sell button, so this branch closes the scroll area itself before leaving
  // early.
  if (b.kind == BuildingKind::Hearth) {
    scroll_end(ctx, 0, content, y - top, game.ui.side_scroll);
    return;
  }
  if (button(ctx, {x, y + 10.0f, w, 64.0f}, 8, "Sell", ButtonStyle::Normal)) {
    ctx.actions.push_back(optional_id_action(ActionTag::ConfirmSell, b.id));
  }
  // The button takes 64 of the 80, which leaves 16 below it inside the scrolled height.
  scroll_end(ctx, 0, content, y + 10.0f + 80.0f - top, game.ui.side_scroll);
}

}  // namespace wendle
