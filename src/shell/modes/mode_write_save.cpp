#include <string>
#include <variant>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/shown_text.h"
#include "base/write_remedy.h"
#include "shell/modes/mode_args.h"
#include "shell/modes/mode_files.h"
#include "shell/modes/scenario.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"

namespace wendle {

std::string scenario_export_text(const std::string& save_text, std::string_view scenario) {
  return fmt::format("{}wendle_name {}\n", save_text, scenario);
}

void run_write_save_mode(const CommandLine& line, std::uint64_t seed) {
  const std::optional<std::string_view> file = option_value(line, "--write-save");
  if (!file) return;
  const std::string_view scenario = option_value(line, "--scenario").value_or("village");
  std::string text;
  {
    const GameState state = build_scenario(seed, scenario);
    text = scenario_export_text(save_text(state), scenario);
  }
  // Read back as an import reads a dropped file, so a world the reader refuses (one without a Hearth)
  // stops here instead of leaving a file that no copy of the game can open.
  const std::variant<ParsedSave, std::string> read_back = parse_save(text);
  if (const std::string* why = std::get_if<std::string>(&read_back)) {
    fatal_stop(fmt::format("scenario {} makes a save that can't be loaded: {}", scenario, *why));
  }
  // Atomic, so a failed write never leaves half a save that would import as a broken village.
  if (const std::optional<std::string> err = write_output_atomic(path_from_text(*file), text)) {
    fatal_stop(fmt::format("write save: {}", failed_write_line(shown_text(*file), *err)));
  }
  fmt::print("wrote {}\n", *file);
}

}  // namespace wendle
