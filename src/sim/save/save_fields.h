// Save lines and their fields: lines split at their ends, fields at white space, the readers of one
// number field, which the slot files use on their own lines too, and the `take` readers the line
// handlers read their records with. Each `take` reads the next field into `out` or leaves the load's
// message in `err`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/monster/genome.h"

namespace wendle {

// The fields of one line after its key, and its line number (1 = the header).
struct LineFields {
  std::vector<std::string_view> fields;
  std::size_t next = 0;
  std::size_t line = 0;
};

// A value, or the message that ends the load.
template <class T>
using FieldResult = std::variant<T, std::string>;

FieldResult<double> parse_f64_field(LineFields& f);
FieldResult<float> parse_f32_field(LineFields& f);

// Splits at runs of white space, Unicode's included; the key stays as the first field.
std::vector<std::string_view> split_fields(std::string_view line);
// Without the white space (the same set) at both ends.
std::string_view trim_white_space(std::string_view text);
// Lines end at "\n" with a "\r" before it dropped; a last line without "\n" counts.
std::vector<std::string_view> split_lines(std::string_view text);

bool take(LineFields& f, double& out, std::string& err);
bool take(LineFields& f, float& out, std::string& err);
bool take(LineFields& f, std::uint64_t& out, std::string& err);
bool take(LineFields& f, std::uint32_t& out, std::string& err);
bool take(LineFields& f, std::uint8_t& out, std::string& err);
// A flag is a byte; any value but 0 is set.
bool take(LineFields& f, bool& out, std::string& err);
bool take(LineFields& f, Genome& out, std::string& err);
// A name from a file has no length of its own, and every list that shows a monster or a planter lays
// its name out in both passes of every frame: a name keeps at most this many characters. Every name
// the game makes is far shorter.
inline constexpr std::size_t saved_name_length = 64;
// A name, cut to `saved_name_length` whole characters, with the "_" the writer put for each space
// turned back.
bool take_name(LineFields& f, std::string& out, std::string& err);

// All of the fields, in order; the first failure wins.
template <class... T>
bool take_all(LineFields& f, std::string& err, T&... out) {
  return (take(f, out, err) && ...);
}

// An optional field: its default when missing or bad, and its message dropped.
template <class T>
void take_or(LineFields& f, T& out, T fallback) {
  std::string ignored;
  if (!take(f, out, ignored)) out = fallback;
}

}  // namespace wendle
