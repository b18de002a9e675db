// --build-bench [word]: how long composing one frame of the 400-building, 400-monster village takes,
// optionally through the layer cache and with a step before each build. No GPU.
#include <fmt/format.h>

#include "base/platform.h"
#include "shell/compose.h"
#include "shell/modes/mode_bench.h"
#include "shell/modes/mode_bench_shared.h"
#include "shell/modes/modes.h"
#include "shell/modes/scenario.h"
#include "sim/step/tick.h"

namespace wendle {
namespace {

constexpr int settle_steps = 300;
constexpr int cache_fill_builds = 300;
constexpr int timed_builds = 2000;

}  // namespace

bool build_bench_night(std::optional<std::string_view> word) { return !word || *word == "night"; }

std::string build_bench_line(double ms, std::size_t shapes) {
  return fmt::format("build {:.3f} ms/frame, {} shapes", ms, shapes);
}

void run_build_bench_mode(const CommandLine& line, std::uint64_t) {
  const bool night = build_bench_night(option_value(line, "--build-bench"));
  const bool cache = env_switch("WD_BENCH_CACHE");
  const bool step_first = env_switch("WD_BENCH_SIM");
  GameState state = stress_world(400, 400, night);
  set_camera_window(state.camera, large_screen);
  run_steps(state, settle_steps);
  DrawList list;
  if (cache) {
    bind_bookkeeping_cache(list.layer_cache);
    for (int i = 0; i < cache_fill_builds; ++i) compose_frame(state, list);
  }
  double total = 0.0;
  for (int i = 0; i < timed_builds; ++i) {
    if (step_first) game_tick(state, bench_step_secs);
    const double start = monotonic_secs();
    compose_frame(state, list);
    total += monotonic_secs() - start;
  }
  fmt::print("{}\n", build_bench_line(to_ms(total / timed_builds), list.instances.size()));
}

}  // namespace wendle
