// Where the game keeps its saves and puts its exports, from the environment. The rules also read the
// variables a Windows user has.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace wendle {

// A getter for environment variables, so the folder rules can be tested without touching the process.
using EnvLookup = std::optional<std::string_view> (*)(const char* name);
std::optional<std::string_view> process_env(const char* name);

// The per-user folder that holds the saves: APPDATA, else XDG_DATA_HOME, else $HOME/.local/share, then
// "DurivovWendle". A relative APPDATA or XDG_DATA_HOME counts as unset, as the XDG rule has it: the
// folder would move with the folder the game was started in. None when no candidate is left.
std::optional<std::filesystem::path> save_folder(EnvLookup env = process_env);

// The Downloads folder: USERPROFILE, else HOME, then "Downloads". Whether it exists is for the caller.
std::optional<std::filesystem::path> downloads_folder(EnvLookup env = process_env);

}  // namespace wendle
