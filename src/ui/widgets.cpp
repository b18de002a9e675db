/*
 * Draws the interface's shared controls and reads the pointer in the same call, so a control has
 * no object that outlives it. What the player does leaves as entries in `ctx.actions` or as a
 * returned bool; the game state is only read. The same calls also run without a draw list: pointer
 * tests, actions and logging still happen, and the drawing is skipped. `scroll_begin` sets the
 * clip that hover tests and portraits read, and `scroll_end` clears it, so the two must come in
 * pairs, without nesting, around the scrolled content.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numeric.h"
#include "gfx/font_atlas.h"
#include "paint/icons.h"
#include "paint/monster/durivov_painter.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/state.h"
#include "ui/toast_text.h"
#include "ui/ui_shapes.h"
#include "ui/ui_text.h"

namespace wendle {

// Only ever sets the flag, so one control cannot undo what another has marked. The rectangle alone
// decides; the clip is not consulted.
void mark_pointer(UiContext& ctx, const UiRect& rect) {
  if (ctx.pointer && contains(rect, *ctx.pointer)) ctx.pointer_over_interface = true;
}

// Inside a scroll region the pointer must also be within the clip, so a control scrolled out of
// view cannot be hovered or clicked.
bool is_hovered(const UiContext& ctx, const UiRect& rect) {
  if (!ctx.pointer || !contains(rect, *ctx.pointer)) return false;
  return !ctx.clip || contains(*ctx.clip, *ctx.pointer);
}

// The rectangle is marked before the click is tested, so merely resting the pointer on it counts.
bool is_clicked(UiContext& ctx, const UiRect& rect) {
  mark_pointer(ctx, rect);
  return ctx.clicked && is_hovered(ctx, rect);
}

namespace {

ClipRect clip_of(const UiRect& r) { return {r.x, r.y, r.w, r.h}; }

// A label ends this far inside either side of its button.
constexpr float label_inset = 12.0f;

void draw_button(DrawList& list, const UiRect& r, std::uint8_t icon, std::string_view label, ButtonStyle style,
                 float press) {
  const ButtonLook& look = button_look(style);
  // This lower edge ignores `press` while the face above it moves. At a press of 3 the face's
  // outline ends at r.y + r.h + 5, level with this shape, so the button looks pushed in.
  push_rounded_rect(list, r.x, r.y + 5.0f, r.w, r.h, 16.0f, theme::outline);
  push_rounded_rect(list, r.x - 2.0f, r.y + press - 2.0f, std::max(r.w + 4.0f, 0.0f), std::max(r.h + 4.0f, 0.0f),
                    17.0f, theme::outline);
  push_rounded_rect_gradient(list, r.x, r.y + press, r.w, r.h, 15.0f, look.top, look.bottom);
  push_rounded_rect(list, r.x + 8.0f, r.y + press + 4.0f, r.w - 16.0f, 0.28f * r.h, 10.0f, {1, 1, 1, 0.25f});
  // A button 64 high gets text of 26.88; from about 71.4 upwards the size stays at 30.
  const float t = std::min(0.42f * r.h, 30.0f);
  const float cx = r.x + r.w / 2.0f;
  const float cy = r.y + r.h / 2.0f + press;
  const float room = r.w - 2.0f * label_inset;
  if (icon >= no_icon) {
    const FittedText fitted = fit_text(label, t, room);
    draw_text(list, fitted.text, cx, cy, fitted.size, look.label, 1);
    return;
  }
  // With an icon there are three layouts: the icon alone, the icon above its label from a height
  // of 66, and the two side by side below that. Each leaves the icon's final place in `ix`, `iy`
  // and `is` for the disabled wash at the end.
  float ix = cx, iy = cy, is = 0.3f * r.h;
  if (label.empty()) {
    draw_icon(list, icon, ix, iy, is);
  } else if (r.h >= 66.0f) {
    const FittedText fitted = fit_text(label, std::min(0.25f * r.h, 22.0f), room);
    draw_text(list, fitted.text, cx, r.y + 0.79f * r.h + press, fitted.size, look.label, 1);
    iy = r.y + 0.37f * r.h + press;
    is = 0.235f * r.h;
    draw_icon(list, icon, ix, iy, is);
  } else {
    is = 0.27f * r.h;
    // The icon's centre lies one `is` from the left and the text starts at 2.6 `is`, so that much
    // is taken from the label's room. At a height of 64 it is about 45.
    const FittedText fitted = fit_text(label, t, room - 2.6f * is);
    // The fitted text is measured again so that icon and label are centred together as one piece.
    const float width = 2.6f * is + text_width_at(fitted.text, fitted.size);
    const float l = cx - width / 2.0f;
    draw_text(list, fitted.text, l + 2.6f * is, cy, fitted.size, look.label, 0);
    ix = l + is;
    draw_icon(list, icon, ix, iy, is);
  }
  // Drawn last to lie over the icon. Buttons without an icon have returned by now and show their
  // state through the look's colours alone.
  if (style == ButtonStyle::Disabled) ui_disc(list, ix, iy, 1.35f * is, {0.48f, 0.5f, 0.46f, 0.6f});
}

}  // namespace

// A disabled button is still logged, marked and drawn; it just never returns true. The log also
// takes the clip, because a button scrolled out of view is recorded too.
bool button(UiContext& ctx, const UiRect& rect, std::uint8_t icon, std::string_view label, ButtonStyle style) {
  mark_pointer(ctx, rect);
  const bool hovered = is_hovered(ctx, rect);
  if (ctx.log != nullptr) {
    ctx.log->buttons.push_back({rect, icon, std::string(label), static_cast<std::uint8_t>(style), ctx.clip});
  }
  if (ctx.list != nullptr) draw_button(*ctx.list, rect, icon, label, style, ctx.held && hovered ? 3.0f : 0.0f);
  return ctx.clicked && hovered && style != ButtonStyle::Disabled;
}

void panel_frame(UiContext& ctx, const UiRect& r) {
  // Marked before the list is checked, so the panel claims the pointer in a pass that draws
  // nothing as well.
  mark_pointer(ctx, r);
  if (ctx.list == nullptr) return;
  // The shadow's box reaches 4 past the panel on each side. Its corner radius may not exceed
  // either half size: a panel 30 wide has a half width of 19, which then replaces the 24.
  const float hw = (r.w + 8.0f) / 2.0f;
  const float hh = (r.h + 8.0f) / 2.0f;
  push_soft_shape(*ctx.list,
                  ShapeDesc{ShapeTag::box, {std::min({24.0f, hw, hh}), 0.0f, r.x + r.w / 2.0f, r.y + r.h / 2.0f, hw, hh}},
                  {0, 0, 0, 0.3f}, 14.0f);
  push_rounded_rect(*ctx.list, r.x - 3.0f, r.y - 3.0f, r.w + 6.0f, r.h + 6.0f, 22.0f, theme::outline);
  push_rounded_rect_gradient(*ctx.list, r.x, r.y, r.w, r.h, 20.0f, theme::panel_top, theme::panel_bottom);
}

namespace {

UiRect close_button_rect(const UiRect& panel) { return {panel.x + panel.w - 84.0f, panel.y + 12.0f, 68.0f, 64.0f}; }

}  // namespace

// The close button's outline reaches 2 units left of it; the gap keeps a cut title from touching it.
float title_room(const UiRect& rect) { return close_button_rect(rect).x - 2.0f - 12.0f - (rect.x + 28.0f); }

UiRect titled_panel(UiContext& ctx, const UiRect& r, std::string_view title) {
  // The title is fitted to the room left of the close button: in a panel 400 wide that is 316 - 14
  // - 28 = 274.
  return titled_panel(ctx, r, fit_text(title, title_size, title_room(r)));
}

UiRect titled_panel(UiContext& ctx, const UiRect& r, const FittedText& title) {
  panel_frame(ctx, r);
  ui_text(ctx, title.text, r.x + 28.0f, r.y + 42.0f, title.size, theme::cream);
  // The panel does not know what opened it, so closing sends all four: no tab, no monster, no
  // building, no visitor.
  if (button(ctx, close_button_rect(r), 8, "", ButtonStyle::Normal)) {
    ctx.actions.push_back(byte_action(ActionTag::ToggleTab, static_cast<std::uint8_t>(PanelTab::None)));
    ctx.actions.push_back(optional_id_action(ActionTag::SelectDurivov, std::nullopt));
    ctx.actions.push_back(optional_id_action(ActionTag::SelectBuilding, std::nullopt));
    ctx.actions.push_back(plain_action(ActionTag::CloseVisitor));
  }
  // The content starts 12 below the close button, which ends at 76, and stops 12 above the panel's
  // bottom. The 22 at the right leaves room for the scroll thumb, which ends 14 past the content.
  return {r.x + 22.0f, r.y + 88.0f, r.w - 44.0f, r.h - 100.0f};
}

// Returns the y at which the content's top belongs: with an offset of 40 it lies 40 above the
// view. The caller lays everything out from there and passes the full height to `scroll_end`.
float scroll_begin(UiContext& ctx, std::uint8_t which, const UiRect& view, float offset) {
  mark_pointer(ctx, view);
  if (is_hovered(ctx, view)) {
    // A larger offset moves the content up, so the sign is turned: dragging by -12 sends 12.
    if (ctx.held && ctx.drag.y != 0.0f) ctx.actions.push_back(byte_number_action(ActionTag::ScrollBy, which, -ctx.drag.y));
    if (ctx.wheel != 0.0f) {
      ctx.actions.push_back(byte_number_action(ActionTag::ScrollBy, which, ctx.wheel * -70.0f));
    }
  }
  // Set even without a draw list, because the hover tests of the controls inside depend on it.
  ctx.clip = view;
  if (ctx.list != nullptr) push_clip(*ctx.list, clip_of(view));
  return view.y - offset;
}

std::optional<UiRect> scroll_thumb(const UiRect& view, float content_height, float offset) {
  const float m = std::max(content_height - view.h, 0.0f);
  // Content that fits needs no thumb. Written this way round, the test also turns away a NaN
  // height.
  if (!(m > 0.0f)) return std::nullopt;
  // The thumb takes the share of the view that the view takes of the content, but at least 50. A
  // view of 400 over 1000 gives 160, and an offset of 300 out of 600 puts it 120 down.
  const float h = std::max(view.h * view.h / content_height, 50.0f);
  const float y = view.y + (view.h - h) * nan_clamp(offset / m, 0.0f, 1.0f);
  return UiRect{view.x + view.w + 6.0f, y, 8.0f, h};
}

void scroll_end(UiContext& ctx, std::uint8_t which, const UiRect& view, float content_height, float offset) {
  ctx.clip.reset();
  const float m = nan_max(content_height - view.h, 0.0f);
  // The scroll limit is reported only by the pass without a draw list; the drawing pass goes on to
  // the thumb.
  if (ctx.list == nullptr) ctx.actions.push_back(byte_number_action(ActionTag::SetScrollMax, which, m));
  if (ctx.list == nullptr) return;
  // The clip has to go first: the thumb stands 6 to the right of the view and would be cut away.
  push_clip(*ctx.list, std::nullopt);
  if (auto thumb = scroll_thumb(view, content_height, offset)) {
    push_rounded_rect(*ctx.list, thumb->x, thumb->y, thumb->w, thumb->h, 4.0f, {1, 1, 1, 0.35f});
  }
}

UiRect dialog_frame(UiContext& ctx, const UiRect& screen, float largest_w, float largest_h) {
  // The whole screen is marked, not just the box, so the pointer counts as over the interface
  // beside the dialog too.
  mark_pointer(ctx, screen);
  if (ctx.list != nullptr) push_rounded_rect(*ctx.list, screen.x, screen.y, screen.w, screen.h, 0.0f, theme::dim);
  // On a small screen the box shrinks to leave at least 20 at each side and 10 above and below.
  const float w = std::min(largest_w, screen.w - 40.0f);
  const float h = std::min(largest_h, screen.h - 20.0f);
  const UiRect box{screen.x + (screen.w - w) / 2.0f, screen.y + (screen.h - h) / 2.0f, w, h};
  panel_frame(ctx, box);
  if (ctx.log != nullptr) {
    // The counts are the positions where the dialog's own buttons, texts and shapes will begin.
    // They are taken after `panel_frame`, so the frame's shapes come before the mark.
    ctx.log->dialogs.push_back(
        {box, ctx.log->buttons.size(), ctx.log->texts.size(), ctx.list != nullptr ? ctx.list->instances.size() : 0});
  }
  return box;
}

bool standard_dialog_button(UiContext& ctx, const UiRect& box, std::string_view label) {
  // Centred, with its lower edge 24 above the box's.
  return button(ctx, {box.x + box.w / 2.0f - 130.0f, box.y + box.h - 88.0f, 260.0f, 64.0f}, 7, label,
                ButtonStyle::Accent);
}

void fade_overlay(float amount, DrawList* list, const UiRect& r) {
  if (list == nullptr || !(amount > 0.0f)) return;
  // The darkness grows with the square, gently at first: 0.225 gives k = 0.5 and an alpha of
  // 0.2375. From 0.45 on it stays at 0.95.
  const float k = std::min(amount / 0.45f, 1.0f);
  push_rounded_rect(*list, r.x, r.y, r.w, r.h, 0.0f, {0.05f, 0.07f, 0.05f, k * k * 0.95f});
}

float toast_alpha(float age) {
  // Rises to full by age 0.25, holds until 4 and is gone at 5: age 0.1 gives 0.4 and age 4.5 gives
  // 0.5.
  return std::min(4.0f * age, 1.0f) * std::clamp(1.0f - std::max(age - 4.0f, 0.0f), 0.0f, 1.0f);
}

namespace {

// Four toasts of two lines, under the placement bar and the performance line, still end inside the
// 600 units of height that the largest interface size leaves the smallest window.
constexpr float toast_line_step = 26.0f;

}  // namespace

void draw_toasts(const GameState& game, UiContext& ctx, float x, float y, float right) {
  // The body reaches 25 past the text on either side of it, from x + 20.
  const float room = right - (x + 20.0f) - 50.0f;
  const UiState& ui = game.ui;
  const bool placing = ui.placing_kind != BuildingKind::None || ui.planting.has_value();
  float y0 = y + (placing ? 216.0f : 120.0f) + (game.settings.perf_stats != 0 ? 50.0f : 0.0f);
  // Walked from the back, so the last toast in the list stands at the top and earlier ones follow
  // below.
  for (auto it = ui.toasts.rbegin(); it != ui.toasts.rend(); ++it) {
    // Skips a negative or NaN age, and such a toast takes up no space.
    if (!(it->age >= 0.0f)) continue;
    const float a = toast_alpha(it->age);
    const ToastLines shown = fit_toast(*it, 24.0f, room);
    float text_w = 0.0f;
    for (const std::string& line : shown.lines) text_w = std::max(text_w, text_width_at(line, shown.size));
    const float width = text_w + 50.0f;
    // `fit_toast` has to give at least one line, as the subtraction is unsigned. Two lines make
    // the body 26 taller.
    const float taller = toast_line_step * static_cast<float>(shown.lines.size() - 1);
    if (ctx.list != nullptr) {
      push_rounded_rect(*ctx.list, x + 18.0f, y0 - 2.0f, width + 4.0f, 54.0f + taller, 25.0f,
                        {0.08f, 0.1f, 0.07f, 0.9f * a});
      push_rounded_rect(*ctx.list, x + 20.0f, y0, width, 50.0f + taller, 23.0f, {0.98f, 0.93f, 0.8f, 0.95f * a});
    }
    for (std::size_t i = 0; i < shown.lines.size(); ++i) {
      ui_text(ctx, shown.lines[i], x + 45.0f, y0 + 25.0f + toast_line_step * static_cast<float>(i), shown.size,
              {0.13f, 0.11f, 0.09f, a});
    }
    // A body of 50 and a gap of 10, plus the extra lines.
    y0 += 60.0f + taller;
  }
}

void progress_bar(UiContext& ctx, const UiRect& r, float fraction, const Rgba& colour, std::string_view label) {
  if (ctx.list != nullptr) {
    DrawList& list = *ctx.list;
    push_rounded_rect(list, r.x - 2.0f, r.y - 2.0f, r.w + 4.0f, r.h + 4.0f, r.h / 2.0f + 2.0f, theme::outline);
    push_rounded_rect(list, r.x, r.y, r.w, r.h, r.h / 2.0f, rgb8(59, 69, 54));
    if (fraction > 0.01f) {
      // The fill is never narrower than the bar is high, so its round ends keep their shape: 5% of
      // a 200 by 20 bar would be 10 and is drawn as 20.
      push_rounded_rect_gradient(list, r.x, r.y, std::max(std::min(fraction, 1.0f) * r.w, r.h), r.h, r.h / 2.0f,
                                 scaled_colour(colour, 1.15f), scaled_colour(colour, 0.85f));
    }
  }
  ui_text(ctx, label, r.x + 12.0f, r.y + r.h / 2.0f, 0.7f * r.h, theme::cream);
}

// Lays the costs out from left to right and returns the x after the last one's gap, or the x it
// was given when nothing costs anything.
float cost_row(UiContext& ctx, float x, float y, const Goods& costs, const Goods& stock, float size) {
  for (std::size_t i = 0; i < resource_count; ++i) {
    if (!(costs[i] > 0.0)) continue;
    if (ctx.list != nullptr) draw_goods_icon(*ctx.list, static_cast<std::uint8_t>(i), x + 0.5f * size, y, 0.42f * size);
    const std::string amount = compact_number(costs[i]);
    // The small slack keeps a rounding error in the stock from showing a payable cost as a
    // warning.
    const bool enough = costs[i] <= stock[i] + 1e-9;
    ui_text(ctx, amount, x + 1.05f * size, y, size, enough ? theme::cream : theme::warning);
    x += 1.05f * size + text_width_at(amount, size) + 0.6f * size;
  }
  return x;
}

int star_count(float value, float scale) {
  // `scale` is the value worth five stars: a speed of 48 on a scale of 80 gives 3. Zero still
  // shows one star, and anything above the scale stays at five.
  const float n = std::round(5.0f * value / scale);
  return static_cast<int>(nan_clamp(n, 1.0f, 5.0f));
}

namespace {

void draw_star(DrawList& list, float x, float y, const Rgba& colour) {
  // Ten steps of 36 degrees, starting straight up: even steps are the tips, odd ones the notches
  // between them.
  const auto angle = [](int k) { return two_pi * static_cast<float>(k) / 10.0f -
                                        pi / 2.0f; };
  for (int k = 0; k < 10; k += 2) {
    // Each tip forms a triangle with the notches on either side; the first tip wraps round to
    // notch 9. The disc afterwards fills the middle that the five triangles leave open.
    const float a = angle(k), b = angle(k == 0 ? 9 : k - 1), c = angle(k + 1);
    ui_shape(list,
             ShapeDesc{ShapeTag::triangle,
                       {0.3f, x + 7.5f * std::cos(a), y + 7.5f * std::sin(a), x + 3.375f * std::cos(b),
                        y + 3.375f * std::sin(b), x + 3.375f * std::cos(c), y + 3.375f * std::sin(c)}},
             colour);
  }
  ui_disc(list, x, y, 3.375f, colour);
}

}  // namespace

void stat_stars(UiContext& ctx, const Durivov& monster, float x, float y, float width) {
  struct Talent {
    std::string_view label;
    float value;
    float scale;
  };
  const BodyPlan& p = monster.plan;
  const Talent talents[6] = {{"Speed", p.speed, 80.0f},   {"Strength", p.strength, 1.4f}, {"Hunt", p.hunt, 1.5f},
                             {"Gather", p.gather, 1.5f}, {"Farm", p.farm, 1.5f},         {"Appetite", p.appetite, 1.6f}};
  // Three columns with two gaps of 10: a width of 320 gives cards of 100.
  const float c = (width - 20.0f) / 3.0f;
  for (int i = 0; i < 6; ++i) {
    const float cx = x + (c + 10.0f) * static_cast<float>(i % 3);
    const float cy = y + 56.0f * static_cast<float>(i / 3);
    if (ctx.list != nullptr) push_rounded_rect(*ctx.list, cx, cy, c, 46.0f, 14.0f, theme::card);
    ui_text(ctx, talents[i].label, cx + 12.0f, cy + 15.0f, 17.0f, theme::sage);
    // The labels above go through `ui_text`, which can log them without a list; the stars are
    // drawing only.
    if (ctx.list == nullptr) continue;
    const int n = star_count(talents[i].value, talents[i].scale);
    for (int s = 0; s < 5; ++s) {
      draw_star(*ctx.list, cx + 18.0f + 20.0f * static_cast<float>(s), cy + 33.0f,
                s < n ? theme::gold : Rgba{1, 1, 1, 0.15f});
    }
  }
}

float portrait_scale(const Durivov& monster, float w, float h, float growth) {
  const float g = nan_clamp(growth, 0.0f, 1.0f);
  // The monster's reach in its own units, from 55% of its size at growth 0 to all of it at 1.
  const float u = (0.4f * monster.plan.size + durivov_visual_radius(monster.plan)) * (0.45f * g + 0.55f);
  // The tighter of height and width decides: a reach of 100 in a card of 300 by 240 gives 1.44 and
  // 1.26, so 1.26 is used. The cap of 2.4 stops small monsters from being blown up to fill the
  // card.
  const float first = 0.6f * h / u;
  const float second = 0.42f * w / u;
  // std::min with a NaN depends on the order of its arguments: say which one wins.
  const float fit = std::isnan(first) ? second : std::min(first, second);
  return nan_min(fit, 2.4f);
}

namespace {

// The part of a rectangle inside the scroll region being laid out, empty when they do not meet.
UiRect within_clip(const UiContext& ctx, const UiRect& r) {
  // A card from y 80 with a height of 240, in a region that starts at 100 and reaches past the
  // card's end, keeps y 100 and a height of 220.
  if (!ctx.clip) return r;
  const UiRect& c = *ctx.clip;
  const float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
  const float x1 = std::min(r.x + r.w, c.x + c.w), y1 = std::min(r.y + r.h, c.y + c.h);
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

}  // namespace

void durivov_portrait(UiContext& ctx, const Durivov& monster, const UiRect& r, float growth, const Rgba& background) {
  if (ctx.list == nullptr) return;
  // A portrait scrolled wholly above or below the region is skipped before any of its shapes are
  // built.
  if (ctx.clip && !(r.y < ctx.clip->y + ctx.clip->h && ctx.clip->y < r.y + r.h)) return;
  DrawList& list = *ctx.list;
  push_rounded_rect(list, r.x - 2.0f, r.y - 2.0f, r.w + 4.0f, r.h + 4.0f, 18.0f, theme::outline);
  push_rounded_rect_gradient(list, r.x, r.y, r.w, r.h, 16.0f, scaled_colour(background, 1.15f),
                             scaled_colour(background, 0.8f));
  // Wings, horns and eye stalks reach past the card; held to it, they never cover a neighbour's name.
  push_clip(list, clip_of(within_clip(ctx, r)));
  DurivovStyle style;
  style.position = std::pair{r.x + r.w / 2.0f, r.y + 0.84f * r.h};
  style.growth = nan_clamp(growth, 0.0f, 1.0f);
  style.outline_scale = 1.0f;
  style.scale = portrait_scale(monster, r.w, r.h, growth);
  style.screen_scale = 10.0f;
  style.sleeping = std::holds_alternative<Sleeping>(monster.activity) ? 1 : 0;
  OutlineGroup scratch;
  draw_durivov(list, scratch, monster.plan, monster.rig, monster.x, monster.y, style);
  // Goes back to the scroll region's clip instead of none, or the content drawn after the portrait
  // would spill out of the region.
  push_clip(list, ctx.clip ? std::optional{clip_of(*ctx.clip)} : std::nullopt);
}

}  // namespace wendle
