// A small file system of a test's own, mounted over a folder for the test's life, which the test can
// fill so that writes really fail with "No space left on device". A tmpfs needs root to mount: a test
// that uses one starts with WD_SKIP_UNLESS_ROOT(test::mount_a_small_disk), so that it skips without root
// and runs as root (as CI's run is). As root, a disk that can't be mounted fails the test, never skips it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "support/needs_root.h"

namespace wendle::test {

inline constexpr const char* mount_a_small_disk = "mount a small disk (a tmpfs, tests/support/small_disk.h)";

struct SmallDisk {
  std::filesystem::path dir;
  bool mounted = false;

  // Mounts `kib` KiB over `dir`, which is made when missing; ASSERT_TRUE(disk.mounted) after it.
  SmallDisk(std::filesystem::path folder, unsigned kib) : dir(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string options = fmt::format("size={}k,mode=0755", kib);
    mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (mounted) return;
    ADD_FAILURE() << "can't mount a tmpfs at " << dir << ": " << std::strerror(errno)
                  << (running_as_root() ? "" : "; without root the test must start with WD_SKIP_UNLESS_ROOT("
                                               "test::mount_a_small_disk)");
  }
  ~SmallDisk() {
    if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Writes a filler file until not one byte more goes in.
  void fill() const {
    const std::string path = (dir / "filler").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::vector<char> block(4096, 'f');
    for (std::size_t size = block.size(); size > 0;) {
      const ssize_t n = ::write(fd, block.data(), size);
      if (n < 0 && errno != ENOSPC) ADD_FAILURE() << std::strerror(errno);
      if (n <= 0) size /= 2;
    }
    ::close(fd);
  }
  void unfill() const {
    std::error_code ec;
    std::filesystem::remove(dir / "filler", ec);
  }
};

}  // namespace wendle::test
