// The command line as every mode reads it: an option is an argument equal to the word, anywhere on the
// line; only its first occurrence counts, and its value is the argument right after it, taken verbatim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

struct CommandLine {
  std::vector<std::string> args;  // without the program name
};

CommandLine command_line_from(int argc, const char* const* argv);

bool has_option(const CommandLine& line, std::string_view word);

// The argument after the first occurrence of the word; none when the word is absent or last.
std::optional<std::string_view> option_value(const CommandLine& line, std::string_view word);

// Unsigned 64-bit decimal: ASCII digits with one optional leading '+'; nothing else, nothing larger.
std::optional<std::uint64_t> read_u64(std::string_view text);

}  // namespace wendle
