#include "base/place.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include <sys/stat.h>

#include "base/file_calls.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows in one path.
constexpr int most_links = 40;
// The folder or file itself, never what a link at the name leads to, and without the right to read it:
// a folder the user may only pass through is walked as the system would walk it.
constexpr int walk_open = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// A path's names in order; a path that ends in '/' ends in "." (the folder itself).
std::deque<std::string> names_of(const fs::path& p) {
  std::deque<std::string> names;
  for (const fs::path& part : p.relative_path()) names.push_back(part.empty() ? std::string(".") : part.string());
  return names;
}

// Where a walk of a path starts: "/" for an absolute one, else the working folder.
enum class Start : std::uint8_t { Root, WorkingFolder };

Start start_of(const fs::path& p) { return p.is_absolute() ? Start::Root : Start::WorkingFolder; }

HeldFd open_start(Start start) {
  return HeldFd(file_calls().open(AT_FDCWD, start == Start::Root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
}

// Whether a name is the last one of the path walked, or one on the way.
enum class NameIs : std::uint8_t { OnTheWay, Last };

// What the link held as `fd` holds, read through that descriptor: the very link that was judged.
std::optional<std::string> read_held_link(int fd) {
  std::string into(256, '\0');
  for (;;) {
    const ssize_t n = file_calls().read_link(fd, "", into.data(), into.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < into.size()) return into.substr(0, static_cast<std::size_t>(n));
    into.resize(into.size() * 2);
  }
}

struct Walk {
  HeldFd at;
  fs::path shown;
  std::deque<std::string> left;
  int links = 0;
  std::optional<Place> last_link;
};

Place place_in(const Walk& walk, HeldFd folder, std::string name) {
  Place place;
  place.folder = std::move(folder);
  place.shown = walk.shown / name;
  place.name = std::move(name);
  return place;
}

PlaceRefusal refusal(int err) { return PlaceRefusal{err, os_error_text(err)}; }

// The link held as `link`, at `name` in the walk's folder, judged and then followed: its target's names
// go before the rest. None when it was followed; else why not.

std::optional<PlaceRefusal> follow(Walk& walk, const HeldFd& link, const Standing& judged, const std::string& name,
                                   NameIs is) {
  if (!link_may_be_followed(judged.owner, ::geteuid())) {
    return PlaceRefusal{0, another_users_link_text(walk.shown / name), PlaceRefusal::Why::AnotherUsersLink};
  }
  if (++walk.links > most_links) return refusal(ELOOP);
  const std::optional<std::string> target = read_held_link(link.fd);
  if (!target) return refusal(errno);
  if (target->empty()) return refusal(ENOENT);
  if (is == NameIs::Last && !walk.last_link) walk.last_link = place_in(walk, held_copy(walk.at.fd), name);
  const fs::path to(*target);
  std::deque<std::string> names = names_of(to);
  walk.left.insert(walk.left.begin(), names.begin(), names.end());
  if (to.is_absolute()) {
    walk.at = open_start(Start::Root);
    walk.shown = "/";
    if (walk.at.fd < 0) return refusal(errno);
  }
  return std::nullopt;
}

FoundPlace found(Walk& walk, std::string name) {
  HeldFd folder = std::move(walk.at);
  return FoundPlace{place_in(walk, std::move(folder), std::move(name)), std::move(walk.last_link)};
}

// Each name is opened before it is judged, and judged by that descriptor: a link swapped in after the
// look is not the one followed, because nothing is looked up by that name again.
std::variant<FoundPlace, PlaceRefusal> walk_from(Walk walk, Links last) {
  while (!walk.left.empty()) {
    std::string name = std::move(walk.left.front());
    walk.left.pop_front();
    const bool is_last = walk.left.empty();
    if (name == "." && !is_last) continue;
    HeldFd held(file_calls().open(walk.at.fd, name.c_str(), walk_open, 0));
    if (held.fd < 0) {
      if (is_last && errno == ENOENT) return found(walk, std::move(name));
      return refusal(errno);
    }
    const Standing there = standing_of(held.fd);
    if (there.error != 0) return refusal(there.error);
    if (there.kind == FileKind::Link && (!is_last || last == Links::Followed)) {
      const NameIs is = is_last ? NameIs::Last : NameIs::OnTheWay;
      if (std::optional<PlaceRefusal> why = follow(walk, held, there, name, is)) return *std::move(why);
      continue;
    }
    if (is_last) return found(walk, std::move(name));
    // A folder under something that is no folder is as missing as one that was never made; the
    // last name's own folder being a file is told as such.
    if (there.kind != FileKind::Folder) return refusal(walk.left.size() == 1 ? ENOTDIR : ENOENT);
    walk.at = std::move(held);
    walk.shown /= name;
  }
  // A path whose last name was a link that led to "." or to a folder's name alone ends in that folder.
  return found(walk, ".");
}

}  // namespace

fs::path Place::folder_shown() const { return shown.has_parent_path() ? shown.parent_path() : fs::path("."); }

std::string another_users_link_text(const fs::path& link) {
  return fmt::format("{} is another user's link; it is not followed (remove it, or write elsewhere)", link.string());
}

HeldFolder walk_start(const fs::path& p) {
  const Start start = start_of(p);
  return HeldFolder{open_start(start), start == Start::Root ? fs::path("/") : fs::path()};
}

std::variant<FoundPlace, PlaceRefusal> find_place(const HeldFolder& from, const fs::path& p, Links last) {
  // Read before anything else can change it: why a start that holds nothing could not be held.
  const int unheld = errno != 0 ? errno : EBADF;
  Walk walk;
  walk.left = names_of(p);
  if (walk.left.empty()) return refusal(ENOENT);
  if (start_of(p) == Start::Root) {
    walk.at = open_start(Start::Root);
    walk.shown = "/";
  } else {
    if (from.fd.fd < 0) return refusal(unheld);
    walk.at = held_copy(from.fd.fd);
    walk.shown = from.shown;
  }
  if (walk.at.fd < 0) return refusal(errno);
  return walk_from(std::move(walk), last);
}

HeldFolder held_again(const HeldFolder& folder) { return HeldFolder{held_copy(folder.fd.fd), folder.shown}; }

bool folder_removed(const HeldFolder& folder) {
  struct stat st {};
  return folder.fd.fd >= 0 && file_calls().stat_held(folder.fd.fd, &st) == 0 && st.st_nlink == 0;
}

Place held_again(const Place& at) {
  Place again;
  again.folder = held_copy(at.folder.fd);
  again.name = at.name;
  again.shown = at.shown;
  return again;
}

Standing standing_in(const Place& at) {
  struct stat st {};
  const int rc = file_calls().stat_at(at.folder.fd, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  return standing_from_stat(rc, st);
}

Standing standing_at(const fs::path& p, Links last) { return standing_at(find_place(walk_start(p), p, last)); }

Standing standing_at(const std::variant<FoundPlace, PlaceRefusal>& found) {
  if (const FoundPlace* at = std::get_if<FoundPlace>(&found)) return standing_in(at->end);
  const PlaceRefusal& why = std::get<PlaceRefusal>(found);
  Standing s;
  if (why.why != PlaceRefusal::Why::System) {
    s.error = EACCES;
  } else if (why.error != ENOENT) {
    s.error = why.error;
  }
  return s;
}

namespace {

// The names of one read of a folder's entries (getdents64's records, each a dirent64).
void add_names(const char* entries, std::size_t size, std::vector<std::string>& names) {
  for (std::size_t at = 0; at < size;) {
    dirent64 entry {};
    std::memcpy(&entry, entries + at, std::min(sizeof entry, size - at));
    const std::string name(entries + at + offsetof(dirent64, d_name));
    if (name != "." && name != "..") names.push_back(name);
    at += entry.d_reclen;
  }
}

}  // namespace

std::variant<std::vector<std::string>, int> names_in(const Place& at) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  const HeldFd listed(file_calls().open(at.folder.fd, at.name.c_str(), flags, 0));
  if (listed.fd < 0) return errno;
  std::vector<std::string> names;
  alignas(dirent64) char entries[8192];
  for (;;) {
    const ssize_t n = file_calls().read_folder(listed.fd, entries, sizeof entries);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return names;
    add_names(entries, static_cast<std::size_t>(n), names);
  }
}

bool same_file(const fs::path& a, const fs::path& b) {
  const Standing first = standing_at(a, Links::Followed);
  const Standing second = standing_at(b, Links::Followed);
  const bool both = first.error == 0 && second.error == 0 && first.kind != FileKind::Nothing &&
                    second.kind != FileKind::Nothing;
  return both && first.id == second.id;
}

}  // namespace wendle
