#include "base/held_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace wendle {

HeldFd::HeldFd(HeldFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

HeldFd& HeldFd::operator=(HeldFd&& other) noexcept {
  std::swap(fd, other.fd);
  return *this;
}

HeldFd::~HeldFd() {
  if (fd >= 0) ::close(fd);
}

HeldFd held_copy(int fd) { return HeldFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

}  // namespace wendle
