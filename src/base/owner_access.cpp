#include "base/owner_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <variant>

#include "base/file_kind.h"
#include "base/open_call.h"
#include "base/place.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

// chmod through the descriptor's /proc name, as fchmod can't take an O_PATH descriptor, which holds a
// file or folder without the right to read it.
void chmod_held(int fd, unsigned mode) { (void)::chmod(held_path(fd).c_str(), static_cast<mode_t>(mode)); }

}  // namespace

// The file is found by find_place's rule and held O_PATH|O_NOFOLLOW: the file itself (or the link
// itself) without opening it for reading, which a file without its owner's read would refuse.
void give_owner_access(const fs::path& p) {
  std::variant<FoundPlace, PlaceRefusal> found = find_place(p, LastLink::NotFollowed);
  const FoundPlace* at = std::get_if<FoundPlace>(&found);
  if (at == nullptr) return;
  const HeldFd held(open_call_at(at->end.folder.fd, at->end.name.c_str(), at->end.shown.c_str(),
                                 O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (held.fd < 0) return;
  const Standing there = standing_of(held.fd);
  if (there.error == 0 && there.kind == FileKind::Regular && with_owner_access(there.mode) != there.mode) {
    chmod_held(held.fd, with_owner_access(there.mode));
  }
}

// Each folder on the way is found by find_place's rule and a missing one made in the folder the walk
// holds. mkdirat gives the mode less the umask; a umask that takes the owner's own bits is undone through
// the new folder's own descriptor, never on one that was there.
std::optional<std::string> make_own_folders(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (made == made.root_path()) continue;
    std::variant<FoundPlace, PlaceRefusal> found = find_place(made, LastLink::Followed);
    if (const PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) return why->text;
    const Place& at = std::get<FoundPlace>(found).end;
    if (standing_in(at).kind != FileKind::Nothing) continue;
    if (::mkdirat(at.folder.fd, at.name.c_str(), own_folder_mode) != 0) {
      if (errno == EEXIST) continue;
      return os_error_text(errno);
    }
    const HeldFd held(::openat(at.folder.fd, at.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (held.fd >= 0) chmod_held(held.fd, own_folder_mode);
  }
  return std::nullopt;
}

}  // namespace wendle
