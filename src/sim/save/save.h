// The save text: one header line, then one keyed line per saved value or record. Only what the world
// generator cannot make again is stored; the map comes back from the seed. Neither function touches the
// disk (save_files.h does that).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "sim/village/state.h"

namespace wendle {

inline constexpr std::uint32_t save_version = 6;
inline constexpr std::string_view save_magic = "durivov_wendle_save";

// The save text of the state; `saved_at` is the wall clock read once.
std::string save_text(const GameState& state);
// The same with the time of writing given, so tests get the same text twice.
std::string save_text_at(const GameState& state, double saved_at);

struct ParsedSave {
  GameState state;  // save_path and slot_folder are left empty
  double saved_at = 0.0;  // the current time when the text has none
};
// The rebuilt state, or the one message that says why the text is no save.
std::variant<ParsedSave, std::string> parse_save(std::string_view text);

}  // namespace wendle
