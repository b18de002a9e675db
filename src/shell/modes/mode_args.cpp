/*
 * Reads the texts developer modes are given, from options and from the environment, and stops the
 * program on sizes and zooms that can't be drawn. Option readers share read_option, which takes a
 * parser and settles between value, fallback and warning. The parsers only return none on bad
 * text; the warnings come from the callers, which know the option's or variable's name. Sizes pass
 * one more check, against the device's limits, after they have been read.
 */
#include "shell/modes/mode_args.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/shown_text.h"
#include "gfx/frame_plan.h"
#include "base/utf8.h"

namespace wendle {
namespace {

constexpr std::string_view modes_target = "wendle::modes";

std::optional<std::uint32_t> read_u32(std::string_view text) {
  const std::optional<std::uint64_t> v = read_u64(text);
  // Compared before narrowing: 4294967296 gives none instead of wrapping to 0.
  if (!v || *v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

// Digits, a point and an exponent; from_chars does the rounding. A value outside the float range is
// read again as a double, so 1e30 stays finite and 1e50 becomes infinite as a float would round it.
std::optional<float> parse_decimal_f32(std::string_view text) {
  const char* end = text.data() + text.size();
  float f = 0.0f;
  const auto [ptr, ec] = std::from_chars(text.data(), end, f);
  // from_chars leaves ptr after the number even when the value is out of range, so this test alone
  // turns away trailing text such as "1.5x". It also catches text with no number in it, like ".",
  // where ptr stays at the start. Past it, an error can only mean out of range.
  if (ptr != end) return std::nullopt;
  if (ec == std::errc()) return f;
  double d = 0.0;
  const auto [dptr, dec] = std::from_chars(text.data(), end, d);
  if (dptr != end) return std::nullopt;
  if (dec == std::errc()) return static_cast<float>(d);
  // Beyond even a double, the exponent's sign tells which way: 1e-400 becomes 0 and 1e400
  // infinity.
  const bool tiny = text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
  return tiny ? 0.0f : std::numeric_limits<float>::infinity();
}

// The option's text and whether the fallback must be announced: none when absent, or present without
// a value (that is warned here).
std::optional<std::string_view> value_or_warn(const CommandLine& line, std::string_view word,
                                              const std::string& fallback_text) {
  if (!has_option(line, word)) return std::nullopt;
  const std::optional<std::string_view> value = option_value(line, word);
  if (!value) log_warn(modes_target, "{} has no value; using {}", word, fallback_text);
  return value;
}

// The reader returns an optional T, and an empty one means the text does not read. An absent
// option and one without a value both leave at the first return, as value_or_warn has already
// given the warning where one is due.
template <class T, class Read>
T read_option(const CommandLine& line, std::string_view word, T fallback, const std::string& fallback_text,
              Read read) {
  const std::optional<std::string_view> value = value_or_warn(line, word, fallback_text);
  if (!value) return fallback;
  if (const std::optional<T> v = read(*value)) return *v;
  log_warn(modes_target, "{} \"{}\" does not read; using {}", word, shown_text(*value), fallback_text);
  return fallback;
}

std::optional<std::string> undrawable_size(PixelSize size, std::string_view source, DrawLimits limits) {
  // The tests run from the plainest fault to the subtlest, and the first that fails gives the
  // message.
  if (size.width == 0 || size.height == 0) {
    return fmt::format("bad size {}x{} from {}: a side of 0 pixels", size.width, size.height, source);
  }
  if (size.width > limits.largest_side || size.height > limits.largest_side) {
    return fmt::format("bad size {}x{} from {}: the largest side this GPU can draw is {}", size.width, size.height,
                       source, limits.largest_side);
  }
  // Checked on sides the device takes, so the padded row can't overflow.
  const std::uint64_t read_back = std::uint64_t{readback_row_pitch(size.width)} * size.height;
  if (read_back > limits.largest_buffer) {
    return fmt::format("bad size {}x{} from {}: its read-back takes {} bytes, and the largest buffer this GPU "
                       "takes is {}",
                       size.width, size.height, source, read_back, limits.largest_buffer);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PixelSize> parse_size(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint32_t> w = read_u32(text.substr(0, x));
  // Everything after the first 'x' must be one number, so "600x2" fails here. A zero side does
  // read; require_drawable_size is what refuses it.
  const std::optional<std::uint32_t> h = read_u32(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return PixelSize{*w, *h};
}

std::variant<std::uint64_t, std::string> parse_u64_reason(std::string_view text) {
  if (text.empty()) return std::string("cannot parse integer from empty string");
  if (const std::optional<std::uint64_t> v = read_u64(text)) return *v;
  // The number has already failed to read, so the rest only finds the reason. "12a" has a bad
  // digit, while 18446744073709551616 is all digits and therefore too large.
  std::string_view digits = text.front() == '+' ? text.substr(1) : text;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::string("invalid digit found in string");
  }
  // A lone "+" leaves nothing for the loop to object to, and would otherwise be reported as too
  // large.
  if (digits.empty()) return std::string("invalid digit found in string");
  return std::string("number too large to fit in target type");
}

std::optional<float> parse_f32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::optional<float> v;
  if (equal_ignoring_ascii_case(text, "inf") || equal_ignoring_ascii_case(text, "infinity")) {
    v = std::numeric_limits<float>::infinity();
  } else if (equal_ignoring_ascii_case(text, "nan")) {
    v = std::numeric_limits<float>::quiet_NaN();
  } else if ((text.front() >= '0' && text.front() <= '9') || text.front() == '.') {
    v = parse_decimal_f32(text);
  }
  if (!v) return std::nullopt;
  return negative ? -*v : *v;
}

PixelSize size_option(const CommandLine& line, std::string_view word, PixelSize fallback, DrawLimits limits) {
  const PixelSize size =
      read_option(line, word, fallback, fmt::format("{}x{}", fallback.width, fallback.height), parse_size);
  // The fallback is checked as well, so a default beyond this device's limits stops the program
  // even when the option is absent.
  require_drawable_size(size, word, limits);
  return size;
}

std::uint32_t u32_option(const CommandLine& line, std::string_view word, std::uint32_t fallback) {
  return read_option(line, word, fallback, fmt::format("{}", fallback), read_u32);
}

float f32_option(const CommandLine& line, std::string_view word, float fallback) {
  return f32_option_or_none(line, word, fmt::format("{}", fallback)).value_or(fallback);
}

std::optional<float> f32_option_or_none(const CommandLine& line, std::string_view word, std::string_view fallback_text) {
  // Two optionals are nested here: the outer one says whether the text read, the inner one is the
  // value. Returning the parser's empty result as it is would make a filled outer optional around
  // nothing, and read_option would take that for a success and skip its warning.
  const auto read = [](std::string_view text) -> std::optional<std::optional<float>> {
    if (const std::optional<float> v = parse_f32(text)) return v;
    return std::nullopt;
  };
  return read_option<std::optional<float>>(line, word, std::nullopt, std::string(fallback_text), read);
}

void require_drawable_size(PixelSize size, std::string_view source, DrawLimits limits) {
  if (const std::optional<std::string> why = undrawable_size(size, source, limits)) fatal_stop(*why);
}

void require_usable_zoom(float zoom, std::string_view source) {
  // NaN and the infinities fail the first test, zero and negative numbers the second.
  if (std::isfinite(zoom) && zoom > 0.0f) return;
  fatal_stop(fmt::format("bad zoom {} from {}: not a positive finite number", zoom, source));
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Equal lengths are what make b[i] valid in the loop below.
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<std::string> env_text(const char* name) {
  const std::optional<std::string_view> value = process_env(name);
  if (!value || !utf8_valid(*value)) return std::nullopt;
  return std::string(*value);
}

std::optional<float> env_f32_within(const char* name, float lowest, float highest, std::string_view without_it) {
  const std::optional<std::string> text = env_text(name);
  const std::optional<float> value = text ? parse_f32(*text) : std::nullopt;
  // NaN has to go first: it fails every comparison, so further down it would count as outside the
  // range and be turned into the highest value.
  if (value && std::isnan(*value)) {
    log_warn(modes_target, "{} is not a number; {}", name, without_it);
    return std::nullopt;
  }
  // An unset or unreadable variable leaves here as none, without a warning. Past this line the
  // value is set, and so is the text it was read from.
  if (!value || (*value >= lowest && *value <= highest)) return value;
  // With a range of 0 to 10, -3 becomes 0, and both 12 and "inf" become 10.
  const float nearest = *value < lowest ? lowest : highest;
  log_warn(modes_target, "{} {} is outside {} to {}; using {}", name, shown_text(*text), lowest, highest, nearest);
  return nearest;
}

std::filesystem::path path_from_text(std::string_view text) {
  // The char8_t string tells the path that its bytes are UTF-8; a plain char string would be taken
  // in the platform's native narrow encoding.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace wendle
