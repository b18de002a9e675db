// The program: logger, command line and seed, then one developer mode, or the game in its window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/platform.h"
#include "shell/options.h"
#include "sim/save/save_files.h"

namespace wendle {

// The first --seed when its value reads as a number, else the clock (nanoseconds since 1970, low 64
// bits; 1 before 1970, which the clock already gives).
std::uint64_t choose_seed(const CommandLine& line, std::uint64_t now_unix_nanos);

// None with --fresh: nothing is loaded, saved or imported.
std::optional<std::filesystem::path> choose_save_path(const CommandLine& line, EnvLookup env = process_env);

// The village the game starts with: the saved one (or a new one from the seed); with --fresh and
// --scenario NAME the scenario world instead, its season moved as WD_SEASON asks. Without --fresh,
// --scenario is ignored, so a scenario can never overwrite the player's save. With the save folder held
// by another copy of the game the village is only read. `folder` is the save folder the run holds.
LoadedGame starting_village(const CommandLine& line, const std::optional<std::filesystem::path>& save_path,
                            std::uint64_t seed, FolderAccess access = FolderAccess::Own, HeldFolder folder = {});

// Returns the exit status: 0 after a mode or after the window closed.
int run(int argc, const char* const* argv);

}  // namespace wendle
