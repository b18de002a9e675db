/*
 * Matches report lines against layouts whose literal text is fixed and whose numbers vary.
 * layout_numbers walks the line and the layout together, consuming both from the front: field_at
 * tries to read a field, number_length measures the number that should fill it, and any other
 * character must be equal. Both must run out together for a match. fits_layout is the same walk
 * with the numbers dropped, so the two can't disagree.
 */
#include "bench_lines.h"

#include <charconv>
#include <optional>

namespace wendle::testing {
namespace {

struct Field {
  std::size_t width = 0;
  std::optional<std::size_t> decimals;
  std::size_t length = 0;  // of the field's text in the layout
};

// None means that the layout doesn't start with a complete field; its first character is then
// compared as literal text, even a { with no } after it.
std::optional<Field> field_at(std::string_view layout) {
  const std::size_t close = layout.find('}');
  if (layout.empty() || layout.front() != '{' || close == std::string_view::npos) return std::nullopt;
  std::string_view spec = layout.substr(1, close - 1);
  Field f;
  f.length = close + 1;
  if (!spec.empty() && spec.front() == '>') {
    spec.remove_prefix(1);
    const std::size_t dot = spec.find('.');
    // For >6.2 this reads the 6 and leaves .2 for the decimals below; with no dot, the whole rest
    // is the width.
    std::from_chars(spec.data(), spec.data() + std::min(dot, spec.size()), f.width);
    if (dot != std::string_view::npos) spec = spec.substr(dot);
    else spec = {};
  }
  if (!spec.empty() && spec.front() == '.') {
    std::size_t d = 0;
    std::from_chars(spec.data() + 1, spec.data() + spec.size(), d);
    f.decimals = d;
  }
  return f;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number's text at the start of `line` (after the padding), or none.
std::optional<std::size_t> number_length(std::string_view line, const Field& f) {
  std::size_t at = 0;
  if (at < line.size() && line[at] == '-') ++at;
  const std::size_t digits_from = at;
  while (at < line.size() && is_digit(line[at])) ++at;
  if (at == digits_from) return std::nullopt;
  if (f.decimals && *f.decimals > 0) {
    if (at >= line.size() || line[at] != '.') return std::nullopt;
    ++at;
    for (std::size_t i = 0; i < *f.decimals; ++i, ++at) {
      if (at >= line.size() || !is_digit(line[at])) return std::nullopt;
    }
  }
  // Stops a longer number from passing by its beginning: 1.234 doesn't fit {.2}, nor 12.5 a plain
  // {}.
  if (at < line.size() && (is_digit(line[at]) || line[at] == '.')) return std::nullopt;
  return at;
}

}  // namespace

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // With no newline left, end is npos and substr takes the rest. A final newline adds no empty
    // line, but a blank line between others is kept.
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::vector<double>> layout_numbers(std::string_view line, std::string_view layout) {
  std::vector<double> numbers;
  while (!layout.empty()) {
    if (const std::optional<Field> f = field_at(layout)) {
      std::size_t pad = 0;
      while (pad < line.size() && line[pad] == ' ') ++pad;
      const std::optional<std::size_t> n = number_length(line.substr(pad), *f);
      if (!n) return std::nullopt;
      // Padding only up to the width, and exactly up to it when the number fits.
      if (*n < f->width ? pad + *n != f->width : pad != 0) return std::nullopt;
      double v = 0;
      std::from_chars(line.data() + pad, line.data() + pad + *n, v);
      numbers.push_back(v);
      line.remove_prefix(pad + *n);
      layout.remove_prefix(f->length);
      continue;
    }
    if (line.empty() || line.front() != layout.front()) return std::nullopt;
    line.remove_prefix(1);
    layout.remove_prefix(1);
  }
  if (!line.empty()) return std::nullopt;
  return numbers;
}

bool fits_layout(std::string_view line, std::string_view layout) { return layout_numbers(line, layout).has_value(); }

}  // namespace wendle::testing
