#include "base/file_placing.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/open_call.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

RenameCall g_no_replace_call = nullptr;
RenameCall g_link_call = nullptr;
ReadLinkCall g_read_link_call = nullptr;

fs::path held_name(AtName at) { return held_path(at.folder) / at.name; }

}  // namespace

void set_read_link_call(ReadLinkCall call) { g_read_link_call = call; }
ReadLinkCall read_link_call() { return g_read_link_call; }

int rename_over(AtName from, AtName to) {
  return ::renameat(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0 ? 0 : errno;
}

void set_rename_calls(RenameCall no_replace, RenameCall link) {
  g_no_replace_call = no_replace;
  g_link_call = link;
}

// Where the file system can't rename without replacing, a hard link, which never replaces either, and
// the unlink of the old name do it.
int rename_without_replacing(AtName from, AtName to) {
  const int renamed = g_no_replace_call != nullptr
                          ? g_no_replace_call(held_name(from).c_str(), held_name(to).c_str())
                          : ::renameat2(from.folder, from.name.c_str(), to.folder, to.name.c_str(), RENAME_NOREPLACE);
  if (renamed == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  const int linked = g_link_call != nullptr ? g_link_call(held_name(from).c_str(), held_name(to).c_str())
                                            : ::linkat(from.folder, from.name.c_str(), to.folder, to.name.c_str(), 0);
  if (linked != 0) return errno;
  ::unlinkat(from.folder, from.name.c_str(), 0);
  return 0;
}

std::optional<std::string> flush_folder(int folder, const fs::path& shown) {
  const int fd = open_call_at(folder, ".", shown.empty() ? "." : shown.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return os_error_text(errno);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc == 0 || err == EINVAL || err == EOPNOTSUPP) return std::nullopt;
  return os_error_text(err);
}

}  // namespace wendle
