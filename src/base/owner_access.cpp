#include "base/owner_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_kind.h"
#include "base/open_call.h"

namespace wendle {

namespace fs = std::filesystem;

// O_PATH|O_NOFOLLOW holds the file itself (or the link itself) without opening it for reading, which a
// file without its owner's read would refuse; the change goes through that descriptor's /proc name, as
// fchmod can't take such a descriptor.
void give_owner_access(const fs::path& p) {
  const int fd = open_call(p.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  const Standing there = standing_of(fd);
  if (there.error == 0 && there.kind == FileKind::Regular && with_owner_access(there.mode) != there.mode) {
    (void)::chmod(held_path(fd).c_str(), static_cast<mode_t>(with_owner_access(there.mode)));
  }
  ::close(fd);
}

// mkdir gives the mode less the umask; a umask that takes the owner's own bits is undone on the folder
// just made, never on one that was there. AT_SYMLINK_NOFOLLOW: a link put at the name meanwhile is left.
std::optional<std::string> make_own_folders(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    const Standing there = standing_at(made, Links::Followed);
    if (there.error == 0 && there.kind == FileKind::Folder) continue;
    if (::mkdir(made.c_str(), own_folder_mode) != 0) {
      if (errno == EEXIST) continue;
      return os_error_text(errno);
    }
    (void)::fchmodat(AT_FDCWD, made.c_str(), own_folder_mode, AT_SYMLINK_NOFOLLOW);
  }
  return std::nullopt;
}

}  // namespace wendle
