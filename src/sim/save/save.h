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

// A save text as far as it reads. The writer ends every line, so a text that stops mid-line lost its
// tail (a copy cut short, a disk that lost the end of the file); its partial last line is read as it
// stands when it reads, and left out when it is what stops the rest from loading.
struct ReadableSave {
  ParsedSave parsed;
  std::string text;  // what was read, every line ended: it reads back as `parsed`, cut or not
  bool cut = false;  // the text ended mid-line
};
// The message is the whole text's, when no part of it loads.
std::variant<ReadableSave, std::string> parse_save_as_far_as_it_reads(std::string_view text);

}  // namespace wendle
