// Numbers as save text. A save is read on another machine and by hand, so floats are written in the
// shortest digits that read back to the same bits, and the readers take nothing but the number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wendle {

// Shortest digits that read back to the same value at the width, never an exponent; "NaN", "inf".
std::string format_f32(float v);
std::string format_f64(double v);
// An optional sign, then "digits [. digits] [e [sign] digits]" or "inf", "infinity", "nan" in any case.
// A value beyond the width reads as infinity or 0 rather than failing; `out` is left on failure.
bool parse_float_text(std::string_view text, float& out);
bool parse_float_text(std::string_view text, double& out);
// Digits with one optional leading "+"; nothing else.
bool parse_unsigned_text(std::string_view text, std::uint64_t max, std::uint64_t& out);

}  // namespace wendle
