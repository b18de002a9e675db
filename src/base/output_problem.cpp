#include "base/output_problem.h"

#include <unistd.h>

#include <cerrno>

#include "base/file_kind.h"
#include "base/file_placing.h"
#include "base/open_call.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// A folder under something that is no folder is as missing as one that was never made.
std::optional<std::string> folder_problem(const fs::path& folder) {
  const Standing there = standing_at(folder, Links::Followed);
  if (there.kind == FileKind::Nothing && (there.error == 0 || there.error == ENOTDIR)) return os_error_text(ENOENT);
  if (there.error != 0) return os_error_text(there.error);
  if (there.kind != FileKind::Folder) return os_error_text(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return os_error_text(errno);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> output_problem(const fs::path& p) { return output_end_problem(link_end(p)); }

std::optional<std::string> output_end_problem(const fs::path& end) {
  if (std::optional<std::string> why = folder_problem(end.has_parent_path() ? end.parent_path() : fs::path("."))) {
    return why;
  }
  const Standing there = standing_at(end, Links::Followed);
  if (there.error != 0) return os_error_text(there.error);
  if (there.kind == FileKind::Nothing) return std::nullopt;
  // A device or a FIFO would be replaced by the finished file, and is never what an output is meant for.
  if (there.kind != FileKind::Regular) return std::string(not_a_file(there.kind));
  if (::access(end.c_str(), W_OK) != 0) return os_error_text(errno);
  return std::nullopt;
}

}  // namespace wendle
