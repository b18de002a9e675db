// Where a video goes. What can be known of the output before the encoder starts is checked first; the
// encoder then writes a new file of this run's own, in a folder of this run's own beside the output
// (private_folder.h), which takes the output's place only once the video is finished. The encoder works
// in that folder, entered through the folder's descriptor, and is given the file by its name there, so
// no other user who may write beside the output can put anything in its way. A failed run so leaves
// every file it did not make as it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/platform.h"

namespace wendle {

// The output checked as every file a player names is (check_output, base/output_problem.h), held from
// then on, or why no video can be written there: whatever that check finds, or, told first, that it is
// the `recording` being replayed (same_file, base/place.h: both found by the walk's rule).
std::variant<CheckedOutput, std::string> video_output_check(std::string_view out,
                                                            std::optional<std::string_view> recording = std::nullopt);

// video_output_check's reason alone; none when a video can be written at `out`.
std::optional<std::string> video_output_problem(std::string_view out,
                                                std::optional<std::string_view> recording = std::nullopt);

// The visible name a finished video is kept under when it can't take the output's place: "{stem}.new{ext}",
// then "{stem}.new-{n}{ext}" for n = 2, 3, ..., shortened as above.
std::filesystem::path video_kept_path(const std::filesystem::path& out, int n, std::size_t limit = 255);

struct VideoFile {
  std::filesystem::path out;           // the output as the check found it (the end of a link followed)
  std::string out_name;                // its name in the folder the check held
  PrivateFolder folder;                // made by this run beside it (`parent` is that held folder)
  std::string name;                    // the video's in the folder (the output's own), as the encoder
                                       // opens it from the folder it works in
  std::filesystem::path temp;          // the video by name, for the lines that name it
  HeldFd fd;                           // kept open to flush the finished video
  unsigned mode = 0;                   // the finished video's: that of the file it replaces, else a new file's
};

// Makes a folder of this run's own beside the checked output (make_private_folder, in the folder the
// check holds) and a new file in it under the output's name, open to this user alone while the encoder
// writes it; the finished video takes mode_replacing of what the check saw there. The reason when it
// can't.
std::variant<VideoFile, std::string> video_file_new(const CheckedOutput& out);

struct CommitFailure {
  std::string error;
  std::optional<std::filesystem::path> kept;  // where the finished video is, when it is whole
  bool operator==(const CommitFailure&) const = default;
};

// The finished video takes the output's place by the writer's own steps: given its mode, flushed,
// renamed from the held folder over the output in the folder that was checked, that folder flushed.
// When the rename fails, the video is moved to the first free kept name beside the output, never over
// another file, and where none takes it, it stays in the run's folder, which from then on is the run's
// result and no longer for a stop to remove. A video that can't be flushed is removed. Once the video
// has left it, the run's folder is removed (video_file_discard's rule).
std::optional<CommitFailure> video_file_commit(VideoFile& file);

// Removes the video's file, then the run's folder while it still stands at its name; what someone else
// put there instead is left as it is, and a warning says so (video_folder_left_text).
void video_file_discard(VideoFile& file);

// Why the run's folder was left: "{folder} was moved or replaced while the video was made; what stands
// there was left as it is", or "{folder} was not removed: {reason}" (without a reason for error 0).
std::string video_folder_left_text(const PrivateFolder& folder, FolderRemoved removed);

}  // namespace wendle
