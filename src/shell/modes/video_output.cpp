#include "shell/modes/video_output.h"

#include <unistd.h>

#include <cerrno>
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
  if (recording && same_file(path, path_from_text(*recording))) return std::string("it is the recording being replayed");
  return output_problem(path);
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
  std::variant<TemporaryFile, std::string> made = make_temporary_file(file.out, mode_for(file.out));
  if (std::string* err = std::get_if<std::string>(&made)) return *std::move(err);
  const TemporaryFile& temp = std::get<TemporaryFile>(made);
  file.temp = temp.path;
  file.fd = temp.fd;
  file.mode = temp.mode;
  return file;
}

// The writer's own last steps (base/file_writer.h): the mode, the flush before the rename, so that a
// power cut leaves the old file or the whole video, never an empty one, and the folder's flush after.
std::optional<CommitFailure> video_file_commit(VideoFile& file) {
  const std::optional<std::string> err = finish_file(std::exchange(file.fd, -1), file.mode);
  if (err) {
    video_file_discard(file);
    return CommitFailure{*err, std::nullopt};
  }
  std::optional<fs::path> written = file.out;
  std::optional<CommitFailure> failure;
  if (const int renamed = rename_over(file.temp, file.out); renamed != 0) {
    // A whole render is not thrown away for a name that can't be replaced: where no visible name can
    // take it either (a file system without renames that never replace and without hard links), it
    // stays where the encoder wrote it, unless someone else has taken it away.
    written = keep_finished(file);
    if (!written && standing_at(file.temp, Links::Followed).kind != FileKind::Nothing) written = file.temp;
    failure = CommitFailure{os_error_text(renamed), written};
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
