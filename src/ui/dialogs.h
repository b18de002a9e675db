// Settings, help, the season change and the saves list, and the season icons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/save/slots.h"
#include "sim/village/calendar.h"
#include "sim/village/state.h"
#include "ui/ui_context.h"

namespace wendle {

void settings_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void help_dialog(float dialog_scroll, UiContext& ctx, const UiRect& screen);
void season_dialog(const GameState& game, UiContext& ctx, const UiRect& screen);
void saves_dialog(float dialog_scroll, UiContext& ctx, const UiRect& screen, const std::vector<SlotSummary>& slots);

// Centred at (x, y): a flower, a sun, a leaf or a snowflake.
void draw_season_icon(DrawList& list, Season season, float x, float y, float scale);

// "build {id} · {Y}-{MM}-{DD} {hh}:{mm} UTC"; a time that is not all digits reads as 1970.
std::string build_line(std::string_view id, std::string_view unix_seconds);
// The current season of the season dialog's cards.
Season dialog_season(const GameState& game);

// The help text's paragraphs, in order.
const std::vector<std::string_view>& help_paragraphs();

}  // namespace wendle
