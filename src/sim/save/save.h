// The save text: one header line, then one keyed line per saved value or record. Only what the world
// generator cannot make again is stored; the map comes back from the seed. Neither function touches the
// disk (save_files.h does that).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/monster/genome.h"
#include "sim/village/building_kind.h"
#include "sim/monster/creature.h"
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

// The fields of one line after its key, and its line number (1 = the header).
struct LineFields {
  std::vector<std::string_view> fields;
  std::size_t next = 0;
  std::size_t line = 0;
};

// A value, or the message that ends the load.
template <class T>
using FieldResult = std::variant<T, std::string>;

FieldResult<std::string_view> next_field(LineFields& f);
FieldResult<double> parse_f64_field(LineFields& f);
FieldResult<float> parse_f32_field(LineFields& f);
FieldResult<std::uint64_t> parse_u64_field(LineFields& f);
FieldResult<std::uint32_t> parse_u32_field(LineFields& f);
FieldResult<std::uint8_t> parse_u8_field(LineFields& f);
FieldResult<Genome> parse_genome_field(std::string_view field);

// Splits at runs of white space, Unicode's included; the key stays as the first field.
std::vector<std::string_view> split_fields(std::string_view line);
// Without the white space (the same set) at both ends.
std::string_view trim_white_space(std::string_view text);
// Lines end at "\n" with a "\r" before it dropped; a last line without "\n" counts.
std::vector<std::string_view> split_lines(std::string_view text);

// Shortest digits that read back to the same value at the width, never an exponent; "NaN", "inf".
std::string format_f32(float v);
std::string format_f64(double v);
// Digits with one optional leading "+"; nothing else.
bool parse_unsigned_text(std::string_view text, std::uint64_t max, std::uint64_t& out);

std::string genome_hex(const Genome& genome);
// Every byte equal to `from` becomes `to`.
std::string escape_text_field(std::string_view text, char from, char to);

std::uint8_t building_save_code(BuildingKind kind);
// BuildingKind::None for codes above 18.
BuildingKind saved_building_kind(std::uint64_t code);
// 0 Forage .. 5 Build, 6 Loaf.
std::uint8_t job_save_number(Job job);
Job job_from_save_number(std::uint64_t number);

// Moves an old save's clock into the first day, keeping the time of day.
void rebase_clock(GameState& state);
// Ponds read without their size grow back while they have room.
void grow_ponds_on_load(GameState& state);

}  // namespace wendle
