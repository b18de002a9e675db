/*
 * Measures what the parts of a frame cost on the GPU by drawing variants of one village frame off
 * screen. The world is stepped and drawn until its layer cache has filled; that warm list is then
 * filtered, or the state composed again with a setting changed, to make the cases. The cases are
 * timed in repeated sweeps, and the best GPU and frame times of each are printed. Names are tied
 * to cases by position alone, so the name table, the filter arrays and the order in which the
 * cases are added must change together.
 */
#include "shell/modes/mode_profile.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "shell/compose.h"
#include "shell/modes/measure_target.h"
#include "shell/modes/mode_bench_shared.h"
#include "shell/modes/modes.h"
#include "shell/modes/scenario.h"
#include "shell/modes/shape_filters.h"

namespace wendle {

const std::array<std::string_view, profile_case_count> profile_case_names{
    "full frame (day)",
    "full frame, no cache",
    "world only (no UI)",
    "UI only",
    "ground only",
    "world minus ground",
    "world minus beziers",
    "world minus goo",
    "world minus ellipses",
    "world minus capsules",
    "world minus triangles",
    "world minus arcs",
    "world, no rounded shading",
    "world, no rim light",
    "world, no glow-through",
    "world at night",
    "world, effects low",
    "empty frame",
    "world minus grass",
    "world minus plants+rocks",
    "world minus buildings",
    "world minus building motion",
    "world minus monsters",
};

namespace {

constexpr int warm_steps = 300;
// Enough frames at one view for the layer cache to settle and fill.
constexpr int warm_frames = 400;
constexpr float profile_interface_size = 1.25f;
constexpr int sweeps = 7;  // the first only warms up
// Each case draws 30 batches of 10 frames per sweep; the first 10 batches are left out, so 200
// frames count.
constexpr int batches = 30;
constexpr int uncounted_batches = 10;
constexpr int batch_frames = 10;
constexpr std::uint8_t effects_high = 0;
constexpr std::uint8_t effects_low = 1;

// In the order of the names from "world minus ground" to "world minus arcs".
constexpr std::array<ShapeFilter, 7> minus_kind_filters{
    ShapeFilter::minus_ground,   ShapeFilter::minus_beziers,  ShapeFilter::minus_goo,  ShapeFilter::minus_ellipses,
    ShapeFilter::minus_capsules, ShapeFilter::minus_triangles, ShapeFilter::minus_arcs};
// In the order of the names for rounded shading, rim light and glow-through.
constexpr std::array<std::uint32_t, 3> effect_bits{ShapeFlags::shaded, ShapeFlags::lit, ShapeFlags::thin};
// Grass, plants and rocks, buildings, building motion, monsters: the order of the case table.
constexpr std::array<std::uint32_t, 5> layer_bits{1, 2, 4, 16, 8};

// Starts at the largest values, so the first counted sweep replaces them.
struct CaseBest {
  float gpu_ms = std::numeric_limits<float>::max();
  double frame_ms = std::numeric_limits<double>::max();
};

DrawList world_shapes_of(const DrawList& list) { return filtered_list(list, ShapeFilter::world); }

// Mean time per frame over the counted batches, in ms; the renderer's own GPU time is left in it.
double time_case(GpuRenderer& r, const ProfileCase& c, const ProfileSubmit& submit) {
  // The renderer's switch is chosen by the case's name, so renaming that case in the table would
  // leave it drawn with full effects. It is set for each case, which also turns it off again for
  // the next one.
  r.effects_low = c.name.find("effects low") != std::string_view::npos;
  // Cleared so that the reading of the case before can't be taken for this one's.
  r.gpu_ms = 0.0f;
  double counted = 0.0;
  for (int b = 0; b < batches; ++b) {
    const double secs = timed_batch(r, batch_frames, [&] { submit(c.list, c.globals); });
    if (b >= uncounted_batches) counted += secs / batch_frames;
  }
  // With 20 counted batches of 0.05 s, each adds 0.005 s, the sum is 0.1 s and the result 5 ms.
  return to_ms(counted / (batches - uncounted_batches));
}

// Goes through all the cases once per sweep instead of finishing one case at a time, so a slow
// spell of the machine is less likely to spoil every reading of one case. The two minima are kept
// separately and may come from different sweeps. The result has the order of the cases.
std::vector<CaseBest> time_cases(GpuRenderer& r, const std::vector<ProfileCase>& cases, const ProfileSubmit& submit) {
  std::vector<CaseBest> best(cases.size());
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const double frame_ms = time_case(r, cases[i], submit);
      if (sweep == 0) continue;
      best[i].gpu_ms = std::min(best[i].gpu_ms, r.gpu_ms);
      best[i].frame_ms = std::min(best[i].frame_ms, frame_ms);
    }
  }
  return best;
}

// Draws the same state again and again until the cache has settled, and leaves the last frame's
// uniforms in `base`. The cache is bound before the first compose, since this list is meant to
// collect pieces; the uncached list in run_profile skips that step.
DrawList warm_list(GpuRenderer& r, GameState& state, const ProfileSubmit& submit, Globals& base) {
  DrawList warm;
  bind_layer_cache(r, warm.layer_cache);
  for (int i = 0; i <= warm_frames; ++i) {
    compose_frame(state, warm);
    base = scene_uniforms(state);
    submit(warm, base);
    // Waiting after each frame keeps submitted work from piling up behind the loop.
    wait_for_gpu(r);
  }
  return warm;
}

}  // namespace

bool profile_case_kept(std::string_view name, std::optional<std::string_view> only) {
  return !only || name.find(*only) != std::string_view::npos;
}

DrawList profile_render_case(GameState& state, DrawList& cache_owner, const ProfileSubmit& submit) {
  DrawList fresh;
  // The cache is moved, not copied, so pieces added during this compose go back to the owner.
  // Until the move back below, the owner has no usable cache.
  fresh.layer_cache = std::move(cache_owner.layer_cache);
  compose_frame(state, fresh);
  submit(fresh, scene_uniforms(state));
  cache_owner.layer_cache = std::move(fresh.layer_cache);
  // Gives the moved-from cache a defined, empty state before the list is returned.
  fresh.layer_cache = LayerCache{};
  return fresh;
}

std::vector<ProfileCase> build_profile_cases(GameState& state, DrawList& warm, DrawList uncached, const Globals& base,
                                             const ProfileSubmit& submit) {
  std::vector<ProfileCase> cases;
  cases.reserve(profile_case_count);
  // The name is picked by how many cases exist already: the first call gets "full frame (day)",
  // the fourth "UI only". A call added, dropped or moved here shifts the names of all that follow.
  const auto add = [&](DrawList list, const Globals& globals) {
    cases.push_back({profile_case_names[cases.size()], std::move(list), globals});
  };
  const DrawList world = world_shapes_of(warm);
  // Copied, because the warm list is still filtered below and lends its cache to later cases.
  add(warm, base);
  add(std::move(uncached), base);
  add(world, base);
  add(filtered_list(warm, ShapeFilter::interface), base);
  add(filtered_list(warm, ShapeFilter::ground_only), base);
  for (const ShapeFilter f : minus_kind_filters) add(filtered_list(world, f), base);
  for (const std::uint32_t bit : effect_bits) add(profile_filtered_list(world, bit), base);
  // Night draws the very shapes of the day's world and changes one uniform, so it differs from
  // "world only" in nothing but that value.
  Globals night = base;
  night.light[3] = 1.0f;
  add(world, night);
  // Set before composing, because the setting acts on how the list is built; the renderer's own
  // switch follows later, in time_case.
  state.settings.effects = effects_low;
  add(world_shapes_of(profile_render_case(state, warm, submit)), base);
  state.settings.effects = effects_high;
  add(DrawList{}, base);
  for (const std::uint32_t bit : layer_bits) {
    // Assigned rather than added to the mask, so exactly one layer is missing from each of these
    // cases.
    state.layer_skip = bit;
    add(world_shapes_of(profile_render_case(state, warm, submit)), base);
  }
  state.layer_skip = 0;
  return cases;
}

std::string profile_pieces_line(std::size_t pieces) { return fmt::format("{} pieces cached", pieces); }

// The warm-up sweep isn't counted as a round: 7 sweeps are shown as best of 6.
std::string profile_title(PixelSize size, std::string_view label) {
  return fmt::format("profile {}x{}, {} (best of {} rounds)", size.width, size.height, label, sweeps - 1);
}

std::string profile_case_line(std::string_view name, std::size_t shapes, float gpu_ms, double frame_ms) {
  return fmt::format("{:<24} {:>6} shapes  gpu {:>5.2f} ms  per frame {:>5.2f} ms", name, shapes, gpu_ms, frame_ms);
}

std::string profile_kinds_line(const std::array<std::uint64_t, 9>& counts) {
  return fmt::format("world shapes by kind (ellipse capsule box tri bezier glyph arc goo ground): {}",
                     count_list(counts));
}

// Both worlds use the fixed seed 5, so that runs can be compared with each other.
ProfileWorld profile_world(std::optional<std::string_view> scenario) {
  if (scenario) return {build_scenario(5, *scenario), std::string(*scenario)};
  return {demo_world(5), "demo village"};
}

void run_profile(PixelSize size) {
  const std::optional<std::string> scenario = env_text("WD_PROFILE_SCENARIO");
  const std::optional<std::string> only = env_text("WD_PROFILE_ONLY");
  ProfileWorld world = profile_world(scenario);
  GameState& state = world.state;
  run_steps(state, warm_steps);
  set_camera_window(state.camera, size);
  // The setting and the camera's scale are given the same value, as the snapshot mode does too.
  state.settings.interface_size = profile_interface_size;
  state.camera.ui_scale = profile_interface_size;

  std::unique_ptr<GpuRenderer> r = headless_renderer("no GPU adapter");
  const std::unique_ptr<MeasureTarget> target = measure_target_new(*r, "profile", size, "--size");
  const Rgba clear = scene_clear_colour(state);
  const ProfileSubmit submit = [&](const DrawList& list, const Globals& globals) {
    submit_to_target(*r, *target, globals, list, clear);
  };
  Globals base;
  DrawList warm = warm_list(*r, state, submit, base);
  fmt::print("{}\n", profile_pieces_line(warm.layer_cache.entries.size()));
  // Flushed so the line is visible before the long timing begins.
  std::fflush(stdout);
  const std::array<std::uint64_t, 9> kinds = kind_histogram<9>(plain_instances(warm.instances));
  DrawList uncached;
  compose_frame(state, uncached);

  std::vector<ProfileCase> cases = build_profile_cases(state, warm, std::move(uncached), base, submit);
  // Cases are dropped only after all have been built, since their names depend on their positions
  // while building.
  std::erase_if(cases, [&](const ProfileCase& c) { return !profile_case_kept(c.name, only); });
  const std::vector<CaseBest> best = time_cases(*r, cases, submit);
  fmt::print("{}\n", profile_title(size, world.label));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    fmt::print("{}\n", profile_case_line(cases[i].name, cases[i].list.instances.size(), best[i].gpu_ms,
                                         best[i].frame_ms));
  }
  fmt::print("{}\n", profile_kinds_line(kinds));
}

void run_profile_mode(const CommandLine& line, std::uint64_t) {
  const PixelSize size = size_option(line, "--size", large_screen);
  within_memory("profile", [size] { run_profile(size); });
}

}  // namespace wendle
