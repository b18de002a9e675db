#include "base/shown_text.h"

#include <cstdint>

#include <fmt/format.h>

#include "base/utf8.h"

namespace wendle {
namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

// Whether a '"' in the text is shown as it is, or escaped, for a text shown between quotes.
enum class Quotes : std::uint8_t { AsTheyAre, Escaped };

void append_escaped(std::string& out, std::string_view text, std::size_t at, const Utf8Step& step, Quotes quotes) {
  const char32_t c = step.code_point;
  if (!step.valid) {
    for (std::size_t i = 0; i < step.length; ++i) {
      out += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(text[at + i]));
    }
    return;
  }
  switch (c) {
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\t': out += "\\t"; return;
    case U'\0': out += "\\0"; return;
    case U'\\': out += "\\\\"; return;
    case U'"':
      out += quotes == Quotes::Escaped ? "\\\"" : "\"";
      return;
    default: break;
  }
  if (is_control(c)) {
    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    return;
  }
  out.append(text.substr(at, step.length));
}

std::string escaped(std::string_view text, std::size_t limit, Quotes quotes) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t shown = 0; at < text.size() && shown < limit; ++shown) {
    const Utf8Step step = utf8_next(text, at);
    append_escaped(out, text, at, step, quotes);
    at += step.length;
  }
  if (at < text.size()) out += "…";
  return out;
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t limit) { return escaped(text, limit, Quotes::AsTheyAre); }

// A text has no more characters than bytes, so its size is a limit that never cuts.
std::string escaped_text(std::string_view text) { return escaped(text, text.size(), Quotes::AsTheyAre); }

// Formatted rather than built with "\"" + ..., whose inlined copy GCC 12 at -O3 warns of for lengths no
// string can have (-Wstringop-overflow).
std::string quoted_text(std::string_view text) {
  return fmt::format("\"{}\"", escaped(text, text.size(), Quotes::Escaped));
}

}  // namespace wendle
