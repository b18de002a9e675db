#include "base/file_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "base/owner_access.h"

namespace wendle {
namespace {

FileCalls g_calls;

// fchmodat2, which takes AT_EMPTY_PATH for a descriptor opened O_PATH (Linux 6.6); older headers lack
// its number.
constexpr long fchmodat2_call = 452;

bool proc_missing() {
  struct stat st {};
  return ::stat("/proc/self/fd", &st) != 0;
}

}  // namespace

std::string os_error_text(int err) { return std::error_code(err, std::generic_category()).message(); }

void set_file_calls(const FileCalls& calls) { g_calls = calls; }
const FileCalls& file_calls() { return g_calls; }

int open_at(int folder, const char* name, const std::filesystem::path& shown, int flags, int mode) {
  if (g_calls.open != nullptr) return g_calls.open(shown.empty() ? name : shown.c_str(), flags, mode);
  return ::openat(folder, name, flags, mode);
}

int make_folder_at(int parent, const char* name, unsigned mode) {
  return g_calls.make_folder != nullptr ? g_calls.make_folder(parent, name, mode)
                                        : ::mkdirat(parent, name, static_cast<mode_t>(mode));
}

// The umask narrows the open's mode too (0277 leaves 0400): the file made gets its owner's read and write
// through the descriptor, for a program that opens it by its name while it is written (the video's
// encoder).
HeldFd create_new_file(int folder, const std::string& name, const std::filesystem::path& shown,
                       [[maybe_unused]] unsigned mode) {
  HeldFd fd(open_at(folder, name.c_str(), shown, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<int>(owner_read_write)));
  struct stat st {};
  if (fd.fd >= 0 && ::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & owner_read_write) != owner_read_write) {
    (void)::fchmod(fd.fd, owner_read_write);
  }
  return fd;
}

std::filesystem::path held_path(int fd) { return std::filesystem::path(fmt::format("/proc/self/fd/{}", fd)); }

std::string held_path_error_text(int err) {
  if (err == ENOENT && proc_missing()) return "/proc is not mounted, and the system has no other way to do it";
  return os_error_text(err);
}

std::optional<std::string> change_mode(int fd, unsigned mode) {
  const auto m = static_cast<mode_t>(mode & 07777);
  if (::fchmod(fd, m) == 0) return std::nullopt;
  if (errno != EBADF) return os_error_text(errno);
  if (::syscall(fchmodat2_call, fd, "", m, AT_EMPTY_PATH) == 0) return std::nullopt;
  if (errno != ENOSYS && errno != EINVAL) return os_error_text(errno);
  if (::chmod(held_path(fd).c_str(), m) == 0) return std::nullopt;
  return held_path_error_text(errno);
}

int access_held(int fd, int what) {
  if (::faccessat(fd, "", what, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOSYS && errno != EINVAL) return errno;
  if (::access(held_path(fd).c_str(), what) == 0) return 0;
  return errno;
}

}  // namespace wendle
