// Text from outside (a line of a file, a value of the command line) shown inside a message: cut to a
// line's length, with its control characters escaped, so that a huge line can't flood the message and a
// terminal's escape codes in it are shown rather than acted on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wendle {

// The characters of outside text a message shows.
inline constexpr std::size_t shown_text_length = 80;

// At most `limit` characters of `text`, and "…" after them when the text is longer. Control characters
// (C0, DEL and C1) are escaped: "\n", "\r", "\t", "\0", else "\u{1b}"; a byte that is not UTF-8 is
// "\x{ff}"; a backslash is doubled, so that every escape reads one way. An escape counts as one
// character. Only the part that is shown is read, so a long text costs what shows of it.
std::string shown_text(std::string_view text, std::size_t limit = shown_text_length);

// The whole text, escaped as above and never cut: for a message whose point is the text itself, where
// a cut would hide the very part that is wrong (the end of a recording's line, the build that made it).
std::string escaped_text(std::string_view text);

// The whole text in double quotes, escaped as above and with '"' escaped too.
std::string quoted_text(std::string_view text);

}  // namespace wendle
