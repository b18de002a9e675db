// The save folder's lock: one running copy of the game writes the folder, and another one that starts
// meanwhile reads it but never writes it. A folder that is another user's is not the player's to use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/platform.h"

namespace wendle {

// Whether this copy of the game may write the save folder, another copy holds it, or the folder is
// another user's (made by them where anyone may write), in which nothing is read or written.
enum class FolderAccess : std::uint8_t { Own, HeldElsewhere, AnotherUsers };

// Whether nothing may be written in the folder from this copy of the game.
constexpr bool writes_nothing(FolderAccess access) { return access != FolderAccess::Own; }

// "save.lock" beside the base save path: the lock that one running copy of the game holds.
std::filesystem::path save_lock_path(const std::filesystem::path& base);

struct SaveFolderLock {
  FileLock lock;  // kept for the whole run
  FolderAccess access = FolderAccess::Own;
  HeldFolder folder;  // the save folder as it was found and judged, when it was found
};
// Makes the save folder when needed, finds it by find_place's rule (base/place.h) and judges it by the
// descriptor held: one of another user's is AnotherUsers (logged; nothing is made in it, not even the
// lock), and the player's own that others may write is made its owner's alone (logged). Then locks it
// for this copy of the game. No base path, or a lock that fails for any other reason than another copy
// (logged): Own, without a lock.
SaveFolderLock lock_save_folder(const std::optional<std::filesystem::path>& base);

// What came of a look at the held save folder before a write: it still stands; it was removed meanwhile
// (by a player who clears their data folder, or a clean-up tool) and has been made again, judged and
// locked as at the start; it was made again but another copy of the game took it first; what stands at
// its path now is another user's folder; or it can't be made again (`reason` says why).
enum class Renewal : std::uint8_t { Standing, MadeAgain, HeldElsewhere, AnotherUsers, Failed };

struct RenewedFolder {
  Renewal outcome = Renewal::Standing;
  FileLock lock;       // MadeAgain: the lock of the folder made again, to be held for the rest of the run
  std::string reason;  // Failed: why
};
// A held folder with no name left is found again by its path, made again where it is missing, judged as
// at the start, held in its place and locked for this copy of the game; `base` is the base save path,
// beside which the lock is.
RenewedFolder renew_if_removed(HeldFolder& folder, const std::filesystem::path& base);

}  // namespace wendle
