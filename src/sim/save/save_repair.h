// What a save needs once its last line is read: the records the lines left are put in place, a crafted
// file's excess is dropped, and an older save is moved to the rules of this version.
#pragma once

#include <optional>
#include <string>

#include "sim/save/save_read_state.h"
#include "sim/village/state.h"

namespace wendle {

// Nothing, or the message that says why the lines make no village ("save has no hearth").
std::optional<std::string> finish_reading(ReadState& r);
// Moves an old save's clock into the first day, keeping the time of day.
void rebase_clock(GameState& state);
// Ponds read without their size grow back while they have room.
void grow_ponds_on_load(GameState& state);

}  // namespace wendle
