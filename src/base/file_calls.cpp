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

// The calls that act on a descriptor itself, faccessat2 (Linux 5.8) and fchmodat2, which takes
// AT_EMPTY_PATH for a descriptor opened O_PATH (Linux 6.6); older headers lack their numbers.
constexpr long faccessat2_call = 439;
constexpr long fchmodat2_call = 452;

bool proc_missing() {
  struct stat st {};
  return ::stat("/proc/self/fd", &st) != 0;
}

// How a system without the call answers: an older kernel with ENOSYS (EINVAL from glibc's stand-in for
// faccessat2, which can't take AT_EMPTY_PATH), and a container runtime whose filter predates the call
// with EPERM. The way through /proc/self/fd is tried on each.
bool maybe_missing(int err) { return err == ENOSYS || err == EINVAL || err == EPERM; }

// Whether the system has the call itself: asked of no descriptor, it answers EBADF, where a kernel
// without it or a filter that refuses it answers as above.
bool call_is_there(long call) { return ::syscall(call, -1, "", 0, AT_EMPTY_PATH) != 0 && errno == EBADF; }

// The errno value to tell when the way through /proc failed too (`fallback_err`) after the call
// answered `call_err`: an EPERM that the call really gave (an immutable file, another user's) is told as
// it is, even where /proc is missing; else the way's own.
int after_fallback(int call_err, int fallback_err, long call) {
  if (call_err == EPERM && fallback_err == ENOENT && proc_missing() && call_is_there(call)) return EPERM;
  return fallback_err;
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

HeldFd create_new_file(int folder, const std::string& name, const std::filesystem::path& shown, unsigned mode) {
  return HeldFd(open_at(folder, name.c_str(), shown, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<int>(owner_bits_alone(mode))));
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
  const int err = errno;
  if (!maybe_missing(err)) return os_error_text(err);
  if (::chmod(held_path(fd).c_str(), m) == 0) return std::nullopt;
  return held_path_error_text(after_fallback(err, errno, fchmodat2_call));
}

int access_held(int fd, int what) {
  if (::faccessat(fd, "", what, AT_EMPTY_PATH) == 0) return 0;
  const int err = errno;
  if (!maybe_missing(err)) return err;
  if (::access(held_path(fd).c_str(), what) == 0) return 0;
  return after_fallback(err, errno, faccessat2_call);
}

}  // namespace wendle
