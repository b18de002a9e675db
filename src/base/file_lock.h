// An exclusive advisory lock on a file, such as the one that keeps a second copy of the game from
// writing the save folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/held_fd.h"
#include "base/place.h"

namespace wendle {

// Held until the record goes. The system drops it when the process ends, however it ends, so a crash
// never leaves a stale lock behind.
using FileLock = HeldFd;

enum class LockOutcome : std::uint8_t { Held, HeldElsewhere, Failed };

struct LockAttempt {
  LockOutcome outcome = LockOutcome::Failed;
  FileLock lock;      // Held only
  std::string error;  // Failed only: why, the operating system's error text or "{name}: {kind's text}"
};

// Opens the file for reading and writing (making it when missing) and locks it without waiting. Every
// open of the file is its own claim: a second lock fails even within one process. The write access is
// what an exclusive lock on NFS needs; a lock file that this user may not write (left by another user,
// made immutable, or on a read-only mount) is opened for reading only and still locks where the file
// system allows it. The open never waits and never follows a link: anything at the path but a regular
// file (a FIFO, a folder, a device, a link even to a regular file) fails with its name and its kind's
// text ("save.lock: it is a pipe, not a file"), and nothing is made where a link points. A lock file it
// makes is 0600, its owner's alone; one that is there keeps its mode, but for its owner's read and
// write, given back where a umask took them. The file is `p` walked from `from` (find_place,
// base/place.h: a name in a held folder, or a path from its own start, walk_start); the lines name it by
// its last name.
LockAttempt lock_file(const HeldFolder& from, const std::filesystem::path& p);

}  // namespace wendle
