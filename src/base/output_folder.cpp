#include "base/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/open_call.h"
#include "base/owner_access.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

constexpr unsigned made_folder_mode = 0777;  // less the umask, as the system makes folders

MakeFolderCall g_output_folder_call = nullptr;

unsigned mode_made(MadeFolders made) { return made == MadeFolders::OwnersAlone ? own_folder_mode : made_folder_mode; }

int make_folder(int parent, const char* name, MadeFolders made) {
  const unsigned mode = mode_made(made);
  return g_output_folder_call != nullptr ? g_output_folder_call(parent, name, mode) : ::mkdirat(parent, name, mode);
}

// The deepest folder of `dir` that the walk finds standing, as the place of its first missing name (or
// of `dir` itself), and the names still to make after it.
struct Start {
  Place at;
  std::vector<std::string> rest;
};

std::variant<Start, std::string> first_missing(const fs::path& dir) {
  std::vector<std::string> rest;
  for (fs::path p = dir;; p = p.parent_path()) {
    std::variant<FoundPlace, PlaceRefusal> found = find_place(p, LastLink::Followed);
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

std::string replaced_text(const fs::path& folder) {
  return fmt::format("{} was replaced after it was made", folder.string());
}

// The folder at `at`, made when missing, opened through the held folder and judged by that descriptor.
// mkdirat gives the mode less the umask: a folder of its owner's alone that the umask took the owner's
// own bits from is given them back through its own descriptor, never one that was there.
std::variant<HeldFd, std::string> enter(const Place& at, MadeFolders mode) {
  bool made = false;
  if (make_folder(at.folder.fd, at.name.c_str(), mode) == 0) {
    made = true;
  } else if (errno != EEXIST) {
    return os_error_text(errno);
  }
  HeldFd held(::openat(at.folder.fd, at.name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
  if (held.fd < 0 && (errno == ELOOP || errno == ENOTDIR || errno == ENOENT) && made) return replaced_text(at.shown);
  if (held.fd < 0) return os_error_text(errno);
  const Standing there = standing_of(held.fd);
  if (there.error != 0) return os_error_text(there.error);
  if (there.kind != FileKind::Folder) return made ? replaced_text(at.shown) : std::string(not_a_file(there.kind));
  // Only its maker could have put a folder of another user's there: it is theirs, not the one made.
  if (made && there.owner != ::geteuid()) return replaced_text(at.shown);
  const bool owner_bits_taken = made && mode == MadeFolders::OwnersAlone && there.mode != own_folder_mode;
  if (owner_bits_taken) (void)chmod_held(held.fd, own_folder_mode);
  return held;
}

}  // namespace

std::variant<HeldFolder, std::string> make_output_folders(const fs::path& dir, MadeFolders mode) {
  std::variant<Start, std::string> start = first_missing(dir);
  if (std::string* why = std::get_if<std::string>(&start)) return *std::move(why);
  Start& s = std::get<Start>(start);
  Place at = std::move(s.at);
  for (std::size_t i = 0;; ++i) {
    std::variant<HeldFd, std::string> entered = enter(at, mode);
    if (std::string* why = std::get_if<std::string>(&entered)) return *std::move(why);
    if (i == s.rest.size()) return HeldFolder{std::get<HeldFd>(std::move(entered)), dir};
    Place next;
    next.folder = std::get<HeldFd>(std::move(entered));
    next.name = s.rest[i];
    next.shown = at.shown / next.name;
    at = std::move(next);
  }
}

Place place_in_folder(const HeldFolder& folder, const std::string& name) {
  Place place;
  place.folder = held_copy(folder.fd.fd);
  place.name = name;
  place.shown = folder.shown / name;
  return place;
}

void set_output_folder_call(MakeFolderCall call) { g_output_folder_call = call; }

}  // namespace wendle
