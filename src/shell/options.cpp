/*
 * Copies the arguments into owned strings and finds options by linear search; the views it returns
 * point into those strings, so the CommandLine must outlive them with its args unchanged.
 */
#include "shell/options.h"

#include <algorithm>
#include <limits>

namespace wendle {

CommandLine command_line_from(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) line.args.emplace_back(argv[i]);
  return line;
}

bool has_option(const CommandLine& line, std::string_view word) {
  return std::find(line.args.begin(), line.args.end(), word) != line.args.end();
}

std::optional<std::string_view> option_value(const CommandLine& line, std::string_view word) {
  const auto it = std::find(line.args.begin(), line.args.end(), word);
  if (it == line.args.end() || it + 1 == line.args.end()) return std::nullopt;
  return std::string_view(*(it + 1));
}

std::optional<std::uint64_t> read_u64(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    // Tested before multiplying, so nothing wraps: after 1844674407370955161 a digit of 5 passes,
    // as (max - 5) / 10 is that same value, while a 6 lowers the limit by one and is refused.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace wendle
