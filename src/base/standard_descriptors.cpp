#include "base/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace wendle {

// 0 to 2 in turn: each one below is open by then, so the open takes the lowest free number, the one closed.
// The descriptors are no O_CLOEXEC, as the streams a program starts with are not: a child gets them too.
void fill_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd < 0 || null_fd == fd) continue;
    (void)::dup2(null_fd, fd);
    (void)::close(null_fd);
  }
}

}  // namespace wendle
