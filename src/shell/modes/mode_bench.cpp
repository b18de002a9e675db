// --bench N: the cost of N monsters on an open grid, stepped, composed and drawn at 1920 x 1080.
#include "shell/modes/mode_bench.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/numeric.h"
#include "shell/compose.h"
#include "shell/modes/measure_target.h"
#include "shell/modes/mode_bench_shared.h"
#include "shell/modes/modes.h"
#include "shell/modes/scenario.h"
#include "sim/rng.h"
#include "sim/step/tick.h"

namespace wendle {
namespace {

constexpr PixelSize bench_size{1920, 1080};
constexpr float column_spacing = 110.0f;
constexpr float row_spacing = 80.0f;
constexpr int uncounted_iterations = 10;
constexpr int counted_iterations = 120;
constexpr int gpu_batches = 8;
constexpr int batch_frames = 10;

// The smallest c with c * c >= n, exactly even where the double square root rounds.
std::uint64_t ceil_sqrt(std::uint64_t n) {
  std::uint64_t c = saturate_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  const auto below = [n](std::uint64_t k) { return k < n / k || (k == n / k && n % k != 0); };  // k * k < n
  while (c > 1 && !below(c - 1)) --c;
  while (c > 0 && below(c)) ++c;
  return c;
}

struct BenchTimes {
  double sim_ms = 0;
  double build_ms = 0;
};

BenchTimes time_cpu(GameState& state, DrawList& list) {
  double sim = 0.0;
  double build = 0.0;
  for (int i = 0; i < uncounted_iterations + counted_iterations; ++i) {
    const double t0 = monotonic_secs();
    game_tick(state, bench_step_secs);
    const double t1 = monotonic_secs();
    compose_frame(state, list);
    const double t2 = monotonic_secs();
    if (i < uncounted_iterations) continue;
    sim += t1 - t0;
    build += t2 - t1;
  }
  return {to_ms(sim / counted_iterations), to_ms(build / counted_iterations)};
}

double best_gpu_ms(GpuRenderer& r, const MeasureTarget& target, const GameState& state, const DrawList& list) {
  double best = std::numeric_limits<double>::max();
  for (int b = 0; b < gpu_batches; ++b) {
    const double secs = timed_batch(r, batch_frames, [&] {
      submit_to_target(r, target, scene_uniforms(state), list, scene_clear_colour(state));
    });
    best = std::min(best, secs / batch_frames);
  }
  return to_ms(best);
}

}  // namespace

BenchGrid bench_grid(std::uint64_t monsters, float interface_scale) {
  BenchGrid g;
  g.columns = std::max<std::uint64_t>(ceil_sqrt(monsters), 1);
  g.rows = monsters / g.columns + 1;
  const float width = static_cast<float>(g.columns) * column_spacing;
  const float height = static_cast<float>(g.rows) * row_spacing;
  g.centre_x = width / 2.0f;
  g.centre_y = height / 2.0f;
  const float fit = std::min({static_cast<float>(bench_size.width) / width,
                              static_cast<float>(bench_size.height) / height, 1.0f});
  g.zoom = fit / std::max(std::max(interface_scale, 0.5f) * 0.96f, 0.001f) * 0.95f;
  return g;
}

GameState bench_world(std::uint64_t monsters) {
  GameState state = gallery_world(1);
  std::vector<Durivov>& village = state.village.monsters;
  village.clear();
  village.reserve(monsters);
  const BenchGrid grid = bench_grid(monsters, state.camera.ui_scale);
  Pcg32 rng = pcg32_new(5);
  for (std::uint64_t i = 0; i < monsters; ++i) {
    const Genome genome = random_genome(rng);
    const float x = column_spacing * static_cast<float>(i % grid.columns);
    const float y = row_spacing * static_cast<float>(i / grid.columns);
    Durivov d = new_durivov(static_cast<std::uint32_t>(i + 1), "Bench", genome, x, y, state.tuning.grown_age);
    d.activity = Wandering{x + 400.0f, y + 60.0f};
    village.push_back(std::move(d));
  }
  state.next_durivov_id = static_cast<std::uint32_t>(monsters + 1);
  set_camera_window(state.camera, bench_size);
  state.camera.x = grid.centre_x;
  state.camera.y = grid.centre_y;
  state.camera.zoom = grid.zoom;
  return state;
}

std::string bench_line(std::uint64_t monsters, std::size_t shapes, double sim_ms, double build_ms, double gpu_ms) {
  return fmt::format("{} monsters, {} shapes/frame: sim {:.2f} ms, scene build {:.2f} ms, gpu {:.2f} ms", monsters,
                     shapes, sim_ms, build_ms, gpu_ms);
}

void run_bench_mode(const CommandLine& line, std::uint64_t) {
  const std::optional<std::string_view> value = option_value(line, "--bench");
  const std::optional<std::uint64_t> monsters = value ? read_u64(*value) : std::nullopt;
  if (!monsters) return;
  require_room_for_monsters(*monsters, "bench");
  within_memory("bench", [n = *monsters] {
    GameState state = bench_world(n);
    std::unique_ptr<GpuRenderer> r = headless_renderer("no GPU adapter");
    const std::unique_ptr<MeasureTarget> target = measure_target_new(*r, "bench", bench_size, "--bench");
    DrawList list;
    const BenchTimes cpu = time_cpu(state, list);
    const double gpu_ms = best_gpu_ms(*r, *target, state, list);
    fmt::print("{}\n", bench_line(n, list.instances.size(), cpu.sim_ms, cpu.build_ms, gpu_ms));
  });
}

}  // namespace wendle
