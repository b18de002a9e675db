// Bringing a village back from its slot file at start and after a slot change, or a fresh one, and
// putting it in place of the running one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sim/save/save_lock.h"
#include "sim/village/state.h"

namespace wendle {

// The chime of a village put in place (a load, a switch, an import).
inline constexpr std::uint8_t install_cue = 7;

struct LoadedGame {
  GameState state;  // save_path and slot_folder set, unless the file could not be moved aside
  std::optional<std::string> text;
  double seconds_away = 0.0;
};

// The current slot's village, or a fresh one. A save that will not load is moved aside and the player is
// told why and where it went. One that ends mid-line is loaded as far as it reads, a copy of it is kept
// aside (the player is told where), and the slot's file becomes what was read. With the folder held
// elsewhere no file is moved or written, and the village is never saved from here; in a folder of another
// user's nothing is even read: a fresh village is played and never saved. `folder` is the save folder
// held for the run (SaveFolderLock), which every file is read and written through and the village
// keeps; none walks the path.
LoadedGame load_or_fresh(const std::optional<std::filesystem::path>& base, std::uint64_t seed,
                         FolderAccess access = FolderAccess::Own, HeldFolder folder = {});
void install_world(GameState& state, LoadedGame loaded);

}  // namespace wendle
