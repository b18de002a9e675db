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

// The whole of a regular file, found by find_place's rule (base/place.h). Anything else at the path (a
// folder, a pipe, a device, a socket, or a link to one) is refused with its kind's text (not_a_file,
// base/file_kind.h) before a byte is read: a pipe with no writer would hold the caller for ever, and a
// device such as /dev/zero never ends.
std::variant<std::string, FileError> read_regular_file(const std::filesystem::path& p);
// The same for `name` walked from the held folder.
std::variant<std::string, FileError> read_regular_file_in(const HeldFolder& folder, const std::filesystem::path& name);

}  // namespace wendle
