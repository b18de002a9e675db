// Where a video goes. What can be known of the output before the encoder starts is checked first; the
// encoder then writes a new file of this run's own beside the output, which takes the output's place only
// once the video is finished. A failed run so leaves every file it did not make as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace wendle {

// Why no video can be written at `out`: its folder is missing, is not a folder or cannot be written to;
// a folder or anything else but a regular file stands there; it is the `recording` being replayed (the
// same file, whatever the names); or the file there may not be written. None when it can.
std::optional<std::string> video_output_problem(std::string_view out,
                                                std::optional<std::string_view> recording = std::nullopt);

// The encoder's file for `out`, made unique by `unique`: ".{name}.{unique}{ext}" in the same folder, ext
// being the name from its last '.' on, which is how the encoder chooses its container.
std::filesystem::path video_temp_path(const std::filesystem::path& out, std::string_view unique);

struct VideoFile {
  std::filesystem::path out;   // the output as written
  std::filesystem::path temp;  // made by this run, beside it
  int fd = -1;                 // kept open to flush the finished video
};

// Makes a new temporary file for `out`, exclusively, so that it is surely this run's; it takes the mode
// of a file already at `out`. The operating system's message when it can't.
std::variant<VideoFile, std::string> video_file_new(std::string_view out);

// The finished video takes the output's place: flushed, renamed over it, its folder flushed. On failure
// the temporary file is removed and the error text returned.
std::optional<std::string> video_file_commit(VideoFile& file);

// Removes the temporary file and nothing else.
void video_file_discard(VideoFile& file);

}  // namespace wendle
