#include "base/file_placing.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/file_kind.h"
#include "base/open_call.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

RenameCall g_no_replace_call = nullptr;
RenameCall g_link_call = nullptr;
ReadLinkCall g_read_link_call = nullptr;

// What the link at `p` holds, or none.
std::optional<fs::path> read_link(const fs::path& p) {
  std::string into(256, '\0');
  for (;;) {
    const ssize_t n = g_read_link_call != nullptr ? g_read_link_call(p.c_str(), into.data(), into.size())
                                                  : ::readlink(p.c_str(), into.data(), into.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < into.size()) return fs::path(into.substr(0, static_cast<std::size_t>(n)));
    into.resize(into.size() * 2);
  }
}

}  // namespace

void set_read_link_call(ReadLinkCall call) { g_read_link_call = call; }

fs::path link_end(const fs::path& p) {
  // As many links as the system itself follows; a longer chain is left for the write to refuse.
  constexpr int most_links = 40;
  fs::path path = p;
  for (int hops = 0; hops < most_links; ++hops) {
    if (standing_at(path, Links::NotFollowed).kind != FileKind::Link) return path;
    const std::optional<fs::path> target = read_link(path);
    if (!target) return path;
    path = target->is_absolute() ? *target : path.parent_path() / *target;
  }
  return path;
}

int rename_over(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }

void set_rename_calls(RenameCall no_replace, RenameCall link) {
  g_no_replace_call = no_replace;
  g_link_call = link;
}

// Where the file system can't rename without replacing, a hard link, which never replaces either, and
// the unlink of the old name do it.
int rename_without_replacing(const fs::path& from, const fs::path& to) {
  const int renamed = g_no_replace_call != nullptr
                          ? g_no_replace_call(from.c_str(), to.c_str())
                          : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (renamed == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  const int linked = g_link_call != nullptr ? g_link_call(from.c_str(), to.c_str()) : ::link(from.c_str(), to.c_str());
  if (linked != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

std::optional<std::string> flush_folder(const fs::path& folder) {
  const int fd = open_call(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return os_error_text(errno);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc == 0 || err == EINVAL || err == EOPNOTSUPP) return std::nullopt;
  return os_error_text(err);
}

}  // namespace wendle
