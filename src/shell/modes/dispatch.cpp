/*
 * Turns a command line into a developer mode and runs that mode, both from one constant table.
 * Selection returns the mode of the first row whose option counts, and running looks the row up
 * again by that mode, so the two calls share nothing but the table. The mode's entry runs inside a
 * catch-all that ends in a fatal stop carrying the option's name.
 */
#include "shell/modes/dispatch.h"

#include <exception>
#include <new>
#include <string_view>

#include <fmt/format.h>

#include "base/fatal.h"
#include "shell/modes/modes.h"

namespace wendle {
namespace {

enum class Needs : std::uint8_t { Nothing, Value, Number };

struct ModeRow {
  std::string_view option;
  Needs needs;
  DevMode mode;
  void (*entry)(const CommandLine&, std::uint64_t);
};

// Row order is priority: with both --icon and --stress given properly, --stress wins wherever it
// stands on the line. A DevMode without a row here could be neither selected nor run.
constexpr ModeRow mode_table[] = {
    {"--bench", Needs::Number, DevMode::Bench, run_bench_mode},
    {"--build-bench", Needs::Nothing, DevMode::BuildBench, run_build_bench_mode},
    {"--music-wav", Needs::Value, DevMode::MusicWav, run_music_wav_mode},
    {"--fill-bench", Needs::Nothing, DevMode::FillBench, run_fill_bench_mode},
    {"--stress", Needs::Nothing, DevMode::Stress, run_stress_mode},
    {"--profile", Needs::Nothing, DevMode::Profile, run_profile_mode},
    {"--replay", Needs::Value, DevMode::Replay, run_replay_mode},
    {"--write-save", Needs::Value, DevMode::WriteSave, run_write_save_mode},
    {"--icon", Needs::Value, DevMode::Icon, run_icon_mode},
    {"--snapshot", Needs::Value, DevMode::Snapshot, run_snapshot_mode},
};

bool row_counts(const ModeRow& row, const CommandLine& line) {
  switch (row.needs) {
    case Needs::Nothing: return has_option(line, row.option);
    case Needs::Value: return option_value(line, row.option).has_value();
    // "--bench abc" has a value that is no number, so this row is passed over and the search goes
    // on to the rows below.
    case Needs::Number: {
      const std::optional<std::string_view> v = option_value(line, row.option);
      return v && read_u64(*v);
    }
  }
  return false;
}

// A mode asked for something it could not have (memory for an absurd count, say): it stops like any
// other failed mode, with its option and the reason, instead of an unhandled exception's abort.
void run_row(const ModeRow& row, const CommandLine& line, std::uint64_t seed) {
  try {
    row.entry(line, seed);
  } catch (const std::bad_alloc&) {
    fatal_stop(fmt::format("{}: out of memory", row.option));
  } catch (const std::exception& e) {
    fatal_stop(fmt::format("{}: {}", row.option, e.what()));
  } catch (...) {
    fatal_stop(fmt::format("{}: unexpected failure", row.option));
  }
}

}  // namespace

std::optional<DevMode> select_dev_mode(const CommandLine& line) {
  for (const ModeRow& row : mode_table) {
    if (row_counts(row, line)) return row.mode;
  }
  return std::nullopt;
}

void run_dev_mode(DevMode mode, const CommandLine& line, std::uint64_t seed) {
  // The loop doesn't stop at a match; one entry runs because each mode stands in the table once.
  for (const ModeRow& row : mode_table) {
    if (row.mode == mode) run_row(row, line, seed);
  }
}

}  // namespace wendle
