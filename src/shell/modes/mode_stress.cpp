/*
 * Measures what a frame costs as a village grows, and prints one table row for each village by day
 * and by night. The settings come from the command line and the environment, the picture paths are
 * checked, and only then is the GPU renderer made. Each row builds its own world and draw list,
 * warms them up, and times the processor's work, the drawing alone and the whole frame, in that
 * order. The passes share one state and one list, so each continues from where the one before it
 * stopped.
 */
#include "shell/modes/mode_stress.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/platform.h"
#include "base/shown_text.h"
#include "base/write_remedy.h"
#include "shell/compose.h"
#include "shell/modes/measure_target.h"
#include "shell/modes/mode_bench_shared.h"
#include "shell/modes/modes.h"
#include "shell/modes/png_writer.h"
#include "shell/modes/scenario.h"
#include "shell/modes/shape_filters.h"
#include "shell/modes/video_output.h"
#include "sim/step/tick.h"

namespace wendle {
namespace {

// Equal pairs grow both counts together; the last four hold one count at 0, so the cost of
// buildings can be told from that of monsters. Keep the array size in step with the list: an entry
// left out would become 0,0 and be measured as another empty village.
constexpr std::array<StressPair, 12> standard_villages{{{0, 0},
                                                         {25, 25},
                                                         {50, 50},
                                                         {100, 100},
                                                         {150, 150},
                                                         {200, 200},
                                                         {300, 300},
                                                         {400, 400},
                                                         {200, 0},
                                                         {0, 200},
                                                         {0, 400},
                                                         {400, 0}}};

// Enough full frames for the layer cache to fill and the pipelines to be ready before any timing.
constexpr int warm_frames = 300;
constexpr int cpu_iterations = 120;
constexpr int gpu_batches = 8;
constexpr int frame_batches = 6;
constexpr int batch_frames = 10;

// Spelt out because std::isspace follows the locale and is undefined for a negative char.
bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view day_word(bool night) { return night ? "night" : "day"; }

// The uniforms and the clear colour are taken from the state at each call, so the list must have
// been composed from that same state.
void draw_state(GpuRenderer& r, const MeasureTarget& target, const GameState& state, const DrawList& list) {
  submit_to_target(r, target, scene_uniforms(state), list, scene_clear_colour(state));
}

void write_shot(GpuRenderer& r, const MeasureTarget& target, const GameState& state, const DrawList& list,
                const std::string& path) {
  const Rgba clear = scene_clear_colour(state);
  const PixelSize size = target.size;
  const std::vector<std::uint8_t> pixels =
      render_to_rgba(r, size.width, size.height, scene_uniforms(state), list, clear.r, clear.g, clear.b);
  write_png(path_from_text(path), size.width, size.height, pixels);
}

// The smallest of `batches` batch times, per frame.
template <class Frame>
double best_frame_secs(GpuRenderer& r, int batches, Frame&& frame) {
  // Other work on the machine can only lengthen a batch, so the smallest is the steadiest figure.
  // A best batch of 0.05 s for 10 frames gives 0.005 s a frame. With no batches the starting
  // maximum would be returned.
  double best = std::numeric_limits<double>::max();
  for (int b = 0; b < batches; ++b) best = std::min(best, timed_batch(r, batch_frames, frame) / batch_frames);
  return best;
}

// These are averages, not best times, so a costly step that comes only now and then still counts.
// The world moves on 120 steps, and the list is left holding the last composed frame for the
// drawing pass that follows.
void measure_cpu(GameState& state, DrawList& list, StressRow& row) {
  double sim = 0.0;
  double build = 0.0;
  for (int i = 0; i < cpu_iterations; ++i) {
    const double t0 = monotonic_secs();
    game_tick(state, bench_step_secs);
    const double t1 = monotonic_secs();
    compose_frame(state, list);
    build += monotonic_secs() - t1;
    sim += t1 - t0;
  }
  row.sim_ms = to_ms(sim / cpu_iterations);
  row.build_ms = to_ms(build / cpu_iterations);
}

void measure_village(GpuRenderer& r, const MeasureTarget& target, const StressSettings& settings, StressPair pair,
                     bool night) {
  // Checked before the world is built; the label names the pair concerned.
  require_room_for_monsters(pair.second, fmt::format("stress village {},{}", pair.first, pair.second));
  GameState state = stress_world(pair.first, pair.second, night);
  set_camera_window(state.camera, settings.size);
  state.layer_skip = settings.layer_skip;
  DrawList list;
  // The list is new for each row, so its cache is filled during the warm frames and not during the
  // timings.
  bind_layer_cache(r, list.layer_cache);

  for (int i = 0; i < warm_frames; ++i) {
    game_tick(state, bench_step_secs);
    compose_frame(state, list);
    draw_state(r, target, state, list);
    // Waiting after each frame leaves no queued drawing to disturb the processor timings that come
    // next.
    wait_for_gpu(r);
  }
  // Taken between warming and timing, so that reading back and encoding the picture falls in no
  // measured span.
  if (settings.shot_folder) write_shot(r, target, state, list, stress_shot_name(*settings.shot_folder, pair, night));

  StressRow row{pair.first, pair.second, night};
  measure_cpu(state, list, row);
  // Redraws the one list without stepping or composing, which keeps the processor's work on the
  // scene out of this column.
  row.gpu_ms = to_ms(best_frame_secs(r, gpu_batches, [&] { draw_state(r, target, state, list); }));
  // The whole loop is timed afresh rather than added up from the other columns.
  const double frame_secs = best_frame_secs(r, frame_batches, [&] {
    game_tick(state, bench_step_secs);
    compose_frame(state, list);
    draw_state(r, target, state, list);
  });
  row.frame_ms = to_ms(frame_secs);
  // From the same best batch as the frame time: 0.0125 s a frame prints as 12.50 ms and 80 fps.
  row.fps = 1.0 / frame_secs;
  row.shapes = list.instances.size();
  row.goo_blobs = list.goo_blobs.size() / 2;  // two four-float entries a blob
  fmt::print("{}\n", stress_row_line(row));
  if (settings.kinds) fmt::print("{}\n", stress_kinds_line(kind_histogram<10>(list.instances)));
  // Shows each row as soon as it is measured, even through a pipe.
  std::fflush(stdout);
}

// Every picture's file is checked before the table starts, so that a folder that is missing or can't
// be written to stops the mode before its first line rather than after minutes of measuring.
void require_shot_files(const StressSettings& settings) {
  if (!settings.shot_folder) return;
  for (const StressPair& pair : settings.pairs) {
    for (const bool night : {false, true}) {
      const std::string path = stress_shot_name(*settings.shot_folder, pair, night);
      if (const std::optional<std::string> why = video_output_problem(path)) {
        fatal_stop(fmt::format("WD_STRESS_SHOT: can't write {}", failed_write_line(shown_text(path), *why)));
      }
    }
  }
}

}  // namespace

// "200,50" gives 200 buildings and 50 monsters. A second comma lands in the monsters' half, so
// "1,2,3" is refused.
std::optional<StressPair> parse_pair(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> b = read_u64(text.substr(0, comma));
  const std::optional<std::uint64_t> m = read_u64(text.substr(comma + 1));
  if (!b || !m) return std::nullopt;
  return StressPair{*b, *m};
}

// A token that doesn't read is dropped without a word, and repeats are kept. Text with no readable
// pair gives an empty list, so the table has only its heads.
std::vector<StressPair> stress_pairs(std::optional<std::string_view> text) {
  if (!text) return {standard_villages.begin(), standard_villages.end()};
  std::vector<StressPair> pairs;
  std::size_t at = 0;
  while (at < text->size()) {
    while (at < text->size() && is_white_space((*text)[at])) ++at;
    std::size_t end = at;
    while (end < text->size() && !is_white_space((*text)[end])) ++end;
    // White space at the end of the text leaves an empty token, which is passed over.
    if (end > at) {
      if (const std::optional<StressPair> p = parse_pair(text->substr(at, end - at))) pairs.push_back(*p);
    }
    at = end;
  }
  return pairs;
}

StressSettings stress_settings(const CommandLine& line) {
  StressSettings s;
  s.size = size_option(line, "--size", large_screen);
  s.pairs = stress_pairs(process_env("WD_STRESS"));
  s.layer_skip = read_u32_text(process_env("WD_STRESS_SKIP")).value_or(0);
  s.shot_folder = env_text("WD_STRESS_SHOT");
  s.kinds = env_switch("WD_STRESS_KINDS");
  return s;
}

std::string stress_title(PixelSize size) {
  return fmt::format("stress {}x{}: ms per frame (cpu = sim + scene build; a 60 fps frame has 16.7 ms)", size.width,
                     size.height);
}

// The widths must match those in stress_row_line. The last head is 9 wide against 5, a slash and
// the limit there, so it lines up while the limit has three digits.
std::string stress_heads() {
  return fmt::format("{:>9} {:>8} {:>6} | {:>7} {:>7} {:>7} | {:>7} {:>6} | {:>7} {:>9}", "buildings", "monsters",
                     "camera", "sim", "build", "gpu", "frame", "fps", "shapes", "goo blobs");
}

std::string stress_row_line(const StressRow& row) {
  return fmt::format("{:>9} {:>8} {:>6} | {:>7.2f} {:>7.2f} {:>7.2f} | {:>7.2f} {:>6.0f} | {:>7} {:>5}/{}",
                     row.buildings, row.monsters, day_word(row.night), row.sim_ms, row.build_ms, row.gpu_ms,
                     row.frame_ms, row.fps, row.shapes, row.goo_blobs, goo_max_blobs);
}

std::string stress_kinds_line(const std::array<std::uint64_t, 10>& counts) {
  return fmt::format("    shapes by kind (ellipse capsule box tri bezier glyph arc goo ground sprite): {}",
                     count_list(counts));
}

// Folder "out" with 200,0 by night gives out/stress_200_0_night.png. The early check and the later
// write both take the name from here, so they agree; a repeated pair replaces its earlier
// pictures.
std::string stress_shot_name(std::string_view folder, const StressPair& pair, bool night) {
  return fmt::format("{}/stress_{}_{}_{}.png", folder, pair.first, pair.second, day_word(night));
}

// The seed goes unused: stress_world is given just the two counts and the time of day.
void run_stress_mode(const CommandLine& line, std::uint64_t) {
  const StressSettings settings = stress_settings(line);
  require_shot_files(settings);
  within_memory("stress", [&] {
    std::unique_ptr<GpuRenderer> r = headless_renderer("no GPU adapter");
    // Declared after the renderer, so it is destroyed before it.
    const std::unique_ptr<MeasureTarget> target = measure_target_new(*r, "stress", settings.size, "--size");
    // The pictures are read back, so their size must fit the device's buffers too.
    if (settings.shot_folder) require_drawable_size(settings.size, "--size", draw_limits(*r));
    fmt::print("{}\n{}\n", stress_title(settings.size), stress_heads());
    std::fflush(stdout);
    for (const StressPair& pair : settings.pairs) {
      for (const bool night : {false, true}) measure_village(*r, *target, settings, pair, night);
    }
  });
}

}  // namespace wendle
