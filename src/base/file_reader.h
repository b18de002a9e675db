// The one reader of a whole file from disk.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "base/place.h"

namespace wendle {

struct FileError {
  std::string message;
  bool missing = false;  // nothing is at the path: the only failure a fresh start may pass over
};

// The whole of the regular file at `p`, walked from `from` (find_place, base/place.h: a name in a held
// folder, or a path from its own start, walk_start). Anything else there (a folder, a pipe, a device, a
// socket, or a link to one) is refused with its kind's text (not_a_file, base/file_kind.h) before a byte
// is read: a pipe with no writer would hold the caller for ever, and a device such as /dev/zero never
// ends.
std::variant<std::string, FileError> read_regular_file(const HeldFolder& from, const std::filesystem::path& p);

}  // namespace wendle
