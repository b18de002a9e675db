#include "base/owner_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <variant>

#include "base/file_calls.h"
#include "base/file_kind.h"
#include "base/output_folder.h"

namespace wendle {

namespace fs = std::filesystem;

// The file is found by find_place's rule and held O_PATH|O_NOFOLLOW: the file itself (or the link
// itself) without opening it for reading, which a file without its owner's read would refuse.
std::optional<std::string> give_owner_access(const Place& at) {
  const HeldFd held(file_calls().open(at.folder.fd, at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
  if (held.fd < 0) return os_error_text(errno);
  const Standing there = standing_of(held.fd);
  if (there.error != 0 || there.kind != FileKind::Regular || with_owner_access(there.mode) == there.mode) {
    return std::nullopt;
  }
  return change_mode(held.fd, with_owner_access(there.mode));
}

std::variant<HeldFolder, std::string> make_own_folders(const fs::path& folder) {
  return make_output_folders(folder, MadeFolders::OwnersAlone);
}

}  // namespace wendle
