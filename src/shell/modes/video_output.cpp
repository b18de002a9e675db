#include "shell/modes/video_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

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

std::optional<fs::path> keep_finished(const VideoFile& file) {
  const std::size_t limit = name_limit(folder_of(file.out));
  constexpr int attempts = 100;
  for (int n = 1; n <= attempts; ++n) {
    const fs::path kept = video_kept_path(file.out, n, limit);
    const int err = rename_without_replacing(file.temp, kept);
    if (err == 0) return kept;
    if (err != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

fs::path video_output_target(std::string_view out) { return link_end(path_from_text(out)); }

std::optional<std::string> video_output_problem(std::string_view out, std::optional<std::string_view> recording) {
  const fs::path path = path_from_text(out);
  if (std::optional<std::string> why = folder_problem(folder_of(path))) return why;
  if (std::optional<std::string> why = output_kind_problem(path)) return why;
  struct stat at {};
  // Nothing there yet (or a link to nothing): the video will be a new file.
  if (::stat(path.c_str(), &at) != 0) return std::nullopt;
  if (recording && is_same_file(at, *recording)) return std::string("it is the recording being replayed");
  // A file its owner keeps from being written stays so, though the folder would let it be replaced.
  if (::access(path.c_str(), W_OK) != 0) return os_error_text(errno);
  return std::nullopt;
}

fs::path video_temp_path(const fs::path& out, std::string_view unique, std::size_t limit) {
  return temporary_path(out, unique, limit);
}

fs::path video_kept_path(const fs::path& out, int n, std::size_t limit) {
  const std::string name = out.filename().string();
  const std::string ext = name_extension(name);
  const std::string stem = name.substr(0, name.size() - ext.size());
  const std::string tail = (n == 1 ? std::string(".new") : fmt::format(".new-{}", n)) + ext;
  return out.parent_path() / fmt::format("{}{}", cut_to_fit(stem, tail.size(), limit), tail);
}

std::variant<VideoFile, std::string> video_file_new(std::string_view out) {
  VideoFile file;
  file.out = path_from_text(out);
  std::variant<TemporaryFile, std::string> made = make_temporary_file(file.out);
  if (std::string* err = std::get_if<std::string>(&made)) return *std::move(err);
  file.temp = std::get<TemporaryFile>(made).path;
  file.fd = std::get<TemporaryFile>(made).fd;
  return file;
}

std::optional<CommitFailure> video_file_commit(VideoFile& file) {
  // Flushed before the rename, so that a power cut leaves the old file or the whole video, never an empty one.
  std::optional<std::string> err;
  if (::fsync(file.fd) != 0) err = os_error_text(errno);
  if (::close(file.fd) != 0 && !err) err = os_error_text(errno);
  file.fd = -1;
  if (err) {
    video_file_discard(file);
    return CommitFailure{*err, std::nullopt};
  }
  std::optional<fs::path> written = file.out;
  std::optional<CommitFailure> failure;
  std::error_code ec;
  fs::rename(file.temp, file.out, ec);
  if (ec) {
    // A whole render is not thrown away for a name that can't be replaced: where no visible name can
    // take it either (a file system without renames that never replace and without hard links), it
    // stays where the encoder wrote it, unless someone else has taken it away.
    written = keep_finished(file);
    if (!written && ::access(file.temp.c_str(), F_OK) == 0) written = file.temp;
    failure = CommitFailure{ec.message(), written};
  }
  if (!written) return failure;
  if (const std::optional<std::string> flush = flush_folder(folder_of(*written))) {
    log_warn(modes_target, "{} is written but its folder was not flushed: {}", written->string(), *flush);
  }
  return failure;
}

void video_file_discard(VideoFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  ::unlink(file.temp.c_str());
}

}  // namespace wendle
