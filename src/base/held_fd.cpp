#include "base/held_fd.h"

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

}  // namespace wendle
