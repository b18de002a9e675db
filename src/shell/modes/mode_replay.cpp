/*
 * Plays a recording back without a window, either to its end with a printed result or into a video
 * when --video is given. The file is read and parsed, the video options are checked against its
 * events, the starting state is rebuilt, and a player then steps through the events. A recording
 * that can't be read or parsed, or whose start can't be rebuilt, stops the program with a message
 * naming the path.
 */
#include <variant>

#include <fmt/format.h>

#include "base/fatal.h"
#include "shell/modes/mode_args.h"
#include "shell/modes/modes.h"
#include "shell/modes/replay_video.h"
#include "shell/replay/recording.h"
#include "shell/replay/replay_player.h"
#include "sim/save/save_files.h"
#include "ui/build_info.h"

namespace wendle {
namespace {

Recording read_recording(std::string_view path) {
  std::variant<std::string, FileError> text = read_text_file(HeldFolder{}, path_from_text(path));
  if (const FileError* err = std::get_if<FileError>(&text)) {
    fatal_stop(fmt::format("can't read {}: {}", path, err->message));
  }
  std::variant<Recording, std::string> parsed = parse_recording(std::get<std::string>(text));
  if (const std::string* err = std::get_if<std::string>(&parsed)) fatal_stop(fmt::format("{}: {}", path, *err));
  return std::move(std::get<Recording>(parsed));
}

}  // namespace

void run_replay_mode(const CommandLine& line, std::uint64_t) {
  const std::optional<std::string_view> path = option_value(line, "--replay");
  if (!path) return;
  const Recording rec = read_recording(*path);
  // Read before the replay starts, so a bad size stops the program before any work.
  std::optional<VideoOptions> video;
  if (const std::optional<std::string_view> out = option_value(line, "--video")) {
    video = read_video_options(line, std::string(*out), rec.events);
  }
  // A note about the build is only printed; the replay goes on regardless.
  if (const std::optional<std::string> note = build_note_line(rec.build_id, build_id)) fmt::print("{}\n", *note);
  std::variant<GameState, std::string> start = replay_start_state(rec.start);
  if (const std::string* err = std::get_if<std::string>(&start)) fatal_stop(fmt::format("{}: {}", *path, *err));
  ReplayPlayer player = replay_player_new(std::move(std::get<GameState>(start)), rec.events);
  fmt::print("{}\n", play_length_line(*path, player.last_tick));
  // The video run takes over the player from its first tick, so the plain loop below must not run
  // as well.
  if (video) {
    run_replay_video(player, *video);
    return;
  }
  // The step itself is the loop's condition; it returns false when there is nothing left to play.
  while (replay_step(player)) {
  }
  fmt::print("{}\n", replay_result_line(player));
}

}  // namespace wendle
