// What the game needs of the operating system, in one place: where saves and exports go, the clocks,
// thread names and the console window. The game is built and runs on Linux with X11; the folder rules
// also read the variables a Windows user has.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace wendle {

// A getter for environment variables, so the folder rules can be tested without touching the process.
using EnvLookup = std::optional<std::string_view> (*)(const char* name);
std::optional<std::string_view> process_env(const char* name);

// The per-user folder that holds the saves: APPDATA, else XDG_DATA_HOME, else $HOME/.local/share, then
// "DurivovWendle". Empty when none of those is set.
std::optional<std::filesystem::path> save_folder(EnvLookup env = process_env);

// The Downloads folder: USERPROFILE, else HOME, then "Downloads". Whether it exists is for the caller.
std::optional<std::filesystem::path> downloads_folder(EnvLookup env = process_env);

// Seconds since 1970-01-01 UTC with the fraction; 0 for a clock before 1970.
double now_unix_secs();

// Nanoseconds since 1970 kept to 64 bits; 1 when the clock reads before 1970.
std::uint64_t now_unix_nanos();

// Monotonic seconds since an arbitrary start; for durations only.
double monotonic_secs();

// Names the calling thread (Linux keeps at most 15 bytes of it).
void name_current_thread(std::string_view name);

// Minimises the console without activating it, when this process is the only one attached to it.
// Only Windows has such a console; elsewhere this does nothing.
void minimise_own_console();

}  // namespace wendle
