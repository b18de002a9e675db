// The steps that put a written file in its place: the renames between held folders, and the flush of
// the folder after them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace wendle {

// A name in a held folder, for the renames.
struct AtName {
  int folder = -1;
  const std::string& name;
};

// Renames `from` over `to`, replacing whatever stands there itself (a link too, never followed): 0, or
// the errno value.
int rename_over(AtName from, AtName to);

// Renames `from` to `to` only where nothing is under `to` yet: 0, or the errno value (EEXIST when the
// name is taken). Where the file system has no rename that never replaces (vfat), a hard link and the
// unlink of the old name; where it has neither, EINVAL, EOPNOTSUPP or EPERM.
int rename_without_replacing(AtName from, AtName to);

// Flushes the held folder, so that a file just renamed into it is on the disk under its new name. A file
// system that cannot flush folders counts as done.
std::optional<std::string> flush_folder(int folder);

}  // namespace wendle
