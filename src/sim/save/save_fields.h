// Save lines and their fields: lines split at their ends, fields at white space, and the readers of one
// number field, which the slot files use on their own lines too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

}  // namespace wendle
