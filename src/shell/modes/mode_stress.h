// The stress tables (--stress): how the cost of a whole frame grows with the village, one table row per
// village by day and by night. Here: what the mode reads and the lines it prints.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/modes/mode_args.h"

namespace wendle {

using StressPair = std::pair<std::uint64_t, std::uint64_t>;  // buildings, monsters

// "B,M": split at the first ',', both unsigned decimals (a leading '+' allowed, nothing else).
std::optional<StressPair> parse_pair(std::string_view text);

// WD_STRESS: its white-space separated tokens that read as pairs; unset gives the twelve standard villages.
std::vector<StressPair> stress_pairs(std::optional<std::string_view> text);

// What the mode reads: --size (2400x1080 when it does not read), WD_STRESS, WD_STRESS_SKIP (the layer
// mask, 0 when it does not read), WD_STRESS_SHOT (a folder for two PNGs a village, by day and by night;
// it must stand and take files before the table starts) and WD_STRESS_KINDS.
struct StressSettings {
  PixelSize size;
  std::vector<StressPair> pairs;
  std::uint32_t layer_skip = 0;
  std::optional<std::string> shot_folder;
  bool kinds = false;
};
StressSettings stress_settings(const CommandLine& line);

struct StressRow {
  std::uint64_t buildings = 0;
  std::uint64_t monsters = 0;
  bool night = false;
  double sim_ms = 0;
  double build_ms = 0;
  double gpu_ms = 0;
  double frame_ms = 0;
  double fps = 0;
  std::uint64_t shapes = 0;
  std::uint64_t goo_blobs = 0;
};

std::string stress_title(PixelSize size);
std::string stress_heads();
std::string stress_row_line(const StressRow& row);
// After a row: the frame's shapes in ten kind buckets, sprites and anything past them last.
std::string stress_kinds_line(const std::array<std::uint64_t, 10>& counts);
std::string stress_shot_name(std::string_view folder, const StressPair& pair, bool night);

}  // namespace wendle
