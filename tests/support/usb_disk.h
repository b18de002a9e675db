// A disk as a USB stick usually comes: exFAT or NTFS in an image file of the test's own, attached to a
// loop device and mounted over a folder through FUSE (exfat-fuse, ntfs-3g), whose options fix every mode
// ("umask=022": folders 0755; "umask=0": 0777; "uid=4242,gid=4242" to make it the ordinary player's).
// There chmod "succeeds" or fails and the mode stays, and a folder just made has the mode of every other.
// Only root may attach a loop device and mount: a test that uses one starts with
// WD_SKIP_UNLESS_USB_DISK(format), which skips without root and, naming it, when this machine lacks a
// program or the loop devices (`usb_disk_missing`). It is unmounted and detached however the test ends.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "support/needs_root.h"

namespace wendle::test {

inline constexpr const char* mount_a_usb_disk =
    "attach a loop device and mount an exFAT or NTFS disk through FUSE (tests/support/usb_disk.h)";

enum class DiskFormat : std::uint8_t { Exfat, Ntfs };

namespace usb_disk_detail {

struct Tool {
  const char* name;
  const char* package;
};

// The programs each format needs, with the Debian package that has them (scripts/setup installs them).
inline std::vector<Tool> tools_of(DiskFormat format) {
  if (format == DiskFormat::Exfat) {
    return {{"mkfs.exfat", "exfatprogs"}, {"mount.exfat-fuse", "exfat-fuse"}, {"losetup", "mount"}};
  }
  return {{"mkntfs", "ntfs-3g"}, {"ntfs-3g", "ntfs-3g"}, {"losetup", "mount"}};
}

// The program's path, looked for in PATH and in the system's own folders (root's PATH may lack sbin).
inline std::optional<std::filesystem::path> program_path(std::string_view name) {
  std::string folders = "/usr/sbin:/sbin:/usr/bin:/bin";
  if (const char* path = std::getenv("PATH")) folders = fmt::format("{}:{}", path, folders);
  std::istringstream each(folders);
  for (std::string folder; std::getline(each, folder, ':');) {
    const std::filesystem::path p = std::filesystem::path(folder) / name;
    if (!folder.empty() && ::access(p.c_str(), X_OK) == 0) return p;
  }
  return std::nullopt;
}

struct Ran {
  int status = -1;  // the exit status, or -1 when it did not exit
  std::string out;  // its standard output and error together
};

// Runs a program to its end, never through a shell.
inline Ran run_tool(const std::vector<std::string>& args) {
  Ran ran;
  const std::optional<std::filesystem::path> path = program_path(args.front());
  if (!path) return ran;
  std::vector<std::string> texts = args;
  std::vector<char*> argv;
  for (std::string& a : texts) argv.push_back(a.data());
  argv.push_back(nullptr);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return ran;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::execv(path->c_str(), argv.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  char chunk[4096];
  for (ssize_t n = 0; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;) ran.out.append(chunk, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  return ran;
}

}  // namespace usb_disk_detail

// Why no such disk can be made here: a program that is missing, or no loop devices; empty when it can.
inline std::string usb_disk_missing(DiskFormat format) {
  for (const usb_disk_detail::Tool& t : usb_disk_detail::tools_of(format)) {
    if (!usb_disk_detail::program_path(t.name)) return fmt::format("needs {} (Debian's {})", t.name, t.package);
  }
  if (::access("/dev/loop-control", F_OK) != 0) return "needs loop devices (/dev/loop-control)";
  if (::access("/dev/fuse", F_OK) != 0) return "needs FUSE (/dev/fuse)";
  return {};
}

struct UsbDisk {
  std::filesystem::path dir;    // where it is mounted
  std::filesystem::path image;  // the file that holds it, beside `dir`
  std::string device;           // the loop device it is attached to; empty while none
  bool mounted = false;

  // `mib` MiB of `format`, mounted over `folder` (made when missing) with the FUSE program's `options`;
  // ASSERT_TRUE(disk.mounted) after it.
  UsbDisk(std::filesystem::path folder, DiskFormat format, std::string_view options, unsigned mib = 32)
      : dir(std::move(folder)), image(dir.string() + ".img") {
    using usb_disk_detail::run_tool;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool sized = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(mib) << 20) == 0;
    if (!sized) ADD_FAILURE() << "can't make " << image << ": " << std::strerror(errno);
    if (fd >= 0) ::close(fd);
    if (!sized) return;
    const usb_disk_detail::Ran made = format == DiskFormat::Exfat ? run_tool({"mkfs.exfat", image.string()})
                                                                  : run_tool({"mkntfs", "-F", "-Q", "-f", image.string()});
    if (made.status != 0) {
      ADD_FAILURE() << "can't format " << image << ":\n" << made.out;
      return;
    }
    const usb_disk_detail::Ran attached = run_tool({"losetup", "-f", "--show", image.string()});
    if (attached.status != 0) {
      ADD_FAILURE() << "can't attach " << image << " to a loop device:\n" << attached.out;
      return;
    }
    device = attached.out.substr(0, attached.out.find('\n'));
    const char* program = format == DiskFormat::Exfat ? "mount.exfat-fuse" : "ntfs-3g";
    const usb_disk_detail::Ran mount = run_tool({program, "-o", std::string(options), device, dir.string()});
    mounted = mount.status == 0;
    if (!mounted) ADD_FAILURE() << "can't mount " << device << " at " << dir << " with " << program << ":\n" << mount.out;
  }

  ~UsbDisk() {
    // A FUSE disk's daemon has flushed and let go of the device once the unmount returns; a lazy one, for
    // a disk something still holds, lets go when that ends, and the device is then detached by itself.
    if (mounted && ::umount2(dir.c_str(), 0) != 0) ::umount2(dir.c_str(), MNT_DETACH);
    if (!device.empty()) (void)usb_disk_detail::run_tool({"losetup", "-d", device});
    std::error_code ec;
    std::filesystem::remove(image, ec);
  }
  UsbDisk(const UsbDisk&) = delete;
  UsbDisk& operator=(const UsbDisk&) = delete;
};

}  // namespace wendle::test

// In a test's body, before a UsbDisk of `format` is made: skips, saying why, without root or where this
// machine can't make one. Two statements, each written as an else as WD_SKIP_UNLESS_ROOT is: a block of
// its own.
#define WD_SKIP_UNLESS_USB_DISK(format)                                                       \
  WD_SKIP_UNLESS_ROOT(::wendle::test::mount_a_usb_disk);                                        \
  if (const std::string usb_disk_missing_ = ::wendle::test::usb_disk_missing(format);           \
      usb_disk_missing_.empty()) {                                                              \
  } else                                                                                        \
    GTEST_SKIP() << usb_disk_missing_
