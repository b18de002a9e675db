// The snapshot mode (entry point in shell/modes/modes.h): a scenario world stepped, dressed in an interface
// state, pointed at by the camera variables, and rendered once into a PNG.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/modes/mode_args.h"
#include "shell/options.h"
#include "sim/village/state.h"

namespace wendle {

// Everything decided before the GPU is touched.
struct SnapshotPlan {
  GameState state;
  PixelSize size;
  std::uint32_t warm = 0;
  std::optional<float> night;  // WD_NIGHT: the picture's night amount
};

// The options read, the world built and stepped, the interface state applied and the camera pointed as
// WD_ZOOM, WD_CAM and WD_FOLLOW say. A size with a side of 0, or a `--ui-zoom` that is no positive finite
// number, stops the program before the world is built.
SnapshotPlan prepare_snapshot(const CommandLine& line, std::uint64_t seed);

// WD_CAM's "x,y", split at the first comma; none unless both halves read.
std::optional<std::pair<float, float>> parse_camera_centre(std::string_view text);

}  // namespace wendle
