// Which developer mode a command line asks for: the first row of the table that counts, in table order
// (not the order on the line). A row whose value is needed but missing or unreadable counts as absent.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/options.h"

namespace wendle {

enum class DevMode : std::uint8_t {
  Bench,
  BuildBench,
  MusicWav,
  FillBench,
  Stress,
  Profile,
  Replay,
  WriteSave,
  Icon,
  Snapshot,
};

// None: the game runs.
std::optional<DevMode> select_dev_mode(const CommandLine& line);

void run_dev_mode(DevMode mode, const CommandLine& line, std::uint64_t seed);

}  // namespace wendle
