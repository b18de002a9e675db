#include "shell/modes/video_output.h"

#include <fcntl.h>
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

std::optional<fs::path> keep_finished(const VideoFile& file) {
  const std::size_t limit = name_limit(file.folder.parent.fd);
  constexpr int attempts = 100;
  for (int n = 1; n <= attempts; ++n) {
    const fs::path kept = video_kept_path(file.out, n, limit);
    const std::string kept_name = kept.filename().string();
    const int err = rename_without_replacing(AtName{file.folder.fd.fd, file.name}, AtName{file.folder.parent.fd, kept_name});
    if (err == 0) return kept;
    if (err != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

// The run's folder goes once nothing of the run is left in it but `video` (null: nothing), and the
// descriptors with it.
void remove_run_folder(VideoFile& file, const char* video) {
  const FolderRemoved removed = remove_private_folder(file.folder, video);
  if (removed.what != FolderRemoval::Removed) log_warn(modes_target, "{}", video_folder_left_text(file.folder, removed));
  file.folder = PrivateFolder{};
}

// The output's place in the folder the check held, which the run's folder was made in.
Place output_place(const VideoFile& file) {
  Place at;
  at.folder = held_copy(file.folder.parent.fd);
  at.name = file.out_name;
  at.shown = file.out;
  return at;
}

void warn_unflushed(const fs::path& written, const std::optional<std::string>& flush) {
  if (flush) log_warn(modes_target, "{} is written but its folder was not flushed: {}", written.string(), *flush);
}

}  // namespace

std::variant<CheckedOutput, std::string> video_output_check(std::string_view out,
                                                            std::optional<std::string_view> recording) {
  constexpr std::string_view replayed_text = "it is the recording being replayed";
  // Told first, whatever else the check would say of the file (one the player may not write, say).
  if (recording && same_file(path_from_text(out), path_from_text(*recording))) return std::string(replayed_text);
  return check_output(path_from_text(out));
}

std::optional<std::string> video_output_problem(std::string_view out, std::optional<std::string_view> recording) {
  std::variant<CheckedOutput, std::string> checked = video_output_check(out, recording);
  if (std::string* why = std::get_if<std::string>(&checked)) return *std::move(why);
  return std::nullopt;
}

fs::path video_kept_path(const fs::path& out, int n, std::size_t limit) {
  const std::string name = out.filename().string();
  const std::string ext = name_extension(name);
  const std::string stem = name.substr(0, name.size() - ext.size());
  const std::string tail = (n == 1 ? std::string(".new") : fmt::format(".new-{}", n)) + ext;
  return out.parent_path() / fmt::format("{}{}", cut_to_fit(stem, tail.size(), limit), tail);
}

// O_EXCL and O_NOFOLLOW as for every temporary file, though no one else can put anything in the folder.
std::variant<VideoFile, std::string> video_file_new(const CheckedOutput& out) {
  VideoFile file;
  file.out = out.at.shown;
  file.out_name = out.at.name;
  file.mode = mode_replacing(out.there);
  std::variant<PrivateFolder, std::string> folder = make_private_folder(out.at);
  if (std::string* err = std::get_if<std::string>(&folder)) return *std::move(err);
  file.folder = std::get<PrivateFolder>(std::move(folder));
  file.name = out.at.name;
  file.temp = file.folder.path / file.name;
  file.fd = create_new_file(file.folder.fd.fd, file.name);
  if (file.fd.fd < 0) {
    const int err = errno;
    remove_run_folder(file, nullptr);
    return os_error_text(err);
  }
  return file;
}

// The writer's own last steps (base/file_writer.h): the mode, the flush before the rename, so that a
// power cut leaves the old file or the whole video, never an empty one, the rename into the folder the
// check held and that folder's flush after.
std::optional<CommitFailure> video_file_commit(VideoFile& file) {
  const std::optional<std::string> err = finish_file(std::move(file.fd), file.mode);
  if (err) {
    video_file_discard(file);
    return CommitFailure{*err, std::nullopt};
  }
  const FileWrite put = rename_finished_file(AtName{file.folder.fd.fd, file.name}, output_place(file));
  if (put.outcome == NewFileOutcome::Written) {
    warn_unflushed(put.written, put.folder_error);
    remove_run_folder(file, nullptr);
    return std::nullopt;
  }
  // A whole render is not thrown away for a name that can't be replaced: where no visible name can take
  // it either (a file system without renames that never replace and without hard links), it stays where
  // the encoder wrote it, unless someone else has taken it away.
  std::optional<fs::path> kept = keep_finished(file);
  if (kept) {
    warn_unflushed(*kept, flush_folder(file.folder.parent.fd));
    remove_run_folder(file, nullptr);
  } else if (standing_in(Place{held_copy(file.folder.fd.fd), file.name, file.temp}).kind != FileKind::Nothing) {
    kept = file.temp;
    warn_unflushed(*kept, flush_folder(file.folder.fd.fd));
    file.folder = PrivateFolder{};
  } else {
    remove_run_folder(file, nullptr);
  }
  return CommitFailure{put.error, kept};
}

void video_file_discard(VideoFile& file) {
  file.fd = HeldFd();
  if (file.folder.fd.fd >= 0) remove_run_folder(file, file.name.c_str());
}

std::string video_folder_left_text(const PrivateFolder& folder, FolderRemoved removed) {
  return private_folder_left_text(folder, removed, "the video");
}

}  // namespace wendle
