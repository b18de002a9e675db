// The widgets every panel shares. Each lays itself out the same in both passes, draws only when the
// context has a draw list and reports a click only when it has a pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/village/resource.h"
#include "ui/theme.h"
#include "ui/ui_context.h"
#include "ui/ui_text.h"

namespace wendle {

struct GameState;
struct Durivov;

inline constexpr std::uint8_t no_icon = 22;

// Sets the pointer-over-interface flag when the pointer is inside, whatever the clip says.
void mark_pointer(UiContext& ctx, const UiRect& rect);
// Inside the rectangle and, within a scroll region, inside its clip too.
bool is_hovered(const UiContext& ctx, const UiRect& rect);
bool is_clicked(UiContext& ctx, const UiRect& rect);

// True when clicked; a Disabled button never is, though it still keeps the tap from the world.
bool button(UiContext& ctx, const UiRect& rect, std::uint8_t icon, std::string_view label, ButtonStyle style);
void panel_frame(UiContext& ctx, const UiRect& rect);
// The close button empties the side panel; returns the content rectangle. The title keeps clear of the
// close button: fit_text fits it to title_room, or the caller fits it there itself (fit_name for a title
// around a name) at title_size.
inline constexpr float title_size = 36.0f;
float title_room(const UiRect& rect);
UiRect titled_panel(UiContext& ctx, const UiRect& rect, std::string_view title);
UiRect titled_panel(UiContext& ctx, const UiRect& rect, const FittedText& title);

// which 0 is the side panel, 1 the dialogs. scroll_begin returns the content top.
float scroll_begin(UiContext& ctx, std::uint8_t which, const UiRect& view, float offset);
void scroll_end(UiContext& ctx, std::uint8_t which, const UiRect& view, float content_height, float offset);
// The scrollbar thumb of a region, none when everything fits.
std::optional<UiRect> scroll_thumb(const UiRect& view, float content_height, float offset);

// Dims the screen, takes every tap and returns the box, at most the largest size.
UiRect dialog_frame(UiContext& ctx, const UiRect& screen, float largest_w, float largest_h);
// The 260 x 64 Accent button with the tick at the bottom middle of a dialog box.
bool standard_dialog_button(UiContext& ctx, const UiRect& box, std::string_view label);
void fade_overlay(float amount, DrawList* list, const UiRect& rect);

// Fades in over the first quarter second, out from 4 s to 5 s.
float toast_alpha(float age);
// Each toast is fitted (fit_toast) to end by `right`, so that a long name never carries it off; a toast
// of two lines is one line step taller, and the toasts under it move down as far.
void draw_toasts(const GameState& game, UiContext& ctx, float x, float y, float right);

void progress_bar(UiContext& ctx, const UiRect& rect, float fraction, const Rgba& colour, std::string_view label);
// Icons and amounts of the goods that cost something, cream when affordable, else warning. Returns the
// pen's x after the last.
float cost_row(UiContext& ctx, float x, float y, const Goods& costs, const Goods& stock, float size);

// 5 x value / scale rounded, 1 to 5.
int star_count(float value, float scale);
void stat_stars(UiContext& ctx, const Durivov& monster, float x, float y, float width);
// Draw pass only; skipped when it lies outside the scroll region's clip.
void durivov_portrait(UiContext& ctx, const Durivov& monster, const UiRect& rect, float growth, const Rgba& background);
// The monster's scale in a portrait of w x h.
float portrait_scale(const Durivov& monster, float w, float h, float growth);

}  // namespace wendle
