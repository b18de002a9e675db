#include "base/owner_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <variant>

#include "base/file_kind.h"
#include "base/open_call.h"
#include "base/output_folder.h"
#include "base/place.h"

namespace wendle {

namespace fs = std::filesystem;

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
    (void)chmod_held(held.fd, with_owner_access(there.mode));
  }
}

std::optional<std::string> make_own_folders(const fs::path& folder) {
  std::variant<HeldFolder, std::string> made = make_output_folders(folder, MadeFolders::OwnersAlone);
  if (std::string* why = std::get_if<std::string>(&made)) return std::move(*why);
  return std::nullopt;
}

}  // namespace wendle
