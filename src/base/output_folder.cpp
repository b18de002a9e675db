#include "base/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/file_calls.h"
#include "base/owner_access.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

constexpr unsigned permission_bits = 0777;
constexpr unsigned set_group_id = 02000;
constexpr int held_folder_open = O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC;

bool holds_nothing(int fd, const fs::path& shown) {
  const std::variant<std::vector<std::string>, int> names = names_in(Place{held_copy(fd), ".", shown});
  const std::vector<std::string>* listed = std::get_if<std::vector<std::string>>(&names);
  return listed != nullptr && listed->empty();
}

PlaceRefusal replaced(const fs::path& folder) {
  return PlaceRefusal{0, fmt::format("{} was replaced after it was made", folder.string()), PlaceRefusal::Why::Replaced};
}

PlaceRefusal refusal(int err) { return PlaceRefusal{err, os_error_text(err)}; }

// No other user can make a folder that is this user's; one of this user's own that someone moved to
// the name (from a folder they may write in) is refused unless it is as a new one is.
bool is_as_made(const Standing& there, int fd, const fs::path& shown, unsigned mode) {
  return there.kind == FileKind::Folder && there.owner == ::geteuid() &&
         (there.mode & permission_bits & ~mode) == 0 && holds_nothing(fd, shown);
}

}  // namespace

std::variant<MadeFolder, PlaceRefusal> make_folder(const Place& at, unsigned mode, Existing existing) {
  MadeFolder folder;
  if (file_calls().make_folder(at.folder.fd, at.name.c_str(), mode) == 0) {
    folder.made = true;
  } else if (errno != EEXIST || existing == Existing::Refused) {
    return refusal(errno);
  }
  folder.fd = HeldFd(file_calls().open(at.folder.fd, at.name.c_str(), held_folder_open, 0));
  if (folder.fd.fd < 0 && folder.made && (errno == ELOOP || errno == ENOTDIR || errno == ENOENT)) return replaced(at.shown);
  if (folder.fd.fd < 0) return refusal(errno);
  const Standing there = standing_of(folder.fd.fd);
  if (there.error != 0) return refusal(there.error);
  folder.id = there.id;
  if (!folder.made) return folder;
  if (!is_as_made(there, folder.fd.fd, at.shown, mode)) return replaced(at.shown);
  // mkdirat gave the mode less the umask: a folder meant for its owner alone gets its owner's bits back.
  if ((there.mode & permission_bits) != (mode & permission_bits) && mode != permission_bits) {
    if (std::optional<std::string> err = change_mode(folder.fd.fd, (there.mode & set_group_id) | mode)) {
      // Still as it was made, and this call's own: it goes, so that a failure leaves nothing behind.
      if (standing_in(at).id == there.id) (void)file_calls().remove(at.folder.fd, at.name.c_str(), AT_REMOVEDIR);
      return PlaceRefusal{EPERM, *std::move(err)};
    }
  }
  return folder;
}

namespace {

// The deepest folder of `dir` that the walk finds standing, as the place of its first missing name (or
// of `dir` itself), and the names still to make after it.
struct Start {
  Place at;
  std::vector<std::string> rest;
};

std::variant<Start, std::string> first_missing(const fs::path& dir) {
  std::vector<std::string> rest;
  for (fs::path p = dir;; p = p.parent_path()) {
    std::variant<FoundPlace, PlaceRefusal> found = find_place(p, Links::Followed);
    if (FoundPlace* place = std::get_if<FoundPlace>(&found)) {
      std::reverse(rest.begin(), rest.end());
      return Start{std::move(place->end), std::move(rest)};
    }
    const PlaceRefusal& why = std::get<PlaceRefusal>(found);
    if (why.error != ENOENT || !p.has_relative_path() || p.relative_path() == p.filename() || !p.has_parent_path()) {
      return why.text;
    }
    if (!p.filename().empty()) rest.push_back(p.filename().string());
  }
}

unsigned mode_made(MadeFolders made) { return made == MadeFolders::OwnersAlone ? own_folder_mode : permission_bits; }

}  // namespace

std::variant<HeldFolder, std::string> make_output_folders(const fs::path& dir, MadeFolders mode) {
  std::variant<Start, std::string> start = first_missing(dir);
  if (std::string* why = std::get_if<std::string>(&start)) return *std::move(why);
  Start& s = std::get<Start>(start);
  Place at = std::move(s.at);
  for (std::size_t i = 0;; ++i) {
    std::variant<MadeFolder, PlaceRefusal> entered = make_folder(at, mode_made(mode), Existing::Used);
    if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&entered)) return std::move(why->text);
    if (i == s.rest.size()) return HeldFolder{std::move(std::get<MadeFolder>(entered).fd), dir};
    Place next;
    next.folder = std::move(std::get<MadeFolder>(entered).fd);
    next.name = s.rest[i];
    next.shown = at.shown / next.name;
    at = std::move(next);
  }
}

}  // namespace wendle
