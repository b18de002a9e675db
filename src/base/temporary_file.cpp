#include "base/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <utility>

#include <fmt/format.h>

#include "base/file_calls.h"
#include "base/file_kind.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// The "Umask:" line of /proc/self/status, in octal.
std::optional<unsigned> process_umask() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word != "Umask:") continue;
    unsigned mask = 0;
    if (status >> std::oct >> mask) return mask & 0777;
    return std::nullopt;
  }
  return std::nullopt;
}

// The umask as the process started, read while no other thread can see it changed and back (umask(2)
// only reads it by setting it): the one to go by where /proc is not mounted.
const unsigned g_starting_umask = [] {
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return static_cast<unsigned>(mask) & 0777;
}();

// The umask as it is now, read from /proc; where /proc is not mounted, the one the process started with.
unsigned current_umask() { return process_umask().value_or(g_starting_umask); }

}  // namespace

// The folder itself is asked, through a hold of it that is no right to read it.
std::size_t name_limit(const fs::path& folder) {
  const HeldFd held(file_calls().open(AT_FDCWD, folder.empty() ? "." : folder.c_str(), O_PATH | O_CLOEXEC, 0));
  return name_limit(held.fd);
}

std::size_t name_limit(int folder) {
  constexpr std::size_t usual = 255;
  const long limit = folder >= 0 ? file_calls().name_max(folder) : -1;
  return limit > 0 ? static_cast<std::size_t>(limit) : usual;
}

std::string unique_name_part() { return file_calls().unique_name(); }

std::string name_extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string cut_to_fit(const std::string& name, std::size_t room, std::size_t limit) {
  if (name.size() + room <= limit) return name;
  std::size_t keep = room < limit ? limit - room : 0;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep);
}

fs::path temporary_path(const fs::path& target, std::string_view unique, std::size_t limit) {
  const std::string name = target.filename().string();
  const std::string tail = fmt::format(".{}{}", unique, name_extension(name));
  return target.parent_path() / fmt::format(".{}{}", cut_to_fit(name, 1 + tail.size(), limit), tail);
}

unsigned new_file_mode() { return 0666 & ~current_umask(); }

unsigned new_folder_mode() { return 0777 & ~current_umask(); }

unsigned mode_replacing(const Standing& replaced) {
  constexpr unsigned permission_bits = 0777;
  const bool own_file = replaced.error == 0 && replaced.kind == FileKind::Regular && replaced.owner == ::geteuid();
  return own_file ? replaced.mode & permission_bits : new_file_mode();
}

namespace {

TemporaryFile file_in(int folder, const fs::path& shown, std::string name, unsigned mode) {
  TemporaryFile file;
  file.folder = folder;
  file.path = shown / name;
  file.name = std::move(name);
  file.mode = mode & 07777;
  return file;
}

}  // namespace

std::variant<TemporaryFile, std::string> make_temporary_file(int folder, const fs::path& shown,
                                                             const std::string& target, unsigned mode) {
  constexpr int attempts = 100;
  const std::size_t limit = name_limit(folder);
  int err = EEXIST;
  TemporaryFile file;
  for (int i = 0; i < attempts && err == EEXIST; ++i) {
    file = file_in(folder, shown, temporary_path(fs::path(target), unique_name_part(), limit).string(), mode);
    file.fd = create_new_file(folder, file.name);
    err = file.fd.fd < 0 ? errno : 0;
  }
  if (err != 0) return os_error_text(err);
  return file;
}

std::variant<TemporaryFile, std::string> make_named_file(int folder, const fs::path& shown, const std::string& name,
                                                         unsigned mode) {
  TemporaryFile file = file_in(folder, shown, name, mode);
  file.fd = create_new_file(folder, file.name);
  if (file.fd.fd < 0) return os_error_text(errno);
  return file;
}

// The mode is given before the flush, so that the file is on the disk with it before any rename shows it.
// A file system that keeps no such modes (vfat) may refuse it: the file then stays as it was made, open
// to its owner alone, which is no reason to lose its bytes.
std::optional<std::string> finish_file(HeldFd fd, unsigned mode) {
  std::optional<std::string> err;
  const FileCalls& calls = file_calls();
  (void)calls.change_mode(fd.fd, mode & 07777);
  if (calls.flush(fd.fd) != 0) err = os_error_text(errno);
  if (calls.close(std::exchange(fd.fd, -1)) != 0 && !err) err = os_error_text(errno);
  return err;
}

}  // namespace wendle
