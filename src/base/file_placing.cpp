#include "base/file_placing.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/file_calls.h"

namespace wendle {
int rename_over(AtName from, AtName to) {
  return file_calls().rename(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0 ? 0 : errno;
}

// Where the file system can't rename without replacing, a hard link, which never replaces either, and
// the unlink of the old name do it.
int rename_without_replacing(AtName from, AtName to) {
  const FileCalls& calls = file_calls();
  if (calls.rename_no_replace(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (calls.link(from.folder, from.name.c_str(), to.folder, to.name.c_str()) != 0) return errno;
  calls.remove(from.folder, from.name.c_str(), 0);
  return 0;
}

std::optional<std::string> flush_folder(int folder) {
  const HeldFd opened(file_calls().open(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (opened.fd < 0) return os_error_text(errno);
  const int rc = file_calls().flush(opened.fd);
  const int err = errno;
  if (rc == 0 || err == EINVAL || err == EOPNOTSUPP) return std::nullopt;
  return os_error_text(err);
}

}  // namespace wendle
