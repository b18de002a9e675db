#include "base/file_placing.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/file_calls.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

fs::path held_name(AtName at) { return held_path(at.folder) / at.name; }

}  // namespace

int rename_over(AtName from, AtName to) {
  return ::renameat(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0 ? 0 : errno;
}

// Where the file system can't rename without replacing, a hard link, which never replaces either, and
// the unlink of the old name do it.
int rename_without_replacing(AtName from, AtName to) {
  const FileCalls& calls = file_calls();
  const int renamed = calls.rename_no_replace != nullptr
                          ? calls.rename_no_replace(held_name(from).c_str(), held_name(to).c_str())
                          : ::renameat2(from.folder, from.name.c_str(), to.folder, to.name.c_str(), RENAME_NOREPLACE);
  if (renamed == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  const int linked = calls.link != nullptr ? calls.link(held_name(from).c_str(), held_name(to).c_str())
                                            : ::linkat(from.folder, from.name.c_str(), to.folder, to.name.c_str(), 0);
  if (linked != 0) return errno;
  ::unlinkat(from.folder, from.name.c_str(), 0);
  return 0;
}

std::optional<std::string> flush_folder(int folder, const fs::path& shown) {
  const HeldFd opened(open_at(folder, ".", shown.empty() ? fs::path(".") : shown, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.fd < 0) return os_error_text(errno);
  const int rc = ::fsync(opened.fd);
  const int err = errno;
  if (rc == 0 || err == EINVAL || err == EOPNOTSUPP) return std::nullopt;
  return os_error_text(err);
}

}  // namespace wendle
