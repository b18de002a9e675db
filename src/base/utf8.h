// UTF-8 for text that comes from files: validation, and a decoder that never reads past the end and
// turns every invalid or truncated sequence into a replacement the caller chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wendle {

struct Utf8Step {
  char32_t code_point;  // the decoded value, or the caller's replacement for a bad sequence
  std::size_t length;   // bytes consumed, at least 1 while input remains
  bool valid;
};

// Decodes the sequence that starts at `pos` (which must be < text.size()). Overlong forms, surrogates,
// values above U+10FFFF, stray continuation bytes and truncated sequences are invalid; a bad sequence
// consumes only its lead byte, or the lead and the continuation bytes that belonged to it.
Utf8Step utf8_next(std::string_view text, std::size_t pos, char32_t replacement = U'\uFFFD');

bool utf8_valid(std::string_view text);

// A copy of `text` with each invalid sequence replaced by `replacement` (itself encoded).
std::string utf8_sanitize(std::string_view text, char32_t replacement = U'\uFFFD');

// Appends the UTF-8 form of a valid code point; surrogates and values above U+10FFFF append U+FFFD.
void utf8_append(std::string& out, char32_t cp);

}  // namespace wendle
