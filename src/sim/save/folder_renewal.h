// The save folder removed while the game runs (a player who clears their data folder, a clean-up tool):
// made again in full before the next write into it, as a start makes it.
#pragma once

#include <optional>
#include <string>

#include "sim/village/state.h"

namespace wendle {

// Before every write into the save folder. A folder removed meanwhile is made again, judged and locked
// as at the start, and given a saves list that names the running village as the current one, so that
// the next start opens it. Why nothing can be written there now: the folder made again was taken by
// another copy of the game first, or what stands at its path is another user's folder (the village is
// then made unsaved, as at a start), or it can't be made again (tried again at the next write).
std::optional<std::string> renew_save_folder(GameState& state);

}  // namespace wendle
