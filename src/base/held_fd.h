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

}  // namespace wendle
