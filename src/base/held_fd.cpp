/*
 * Keeps one owner for each descriptor: move construction leaves the source at -1, which the
 * destructor skips.
 */
#include "base/held_fd.h"

#include <utility>

#include "base/file_calls.h"

namespace wendle {

HeldFd::HeldFd(HeldFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

// The swap hands this record's old descriptor to `other`, whose destructor closes it.
HeldFd& HeldFd::operator=(HeldFd&& other) noexcept {
  std::swap(fd, other.fd);
  return *this;
}

HeldFd::~HeldFd() {
  if (fd >= 0) file_calls().close(fd);
}

HeldFd held_copy(int fd) { return HeldFd(file_calls().hold_again(fd)); }

}  // namespace wendle
