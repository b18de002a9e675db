/*
 * Decodes UTF-8 one sequence at a time and encodes it again. The judging of bytes is all in
 * utf8_next; the check and the cleaning copy walk the text by adding the length it returns, which
 * is at least 1 even for a bad sequence, so their loops end. utf8_append goes the other way, from
 * a code point to bytes.
 */
#include "base/utf8.h"

namespace wendle {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

}  // namespace

Utf8Step utf8_next(std::string_view text, std::size_t pos, char32_t replacement) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80u) return {lead, 1, true};

  std::size_t need = 0;
  char32_t cp = 0;
  char32_t min_value = 0;
  if ((lead & 0xE0u) == 0xC0u) {
    need = 1, cp = lead & 0x1Fu, min_value = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    need = 2, cp = lead & 0x0Fu, min_value = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    need = 3, cp = lead & 0x07u, min_value = 0x10000;
  } else {
    return {replacement, 1, false};  // stray continuation byte or 0xF8..0xFF
  }

  std::size_t used = 1;
  for (; used <= need; ++used) {
    if (pos + used >= text.size()) return {replacement, used, false};  // truncated
    const auto c = static_cast<unsigned char>(text[pos + used]);
    // The byte that breaks the sequence is not counted, so the next call starts at it: E2 41 gives
    // a bad step of length 1, then a valid 'A'.
    if (!is_continuation(c)) return {replacement, used, false};
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // min_value is the least value that needs this many bytes: C0 80 decodes to 0, below 0x80, so it
  // is refused as overlong with both bytes consumed.
  const bool ok = cp >= min_value && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return ok ? Utf8Step{cp, used, true} : Utf8Step{replacement, used, false};
}

bool utf8_valid(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step s = utf8_next(text, pos);
    if (!s.valid) return false;
    pos += s.length;
  }
  return true;
}

void utf8_append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf8_sanitize(std::string_view text, char32_t replacement) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step s = utf8_next(text, pos, replacement);
    if (s.valid) {
      out.append(text.substr(pos, s.length));
    } else {
      // A replacement that is a surrogate or above U+10FFFF comes out as U+FFFD.
      utf8_append(out, replacement);
    }
    pos += s.length;
  }
  return out;
}

}  // namespace wendle
