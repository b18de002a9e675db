#include "shell/modes/replay_video.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/numeric.h"
#include "base/write_remedy.h"
#include "shell/modes/ffmpeg_pipe.h"
#include "shell/modes/headless_frame.h"
#include "shell/modes/video_output.h"
#include "shell/modes/video_stop.h"

namespace wendle {
namespace {

constexpr PixelSize fallback_video_size{2000, 900};
constexpr float video_tick_secs = 1.0f / 60.0f;

// None when the option gives no number, which is warned (`default_text`) when it is there without one.
std::optional<std::uint64_t> tick_option(const CommandLine& line, std::string_view word, std::string_view default_text) {
  const std::optional<float> seconds = f32_option_or_none(line, word, default_text);
  if (!seconds) return std::nullopt;
  return seconds_to_tick(*seconds);
}

// The frame leaves the replay as it was: the camera and the performance line are put back.
std::vector<std::uint8_t> take_frame(HeadlessFrame& frame, GameState& state, const VideoOptions& o) {
  const Camera kept = state.camera;
  const std::uint8_t kept_perf = state.settings.perf_stats;
  state.camera = video_camera(state, o);
  state.settings.perf_stats = 0;
  std::vector<std::uint8_t> pixels = render_state_rgba(frame, state, o.size);
  state.camera = kept;
  state.settings.perf_stats = kept_perf;
  return pixels;
}

// The renderer and the size it can draw, checked before anything else is made.
HeadlessFrame video_frame(const VideoOptions& o) {
  HeadlessFrame frame = headless_frame_new("no GPU adapter for replay");
  require_drawable_size(o.size, o.size_source, draw_limits(*frame.renderer));
  return frame;
}

VideoFile video_file_or_stop(const VideoOptions& o) {
  std::variant<VideoFile, std::string> made = video_file_new(o.output);
  if (const std::string* err = std::get_if<std::string>(&made)) {
    fatal_stop(fmt::format("can't write {}", failed_write_line(o.out, *err)));
  }
  video_stop_watch_file(std::get<VideoFile>(made));
  return std::get<VideoFile>(std::move(made));
}

EncoderChild encoder_or_stop(const VideoOptions& o, const VideoFile& file) {
  const std::string program = env_text("WD_FFMPEG").value_or("ffmpeg");
  std::variant<EncoderChild, std::string> started =
      encoder_start(program, ffmpeg_arguments(o.size, o.timing.rate, file.name), {}, file.folder.fd.fd);
  if (const std::string* err = std::get_if<std::string>(&started)) {
    fatal_stop(fmt::format("can't start {}: {}", program, *err));
  }
  video_stop_watch_encoder(std::get<EncoderChild>(started).pid);
  return std::get<EncoderChild>(started);
}

// Once ffmpeg has ended by itself the run decides what becomes of its file.
// Whether the encoder made the whole video.
enum class Encoded : std::uint8_t { Whole, Failed };

void finish_video_file(VideoFile& file, const VideoOptions& o, Encoded encoded) {
  if (encoded == Encoded::Failed) {
    video_file_discard(file);
    return;
  }
  const std::optional<CommitFailure> failure = video_file_commit(file);
  if (!failure) return;
  if (failure->kept) {
    fatal_stop(fmt::format("can't write {}; the finished video is kept as {}", failed_write_line(o.out, failure->error),
                           failure->kept->string()));
  }
  fatal_stop(fmt::format("can't write {}", failed_write_line(o.out, failure->error)));
}

// Waits for ffmpeg to end by itself; from then on the run alone decides what becomes of its file, and
// a stop signal is held to the process's end (video_stop_finish). None when it ended with exit code 0.
std::optional<std::string> encoder_failure(EncoderChild& child) {
  encoder_await_end(child);
  video_stop_finish();
  return encoder_finish(child);
}

// How an encoder that stopped reading ended.
std::string end_encoder(EncoderChild& child) { return encoder_failure(child).value_or("exit code 0"); }

std::string encoder_ended_line(std::string_view status, std::string_view out) {
  return fmt::format("ffmpeg ended with {}; {} was left as it was", status, out);
}

// The output is replaced: the run has succeeded, so its lines are written and the renderer let go while
// stops are still held, and the process then ends with status 0 whatever signal comes.
void end_finished_video(HeadlessFrame& frame) {
  std::fflush(stdout);
  frame.renderer.reset();
}

// ffmpeg reads a name whose text before a ':' could be a protocol's ("clip:1.mp4", "http:x/...") as a
// URL, and one that begins with '-' as an option. A path that begins with '/' or "./" is neither, and
// still ends in the extension that chooses the container; any program named in its place opens it as it is.
// The run's own is "./NAME", the encoder working in the run's held folder.
std::string encoder_file_argument(const std::string& file) {
  if (file.starts_with('/')) return file;
  return "./" + file;
}

}  // namespace

VideoTiming video_timing(std::uint32_t fps_option) {
  VideoTiming t;
  t.fps = std::clamp<std::uint32_t>(fps_option, 1, 60);
  t.step = 60 / t.fps;
  t.rate = 60 / t.step;
  return t;
}

std::uint64_t seconds_to_tick(float seconds) { return saturate_cast<std::uint64_t>(seconds / video_tick_secs); }

std::optional<PixelSize> recorded_video_size(std::span<const RecordedEvent> events) {
  for (const RecordedEvent& e : events) {
    if (const ViewportEvent* v = std::get_if<ViewportEvent>(&e.payload)) {
      return PixelSize{saturate_cast<std::uint32_t>(v->width), saturate_cast<std::uint32_t>(v->height)};
    }
  }
  return std::nullopt;
}

VideoOptions read_video_options(const CommandLine& line, std::string out, std::span<const RecordedEvent> events) {
  VideoOptions o;
  o.out = std::move(out);
  const std::optional<PixelSize> recorded = recorded_video_size(events);
  const std::optional<std::string_view> size_text = option_value(line, "--size");
  if (size_text && parse_size(*size_text)) {
    o.size_source = "--size";
  } else if (recorded) {
    o.size_source = "the recording's first viewport (give --size)";
    require_drawable_size(*recorded, o.size_source);
  } else {
    o.size_source = "the default";
  }
  o.size = size_option(line, "--size", recorded.value_or(fallback_video_size));
  // H.264 in yuv420p keeps colour for each 2 x 2 block; ffmpeg would refuse an odd side only after it
  // had made an empty file.
  if (o.size.width % 2 != 0 || o.size.height % 2 != 0) {
    fatal_stop(fmt::format("bad size {}x{} from {}: the H.264 video needs even sides", o.size.width, o.size.height,
                           o.size_source));
  }
  // Found and held once, so that the checks, the encoder's file and the rename all see the same place,
  // whatever anyone renames or links in its folder while the GPU starts.
  std::variant<CheckedOutput, std::string> checked = video_output_check(o.out, option_value(line, "--replay"));
  if (const std::string* why = std::get_if<std::string>(&checked)) fatal_stop(fmt::format("can't write {}: {}", o.out, *why));
  o.output = std::get<CheckedOutput>(std::move(checked));
  o.timing = video_timing(saturate_cast<std::uint32_t>(f32_option(line, "--fps", 30.0f)));
  o.from_tick = tick_option(line, "--from", "0").value_or(0);
  o.to_tick = tick_option(line, "--to", "the recording's end");
  if (const std::optional<std::string_view> name = option_value(line, "--follow")) o.follow = std::string(*name);
  o.zoom = f32_option(line, "--zoom", 1.0f);
  require_usable_zoom(o.zoom, "--zoom");
  return o;
}

std::vector<std::string> ffmpeg_arguments(PixelSize size, std::uint32_t rate, const std::string& file) {
  // -xerror: without it ffmpeg ends with exit code 0 when the index it writes last does not fit on the
  // disk, and the broken file would pass for a video.
  return {"-y",       "-xerror", "-loglevel", "error", "-f",   "rawvideo",
          "-pix_fmt", "rgba",    "-s",        fmt::format("{}x{}", size.width, size.height),
          "-r",       fmt::format("{}", rate), "-i", "-",    "-c:v",
          "libx264",  "-pix_fmt", "yuv420p", "-crf", "18",
          encoder_file_argument(file)};
}

float video_zoom(const Camera& camera, PixelSize size, float zoom_factor) {
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  Camera window = camera;
  // A minimised window showed nothing; its frames are taken as if it had the video's size.
  if (!(window.view_width > 0.0f) || !(window.view_height > 0.0f)) {
    window.view_width = w;
    window.view_height = h;
  }
  Camera frame = camera;
  frame.view_width = w;
  frame.view_height = h;
  const float fit_ratio = std::min(w / window.view_width, h / window.view_height);
  return zoom_factor * camera.zoom * fit_scale(window) * fit_ratio / fit_scale(frame);
}

Camera video_camera(const GameState& state, const VideoOptions& o) {
  Camera cam = state.camera;
  cam.zoom = video_zoom(state.camera, o.size, o.zoom);
  cam.view_width = static_cast<float>(o.size.width);
  cam.view_height = static_cast<float>(o.size.height);
  if (!o.follow) return cam;
  for (const Durivov& d : state.village.monsters) {
    if (d.name != *o.follow) continue;
    cam.x = d.x;
    cam.y = d.y - 40.0f;
    break;
  }
  return cam;
}

void run_replay_video(ReplayPlayer& player, const VideoOptions& o) {
  HeadlessFrame frame = video_frame(o);
  video_stop_begin(o.out);
  VideoFile file = video_file_or_stop(o);
  EncoderChild child = encoder_or_stop(o, file);
  video_stop_arm();
  std::uint64_t frames = 0;
  while (replay_step(player)) {
    const std::uint64_t t = player.tick;
    if (o.to_tick && t > *o.to_tick) break;
    if (t < o.from_tick || t % o.timing.step != 0) continue;
    const std::vector<std::uint8_t> pixels = take_frame(frame, player.state, o);
    if (const std::optional<std::string> err = encoder_write(child, pixels)) {
      const std::string status = end_encoder(child);
      video_file_discard(file);
      fatal_stop(fmt::format("write to ffmpeg: {}; {}", *err, encoder_ended_line(status, o.out)));
    }
    ++frames;
  }
  const std::optional<std::string> failure = encoder_failure(child);
  finish_video_file(file, o, failure ? Encoded::Failed : Encoded::Whole);
  fmt::print("{} {}: {} frames, {}x{} at {} fps\n", failure ? "ffmpeg failed on" : "wrote", o.out, frames,
             o.size.width, o.size.height, o.timing.rate);
  fmt::print("{}\n", replay_result_line(player));
  if (failure) fatal_stop(encoder_ended_line(*failure, o.out));
  end_finished_video(frame);
}

}  // namespace wendle
