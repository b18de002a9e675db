#include "shell/modes/mode_bench_shared.h"

#include <limits>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/fatal.h"
#include "base/platform.h"
#include "paint/layer_cache.h"
#include "shell/modes/scenario.h"
#include "shell/options.h"
#include "sim/step/tick.h"

namespace wendle {
namespace {

// Any non-zero identity: no renderer will ever be asked to show these pieces.
constexpr std::uint64_t bookkeeping_atlas_id = 1;
constexpr std::uint32_t bookkeeping_atlas_side = 4096;

}  // namespace

bool env_switch(const char* name) { return process_env(name).has_value(); }

std::optional<std::uint32_t> read_u32_text(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::optional<std::uint64_t> v = read_u64(*text);
  if (!v || *v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

void bind_bookkeeping_cache(LayerCache& cache) {
  cache.atlas_id = bookkeeping_atlas_id;
  cache.atlas_side = bookkeeping_atlas_side;
  layer_cache_clear(cache);
}

void stop_out_of_memory(std::string_view what) { fatal_stop(fmt::format("{}: out of memory", what)); }

void require_room_for_monsters(std::uint64_t count, std::string_view what) {
  within_memory(what, [count] { probe_room_for_monsters(count); });
}

std::string count_list(std::span<const std::uint64_t> counts) {
  return fmt::format("[{}]", fmt::join(counts, ", "));
}

void set_camera_window(Camera& camera, PixelSize size) {
  camera.view_width = static_cast<float>(size.width);
  camera.view_height = static_cast<float>(size.height);
}

void run_steps(GameState& state, int steps) {
  for (int i = 0; i < steps; ++i) game_tick(state, bench_step_secs);
}

}  // namespace wendle
