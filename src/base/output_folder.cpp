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
#include "base/temporary_file.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

constexpr unsigned permission_bits = 0777;
constexpr unsigned set_group_id = 02000;
constexpr unsigned mode_bits = 07777;
constexpr unsigned owner_rwx = 0700;
constexpr int held_folder_open = O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC;

PlaceRefusal replaced(const fs::path& folder) {
  return PlaceRefusal{0, fmt::format("{} was replaced after it was made", folder.string()),
                      PlaceRefusal::Why::Replaced};
}

PlaceRefusal refusal(int err) { return PlaceRefusal{err, os_error_text(err)}; }

// What a listing of the held folder found: how many names, or the errno value of a listing refused.
std::variant<std::size_t, int> names_counted(int fd, const fs::path& shown) {
  std::variant<std::vector<std::string>, int> names = names_in(Place{held_copy(fd), ".", shown});
  if (const int* err = std::get_if<int>(&names)) return *err;
  return std::get<std::vector<std::string>>(names).size();
}

// A umask that takes the owner's read or search leaves a folder its owner can't list: the owner gets them,
// through the descriptor held, before it is listed again. A folder found holding names is not the one
// made, and gets its own mode back.
std::variant<bool, int> holds_nothing(int fd, const fs::path& shown, unsigned mode) {
  std::variant<std::size_t, int> counted = names_counted(fd, shown);
  const int* refused = std::get_if<int>(&counted);
  if (refused != nullptr && *refused == EACCES && !change_mode(fd, mode | owner_rwx)) {
    counted = names_counted(fd, shown);
    const std::size_t* listed = std::get_if<std::size_t>(&counted);
    if (listed == nullptr || *listed != 0) (void)change_mode(fd, mode);
  }
  if (const int* err = std::get_if<int>(&counted)) return *err;
  return std::get<std::size_t>(counted) == 0;
}

// Removes the folder this call made, still as it was made and empty (rmdir removes nothing else).
void remove_made(const Place& at, const Standing& there) {
  if (standing_in(at).id == there.id) (void)file_calls().remove(at.folder.fd, at.name.c_str(), AT_REMOVEDIR);
}

// The folder this call made is a folder of this user's, and empty: no other user can make one that is this
// user's, and one of this user's own that someone moved to the name (from a folder they may write in)
// holds what it held. Its mode is no sign: a disk whose modes the mount fixes (FAT, exFAT, NTFS) gives
// every folder the same one.
std::optional<PlaceRefusal> judged_as_made(const Place& at, int fd, const Standing& there) {
  if (there.kind != FileKind::Folder || there.owner != ::geteuid()) return replaced(at.shown);
  const std::variant<bool, int> empty = holds_nothing(fd, at.shown, there.mode & mode_bits);
  if (const int* err = std::get_if<int>(&empty)) {
    remove_made(at, there);
    return refusal(*err);
  }
  if (!std::get<bool>(empty)) return replaced(at.shown);
  return std::nullopt;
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
  if (std::optional<PlaceRefusal> why = judged_as_made(at, folder.fd.fd, there)) return *std::move(why);
  // mkdirat gave the mode less the umask: the mode asked is given whole, as far as the file system keeps
  // modes (one that fixes them answers as it likes and keeps its own, which is no reason to refuse). Only
  // a folder left without the owner's rights asked for, where no way could give them, is of no use: it
  // goes, with the reason.
  const unsigned given = (there.mode & set_group_id) | (mode & permission_bits);
  if ((there.mode & mode_bits) == given) return folder;
  std::optional<std::string> err = change_mode(folder.fd.fd, given);
  const unsigned owner_asked = mode & owner_rwx;
  if (err && (standing_of(folder.fd.fd).mode & owner_asked) != owner_asked) {
    remove_made(at, there);
    return PlaceRefusal{EPERM, *std::move(err)};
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
    std::variant<FoundPlace, PlaceRefusal> found = find_place(walk_start(p), p, Links::Followed);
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

// A folder made to write files into lets its owner do so whatever the umask, as `mkdir -p` does for the
// folders on its way.
unsigned mode_made(MadeFolders made) {
  return made == MadeFolders::OwnersAlone ? own_folder_mode : new_folder_mode() | owner_rwx;
}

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
