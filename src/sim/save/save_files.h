// The village on disk: the slot files and their index, atomic writes, loading at start (or a fresh
// village), switching slots, new villages, export to a .wdsave file and import of one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/platform.h"
#include "sim/save/slots.h"
#include "sim/village/state.h"

namespace wendle {

// save.txt in the per-user save folder; none when the platform has no such folder.
std::optional<std::filesystem::path> default_save_path(EnvLookup env = process_env);
// Slots 0 and 1 use the base path; slot n uses "save-{n}.txt" beside it.
std::filesystem::path slot_file_path(const std::filesystem::path& base, std::uint32_t id);
std::filesystem::path slot_index_path(const std::filesystem::path& base);
// The same path with the extension replaced (or added).
std::filesystem::path with_extension(const std::filesystem::path& p, std::string_view extension);

// Creates the folders, writes "{name}.tmp" and flushes it, renames it over the target and flushes the
// folder. The error text on failure, and no temporary file is left then.
std::optional<std::string> write_atomic(const std::filesystem::path& p, std::string_view bytes);
// The same for a file that must be new: it appears whole, flushed, and only where no file (or link) was;
// Exists when the name is taken, and that file is left as it is.
NewFileResult write_new_atomic(const std::filesystem::path& p, std::string_view bytes);

struct FileError {
  std::string message;
  bool missing = false;  // the file does not exist: the only failure a fresh start may pass over
};
// The whole file as validated UTF-8 text.
std::variant<std::string, FileError> read_text_file(const std::filesystem::path& p);

// Writes the village to its slot file; false when that failed, with a warning when the failure is new
// and a toast at the first failure after a good save; the first good save after failures says so. No
// save path: true.
bool save_game(GameState& state);
// The save that falls due after every autosave interval of play. One that fails is tried again every
// frame, and while the village isn't being saved the player is told so again as each one falls due.
void autosave(GameState& state);

struct SlotIndex {
  std::vector<SaveSlot> slots;
  std::uint32_t current = 1;
};
SlotIndex read_slots(const std::filesystem::path& base);
std::string slot_index_text(std::uint32_t current, const std::vector<SaveSlot>& slots);
// The error (after a warning) when the index could not be written.
std::optional<std::string> write_slots(const std::filesystem::path& base, std::uint32_t current,
                                       const std::vector<SaveSlot>& slots);

std::string current_wendle_name(const GameState& state);
std::vector<SlotSummary> slot_summaries(const GameState& state);

struct LoadedGame {
  GameState state;  // save_path and slot_folder set, unless the file could not be moved aside
  std::optional<std::string> text;
  double seconds_away = 0.0;
};
// Whether this copy of the game may write the save folder, or another copy holds it.
enum class FolderAccess : std::uint8_t { Own, HeldElsewhere };

// "save.lock" beside the base save path: the lock that one running copy of the game holds.
std::filesystem::path save_lock_path(const std::filesystem::path& base);

struct SaveFolderLock {
  FileLock lock;  // kept for the whole run
  FolderAccess access = FolderAccess::Own;
};
// Makes the save folder when needed and locks it for this copy of the game. No base path, or a lock
// that fails for any other reason than another copy (logged): Own, without a lock.
SaveFolderLock lock_save_folder(const std::optional<std::filesystem::path>& base);

// The current slot's village, or a fresh one. A save that will not load is moved aside and the player is
// told why and where it went. One that ends mid-line is loaded as far as it reads, a copy of it is kept
// aside (the player is told where), and the slot's file becomes what was read. With the folder held
// elsewhere no file is moved or written, and the village is never saved from here.
LoadedGame load_or_fresh(const std::optional<std::filesystem::path>& base, std::uint64_t seed,
                         FolderAccess access = FolderAccess::Own);
void install_world(GameState& state, LoadedGame loaded);

void switch_slot(GameState& state, std::uint32_t id);
void new_village(GameState& state);
void export_save(GameState& state, EnvLookup env = process_env);
// "Durivov Wendle - {name}.wdsave" with every character but letters and digits made "-".
std::string export_file_name(std::string_view wendle_name);

// A dropped .wdsave file becomes a new slot, under an id whose file does not exist yet; the running
// village is neither switched nor saved. A file that ends mid-line is imported as far as it reads, and
// the toast names it (`file_name`).
void import_save_file(GameState& state, const std::filesystem::path& file);
void import_save_text(GameState& state, std::string_view text, std::string_view file_name = "That file");

}  // namespace wendle
