/*
 * Lays out the bar along the window's top edge and the optional performance line below it, and
 * formats their texts. The bar fills from the left with goods boxes of one width, then the
 * monsters and the day, while its two buttons are placed from the right edge. Both interface
 * passes run the same code, so shapes are pushed only when there is a draw list, while texts and
 * buttons are called either way. The game state is only read: a click appends an action to the
 * context.
 */
#include "ui/top_bar.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "paint/icons.h"
#include "sim/village/buildings.h"
#include "sim/village/calendar.h"
#include "sim/village/economy.h"
#include "ui/theme.h"
#include "ui/ui_shapes.h"
#include "ui/ui_text.h"
#include "ui/widgets.h"

namespace wendle {

namespace {

// The texts of a box end this far inside its right edge.
constexpr float box_inset = 8.0f;

void goods_box(const GameState& game, UiContext& ctx, std::size_t good, float x, float y, float bw, double limit) {
  if (ctx.list != nullptr) {
    push_rounded_rect(*ctx.list, x, y, bw, 62.0f, 14.0f, theme::card);
    draw_goods_icon(*ctx.list, static_cast<std::uint8_t>(good), x + 30.0f, y + 31.0f, 14.0f);
  }
  const bool essence = good == static_cast<std::size_t>(Resource::Essence);
  const double stock = game.village.stock[good];
  // The limit needs a box at least 210 wide; essence shows its stock alone at any width and never
  // turns gold.
  const std::string amount = bw >= 210.0f && !essence
                                 ? fmt::format("{} / {}", compact_number(stock), compact_number(limit))
                                 : compact_number(stock);
  const float room = bw - 56.0f - box_inset;
  ui_text_fit(ctx, amount, x + 56.0f, y + 22.0f, 26.0f, room,
              !essence && stock >= limit - 0.5 ? theme::gold : theme::cream);
  // Rates are per second and shown per minute. The warning colour starts just beyond the 0.05 at
  // which rate_text stops showing a dash, so a dash never appears in it.
  const double r = game.rates[good] * 60.0;
  ui_text_fit(ctx, rate_text(r), x + 56.0f, y + 46.0f, 18.0f, room, r < -0.05 ? theme::warning : theme::sage);
}

void monsters_box(const GameState& game, UiContext& ctx, float x, float y) {
  std::size_t eggs = 0;
  std::uint64_t capacity = 0;
  for (const Building& b : game.village.buildings) {
    eggs += b.eggs.size();
    capacity += building_capacity(b);
  }
  // Eggs take up room like monsters: 5 monsters and 2 eggs with room for 8 read "7 / 8".
  const std::uint64_t n = game.village.monsters.size() + eggs;
  // The lower of the two limits counts: buildings for 40 under a maximum of 30 show 30.
  const std::uint64_t c = std::min<std::uint64_t>(game.tuning.max_monsters, capacity);
  if (ctx.list != nullptr) {
    DrawList& list = *ctx.list;
    push_rounded_rect(list, x, y, 180.0f, 62.0f, 14.0f, theme::card);
    ui_ellipse(list, x + 30.0f, y + 35.2f, 8.4f, 7.0f, theme::cream);
    const float toes[4][2] = {{-0.62f, -0.25f}, {-0.22f, -0.65f}, {0.22f, -0.65f}, {0.62f, -0.25f}};
    for (const auto& t : toes) ui_disc(list, x + 30.0f + 14.0f * t[0], y + 31.0f + 14.0f * t[1], 3.36f, theme::cream);
  }
  const float room = 180.0f - 56.0f - box_inset;
  ui_text_fit(ctx, fmt::format("{} / {}", n, c), x + 56.0f, y + 22.0f, 26.0f, room,
              n >= c ? theme::warning : theme::cream);
  ui_text_fit(ctx, "monsters", x + 56.0f, y + 46.0f, 18.0f, room, theme::sage);
}

void day_dial(DrawList& list, bool night, float x, float y, float time) {
  if (night) {
    ui_disc(list, x, y, 15.0f, rgb8(244, 241, 208));
    // A disc in the box's own colour covers the moon's upper right and leaves a crescent, so the
    // dial has to lie on theme::card.
    ui_disc(list, x + 7.0f, y - 5.0f, 13.0f, theme::card);
    return;
  }
  for (int j = 0; j < 8; ++j) {
    // Rays stand 45 degrees apart and turn by 0.2 radians per unit of the game clock, a full turn
    // in about 31.4.
    const float a = two_pi * static_cast<float>(j) / 8.0f + 0.2f * time;
    ui_capsule(list, x + 17.0f * std::cos(a), y + 17.0f * std::sin(a), x + 22.0f * std::cos(a),
               y + 22.0f * std::sin(a), 2.0f, 2.0f, theme::gold);
  }
  ui_disc(list, x, y, 13.0f, theme::gold);
}

void day_box(const GameState& game, UiContext& ctx, float x, float y) {
  if (ctx.list != nullptr) {
    push_rounded_rect(*ctx.list, x, y, 170.0f, 62.0f, 14.0f, theme::card);
    day_dial(*ctx.list, is_night(game.clock, game.tuning.day_length), x + 34.0f, y + 31.0f, ctx.time);
  }
  const float room = 170.0f - 64.0f - box_inset;
  ui_text_fit(ctx, day_text(game), x + 64.0f, y + 22.0f, 26.0f, room, theme::cream);
  ui_text_fit(ctx, clock_text(game), x + 64.0f, y + 46.0f, 18.0f, room, theme::sage);
}

void gear(DrawList& list, float x, float y) {
  for (int j = 0; j < 8; ++j) {
    const float a = two_pi * static_cast<float>(j) / 8.0f;
    // Each tooth is turned along with its angle, so it points outward; the disc drawn next covers
    // the inner ends.
    ui_shape(list,
             ShapeDesc{ShapeTag::box,
                       {1.36f, pi / 2.0f + a, x + 14.45f * std::cos(a), y + 14.45f * std::sin(a),
                        3.74f, 5.1f}},
             theme::label);
  }
  ui_disc(list, x, y, 13.6f, theme::label);
  ui_disc(list, x, y, 5.44f, rgb8(244, 227, 189));
}

}  // namespace

float goods_box_width(const UiRect& root) {
  const float right = root.x + root.w;
  // The fixed parts take 602: 160 for the buttons, 12 before them, the 20 margin, the monsters
  // (180) and day (170) boxes and five gaps of 12. A root 1500 wide gives (1500 - 602) / 4 =
  // 224.5. Below 1202 the boxes stay at 150, above 1602 at 250. A change to a box or gap in
  // top_bar has to be made here too.
  return std::clamp((right - 160.0f - 12.0f - (root.x + 20.0f) - 180.0f - 170.0f - 60.0f) / 4.0f, 150.0f, 250.0f);
}

void top_bar(const GameState& game, UiContext& ctx) {
  const UiRect& r = ctx.root;
  const float right = r.x + r.w;
  mark_pointer(ctx, {r.x, r.y, r.w, 88.0f});
  if (ctx.list != nullptr) {
    push_rounded_rect_gradient(*ctx.list, r.x, r.y, r.w, 88.0f, 0.0f, {0.12f, 0.15f, 0.11f, 0.92f},
                               {0.1f, 0.12f, 0.09f, 0.85f});
    push_rounded_rect(*ctx.list, r.x, r.y + 84.0f, r.w, 4.0f, 0.0f, theme::outline);
  }
  const float bw = goods_box_width(r);
  const double limit = storage_capacity(game.village.buildings, game.tuning.base_storage);
  float x = r.x + 20.0f;
  const float y = r.y + 12.0f;
  for (std::size_t g = 0; g < resource_count; ++g) {
    goods_box(game, ctx, g, x, y, bw, limit);
    x += bw + 12.0f;
  }
  monsters_box(game, ctx, x, y);
  // 192 is the monsters box's 180 and one gap of 12.
  day_box(game, ctx, x + 192.0f, y);
  if (button(ctx, {right - 84.0f, y, 64.0f, 64.0f}, no_icon, "?", ButtonStyle::Normal)) {
    // The action carries the state wanted next, 0 to close and 1 to open.
    ctx.actions.push_back(byte_action(ActionTag::ShowHelp, game.ui.help_open != 0 ? 0 : 1));
  }
  const UiRect settings{right - 160.0f, y, 64.0f, 64.0f};
  if (button(ctx, settings, no_icon, "", ButtonStyle::Normal)) {
    ctx.actions.push_back(byte_action(ActionTag::ShowSettings, game.ui.settings_open != 0 ? 0 : 1));
  }
  // Drawn after the button so that it lies on top of its face, which has no icon or label.
  if (ctx.list != nullptr) gear(*ctx.list, settings.x + 32.0f, settings.y + 32.0f);
}

std::string rate_text(double r) {
  // Written as a negation so that a NaN rate, which fails every comparison, gives the dash too.
  if (!(std::abs(r) >= 0.05)) return "—";
  return r > 0.0 ? fmt::format("+{}/min", compact_number(r)) : fmt::format("{}/min", compact_number(r));
}

std::string day_text(const GameState& game) {
  // The calendar counts days from 0; widening before the + 1 keeps the sum from wrapping at 32
  // bits.
  return fmt::format("Day {}", std::uint64_t{calendar_day(game.clock, game.tuning.day_length)} + 1);
}

std::string clock_text(const GameState& game) {
  const double hours = 24.0 * time_of_day(game.clock, game.tuning.day_length);
  const auto hh = static_cast<int>(std::floor(hours)) % 24;
  // Minutes drop to the ten below, so 0.3 of a day, 7.2 hours, reads 07:10.
  const auto mm = static_cast<int>(std::floor(60.0 * (hours - std::floor(hours)))) / 10 * 10;
  return fmt::format("{:02}:{:02} · {}", hh, mm, season_name(season_now(game).season));
}

std::string perf_line_text(const PerfStats& p) {
  const float fps = p.frame_ms > 0.0f ? 1000.0f / p.frame_ms : 0.0f;
  // Rounds to the nearest thousand: 1499 shapes give 1k, 1500 give 2k.
  const std::uint64_t k = (p.shape_count + 500) / 1000;
  const std::string head = fmt::format("{:.0f} fps · cpu {:.1f} + {:.1f} ms · gpu ", fps, p.cpu_step_ms, p.cpu_build_ms);
  const std::string tail = fmt::format(" · {}k shapes · {}×{}", k, p.render_width, p.render_height);
  std::string middle;
  if (p.gpu_clock) {
    const GpuClockSample& s = *p.gpu_clock;
    // Busy time weighted by clock speed: half busy at 1000 of 2000 MHz is 0.25 of full, or 4 ms of
    // a 16 ms frame. The floor of 1 keeps a zero maximum clock from dividing.
    const float f = s.busy * s.clock_mhz / std::max(s.max_clock_mhz, 1.0f);
    middle = fmt::format("{:.0f}% busy at {:.0f}/{:.0f} MHz = {:.0f}% of full ({:.1f} ms at full clock)", 100.0f * s.busy,
                         s.clock_mhz, s.max_clock_mhz, 100.0f * f, p.frame_ms * f);
  } else {
    // The slower of GPU and CPU sets the headroom: a 16 ms frame with 4 ms of GPU and 2 ms of CPU
    // work gives 4×. The 0.01 floor avoids a division by zero.
    const float headroom = std::min(p.frame_ms / std::max({p.gpu_ms, p.cpu_step_ms + p.cpu_build_ms, 0.01f}), 99.0f);
    middle = fmt::format("{}{:.1f} ms · {:.0f}× headroom", p.gpu_time_valid ? "" : "~", p.gpu_ms, headroom);
  }
  return fmt::format("{}{}{}{}", p.software_adapter ? "software renderer (no GPU) · " : "", head, middle, tail);
}

void performance_line(const GameState& game, UiContext& ctx) {
  if (game.settings.perf_stats == 0) return;
  const std::string text = perf_line_text(game.perf);
  const float bw = text_width_at(text, 20.0f) + 36.0f;
  const float x = ctx.root.x + ctx.root.w - bw - 20.0f;
  if (ctx.list != nullptr) push_rounded_rect(*ctx.list, x, ctx.root.y + 96.0f, bw, 42.0f, 21.0f, {0.1f, 0.12f, 0.09f, 0.85f});
  ui_text(ctx, text, x + 18.0f, ctx.root.y + 117.0f, 20.0f, theme::cream);
}

}  // namespace wendle
