#include "base/file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "base/owner_access.h"

namespace wendle {
namespace {

// The calls that act on a descriptor itself, faccessat2 (Linux 5.8) and fchmodat2, which takes
// AT_EMPTY_PATH for a descriptor opened O_PATH (Linux 6.6); older headers lack fchmodat2's number.
constexpr long fchmodat2_call = 452;

int system_open(int folder, const char* name, int flags, int mode) { return ::openat(folder, name, flags, mode); }

int system_make_folder(int folder, const char* name, unsigned mode) {
  return ::mkdirat(folder, name, static_cast<mode_t>(mode));
}

int system_rename(int from_folder, const char* from, int to_folder, const char* to) {
  return ::renameat(from_folder, from, to_folder, to);
}

int system_rename_no_replace(int from_folder, const char* from, int to_folder, const char* to) {
  return ::renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE);
}

int system_link(int from_folder, const char* from, int to_folder, const char* to) {
  return ::linkat(from_folder, from, to_folder, to, 0);
}

int system_remove(int folder, const char* name, int flags) { return ::unlinkat(folder, name, flags); }

ssize_t system_read_link(int folder, const char* name, char* into, std::size_t size) {
  return ::readlinkat(folder, name, into, size);
}

int system_stat_at(int folder, const char* name, struct stat* into, int flags) {
  return ::fstatat(folder, name, into, flags);
}

int system_stat_held(int fd, struct stat* into) { return ::fstat(fd, into); }

int system_change_mode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }

// glibc's fchmodat can't pass AT_EMPTY_PATH on: with flags, the call itself.
int system_change_mode_at(int folder, const char* name, unsigned mode, int flags) {
  if (flags == 0) return ::fchmodat(folder, name, static_cast<mode_t>(mode), 0);
  return static_cast<int>(::syscall(fchmodat2_call, folder, name, mode, flags));
}

// Without flags, the older call itself: glibc's faccessat tries faccessat2 first, which a filter that
// refuses it answers with EPERM, and takes that for the answer.
int system_access_at(int folder, const char* name, int what, int flags) {
  if (flags == 0) return static_cast<int>(::syscall(SYS_faccessat, folder, name, what));
  return ::faccessat(folder, name, what, flags);
}

int system_flush(int fd) { return ::fsync(fd); }

int system_lock(int fd, int how) { return ::flock(fd, how); }

ssize_t system_read_folder(int fd, void* into, std::size_t size) { return ::getdents64(fd, into, size); }

ssize_t system_read(int fd, void* into, std::size_t size) { return ::read(fd, into, size); }

ssize_t system_write(int fd, const void* from, std::size_t size) { return ::write(fd, from, size); }

int system_hold_again(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

int system_close(int fd) { return ::close(fd); }

long system_name_max(int fd) { return ::fpathconf(fd, _PC_NAME_MAX); }

std::string random_name_part() {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string part(6, 'x');
  for (char& c : part) c = letters[pick(device)];
  return part;
}

constexpr FileCalls system_calls{
    .open = system_open,
    .make_folder = system_make_folder,
    .rename = system_rename,
    .rename_no_replace = system_rename_no_replace,
    .link = system_link,
    .remove = system_remove,
    .read_link = system_read_link,
    .stat_at = system_stat_at,
    .stat_held = system_stat_held,
    .change_mode = system_change_mode,
    .change_mode_at = system_change_mode_at,
    .access_at = system_access_at,
    .flush = system_flush,
    .lock = system_lock,
    .read_folder = system_read_folder,
    .read = system_read,
    .write = system_write,
    .hold_again = system_hold_again,
    .close = system_close,
    .name_max = system_name_max,
    .unique_name = random_name_part,
};

FileCalls g_calls = system_calls;

template <typename Call>
void or_system(Call& entry, Call system) {
  if (entry == nullptr) entry = system;
}

bool proc_missing() {
  struct stat st {};
  return g_calls.stat_at(AT_FDCWD, "/proc/self/fd", &st, 0) != 0;
}

// How a system without the call answers: an older kernel with ENOSYS (EINVAL from glibc's stand-in for
// faccessat2, which can't take AT_EMPTY_PATH), and a container runtime whose filter predates the call
// with EPERM. The way through /proc/self/fd is tried on each.
bool maybe_missing(int err) { return err == ENOSYS || err == EINVAL || err == EPERM; }

// Whether the system has the call itself: asked of no descriptor, it answers EBADF, where a kernel
// without it or a filter that refuses it answers as above.
enum class DescriptorCall : std::uint8_t { Access, ChangeMode };

bool call_is_there(DescriptorCall call) {
  const int rc = call == DescriptorCall::Access ? g_calls.access_at(-1, "", F_OK, AT_EMPTY_PATH)
                                                : g_calls.change_mode_at(-1, "", 0, AT_EMPTY_PATH);
  return rc != 0 && errno == EBADF;
}

// The errno value to tell when the way through /proc failed too (`fallback_err`) after the call
// answered `call_err`: an EPERM that the call really gave (an immutable file, another user's) is told as
// it is, even where /proc is missing; else the way's own.
int after_fallback(int call_err, int fallback_err, DescriptorCall call) {
  if (call_err == EPERM && fallback_err == ENOENT && proc_missing() && call_is_there(call)) return EPERM;
  return fallback_err;
}

}  // namespace

std::string os_error_text(int err) { return std::error_code(err, std::generic_category()).message(); }

void set_file_calls(const FileCalls& calls) {
  g_calls = calls;
  or_system(g_calls.open, system_calls.open);
  or_system(g_calls.make_folder, system_calls.make_folder);
  or_system(g_calls.rename, system_calls.rename);
  or_system(g_calls.rename_no_replace, system_calls.rename_no_replace);
  or_system(g_calls.link, system_calls.link);
  or_system(g_calls.remove, system_calls.remove);
  or_system(g_calls.read_link, system_calls.read_link);
  or_system(g_calls.stat_at, system_calls.stat_at);
  or_system(g_calls.stat_held, system_calls.stat_held);
  or_system(g_calls.change_mode, system_calls.change_mode);
  or_system(g_calls.change_mode_at, system_calls.change_mode_at);
  or_system(g_calls.access_at, system_calls.access_at);
  or_system(g_calls.flush, system_calls.flush);
  or_system(g_calls.lock, system_calls.lock);
  or_system(g_calls.read_folder, system_calls.read_folder);
  or_system(g_calls.read, system_calls.read);
  or_system(g_calls.write, system_calls.write);
  or_system(g_calls.hold_again, system_calls.hold_again);
  or_system(g_calls.close, system_calls.close);
  or_system(g_calls.name_max, system_calls.name_max);
  or_system(g_calls.unique_name, system_calls.unique_name);
}

const FileCalls& file_calls() { return g_calls; }

// The umask narrows the open's mode too (0277 leaves 0400): the file made gets its owner's read and write
// through the descriptor, for a program that opens it by its name while it is written (the video's
// encoder).
HeldFd create_new_file(int folder, const std::string& name, int flags) {
  HeldFd fd(g_calls.open(folder, name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         static_cast<int>(owner_read_write)));
  struct stat st {};
  if (fd.fd >= 0 && g_calls.stat_held(fd.fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & owner_read_write) != owner_read_write) {
    (void)g_calls.change_mode(fd.fd, owner_read_write);
  }
  return fd;
}

std::filesystem::path held_path(int fd) { return std::filesystem::path(fmt::format("/proc/self/fd/{}", fd)); }

std::string held_path_error_text(int err) {
  if (err == ENOENT && proc_missing()) return "/proc is not mounted, and the system has no other way to do it";
  return os_error_text(err);
}

std::optional<std::string> change_mode(int fd, unsigned mode) {
  const unsigned m = mode & 07777;
  if (g_calls.change_mode(fd, m) == 0) return std::nullopt;
  if (errno != EBADF) return os_error_text(errno);
  if (g_calls.change_mode_at(fd, "", m, AT_EMPTY_PATH) == 0) return std::nullopt;
  const int err = errno;
  if (!maybe_missing(err)) return os_error_text(err);
  if (g_calls.change_mode_at(AT_FDCWD, held_path(fd).c_str(), m, 0) == 0) return std::nullopt;
  return held_path_error_text(after_fallback(err, errno, DescriptorCall::ChangeMode));
}

int access_held(int fd, int what) {
  if (g_calls.access_at(fd, "", what, AT_EMPTY_PATH) == 0) return 0;
  const int err = errno;
  if (!maybe_missing(err)) return err;
  if (g_calls.access_at(AT_FDCWD, held_path(fd).c_str(), what, 0) == 0) return 0;
  return after_fallback(err, errno, DescriptorCall::Access);
}

}  // namespace wendle
