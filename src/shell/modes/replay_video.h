// A replay turned into a video: frames of the replayed village rendered without a window every few
// steps and piped as raw RGBA into an ffmpeg child, which encodes them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/output_problem.h"
#include "shell/modes/mode_args.h"
#include "shell/options.h"
#include "shell/replay/replay_player.h"
#include "sim/tuning.h"

namespace wendle {

// fps clamped to 1..60, a frame every `step` steps, and the rate that plays it at the game's speed.
struct VideoTiming {
  std::uint32_t fps = 30;
  std::uint32_t step = 2;
  std::uint32_t rate = 30;
};
VideoTiming video_timing(std::uint32_t fps_option);

// Seconds of play to a tick, divided by 1/60 as a 32-bit float (so 1 s is tick 59); negative gives 0.
std::uint64_t seconds_to_tick(float seconds);

// The window of the recording's first viewport event, each side truncated (negative 0, saturating);
// none without one.
std::optional<PixelSize> recorded_video_size(std::span<const RecordedEvent> events);

struct VideoOptions {
  std::string out;  // as written, for the lines that name it
  CheckedOutput output;  // where the video goes (`out`, or the end of the link it is), held from the check
  PixelSize size;
  std::string size_source;  // where the size came from, for a size the GPU can't draw
  VideoTiming timing;
  std::uint64_t from_tick = 0;
  std::optional<std::uint64_t> to_tick;
  std::optional<std::string> follow;
  float zoom = 1.0f;
};

// The video options of the command line. A size with a side of 0 or an odd side stops the program,
// naming where it came from (the recorded viewport of a minimised window asks for --size), and so do a
// zoom that is not a positive finite number and an output the video could not be written to or that is
// the recording of --replay: all before ffmpeg starts.
VideoOptions read_video_options(const CommandLine& line, std::string out, std::span<const RecordedEvent> events);

// "-y -xerror -loglevel error -f rawvideo ... FILE", FILE being where ffmpeg writes, as a path that it
// can only read as a file: "./" goes before a relative one.
std::vector<std::string> ffmpeg_arguments(PixelSize size, std::uint32_t rate, const std::string& file);

// The zoom at which a size x frame shows what the replayed window showed, times `zoom_factor`. A window
// with a side of 0 (minimised) counts as the frame's own size.
float video_zoom(const Camera& camera, PixelSize size, float zoom_factor);

// The camera of a frame: the video's size, the zoom above, and with --follow the first monster of
// that exact name in the centre (a little above its feet); no such monster leaves the centre as it is.
Camera video_camera(const GameState& state, const VideoOptions& options);

// Steps the player to the end (or to the "to" tick), writing frames; prints the video line and the
// replay's result line. An encoder that failed stops the program after both lines, and one that stopped
// reading is waited for, and its status named, before the program stops. The GPU and the size it can
// draw are checked before ffmpeg starts; ffmpeg writes a file of this run's own, in a folder of this
// run's own beside the output, which replaces the output only when ffmpeg succeeded. Whenever the video
// fails or is stopped after that file exists, ffmpeg is ended and waited for and only that file and its
// folder removed; a finished video whose rename fails is kept beside the output under a visible name.
// Once ffmpeg has ended, stop signals are held until the process ends: a video that has replaced its
// output has its lines written, the renderer let go and status 0.
void run_replay_video(ReplayPlayer& player, const VideoOptions& options);

}  // namespace wendle
