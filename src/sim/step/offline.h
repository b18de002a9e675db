// Time away from the game, credited on return: goods at half their rates within storage, monsters and
// eggs older, crops ripe, the expedition further on, and for a minute or more the "Welcome back!" text.
#pragma once

#include <optional>
#include <string>

#include "sim/village/resource.h"

namespace wendle {

struct GameState;

// Catches the village up by `seconds` (not finite or negative: 0; at most the offline cap). The report
// text for 60 s or more.
std::optional<std::string> offline_progress(GameState& state, double seconds);
// Keeps the report for the dialog; saves nothing.
void apply_offline_progress(GameState& state, double seconds);
// After a suspension or a long frame gap: also drops the queued sounds, and saves when there is a report.
void apply_offline_progress_and_save(GameState& state, double seconds);

// "a minute", "45 minutes", "2.5 hours".
std::string away_time_text(double seconds);
// "+12 food, +3.5 wood": the gains of at least 1, in stock order; empty when there is none.
std::string offline_gain_text(const Goods& gains);

}  // namespace wendle
