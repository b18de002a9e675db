#include "base/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fstream>
#include <iterator>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

namespace wendle {
namespace {

std::optional<std::filesystem::path> non_empty(EnvLookup env, const char* name) {
  const std::optional<std::string_view> v = env(name);
  if (!v || v->empty()) return std::nullopt;
  return std::filesystem::path(std::string(*v));
}

OpenCall g_open_call = nullptr;
RenameCall g_no_replace_call = nullptr;
RenameCall g_link_call = nullptr;

#if !defined(_WIN32)
int open_file(const char* path, int flags, int mode) {
  return g_open_call != nullptr ? g_open_call(path, flags, mode) : ::open(path, flags, mode);
}

std::optional<std::string> write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_error_text(errno);
    if (n == 0) return os_error_text(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}
#endif

}  // namespace

std::string os_error_text(int err) { return std::error_code(err, std::generic_category()).message(); }

std::optional<std::string_view> process_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string_view(v);
}

std::optional<std::filesystem::path> save_folder(EnvLookup env) {
  if (auto p = non_empty(env, "APPDATA")) return *p / "DurivovWendle";
  if (auto p = non_empty(env, "XDG_DATA_HOME")) return *p / "DurivovWendle";
  if (auto p = non_empty(env, "HOME")) return *p / ".local" / "share" / "DurivovWendle";
  return std::nullopt;
}

std::optional<std::filesystem::path> downloads_folder(EnvLookup env) {
  if (auto p = non_empty(env, "USERPROFILE")) return *p / "Downloads";
  if (auto p = non_empty(env, "HOME")) return *p / "Downloads";
  return std::nullopt;
}

void set_open_call(OpenCall call) { g_open_call = call; }

void set_rename_calls(RenameCall no_replace, RenameCall link) {
  g_no_replace_call = no_replace;
  g_link_call = link;
}

namespace {

FileWrite write_outcome(NewFileOutcome outcome, std::string error = {}, bool made = false) {
  FileWrite w;
  w.outcome = outcome;
  w.error = std::move(error);
  w.made = made;
  return w;
}

FileWrite failed(std::string error, bool made) { return write_outcome(NewFileOutcome::Failed, std::move(error), made); }

}  // namespace

std::string name_extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string unique_name_part() {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string part(6, 'x');
  for (char& c : part) c = letters[pick(device)];
  return part;
}

std::string cut_to_fit(const std::string& name, std::size_t room, std::size_t limit) {
  if (name.size() + room <= limit) return name;
  std::size_t keep = room < limit ? limit - room : 0;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep);
}

std::filesystem::path temporary_path(const std::filesystem::path& target, std::string_view unique, std::size_t limit) {
  const std::string name = target.filename().string();
  const std::string tail = fmt::format(".{}{}", unique, name_extension(name));
  return target.parent_path() / fmt::format(".{}{}", cut_to_fit(name, 1 + tail.size(), limit), tail);
}

FileLock::FileLock(FileLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  std::swap(fd, other.fd);
  return *this;
}

#if defined(_WIN32)
// No Windows build is made: there files are written without the flush, and nothing is locked.
namespace {

std::optional<std::string> write_whole(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (out) return std::nullopt;
  std::error_code ec;
  std::filesystem::remove(p, ec);
  return "could not write the file";
}

}  // namespace

std::filesystem::path link_end(const std::filesystem::path& p) { return p; }

std::optional<std::string> output_kind_problem(const std::filesystem::path& p) {
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(p, ec).type();
  if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular) return std::nullopt;
  if (type == std::filesystem::file_type::directory) return os_error_text(EISDIR);
  return std::string("not a regular file");
}

std::size_t name_limit(const std::filesystem::path&) { return 255; }

std::variant<TemporaryFile, std::string> make_temporary_file(const std::filesystem::path&) {
  return std::string("temporary files are not made on this system");
}

FileWrite write_file_atomic(const std::filesystem::path& target, std::string_view bytes, Placement placement) {
  if (placement == Placement::ReplaceFileOnly) {
    if (std::optional<std::string> why = output_kind_problem(target)) return failed(*why, false);
  }
  const std::filesystem::path tmp = temporary_path(target, unique_name_part());
  if (std::optional<std::string> err = write_whole(tmp, bytes)) return failed(*err, true);
  std::error_code ec;
  if (placement == Placement::New) {
    const int err = rename_without_replacing(tmp, target);
    if (err != 0) std::filesystem::remove(tmp, ec);
    if (err == EEXIST) return write_outcome(NewFileOutcome::Exists);
    if (err != 0) return failed(os_error_text(err), true);
  } else {
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      return failed(ec.message(), true);
    }
  }
  FileWrite written = write_outcome(NewFileOutcome::Written);
  written.folder = target.parent_path();
  return written;
}

std::variant<std::string, FileError> read_regular_file(const std::filesystem::path& p) {
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(p, ec).type();
  if (type == std::filesystem::file_type::not_found) return FileError{"no such file", true};
  if (type != std::filesystem::file_type::regular) return FileError{"it is not a regular file", false};
  std::ifstream in(p, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return FileError{"could not read the file", false};
  return bytes;
}

NewFileResult write_new_file_flushed(const std::filesystem::path& p, std::string_view bytes) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) return NewFileResult{NewFileOutcome::Exists, {}};
  if (std::optional<std::string> err = write_whole(p, bytes)) return NewFileResult{NewFileOutcome::Failed, *err};
  return NewFileResult{NewFileOutcome::Written, {}};
}

int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (MoveFileW(from.c_str(), to.c_str()) != 0) return 0;
  const DWORD err = GetLastError();
  return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS ? EEXIST : EIO;
}

std::optional<std::string> flush_folder(const std::filesystem::path&) { return std::nullopt; }

FileLock::~FileLock() = default;

LockAttempt lock_file(const std::filesystem::path&) {
  return LockAttempt{LockOutcome::Failed, FileLock(), "file locks are not made on this system"};
}
#else
namespace {

// The bytes written to the open file at `p` and flushed before it is closed; on failure the file is
// removed, as the caller made it.
std::optional<std::string> write_flushed_and_close(int fd, const std::filesystem::path& p, std::string_view bytes) {
  std::optional<std::string> err = write_all(fd, bytes);
  if (!err && ::fsync(fd) != 0) err = os_error_text(errno);
  if (::close(fd) != 0 && !err) err = os_error_text(errno);
  if (err) ::unlink(p.c_str());
  return err;
}

}  // namespace

namespace {

std::string not_a_file(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

std::variant<std::string, FileError> read_open_file(int fd) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileError{os_error_text(errno), false};
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

// Looked at before it is opened, as opening a device may itself do something, and again once open, as
// something else may have been put there in between. O_NONBLOCK keeps the open of a pipe from waiting
// for a writer; it changes nothing for a regular file.
std::variant<std::string, FileError> read_regular_file(const std::filesystem::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) {
    if (errno == ENOENT) return FileError{"no such file", true};
    return FileError{os_error_text(errno), false};
  }
  if (!S_ISREG(st.st_mode)) return FileError{not_a_file(st.st_mode), false};
  const int fd = open_file(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    const int err = errno;
    return FileError{os_error_text(err), err == ENOENT};
  }
  std::variant<std::string, FileError> read = FileError{};
  if (::fstat(fd, &st) != 0) {
    read = FileError{os_error_text(errno), false};
  } else if (!S_ISREG(st.st_mode)) {
    read = FileError{not_a_file(st.st_mode), false};
  } else {
    read = read_open_file(fd);
  }
  ::close(fd);
  return read;
}

std::filesystem::path link_end(const std::filesystem::path& p) {
  // As many links as the system itself follows; a longer chain is left for the write to refuse.
  constexpr int most_links = 40;
  std::filesystem::path path = p;
  for (int hops = 0; hops < most_links; ++hops) {
    struct stat at {};
    if (::lstat(path.c_str(), &at) != 0 || !S_ISLNK(at.st_mode)) return path;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

std::optional<std::string> output_kind_problem(const std::filesystem::path& p) {
  struct stat at {};
  if (::stat(p.c_str(), &at) != 0) {
    // Nothing there yet (or a link to nothing): the file will be new.
    if (errno == ENOENT) return std::nullopt;
    return os_error_text(errno);
  }
  if (S_ISDIR(at.st_mode)) return os_error_text(EISDIR);
  // A device or a FIFO would be replaced by the finished file, and is never what an output is meant for.
  if (!S_ISREG(at.st_mode)) return std::string("not a regular file");
  return std::nullopt;
}

std::size_t name_limit(const std::filesystem::path& folder) {
  constexpr std::size_t usual = 255;
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : usual;
}

// O_EXCL and O_NOFOLLOW: whatever already holds the name (a file, a FIFO, a link) is neither opened nor
// followed, so the file made is surely this call's own and nothing outside is ever waited on.
std::variant<TemporaryFile, std::string> make_temporary_file(const std::filesystem::path& target) {
  constexpr int attempts = 100;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::size_t limit = name_limit(folder);
  TemporaryFile file;
  int err = EEXIST;
  for (int i = 0; i < attempts && err == EEXIST; ++i) {
    file.path = temporary_path(target, unique_name_part(), limit);
    file.fd = open_file(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    err = file.fd < 0 ? errno : 0;
  }
  if (err != 0) return os_error_text(err);
  // What replaces a file keeps who may read it.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(file.fd, old.st_mode & 07777);
  return file;
}

namespace {

// The name the bytes go to, or why the target is refused.
std::variant<std::filesystem::path, std::string> where_to_write(const std::filesystem::path& target,
                                                                Placement placement) {
  if (placement == Placement::New) return target;
  const std::filesystem::path end = link_end(target);
  std::optional<std::string> why = output_kind_problem(end);
  if (!why) return end;
  if (placement == Placement::ReplaceFileOnly) return *std::move(why);
  // The game's own file: only a folder, or what can't be looked at, stops it; a link to anything else
  // is replaced itself, so nothing outside the folder (a device, say) is ever replaced by it.
  struct stat at {};
  if (::stat(end.c_str(), &at) != 0 || S_ISDIR(at.st_mode)) return *std::move(why);
  return target;
}

// The flushed temporary file takes its place; on failure it is removed, and only it.
FileWrite place_temporary(const std::filesystem::path& tmp, const std::filesystem::path& target, Placement placement,
                          std::string_view bytes) {
  if (placement != Placement::New) {
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      ::unlink(tmp.c_str());
      return failed(os_error_text(err), true);
    }
    return write_outcome(NewFileOutcome::Written);
  }
  const int err = rename_without_replacing(tmp, target);
  if (err != 0) ::unlink(tmp.c_str());
  if (err == EEXIST) return write_outcome(NewFileOutcome::Exists);
  if (err == 0) return write_outcome(NewFileOutcome::Written);
  // Where the file system can't promise a rename that never replaces, the file is made there
  // exclusively instead.
  const NewFileResult direct = write_new_file_flushed(target, bytes);
  return write_outcome(direct.outcome, direct.error, direct.outcome == NewFileOutcome::Failed);
}

}  // namespace

// The temporary file is on the disk before it replaces the target, and the folder after, so that a
// power cut at any moment leaves either the old file or the new one whole, never an empty one.
FileWrite write_file_atomic(const std::filesystem::path& target, std::string_view bytes, Placement placement) {
  std::variant<std::filesystem::path, std::string> found = where_to_write(target, placement);
  if (std::string* why = std::get_if<std::string>(&found)) return failed(*std::move(why), false);
  const std::filesystem::path& at = std::get<std::filesystem::path>(found);
  std::variant<TemporaryFile, std::string> made = make_temporary_file(at);
  if (std::string* err = std::get_if<std::string>(&made)) return failed(*std::move(err), false);
  const TemporaryFile& tmp = std::get<TemporaryFile>(made);
  if (std::optional<std::string> err = write_flushed_and_close(tmp.fd, tmp.path, bytes)) return failed(*err, true);
  FileWrite placed = place_temporary(tmp.path, at, placement, bytes);
  if (placed.outcome != NewFileOutcome::Written) return placed;
  placed.folder = at.parent_path();
  placed.folder_error = flush_folder(placed.folder);
  return placed;
}

// O_EXCL: the name was free before this call, so whatever a failure removes is this call's own.
NewFileResult write_new_file_flushed(const std::filesystem::path& p, std::string_view bytes) {
  const int fd = open_file(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return NewFileResult{NewFileOutcome::Exists, {}};
  if (fd < 0) return NewFileResult{NewFileOutcome::Failed, os_error_text(errno)};
  if (std::optional<std::string> err = write_flushed_and_close(fd, p, bytes)) {
    return NewFileResult{NewFileOutcome::Failed, *std::move(err)};
  }
  return NewFileResult{NewFileOutcome::Written, {}};
}

// Where the file system can't rename without replacing, a hard link, which never replaces either, and
// the unlink of the old name do it.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  const int renamed = g_no_replace_call != nullptr
                          ? g_no_replace_call(from.c_str(), to.c_str())
                          : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (renamed == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  const int linked = g_link_call != nullptr ? g_link_call(from.c_str(), to.c_str()) : ::link(from.c_str(), to.c_str());
  if (linked != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

std::optional<std::string> flush_folder(const std::filesystem::path& folder) {
  const int fd = open_file(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return os_error_text(errno);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc == 0 || err == EINVAL || err == EOPNOTSUPP) return std::nullopt;
  return os_error_text(err);
}

FileLock::~FileLock() {
  if (fd >= 0) ::close(fd);
}

// flock rather than fcntl: its lock belongs to the open file, so a second open conflicts even in the
// same process, where fcntl's per-process locks would quietly be granted twice. The file is opened for
// writing because on NFS Linux makes flock a byte-range lock, and an exclusive one of those is refused
// on a file open only for reading; a file this user may not write is still locked through a read-only
// open. Neither open waits, and only a regular file is locked: a FIFO at the path would otherwise hold
// the start until something wrote to it.
LockAttempt lock_file(const std::filesystem::path& p) {
  // Both opens make a missing file, stay out of child processes and never wait.
  constexpr int every_open = O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = open_file(p.c_str(), O_RDWR | every_open, 0666);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = open_file(p.c_str(), O_RDONLY | every_open, 0666);
  }
  if (fd < 0) return LockAttempt{LockOutcome::Failed, FileLock(), os_error_text(errno)};
  FileLock opened(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LockAttempt{LockOutcome::Failed, FileLock(), os_error_text(errno)};
  if (!S_ISREG(st.st_mode)) {
    return LockAttempt{LockOutcome::Failed, FileLock(), fmt::format("{} is not a regular file", p.filename().string())};
  }
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return LockAttempt{LockOutcome::Held, std::move(opened), {}};
  const int err = errno;
  if (err == EWOULDBLOCK) return LockAttempt{LockOutcome::HeldElsewhere, FileLock(), {}};
  return LockAttempt{LockOutcome::Failed, FileLock(), os_error_text(err)};
}
#endif

double now_unix_secs() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const double secs = std::chrono::duration<double>(since).count();
  return secs > 0.0 ? secs : 0.0;
}

std::uint64_t now_unix_nanos() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return ns > 0 ? static_cast<std::uint64_t>(ns) : 1;
}

// steady_clock is CLOCK_MONOTONIC on Linux, which stops while the system is suspended.
double monotonic_secs() {
#if defined(CLOCK_BOOTTIME)
  timespec now {};
  if (::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }
#endif
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

void name_current_thread(std::string_view name) {
#if defined(_WIN32)
  std::wstring wide(name.begin(), name.end());
  SetThreadDescription(GetCurrentThread(), wide.c_str());
#else
  const std::string shortened(name.substr(0, 15));
  pthread_setname_np(pthread_self(), shortened.c_str());
#endif
}

void minimise_own_console() {
#if defined(_WIN32)
  DWORD ids[2];
  const HWND console = GetConsoleWindow();
  if (console != nullptr && GetConsoleProcessList(ids, 2) == 1) ShowWindow(console, SW_SHOWMINNOACTIVE);
#endif
}


}  // namespace wendle
