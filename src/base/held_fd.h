// An open descriptor with one owner, closed when the record goes: a held folder, a held lock.
#pragma once

namespace wendle {

struct HeldFd {
  int fd = -1;

  HeldFd() = default;
  explicit HeldFd(int held) : fd(held) {}
  HeldFd(HeldFd&& other) noexcept;
  HeldFd& operator=(HeldFd&& other) noexcept;
  HeldFd(const HeldFd&) = delete;
  HeldFd& operator=(const HeldFd&) = delete;
  ~HeldFd();
};

// The file or folder that `fd` holds, held once more for a second owner (fcntl F_DUPFD_CLOEXEC); the
// record holds -1, with errno set, when it can't be.
HeldFd held_copy(int fd);

}  // namespace wendle
