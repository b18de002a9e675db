/*
 * Cuts save text into lines and fields and reads typed values from the fields one at a time. The
 * split functions return views into the text they were given, so that text must outlive them. Each
 * reader gets its field through take_text, which moves the shared position in LineFields forward,
 * so values must be taken in the order they were written. A reader that fails returns false and
 * leaves a message for the caller.
 */
#include "sim/save/save_fields.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "base/shown_text.h"
#include "base/utf8.h"
#include "sim/save/save_codes.h"
#include "sim/save/save_numbers.h"

namespace wendle {
namespace {

// U+200B, the zero-width space, lies just past the last range, so it stays part of a field.
bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Bytes of white space at `pos`, 0 when there is none.
std::size_t space_at(std::string_view s, std::size_t pos) {
  // ASCII is settled without decoding; the caller must keep `pos` inside the text. An invalid
  // sequence counts as no space and so stays in its field.
  const auto b = static_cast<unsigned char>(s[pos]);
  if (b < 0x80) return (b == ' ' || (b >= 0x09 && b <= 0x0D)) ? 1 : 0;
  const Utf8Step step = utf8_next(s, pos);
  return step.valid && is_unicode_space(step.code_point) ? step.length : 0;
}

// Steps over a whole character, so that the next look starts at a character's first byte and not
// in its middle.
std::size_t non_space_length(std::string_view s, std::size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  return b < 0x80 ? 1 : utf8_next(s, pos).length;
}

std::string missing_field(const LineFields& f) { return fmt::format("line {}: missing field", f.line); }
std::string bad_value(const LineFields& f, std::string_view v) { return fmt::format("line {}: bad value {}", f.line, shown_text(v)); }

bool take_text(LineFields& f, std::string_view& out, std::string& err) {
  if (f.next >= f.fields.size()) {
    err = missing_field(f);
    return false;
  }
  // The field is used up before its value is parsed, so after a bad value take_or's caller goes on
  // with the field that follows.
  out = f.fields[f.next++];
  return true;
}

template <class F>
bool take_float(LineFields& f, F& out, std::string& err) {
  std::string_view t;
  if (!take_text(f, t, err)) return false;
  if (parse_float_text(t, out)) return true;
  err = bad_value(f, t);
  return false;
}

// The limit passed is the largest value U holds, 255 for a byte, and the cast relies on it: 300
// cast unchecked would become 44.
template <class U>
bool take_unsigned(LineFields& f, U& out, std::string& err) {
  std::string_view t;
  if (!take_text(f, t, err)) return false;
  std::uint64_t v = 0;
  if (parse_unsigned_text(t, std::numeric_limits<U>::max(), v)) {
    out = static_cast<U>(v);
    return true;
  }
  err = bad_value(f, t);
  return false;
}

// Turns the bool and message of `take` into one variant, for callers that read a single number.
template <class T>
FieldResult<T> field_result(LineFields& f) {
  T v{};
  std::string err;
  if (take(f, v, err)) return v;
  return err;
}

}  // namespace

bool take(LineFields& f, double& out, std::string& err) { return take_float(f, out, err); }
bool take(LineFields& f, float& out, std::string& err) { return take_float(f, out, err); }
bool take(LineFields& f, std::uint64_t& out, std::string& err) { return take_unsigned(f, out, err); }
bool take(LineFields& f, std::uint32_t& out, std::string& err) { return take_unsigned(f, out, err); }
bool take(LineFields& f, std::uint8_t& out, std::string& err) { return take_unsigned(f, out, err); }
bool take(LineFields& f, bool& out, std::string& err) {
  std::uint8_t v = 0;
  if (!take_unsigned(f, v, err)) return false;
  out = v != 0;
  return true;
}

bool take(LineFields& f, Genome& out, std::string& err) {
  std::string_view t;
  if (!take_text(f, t, err)) return false;
  FieldResult<Genome> g = parse_genome_field(t);
  if (auto* msg = std::get_if<std::string>(&g)) {
    // The genome's message is passed on as it stands, without the line number that missing_field
    // and bad_value add.
    err = std::move(*msg);
    return false;
  }
  out = std::get<Genome>(g);
  return true;
}

namespace {

// The first `count` characters; the save text is valid UTF-8 by the time a field is read.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t n = 0; n < count && end < text.size(); ++n) end += utf8_next(text, end).length;
  return text.substr(0, end);
}

}  // namespace

bool take_name(LineFields& f, std::string& out, std::string& err) {
  std::string_view t;
  if (!take_text(f, t, err)) return false;
  // The swap works on bytes, which is sound in UTF-8: the byte of "_" never occurs inside a longer
  // character.
  out = escape_text_field(first_characters(t, saved_name_length), '_', ' ');
  return true;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> out;
  // npos means that no field is open. In "a  bc" the first space closes "a", the second finds
  // nothing to close, and "bc" is added after the loop.
  std::size_t start = std::string_view::npos;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t space = space_at(line, i);
    if (space > 0) {
      if (start != std::string_view::npos) out.push_back(line.substr(start, i - start));
      start = std::string_view::npos;
      i += space;
    } else {
      if (start == std::string_view::npos) start = i;
      i += non_space_length(line, i);
    }
  }
  if (start != std::string_view::npos) out.push_back(line.substr(start));
  return out;
}

std::string_view trim_white_space(std::string_view s) {
  const std::vector<std::string_view> parts = split_fields(s);
  if (parts.empty()) return {};
  // Both pointers lie in `s`, so the result spans from the first field to the last with the white
  // space between them kept: " a  b " gives "a  b".
  const char* first = parts.front().data();
  const char* last = parts.back().data() + parts.back().size();
  return {first, static_cast<std::size_t>(last - first)};
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Blank lines are kept, so that line numbers stay right, but a final "\n" adds no empty line
  // after it, and empty text has no lines.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without this break, npos + 1 would wrap `start` to 0 and the text would be split again
    // without end.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

FieldResult<double> parse_f64_field(LineFields& f) { return field_result<double>(f); }
FieldResult<float> parse_f32_field(LineFields& f) { return field_result<float>(f); }

}  // namespace wendle
