// Saving the running village: the save itself, the autosave that falls due, and what the player hears
// while the village isn't being saved.
#pragma once

#include <string>
#include <string_view>

#include "sim/village/state.h"

namespace wendle {

// Writes the village to its slot file; false when that failed, with a warning when the failure is new
// and a toast at the first failure after a good save; the first good save after failures says so. No
// save path: true.
bool save_game(GameState& state);
// The save that falls due after every autosave interval of play. One that fails is tried again every
// frame, and while the village isn't being saved the player is told so again as each one falls due.
void autosave(GameState& state);

// Why a village opened while another copy of the game holds the folder is never saved from here.
inline constexpr std::string_view held_elsewhere_reason = "it is open in another window";
// Why a village is never saved into a save folder that another user owns.
inline constexpr std::string_view another_users_folder_reason = "the save folder belongs to another user";

// The village is played but never saved from here; the slot folder stays, so its name still shows.
void make_unsaved(GameState& state, std::string reason);
// Tells the player that the village isn't being saved, and why.
void tell_unsaved(GameState& state);
// The last save's failure as a line names it (the file, why, what the player can do); empty after a
// good save.
std::string unsaved_line(const GameState& state);
// Why a slot change that needs the running village saved first does not go on.
std::string refusal(const GameState& state, std::string_view not_doing);

}  // namespace wendle
