/*
 * Renders one picture of a scenario world to a PNG without a window. The command line and
 * environment variables first become a plan: a world built from the seed, advanced by a number of
 * ticks, then given its interface state and camera. The plan is then drawn by a headless renderer,
 * with optional warm frames before the one that is saved.
 */
#include "shell/modes/mode_snapshot.h"

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "shell/modes/headless_frame.h"
#include "shell/modes/modes.h"
#include "shell/modes/png_writer.h"
#include "shell/modes/scenario.h"
#include "shell/modes/snapshot_states.h"
#include "sim/step/tick.h"

namespace wendle {
namespace {

constexpr PixelSize snapshot_default_size{2000, 900};

// A variable that is unset and one that doesn't parse both give none, so the caller keeps its own
// value.
std::optional<float> env_f32(const char* name) {
  const std::optional<std::string> text = env_text(name);
  return text ? parse_f32(*text) : std::nullopt;
}

// The picture's darkness runs from day (0) to night (1); a NaN gives the picture none of its own.
std::optional<float> picture_night() {
  return env_f32_within("WD_NIGHT", 0.0f, 1.0f, "the picture keeps the darkness of its hour");
}

// Later variables win: WD_FOLLOW replaces a centre set by WD_CAM, while the zoom stands apart from
// both. A centre that doesn't parse or a name that no monster has leaves the camera where it was.
void point_camera(GameState& state) {
  if (const std::optional<float> zoom = env_f32("WD_ZOOM")) state.camera.zoom = *zoom;
  if (const std::optional<std::string> cam = env_text("WD_CAM")) {
    if (const auto centre = parse_camera_centre(*cam)) {
      state.camera.x = centre->first;
      state.camera.y = centre->second;
    }
  }
  if (const std::optional<std::string> name = env_text("WD_FOLLOW")) {
    for (const Durivov& d : state.village.monsters) {
      if (d.name != *name) continue;
      state.camera.x = d.x;
      // Centres 40 units off the monster's own y; the first monster of that name is taken.
      state.camera.y = d.y - 40.0f;
      break;
    }
  }
}

}  // namespace

// Splits at the first comma, so "12.5,-40" gives 12.5 and -40. Both halves must parse, or there is
// no centre at all.
std::optional<std::pair<float, float>> parse_camera_centre(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<float> x = parse_f32(text.substr(0, comma));
  const std::optional<float> y = parse_f32(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

SnapshotPlan prepare_snapshot(const CommandLine& line, std::uint64_t seed) {
  const std::uint32_t ticks = u32_option(line, "--ticks", 120);
  const PixelSize size = size_option(line, "--size", snapshot_default_size);
  const std::string_view scenario = option_value(line, "--scenario").value_or("new");
  const std::optional<std::string_view> ui = option_value(line, "--ui");
  const float ui_zoom = f32_option(line, "--ui-zoom", 1.0f);
  require_usable_zoom(ui_zoom, "--ui-zoom");
  const std::uint32_t warm = u32_option(line, "--warm", 0);
  SnapshotPlan plan{build_scenario(seed, scenario), size, warm, picture_night()};
  GameState& state = plan.state;
  state.camera.view_width = static_cast<float>(size.width);
  state.camera.view_height = static_cast<float>(size.height);
  apply_season_override(state);
  // Fixed steps of a sixtieth of a second, independent of real time: the default 120 ticks are two
  // seconds of the world.
  for (std::uint32_t i = 0; i < ticks; ++i) game_tick(state, 1.0f / 60.0f);
  state.settings.interface_size = ui_zoom;
  state.camera.ui_scale = ui_zoom;
  // Applied after the ticks, so the simulation doesn't run on with the requested interface state.
  // The camera comes last, so its variables override what the steps before left there.
  if (ui) apply_ui_state(state, *ui);
  point_camera(state);
  return plan;
}

void run_snapshot_mode(const CommandLine& line, std::uint64_t seed) {
  const std::optional<std::string_view> file = option_value(line, "--snapshot");
  if (!file) return;
  SnapshotPlan plan = prepare_snapshot(line, seed);
  HeadlessFrame frame = headless_frame_new("no GPU adapter for snapshot");
  // The limits belong to the renderer, so the size can be checked only once that exists, but still
  // before the first frame is drawn.
  require_drawable_size(plan.size, "--size", draw_limits(*frame.renderer));
  // Warm frames let the layer cache admit and store its pieces, so the picture shows them cached.
  for (std::uint32_t i = 0; i < plan.warm; ++i) render_state_rgba(frame, plan.state, plan.size);
  // Only this final picture gets the night override; the state isn't ticked between frames, so the
  // warm ones show the same moment.
  const std::vector<std::uint8_t> pixels = render_state_rgba(frame, plan.state, plan.size, plan.night);
  if (plan.warm > 0) fmt::print("{} pieces cached\n", frame.list.layer_cache.entries.size());
  write_png(path_from_text(*file), plan.size.width, plan.size.height, pixels);
  fmt::print("wrote {} ({} shapes)\n", *file, frame.list.instances.size());
}

}  // namespace wendle
