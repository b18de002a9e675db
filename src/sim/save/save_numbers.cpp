/*
 * Turns floats into plain positional decimal text, and reads floats and unsigned integers back
 * from text. Both float widths share one template for each direction, and the public functions
 * only pick the width. A float is read in stages: the sign, the special words, a check of the
 * whole shape, then the conversion. The output is written only once the text has been accepted,
 * and no state is kept between calls.
 */
#include "sim/save/save_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace wendle {
namespace {

// The shortest digits come from the scientific form ("3e+10", "1.5e-07"); they are then laid out
// positionally, since a fixed conversion would print every digit of a large value (30000001024).
template <class F>
std::string format_float(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // The shortest scientific form of a double takes at most 24 characters
  // ("-1.7976931348623157e+308"), so the conversion can't run out of room and its error code isn't
  // looked at.
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  std::string out;
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  // from_chars reads a "-" but refuses a "+", so a plus is stepped over and a minus is left for
  // it.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  // The point goes after digit number exponent + 1.
  const int point = exponent + 1;
  const auto count = static_cast<int>(digits.size());
  if (point <= 0) {
    // "1.5e-07" has digits "15" and point -6: six zeros go after "0.", giving 0.00000015.
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    // "3e+10" has one digit and point 11, so ten zeros follow the 3. Zero comes as "0e+00" with
    // point 1 and stays "0".
    out += digits;
    out.append(static_cast<std::size_t>(point - count), '0');
  } else {
    // "1.25e+01" has digits "125" and point 2, giving 12.5.
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point), std::string::npos);
  }
  return out;
}

// `lower` must already be in lower case; only `text` is folded, and only its ASCII letters.
bool equals_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks "digits [. digits] [e [sign] digits]" (at least one mantissa digit) and, for a value too
// large or too small for the width, says which way it fell.
struct DecimalShape {
  bool ok = false;
  bool overflows = false;  // only meaningful when the conversion is out of range
};

DecimalShape decimal_shape(std::string_view s) {
  std::size_t i = 0;
  std::size_t int_digits = 0;  // after leading zeros
  std::size_t frac_zeros = 0;  // zeros after the point before the first other digit
  bool seen_nonzero = false;
  bool any_digit = false;
  for (; i < s.size() && is_digit(s[i]); ++i) {
    any_digit = true;
    if (s[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && is_digit(s[i]); ++i) {
      any_digit = true;
      if (s[i] != '0') seen_nonzero = true;
      if (!seen_nonzero) ++frac_zeros;
    }
  }
  // "5." and ".5" pass, a lone "." doesn't.
  if (!any_digit) return {};
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return {};
    // The cap keeps a long run of exponent digits from overflowing the sum, and is still far
    // beyond the range of a double.
    for (; i < s.size() && is_digit(s[i]); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000LL);
    if (negative) exponent = -exponent;
  }
  if (i != s.size()) return {};
  // The power of ten just above the first nonzero digit. "250e400" gives 3 + 400, so it overflows;
  // "0.001e-400" gives -2 - 400, so it falls to 0.
  const long long magnitude =
      int_digits > 0 ? static_cast<long long>(int_digits) : -static_cast<long long>(frac_zeros);
  return {true, magnitude + exponent > 0};
}

template <class F>
bool parse_float(std::string_view text, F& out) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return false;
  if (equals_lower(body, "inf") || equals_lower(body, "infinity")) {
    out = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    return true;
  }
  if (equals_lower(body, "nan")) {
    out = std::numeric_limits<F>::quiet_NaN();
    return true;
  }
  // The shape is checked first because from_chars alone would take a second minus, as in "--1", or
  // stop early at trailing text.
  const DecimalShape shape = decimal_shape(body);
  if (!shape.ok) return false;
  F v{};
  const std::from_chars_result r = std::from_chars(body.data(), body.data() + body.size(), v);
  // from_chars reports too large and too small with the same error and leaves `v` unset, so the
  // shape decides between them.
  if (r.ec == std::errc::result_out_of_range) {
    v = shape.overflows ? std::numeric_limits<F>::infinity() : F(0);
  } else if (r.ec != std::errc{} || r.ptr != body.data() + body.size()) {
    return false;
  }
  // The sign goes on last, so "-0" keeps its negative zero and "-1e999" becomes minus infinity.
  out = negative ? -v : v;
  return true;
}

}  // namespace

std::string format_f32(float v) { return format_float(v); }
std::string format_f64(double v) { return format_float(v); }
bool parse_float_text(std::string_view text, float& out) { return parse_float(text, out); }
bool parse_float_text(std::string_view text, double& out) { return parse_float(text, out); }

bool parse_unsigned_text(std::string_view text, std::uint64_t max, std::uint64_t& out) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  // A minus or a second plus is refused here, as is text with no digits left.
  if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit)) return false;
  std::uint64_t v = 0;
  const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), v);
  // A number beyond 64 bits fails by the error code, a smaller one above `max` by the comparison.
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || v > max) return false;
  out = v;
  return true;
}

}  // namespace wendle
