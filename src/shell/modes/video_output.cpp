#include "shell/modes/video_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
#include <system_error>

#include "base/log.h"
#include "base/platform.h"
#include "shell/modes/mode_args.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view modes_target = "wendle::modes";

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

std::optional<std::string> folder_problem(const fs::path& folder) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) return os_error_text(ENOENT);
  if (!fs::is_directory(folder, ec)) return os_error_text(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return os_error_text(errno);
  return std::nullopt;
}

bool is_same_file(const struct stat& a, std::string_view other) {
  struct stat b {};
  return ::stat(path_from_text(other).c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string unique_part() {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string part(6, 'x');
  for (char& c : part) c = letters[pick(device)];
  return part;
}

}  // namespace

std::optional<std::string> video_output_problem(std::string_view out, std::optional<std::string_view> recording) {
  const fs::path path = path_from_text(out);
  if (std::optional<std::string> why = folder_problem(folder_of(path))) return why;
  struct stat at {};
  if (::stat(path.c_str(), &at) != 0) {
    // Nothing there yet (or a link to nothing): the video will be a new file.
    if (errno == ENOENT) return std::nullopt;
    return os_error_text(errno);
  }
  if (S_ISDIR(at.st_mode)) return os_error_text(EISDIR);
  // A device or a fifo would be replaced by the finished file, and is never what a video is meant for.
  if (!S_ISREG(at.st_mode)) return std::string("not a regular file");
  if (recording && is_same_file(at, *recording)) return std::string("it is the recording being replayed");
  // A file its owner keeps from being written stays so, though the folder would let it be replaced.
  if (::access(path.c_str(), W_OK) != 0) return os_error_text(errno);
  return std::nullopt;
}

fs::path video_temp_path(const fs::path& out, std::string_view unique) {
  const std::string name = out.filename().string();
  const std::size_t dot = name.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  return out.parent_path() / ("." + name + "." + std::string(unique) + ext);
}

std::variant<VideoFile, std::string> video_file_new(std::string_view out) {
  VideoFile file;
  file.out = path_from_text(out);
  constexpr int attempts = 100;
  int err = EEXIST;
  for (int i = 0; i < attempts && err == EEXIST; ++i) {
    file.temp = video_temp_path(file.out, unique_part());
    file.fd = ::open(file.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    err = file.fd < 0 ? errno : 0;
  }
  if (err != 0) return os_error_text(err);
  // What replaces a file keeps who may read it.
  struct stat old {};
  if (::stat(file.out.c_str(), &old) == 0) ::fchmod(file.fd, old.st_mode & 07777);
  return file;
}

std::optional<std::string> video_file_commit(VideoFile& file) {
  // Flushed before the rename, so that a power cut leaves the old file or the whole video, never an empty one.
  std::optional<std::string> err;
  if (::fsync(file.fd) != 0) err = os_error_text(errno);
  if (::close(file.fd) != 0 && !err) err = os_error_text(errno);
  file.fd = -1;
  std::error_code ec;
  if (!err) fs::rename(file.temp, file.out, ec);
  if (ec) err = ec.message();
  if (err) {
    video_file_discard(file);
    return err;
  }
  if (const std::optional<std::string> flush = flush_folder(folder_of(file.out))) {
    log_warn(modes_target, "{} is written but its folder was not flushed: {}", file.out.string(), *flush);
  }
  return std::nullopt;
}

void video_file_discard(VideoFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  ::unlink(file.temp.c_str());
}

}  // namespace wendle
