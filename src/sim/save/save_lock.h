// The save folder's lock: one running copy of the game writes the folder, and another one that starts
// meanwhile reads it but never writes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/platform.h"

namespace wendle {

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

}  // namespace wendle
